#!/usr/bin/env bash
# Installs what the build and tests need, with apt-get; a quick no-op when all is present.
# Usage: scripts/deps.sh [extra-package ...]
set -euo pipefail
pkgs=(cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev xvfb xauth
  gcc-mips-linux-gnu binutils-mips-linux-gnu qemu-user zlib1g-dev libzstd-dev liblzma-dev libzip-dev zstd
  dpkg-dev man-db bash-completion shared-mime-info desktop-file-utils libxml2-utils librsvg2-bin
  libmupen64plus2 libmupen64plus-dev "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends "${missing[@]}"
