#!/usr/bin/env bash
# Runs the bench programs of two builds side by side, alternating the builds round by round so a
# busy machine weighs on both alike, and prints each benchmark's best median in both and the ratio
# new/old; a ratio above 1.10 is marked "slower".
# Usage: bench/compare_builds.sh OLD_BUILD NEW_BUILD [ROUNDS] [FILTER]
#   OLD_BUILD, NEW_BUILD: build folders holding bench/bench_*; only programs in both are run.
#   ROUNDS (default 3): runs of each program per build; FILTER: a --benchmark_filter regex.
set -euo pipefail
old=${1:?old build folder}
new=${2:?new build folder}
rounds=${3:-3}
filter=${4:-.}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for prog in "$new"/bench/bench_*; do
  name=$(basename "$prog")
  [ -x "$old/bench/$name" ] || continue
  for r in $(seq "$rounds"); do
    for side in old new; do
      dir=$old
      [ "$side" = new ] && dir=$new
      # A file report, since some programs print through a reporter of their own.
      "$dir/bench/$name" --benchmark_filter="$filter" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true --benchmark_out="$work/$name.$side.$r.json" \
        --benchmark_out_format=json >/dev/null 2>&1 || echo "$name ($side) failed" >&2
    done
  done
done

python3 - "$work" <<'PY'
import glob, json, os, sys
best = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    side = path.rsplit(".", 3)[1]
    try:
        runs = json.load(open(path))["benchmarks"]
    except (ValueError, KeyError):
        continue
    for b in runs:
        if b.get("aggregate_name") != "median":
            continue
        key = (b["run_name"], side)
        best[key] = min(best.get(key, float("inf")), b["real_time"])
names = sorted({n for n, _ in best})
worst = 0.0
for n in names:
    o, w = best.get((n, "old")), best.get((n, "new"))
    if o is None or w is None or o == 0:
        continue
    ratio = w / o
    worst = max(worst, ratio)
    print(f"{n:60s} {o:12.1f} {w:12.1f} {ratio:6.2f}{'  slower' if ratio > 1.10 else ''}")
print(f"worst ratio {worst:.2f}")
PY
