#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, ASan and UBSan, then runs each for FUZZ_SECONDS
# (default 60) from seeds made by the fixture builder. Fails on any crash, leak or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-14-dev
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORPANE_FUZZ=ON -DVORPANE_BUILD_UI=OFF -DVORPANE_BUILD_TESTS=OFF -DVORPANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD_DIR/make_seeds" "$work/seeds"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
status=0
for h in asm elf loadfile settings symbols; do
  mkdir -p "$work/corpus-$h"
  echo "== fuzz_$h for ${SECONDS_EACH}s"
  if ! "$BUILD_DIR/fuzz/fuzz_$h" -max_total_time="$SECONDS_EACH" -max_len=65536 -timeout=20 \
       -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus-$h" "$work/seeds/$h" 2>"$work/$h.log"; then
    tail -n 60 "$work/$h.log"
    mkdir -p fuzz-artifacts && cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* fuzz-artifacts/ 2>/dev/null || true
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/$h.log" | sed "s/^/fuzz_$h /" || true
done
exit $status
