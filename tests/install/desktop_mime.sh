#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate; the MIME type file is well-formed and compiles
# with update-mime-database without a word; the entry offers the editor for each state type the
# file adds, and every type it names exists.
# Usage: desktop_mime.sh DATA_DIR
set -uo pipefail
data=$1
fail=0
for tool in desktop-file-validate update-mime-database; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
if ! out=$(desktop-file-validate "$data/vorpane.desktop" 2>&1) || [ -n "$out" ]; then
  echo "FAIL: desktop-file-validate:"
  echo "$out"
  fail=1
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$data/vorpane.xml" || fail=1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages"
cp "$data/vorpane.xml" "$work/mime/packages/"
if ! out=$(XDG_DATA_DIRS=$work PKGSYSTEM_ENABLE_FSYNC=0 update-mime-database "$work/mime" 2>&1) || [ -n "$out" ]; then
  echo "FAIL: update-mime-database:"
  echo "$out"
  fail=1
fi

ours=$(grep -oE '<mime-type type="[^"]+"' "$data/vorpane.xml" | cut -d'"' -f2)
listed=$(sed -n 's/^MimeType=//p' "$data/vorpane.desktop" | tr ';' '\n' | sed '/^$/d')
system=/usr/share/mime/packages/freedesktop.org.xml
for t in $listed; do
  grep -qxF "$t" <<<"$ours" || grep -qF "<mime-type type=\"$t\"" "$system" ||
    { echo "FAIL: the desktop entry names $t, which no MIME type file defines"; fail=1; }
done
# The patch files are text for a text editor: the editor applies them to an image, it does not open them.
for t in $ours; do
  [ "$t" = text/x-pnach ] && continue
  grep -qxF "$t" <<<"$listed" || { echo "FAIL: the desktop entry does not offer the editor for $t"; fail=1; }
done
for t in application/x-executable application/x-n64-rom; do
  grep -qxF "$t" <<<"$listed" || { echo "FAIL: the desktop entry does not name $t"; fail=1; }
done
[ $fail -eq 0 ] && echo "desktop entry and MIME type file check out"
exit $fail
