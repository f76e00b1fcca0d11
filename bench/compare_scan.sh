#!/usr/bin/env bash
# `vorpane-cli scan` as a whole process against plain C programs, side by side in one run, best of
# several runs each, on two 32 MiB snapshots (the second with 3% of its bytes changed):
# - a first exact 32-bit scan, against bench/plain_scan.c (read the file, compare every word);
#   target at most 1.5 times;
# - a next scan of every byte (after an unknown-value 8-bit start), against bench/plain_bytes.c
#   (read both snapshots, compare byte by byte); target at most 2 times. The search file is put
#   back before each run, so every run does the same step.
# Usage: bench/compare_scan.sh [BUILD_DIR]   (default $BUILD_DIR or build)
source "$(dirname "$0")/compare_common.sh" "$@"
${CC:-cc} -O2 -o "$work/plain_scan" bench/plain_scan.c
${CC:-cc} -O2 -o "$work/plain_bytes" bench/plain_bytes.c

python3 - "$work" "$size" <<'PY'
import random, sys
work, n = sys.argv[1], int(sys.argv[2])
random.seed(2024)
# Game memory is mostly small numbers and zeros: words of 0..255 with a random word now and then.
a = bytearray(random.getrandbits(8 * n).to_bytes(n, "little"))
for i in range(0, n, 4):
    if a[i] & 3:
        a[i + 1] = a[i + 2] = a[i + 3] = 0
open(f"{work}/a.bin", "wb").write(a)
for k in random.sample(range(n), n * 3 // 100):
    a[k] = random.getrandbits(8)
open(f"{work}/b.bin", "wb").write(a)
PY

compare_py "$cli" "$work" <<'PY'
cli, work = sys.argv[1:3]
a, b = f"{work}/a.bin", f"{work}/b.bin"
floor = best([f"{work}/plain_scan", a, "00000003", "le"])
start = [cli, "scan", "start", "--mode", "ps2-ram", "--type", "u32", "--value", "3", a, "-o", f"{work}/first.scan"]
t = best(start)
print(f"first scan u32 eq 3:   vorpane {t * 1000:7.1f} ms  plain {floor * 1000:7.1f} ms  {t / floor:5.2f}x"
      f"  ({'met' if t / floor <= 1.5 else 'MISSED'}: at most 1.5x)")

subprocess.run([cli, "scan", "start", "--mode", "ps2-ram", "--type", "u8", "--unknown", a, "-o",
                f"{work}/all.scan"], check=True, stderr=subprocess.DEVNULL)
restore = lambda: shutil.copyfile(f"{work}/all.scan", f"{work}/next.scan")
floor = best([f"{work}/plain_bytes", a, b])
t = best([cli, "scan", "next", f"{work}/next.scan", b, "--cmp", "decreased"], restore)
print(f"next scan u8 decreased: vorpane {t * 1000:7.1f} ms  plain {floor * 1000:7.1f} ms  {t / floor:5.2f}x"
      f"  ({'met' if t / floor <= 2 else 'MISSED'}: at most 2x)")
PY
