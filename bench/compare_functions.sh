#!/usr/bin/env bash
# Find Functions as a whole process (`vorpane-cli symbols --find-functions`) against
# `vorpane-cli refs` on the same 32 MiB image, side by side in one run, best of several runs each.
# Target: at most 2 times refs. The image is real compiled R5900 code (bench/make_mips_corpus.sh)
# repeated to 32 MiB, big-endian words; without the cross compiler, uniformly random words.
# Usage: bench/compare_functions.sh [BUILD_DIR]   (default $BUILD_DIR or build)
source "$(dirname "$0")/compare_common.sh" "$@"

if command -v mips-linux-gnu-gcc >/dev/null && bash bench/make_mips_corpus.sh "$work/corpus" >/dev/null 2>&1; then
  kind_of_image="compiled R5900 code"
  python3 - "$work/corpus/r5900.bin" "$work/image.bin" "$size" <<'PY'
import sys
code = open(sys.argv[1], "rb").read()
code = code[: len(code) // 4 * 4]
n = int(sys.argv[3])
open(sys.argv[2], "wb").write((code * (n // len(code) + 1))[:n])
PY
else
  kind_of_image="random words"
  python3 - "$work/image.bin" "$size" <<'PY'
import random, sys
random.seed(5900)
n = int(sys.argv[2])
open(sys.argv[1], "wb").write(random.getrandbits(8 * n).to_bytes(n, "little"))
PY
fi

python3 - "$cli" "$work/image.bin" "$kind_of_image" <<'PY'
import subprocess, sys, time
cli, image, kind = sys.argv[1:4]
runs = 5
mode = ["--mode", "ps2-ram", "--byte-order", "be"]

def best(cmd):
    t = float("inf")
    for _ in range(runs):
        s = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        t = min(t, time.perf_counter() - s)
    return t

refs = best([cli, "refs", *mode, "--addr", "00100000", image])
found = subprocess.run([cli, "symbols", *mode, "--find-functions", "--to", "text", image],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True).stderr.split("\n")[0]
find = best([cli, "symbols", *mode, "--find-functions", "--to", "pcsx2", "-o", "/dev/null", image])
print(f"image: 32 MiB of {kind}")
print(f"refs --addr 00100000:        {refs * 1000:8.1f} ms")
print(f"symbols --find-functions:    {find * 1000:8.1f} ms  ({found})")
ratio = find / refs
print(f"ratio: {ratio:.2f} (target at most 2)")
sys.exit(0 if ratio <= 2 else 1)
PY
