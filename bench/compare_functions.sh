#!/usr/bin/env bash
# Find Functions as a whole process (`vorpane-cli symbols --find-functions`) against
# `vorpane-cli refs` on the same 32 MiB image, side by side in one run, best of several runs each.
# Target: at most 2 times refs. The image is real compiled R5900 code (bench/make_mips_corpus.sh)
# repeated to 32 MiB, big-endian words; without the cross compiler, uniformly random words.
# Usage: bench/compare_functions.sh [BUILD_DIR]   (default $BUILD_DIR or build)
source "$(dirname "$0")/compare_common.sh" "$@"

code_or_random_image "$work/image.bin"

compare_py "$cli" "$work/image.bin" "$kind_of_image" <<'PY'
cli, image, kind = sys.argv[1:4]
mode = ["--mode", "ps2-ram", "--byte-order", "be"]

refs = best([cli, "refs", *mode, "--addr", "00100000", image], runs=5)
found = subprocess.run([cli, "symbols", *mode, "--find-functions", "--to", "text", image],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True).stderr.split("\n")[0]
find = best([cli, "symbols", *mode, "--find-functions", "--to", "pcsx2", "-o", "/dev/null", image], runs=5)
print(f"image: 32 MiB of {kind}")
print(f"refs --addr 00100000:        {refs * 1000:8.1f} ms")
print(f"symbols --find-functions:    {find * 1000:8.1f} ms  ({found})")
ratio = find / refs
print(f"ratio: {ratio:.2f} (target at most 2)")
sys.exit(0 if ratio <= 2 else 1)
PY
