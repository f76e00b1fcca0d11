#!/usr/bin/env bash
# `vorpane-cli pointers` as a whole process against bench/plain_pointers.c, a plain walk that reads
# every word of both sessions again at each level, side by side in one run on the same two 32 MiB
# PS2 sessions of a game whose objects moved (bench/pointer_game.h): depth 4 and 6, offsets up to
# 1000, bases anywhere. Both must list the same chains. Target for the CLI: at most 3 s wall and
# 1 GiB of memory at depth 4.
# Usage: bench/compare_pointers.sh [BUILD_DIR]   (default $BUILD_DIR or build)
source "$(dirname "$0")/compare_common.sh" "$@"
${CC:-cc} -O2 -o "$work/plain_pointers" bench/plain_pointers.c
read -r ta tb < <("$work/plain_pointers" make "$work/a.bin" "$work/b.bin")

compare_py "$cli" "$work" "$ta" "$tb" <<'PY'
import os
cli, work, ta, tb = sys.argv[1:5]
a, b = f"{work}/a.bin", f"{work}/b.bin"

def run(cmd, out):
    """Wall time and peak memory (MiB) of one run, its standard output kept in `out`."""
    with open(out, "wb") as f:
        s = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=f, stderr=subprocess.DEVNULL)
        _, status, ru = os.wait4(p.pid, 0)
        t = time.perf_counter() - s
    if status:
        sys.exit(f"{cmd[0]} failed")
    return t, ru.ru_maxrss / 1024

def best(cmd, out, runs=5):
    r = [run(cmd, out) for _ in range(runs)]
    return min(x[0] for x in r), max(x[1] for x in r)

def chains(path, cut):
    lines = open(path).read().splitlines()
    return sorted(l.split(" |")[0] for l in lines[cut:])

worst = 0
for depth in (4, 6):
    mine = [cli, "pointers", "--mode", "ps2-ram", a, "--target", ta, b, "--target", tb, "--depth", str(depth),
            "--limit", "100000000"]
    plain = [f"{work}/plain_pointers", a, ta, b, tb, str(depth), "1000"]
    t, m = best(mine, f"{work}/mine.txt")
    pt, pm = best(plain, f"{work}/plain.txt")
    same = chains(f"{work}/mine.txt", 1) == chains(f"{work}/plain.txt", 0)
    n = len(chains(f"{work}/plain.txt", 0))
    print(f"depth {depth}: vorpane {t * 1000:7.1f} ms {m:6.0f} MiB   plain walk {pt * 1000:7.1f} ms {pm:6.0f} MiB"
          f"   {t / pt:5.2f}x   {n} chains, {'the same' if same else 'DIFFERENT'}")
    if not same:
        sys.exit("the chains differ")
    if depth == 4:
        met = t <= 3 and m <= 1024
        print(f"  ({'met' if met else 'MISSED'}: at most 3 s and 1024 MiB at depth 4)")
PY
