#!/usr/bin/env bash
# The manual pages as installed (compressed) render without a warning, and name every verb and
# every option the executables' --help texts give.
# Usage: man_pages.sh MAN_DIR VORPANE_CLI [VORPANE]
set -uo pipefail
man_dir=$1 cli=$2 editor=${3:-}
export LC_ALL=C.UTF-8 MANPAGER=cat PAGER=cat
command -v man >/dev/null || { echo "FAIL: man (man-db) is not installed"; exit 1; }
fail=0
pages=(vorpane-cli)
[ -n "$editor" ] && pages+=(vorpane)
for page in "${pages[@]}"; do
  file=$man_dir/$page.1.gz
  [ -f "$file" ] || { echo "FAIL: $file was not built"; fail=1; continue; }
  err=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$err" ] || { echo "FAIL: $page.1 renders with warnings:"; echo "$err"; fail=1; }
done

# Options as a --help text writes them.
options_of() { grep -oE -- '(^|[^A-Za-z0-9_-])--?[a-z][a-z0-9-]*' | sed -E 's/^[^-]+//' | sort -u; }
# Rendered wide, so that no option is broken across lines.
text_of() { MANWIDTH=1000 man -l "$man_dir/$1.1.gz" 2>/dev/null; }
declare -A text
for page in "${pages[@]}"; do text[$page]=$(text_of "$page"); done
covers() { # page, what, option
  if ! grep -qE -- "(^|[^a-z0-9-])$3([^a-z0-9-]|\$)" <<<"${text[$1]}"; then
    echo "FAIL: $1.1 does not name $3 ($2)"
    fail=1
  fi
}

verbs=$("$cli" --help | sed -nE 's/^  vorpane-cli ([a-z]+).*/\1/p')
[ -n "$verbs" ] || { echo "FAIL: no verbs in vorpane-cli --help"; exit 1; }
for verb in $verbs; do
  grep -qE "^   $verb\$" <<<"${text[vorpane-cli]}" || { echo "FAIL: vorpane-cli.1 has no section for $verb"; fail=1; }
  for opt in $("$cli" "$verb" --help | options_of); do covers vorpane-cli "$verb" "$opt"; done
done
for opt in $("$cli" --help | options_of); do covers vorpane-cli "vorpane-cli --help" "$opt"; done
if [ -n "$editor" ]; then
  for opt in $(env -u DISPLAY "$editor" --help | options_of) --version; do covers vorpane "vorpane --help" "$opt"; done
fi
[ $fail -eq 0 ] && echo "${pages[*]}: no warnings; every verb and option covered"
exit $fail
