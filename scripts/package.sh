#!/usr/bin/env bash
# Installs what is missing, makes a release build in build-deb/ (or $DEB_BUILD_DIR) and packs it as
# the Debian package vorpane_VERSION_ARCH.deb there; prints the package's path.
# Install it with `sudo apt install ./build-deb/vorpane_VERSION_ARCH.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${DEB_BUILD_DIR:-build-deb}
BUILD_DIR=$dir bash scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DVORPANE_BUILD_TESTS=OFF -DVORPANE_BUILD_BENCH=OFF
rm -f "$dir"/vorpane_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$PWD/$dir"/vorpane_*.deb
