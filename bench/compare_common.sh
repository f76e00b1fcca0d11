# The side-by-side scripts' common start, sourced with their arguments: run from the repository,
# the CLI built into BUILD_DIR (the first argument, else $BUILD_DIR, else build), a 32 MiB image
# size and a scratch folder removed on exit. Sets build, size, cli and work.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-${BUILD_DIR:-build}}
size=$((32 << 20))

cli=$(bash scripts/build-cli.sh "$build")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# OUT: $size bytes of uniformly random words, the same on every run.
random_image() {
  python3 - "$1" "$size" <<'PY'
import random, sys
random.seed(5900)
n = int(sys.argv[2])
open(sys.argv[1], "wb").write(random.getrandbits(8 * n).to_bytes(n, "little"))
PY
}

# OUT: the compiled R5900 corpus (bench/make_mips_corpus.sh) repeated to $size bytes, big-endian
# words; fails without the cross compiler.
code_image() {
  bash bench/make_mips_corpus.sh "$work/corpus" >/dev/null || return 1
  python3 - "$work/corpus/r5900.bin" "$1" "$size" <<'PY'
import sys
code = open(sys.argv[1], "rb").read()
code = code[: len(code) // 4 * 4]
n = int(sys.argv[3])
open(sys.argv[2], "wb").write((code * (n // len(code) + 1))[:n])
PY
}

# OUT: code_image where the cross compiler is installed, else random_image; sets kind_of_image.
code_or_random_image() {
  if command -v mips-linux-gnu-gcc >/dev/null && code_image "$1" 2>/dev/null; then
    kind_of_image="compiled R5900 code"
  else
    kind_of_image="random words"
    random_image "$1"
  fi
}

# Runs the Python program on standard input with the given arguments (sys.argv[1:]), after the
# helpers of every comparison: best() times a whole process, row() prints one command's line against
# the floor and verdict() whether the worst ratio met its target.
compare_py() {
  python3 -c "$(cat <<'PY'
import shutil, subprocess, sys, time

def best(cmd, before=None, runs=7):
    """The shortest wall time of `runs` runs, `before` called ahead of each."""
    t = float("inf")
    for _ in range(runs):
        if before:
            before()
        s = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        t = min(t, time.perf_counter() - s)
    return t

def row(label, cmd, floor):
    """Prints label, best time, the count cmd reports first on standard error, and the ratio to
    floor; returns the ratio."""
    count = subprocess.run(cmd, capture_output=True, text=True, check=True).stderr.split()[0]
    t = best(cmd)
    print(f"{label:<8} {t * 1000:11.1f} {count:>9} {t / floor:5.2f}x")
    return t / floor

def verdict(worst, limit, what, floor_name):
    print(f"target met: {what} at most {limit} times {floor_name}" if worst <= limit
          else f"TARGET MISSED: {what} {worst:.2f} times {floor_name}")
PY
)
$(cat)" "$@"
}
