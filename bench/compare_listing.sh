#!/usr/bin/env bash
# Listing export of a 32 MiB image (a PS2 RAM dump's size), side by side in one run:
# `vorpane-cli list` against `mips-linux-gnu-objdump -D -b binary -m mips:5900` on the same bytes,
# and against `cp` of the finished listing (the floor: writing that many bytes), for uniformly
# random words and for real compiled R5900 code (bench/make_mips_corpus.sh, repeated to 32 MiB).
# Prints wall time (best of $VORPANE_RUNS runs, default 3), the ratios and the peak memory.
# Targets: at least 40 times faster than objdump, at most 2 times the cp, on both images; memory
# within the image plus a few pieces of listing.
# Usage: bench/compare_listing.sh [BUILD_DIR]   (default $BUILD_DIR or build)
# Each writes a file in a scratch folder on one disk (standard output redirected, so no sync);
# set VORPANE_LISTING_OUT=DIR to use DIR as that folder.
source "$(dirname "$0")/compare_common.sh" "$@"
bash scripts/deps.sh binutils-mips-linux-gnu time

# Random words (fixed seed, so runs compare) and compiled code, both big-endian words.
random_image "$work/random.bin"
code_image "$work/code.bin"

out_dir=${VORPANE_LISTING_OUT:-$work/out}
mkdir -p "$out_dir"
runs=${VORPANE_RUNS:-3}
# Runs a command under /usr/bin/time -v, standard output to OUT, best of $runs; prints "seconds peak_kib".
measure() {
  local out=$1 log=$work/time.log best="" rss=0
  shift
  for _ in $(seq "$runs"); do
    /usr/bin/time -v "$@" >"$out" 2>"$log"
    local wall peak
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$log")
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
    wall=$(python3 -c 'import sys
s = 0.0
for p in sys.argv[1].split(":"): s = s * 60 + float(p)
print(f"{s:.3f}")' "$wall")
    if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $wall < $best else 1)"; then best=$wall; fi
    [ "$peak" -gt "$rss" ] && rss=$peak
  done
  echo "$best $rss"
}

printf '%-7s %9s %9s %9s %11s %9s %12s %12s\n' image "list s" "cp s" "objdump s" "list/cp" "objdump/" "list MiB" "objdump MiB"
status=0
for image in random code; do
  bin=$work/$image.bin
  listing=$out_dir/vorpane-$image.txt
  read -r vt vm < <(measure "$listing" "$cli" list --mode ps2-ram --byte-order be "$bin")
  read -r ct _ < <(measure /dev/null cp "$listing" "$out_dir/cp-$image.txt")
  read -r ot om < <(measure "$out_dir/objdump-$image.txt" mips-linux-gnu-objdump -D -b binary -m mips:5900 -EB "$bin")
  ratio=$(python3 -c "print(f'{$ot / max($vt, 0.001):.1f}')")
  floor=$(python3 -c "print(f'{$vt / max($ct, 0.001):.2f}')")
  printf '%-7s %9s %9s %9s %10sx %8sx %12.1f %12.1f\n' "$image" "$vt" "$ct" "$ot" "$floor" "$ratio" \
    "$(python3 -c "print($vm / 1024)")" "$(python3 -c "print($om / 1024)")"
  echo "        listing: $(($(stat -c %s "$listing") >> 20)) MiB"
  python3 -c "import sys; sys.exit(0 if $ot / max($vt, 0.001) >= 40 and $vt <= 2 * $ct else 1)" || status=1
  [ -z "${VORPANE_LISTING_OUT:-}" ] && rm -f "$out_dir"/*-"$image".txt
done
[ $status -eq 0 ] && echo "targets met: at least 40 times objdump and at most 2 times cp on both" ||
  echo "TARGET MISSED on an image"
echo "image size: $((size >> 20)) MiB, $(nproc) cores"
