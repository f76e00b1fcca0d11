#!/usr/bin/env bash
# Fails when a source under src/ includes a header of a layer that src/layers.txt does not allow it.
set -euo pipefail
top=${1:-$(dirname "$0")/..}
table="$top/src/layers.txt"
declare -A allowed
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line == *:* ]] || continue
  allowed[${line%%:*}]="${line%%:*} ${line#*:}"
done <"$table"
status=0
for dir in "$top"/src/*/; do
  layer=$(basename "$dir")
  if [ -z "${allowed[$layer]+x}" ]; then
    echo "src/$layer is not in src/layers.txt"
    status=1
    continue
  fi
  while IFS=: read -r file num inc; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$inc")
    [ "$target" = "$inc" ] && continue # a header of its own folder, or a system header
    if [ -n "${allowed[$target]+x}" ] && [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "${file#"$top"/}:$num: $layer may not include $target"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" || true)
done
[ $status -eq 0 ] && echo "includes follow src/layers.txt"
exit $status
