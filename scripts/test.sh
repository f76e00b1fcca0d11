#!/usr/bin/env bash
# Installs what is missing, then: builds with warnings as errors and runs the whole test suite; runs it
# again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/); then runs each fuzz
# harness for a bounded time (FUZZ_SECONDS, default 60). Set VORPANE_QUICK=1 to stop after the first.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== build and test (build/)"
bash scripts/build.sh -DVORPANE_WERROR=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
[ "${VORPANE_QUICK:-0}" = 1 ] && exit 0

echo "== build and test under ASan and UBSan (build-asan/)"
BUILD_DIR=build-asan bash scripts/build.sh -DVORPANE_WERROR=ON -DVORPANE_SANITIZE=ON -DVORPANE_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug
# Leaks are the fuzzers' concern; toolkit libraries keep caches for the life of the process.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz"
bash scripts/fuzz.sh
