#!/usr/bin/env bash
# Retakes docs/screenshot.png: builds, then runs the picture test under Xvfb with the xcb platform.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/deps.sh imagemagick
BUILD_DIR=$BUILD_DIR bash scripts/build.sh
export VORPANE_SCREENSHOT="$PWD/docs/screenshot.png" QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1024x768x24" "$BUILD_DIR/tests/ui_tests" --gtest_filter='Screenshot.*'
