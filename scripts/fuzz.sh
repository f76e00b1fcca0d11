#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, ASan and UBSan, then runs them side by side, each for
# FUZZ_SECONDS (default 60) from seeds made by the fixture builder. Fails on any crash, leak or
# sanitizer report.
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
harnesses=()
for exe in "$BUILD_DIR"/fuzz/fuzz_*; do harnesses+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
# One harness per core at most; they share nothing but the seeds.
for h in "${harnesses[@]}"; do
  mkdir -p "$work/corpus-$h" "$work/art-$h" "$work/seeds/$h"
  echo "== fuzz_$h for ${SECONDS_EACH}s"
  ( "$BUILD_DIR/fuzz/fuzz_$h" -max_total_time="$SECONDS_EACH" -max_len=65536 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$work/art-$h/" "$work/corpus-$h" "$work/seeds/$h" \
      >"$work/$h.log" 2>&1; echo $? >"$work/$h.rc" ) &
done
wait
status=0
for h in "${harnesses[@]}"; do
  if [ "$(cat "$work/$h.rc")" != 0 ]; then
    tail -n 60 "$work/$h.log"
    mkdir -p fuzz-artifacts && cp "$work/art-$h"/* fuzz-artifacts/ 2>/dev/null || true
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/$h.log" | sed "s/^/fuzz_$h /" || true
done
exit $status
