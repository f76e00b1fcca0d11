#!/usr/bin/env bash
# `vorpane-cli search` as a whole process, each kind against a plain C program (bench/plain_scan.c)
# that reads the same 32 MiB file and compares every word with a constant. Side by side in one run;
# best of several runs each. Target: every kind at most 1.5 times the plain scan; `vorpane-cli refs`
# (jumps, branches, LUI pairs and pointers to one address) at most 3 times.
# The image is real compiled R5900 code (bench/make_mips_corpus.sh) repeated to 32 MiB, big-endian
# words; without the cross compiler, uniformly random words.
# Usage: bench/compare_search.sh [BUILD_DIR]   (default $BUILD_DIR or build)
source "$(dirname "$0")/compare_common.sh" "$@"
${CC:-cc} -O2 -o "$work/plain_scan" bench/plain_scan.c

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

python3 - "$cli" "$work/plain_scan" "$work/image.bin" <<'PY'
import subprocess, sys, time
cli, plain, image = sys.argv[1:4]
runs = 7

def best(cmd):
    t = float("inf")
    for _ in range(runs):
        s = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        t = min(t, time.perf_counter() - s)
    return t

kinds = [("ref32", "80123456", []), ("li16", "1234", []), ("slti16", "1234", []),
         ("addor16", "1234", []), ("and16", "00FF", []), ("jump", "00123450", []),
         ("value32", "03E00008", []), ("masked", "0C000000", ["--mask", "FC000000"])]
floor = best([plain, image, "03E00008", "be"])
print(f"plain scan: {floor * 1000:.1f} ms")
print(f"{'kind':<8} {'vorpane ms':>11} {'hits':>9} {'ratio':>6}")
worst = 0.0
for kind, value, extra in kinds:
    cmd = [cli, "search", "--mode", "ps2-ram", "--byte-order", "be", "--kind", kind, "--value", value,
           *extra, "-o", "/dev/null", image]
    hits = subprocess.run(cmd, capture_output=True, text=True, check=True).stderr.strip()
    t = best(cmd)
    worst = max(worst, t / floor)
    print(f"{kind:<8} {t * 1000:11.1f} {hits.split()[0]:>9} {t / floor:5.2f}x")
print("target met: every kind at most 1.5 times the plain scan" if worst <= 1.5
      else f"TARGET MISSED: worst kind {worst:.2f} times the plain scan")
# One address a branch reaches, and address 0, which every NOP word holds (a pointer each).
worst = 0.0
for addr in ["00000100", "00000000"]:
    refs = [cli, "refs", "--mode", "ps2-ram", "--byte-order", "be", "--addr", addr, "-o", "/dev/null", image]
    found = subprocess.run(refs, capture_output=True, text=True, check=True).stderr.strip()
    t = best(refs)
    worst = max(worst, t / floor)
    print(f"refs {addr} {t * 1000:8.1f} {found.split()[0]:>9} {t / floor:5.2f}x")
print("target met: refs at most 3 times the plain scan" if worst <= 3
      else f"TARGET MISSED: refs {worst:.2f} times the plain scan")
PY
echo "image: $((size >> 20)) MiB of $kind_of_image"
