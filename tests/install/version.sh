#!/usr/bin/env bash
# --version and -h of both executables: the project's version, the checkout's commit where there is
# one, no display needed, a failed write reported.
# Usage: version.sh SOURCE_DIR VERSION VORPANE_CLI [VORPANE]
set -uo pipefail
src=$1 version=$2
shift 2
fail=0
check() { # what, got, want
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: got '$2', want '$3'"
    fail=1
  fi
}
want_tail=$version
if commit=$(git -C "$src" rev-parse --short=12 HEAD 2>/dev/null); then
  want_tail="$version (commit $commit"
  [ -n "$(git --no-optional-locks -C "$src" status --porcelain --untracked-files=no)" ] && want_tail+="-modified"
  want_tail+=")"
fi
for exe in "$@"; do
  name=$(basename "$exe")
  # No display and no platform: the editor must answer before the toolkit starts.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --version 2>&1)
  check "$name --version status" "$?" 0
  check "$name --version" "$out" "$name $want_tail"
  check "$name -h" "$(env -u DISPLAY -u QT_QPA_PLATFORM "$exe" -h 2>&1)" \
    "$(env -u DISPLAY -u QT_QPA_PLATFORM "$exe" --help 2>&1)"
  err=$(env -u DISPLAY -u QT_QPA_PLATFORM "$exe" --version 2>&1 >/dev/full)
  check "$name --version >/dev/full status" "$?" 1
  [ -n "$err" ] || { echo "FAIL $name --version >/dev/full: nothing said"; fail=1; }
done
[ $fail -eq 0 ] && echo "versions of $* agree: $want_tail"
exit $fail
