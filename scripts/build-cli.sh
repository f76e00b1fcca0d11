#!/usr/bin/env bash
# Builds vorpane-cli in BUILD_DIR (the first argument, else $BUILD_DIR or build), configuring the
# folder first when it has never been, and prints the executable's path. For the bench scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" --target vorpane-cli >/dev/null
else
  BUILD_DIR=$build bash scripts/build.sh >/dev/null
fi
echo "$build/vorpane-cli"
