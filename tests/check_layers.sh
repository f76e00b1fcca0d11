#!/usr/bin/env bash
# Fails when a source under src/ includes a header of a layer that src/layers.txt does not allow it.
# A layer is a folder of src/, or a room of core (core/ROOM); core itself holds only rooms.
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
layers=()
for dir in "$top"/src/*/; do
  layer=$(basename "$dir")
  if [ "$layer" = core ]; then
    for room in "$dir"*/; do layers+=("core/$(basename "$room")"); done
    loose=$(find "$dir" -maxdepth 1 -name '*.cpp' -o -maxdepth 1 -name '*.h')
    [ -z "$loose" ] || { echo "src/core holds sources outside its rooms: $loose"; status=1; }
  else
    layers+=("$layer")
  fi
done
for layer in "${layers[@]}"; do
  dir="$top/src/$layer/"
  if [ -z "${allowed[$layer]+x}" ]; then
    echo "src/$layer is not in src/layers.txt"
    status=1
    continue
  fi
  while IFS=: read -r file num inc; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"(core\/[^/"]+|[^/"]+)\/.*/\1/' <<<"$inc")
    [ "$target" = "$inc" ] && continue # a header of its own folder, or a system header
    if [ "$target" = core ] || { [ -n "${allowed[$target]+x}" ] && [[ " ${allowed[$layer]} " != *" $target "* ]]; }; then
      echo "${file#"$top"/}:$num: $layer may not include $target"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" || true)
done
[ $status -eq 0 ] && echo "includes follow src/layers.txt"
exit $status
