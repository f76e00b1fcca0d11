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

code_or_random_image "$work/image.bin"

compare_py "$cli" "$work/plain_scan" "$work/image.bin" <<'PY'
cli, plain, image = sys.argv[1:4]
mode = ["--mode", "ps2-ram", "--byte-order", "be"]

kinds = [("ref32", "80123456", []), ("li16", "1234", []), ("slti16", "1234", []),
         ("addor16", "1234", []), ("and16", "00FF", []), ("jump", "00123450", []),
         ("value32", "03E00008", []), ("masked", "0C000000", ["--mask", "FC000000"])]
floor = best([plain, image, "03E00008", "be"])
print(f"plain scan: {floor * 1000:.1f} ms")
print(f"{'kind':<8} {'vorpane ms':>11} {'hits':>9} {'ratio':>6}")
worst = max(row(kind, [cli, "search", *mode, "--kind", kind, "--value", value, *extra, "-o", "/dev/null", image],
                floor) for kind, value, extra in kinds)
verdict(worst, 1.5, "every kind", "the plain scan")
# One address a branch reaches, and address 0, which every NOP word holds (a pointer each).
worst = max(row(f"refs {addr}", [cli, "refs", *mode, "--addr", addr, "-o", "/dev/null", image], floor)
            for addr in ["00000100", "00000000"])
verdict(worst, 3, "refs", "the plain scan")
PY
echo "image: $((size >> 20)) MiB of $kind_of_image"
