#!/usr/bin/env bash
# Listing export of a 32 MiB image (a PS2 RAM dump's size), side by side in one run:
# `vorpane-cli list` against `mips-linux-gnu-objdump -D -b binary -m mips:5900` on the same bytes,
# for uniformly random words and for real compiled R5900 code (bench/make_mips_corpus.sh, repeated
# to 32 MiB). Prints wall time, the ratio and the peak memory of both. Target: at least 20 times
# faster than objdump on both images, peak memory within the image plus a few MiB.
# Usage: bench/compare_listing.sh [BUILD_DIR]   (default $BUILD_DIR or build)
# Both write to /dev/null, so the figures compare the work of producing the text; set
# VORPANE_LISTING_OUT=DIR to write both listings into DIR instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
size=$((32 << 20))

need=()
command -v mips-linux-gnu-objdump >/dev/null || need+=(binutils-mips-linux-gnu)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" --target vorpane-cli >/dev/null
else
  BUILD_DIR=$build bash scripts/build.sh >/dev/null
fi
cli=$build/vorpane-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random words (fixed seed, so runs compare) and compiled code, both big-endian words.
python3 - "$work/random.bin" "$size" <<'PY'
import random, sys
random.seed(5900)
with open(sys.argv[1], "wb") as f:
    f.write(random.getrandbits(8 * int(sys.argv[2])).to_bytes(int(sys.argv[2]), "little"))
PY
bash bench/make_mips_corpus.sh "$work/corpus" >/dev/null
python3 - "$work/corpus/r5900.bin" "$work/code.bin" "$size" <<'PY'
import sys
code = open(sys.argv[1], "rb").read()
code = code[: len(code) // 4 * 4]
n = int(sys.argv[3])
with open(sys.argv[2], "wb") as f:
    f.write((code * (n // len(code) + 1))[:n])
PY

out_dir=${VORPANE_LISTING_OUT:-}
# Runs a command under /usr/bin/time -v; prints "seconds peak_kib".
measure() {
  local name=$1 log=$work/time.log out=/dev/null
  shift
  [ -n "$out_dir" ] && out=$out_dir/$name.txt
  /usr/bin/time -v "$@" >"$out" 2>"$log"
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$log")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
  python3 -c 'import sys
parts = sys.argv[1].split(":")
s = 0.0
for p in parts: s = s * 60 + float(p)
print(f"{s:.3f} {sys.argv[2]}")' "$wall" "$rss"
}

[ -n "$out_dir" ] && mkdir -p "$out_dir"
printf '%-8s %12s %12s %8s %14s %14s\n' image "vorpane s" "objdump s" ratio "vorpane MiB" "objdump MiB"
status=0
for image in random code; do
  bin=$work/$image.bin
  read -r vt vm < <(measure "vorpane-$image" "$cli" list --mode ps2-ram --byte-order be "$bin")
  read -r ot om < <(measure "objdump-$image" mips-linux-gnu-objdump -D -b binary -m mips:5900 -EB "$bin")
  ratio=$(python3 -c "print(f'{$ot / max($vt, 0.001):.1f}')")
  printf '%-8s %12s %12s %7sx %14.1f %14.1f\n' "$image" "$vt" "$ot" "$ratio" \
    "$(python3 -c "print($vm / 1024)")" "$(python3 -c "print($om / 1024)")"
  python3 -c "import sys; sys.exit(0 if $ot / max($vt, 0.001) >= 20 else 1)" || status=1
done
[ $status -eq 0 ] && echo "target met: at least 20 times faster on both" || echo "TARGET MISSED: below 20 times on an image"
echo "image size: $((size >> 20)) MiB"
