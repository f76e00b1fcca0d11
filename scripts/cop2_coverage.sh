#!/usr/bin/env bash
# Counts the words of the R5900's COP2, LQC2 and SQC2 spaces that GNU objdump decodes and the
# R5900 decoder prints as unknown, with and without `--cop2 full`. The words are random, with fields
# zeroed at random so that the forms with must-be-zero fields come up; objdump's generic "c2"
# fallback and ".word" count as undecoded.
# Usage: scripts/cop2_coverage.sh [BUILD_DIR] [COUNT]   (default build, 20000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-20000}
command -v mips-linux-gnu-objdump >/dev/null || { echo "needs binutils-mips-linux-gnu" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$count" <<'PY'
import random, struct, sys
work, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(27)
words = []
for _ in range(n):
    w = rng.getrandbits(32) & 0x03FFFFFF
    k = rng.random()
    w |= (0x12 if k < 0.8 else 0x36 if k < 0.9 else 0x3E) << 26
    for f in (0x03E00000, 0x001F0000, 0xF800, 0x7C0, 0x3F):
        if rng.random() < 0.3:
            w &= ~f
    if w >> 26 == 0x12 and rng.random() < 0.5:
        w |= 1 << 25
    words.append(w)
open(f"{work}/w.bin", "wb").write(b"".join(struct.pack("<I", w) for w in words))
open(f"{work}/w.txt", "w").write("".join(f"{4 * i:X} {w:08X}\n" for i, w in enumerate(words)))
PY
mips-linux-gnu-objdump -D -b binary -m mips:5900 -EL "$work/w.bin" |
  awk -F'\t' 'NF >= 3 { split($3, m, " "); if (m[1] != ".word" && m[1] != "c2") print $2 }' |
  tr -d ' ' | tr a-f A-F | sort -u >"$work/defined"
for opt in "" "--cop2 full"; do
  # shellcheck disable=SC2086
  "$build/vorpane-cli" dis --cpu r5900 $opt <"$work/w.txt" | grep 'Unknown Instruction' |
    awk '{print $2}' | sort -u >"$work/unknown"
  both=$(comm -12 "$work/defined" "$work/unknown" | wc -l)
  echo "${opt:-switch off}: $(wc -l <"$work/defined") of $count words decoded by objdump, $both of them unknown here"
  [ -n "$opt" ] && comm -12 "$work/defined" "$work/unknown" | head -20
done
# And the other way: words decoded here that objdump leaves undecoded.
"$build/vorpane-cli" dis --cpu r5900 --cop2 full <"$work/w.txt" | grep -v 'Unknown Instruction' |
  awk '{print $2}' | sort -u >"$work/known"
echo "--cop2 full: $(comm -23 "$work/known" "$work/defined" | wc -l) words decoded here that objdump leaves undecoded"
comm -23 "$work/known" "$work/defined" | head -10 | awk '{print "0 " $1}' |
  "$build/vorpane-cli" dis --cpu r5900 --cop2 full
