#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (arguments are passed on to it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/vorpane "$@"
