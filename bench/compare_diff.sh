#!/usr/bin/env bash
# `vorpane-cli diff` of two 32 MiB images with 1% of their words changed, as a whole process,
# against a plain C program (bench/plain_diff.c) that reads both files and compares them word by
# word. Side by side in one run; best of several runs each. vorpane writes its listing (or its
# codes) to a file in the scratch folder. Target: at most 2 times the plain program.
# Usage: bench/compare_diff.sh [BUILD_DIR]   (default $BUILD_DIR or build)
source "$(dirname "$0")/compare_common.sh" "$@"
${CC:-cc} -O2 -o "$work/plain_diff" bench/plain_diff.c

python3 - "$work/old.bin" "$work/new.bin" "$size" <<'PY'
import random, sys
random.seed(17)
n = int(sys.argv[3])
old = bytearray(random.getrandbits(8 * n).to_bytes(n, "little"))
new = bytearray(old)
for w in random.sample(range(n // 4), n // 4 // 100):
    new[4 * w] ^= 0x5A
open(sys.argv[1], "wb").write(old)
open(sys.argv[2], "wb").write(new)
PY

compare_py "$cli" "$work/plain_diff" "$work" <<'PY'
cli, plain, work = sys.argv[1:4]
old, new, out = f"{work}/old.bin", f"{work}/new.bin", f"{work}/out.txt"

floor = best([plain, old, new])
print(f"plain read and compare: {floor * 1000:.1f} ms")
print(f"{'output':<8} {'vorpane ms':>11} {'words':>9} {'ratio':>6}")
worst = max(row(codes, [cli, "diff", "--mode", "ps2-ram", old, new, "--codes", codes, "-o", out], floor)
            for codes in ["text", "ps2", "pnach"])
verdict(worst, 2, "every output", "the plain program")
PY
echo "images: $((size >> 20)) MiB of random words, 1% of them changed"
