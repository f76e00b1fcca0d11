#!/usr/bin/env bash
# The completion of vorpane-cli driven as bash drives it (COMP_WORDS, COMP_CWORD, then the
# function `complete` names): verbs, options, option values and file names; and every option each
# verb's --help gives is offered for that verb.
# Usage: completion.sh COMPLETION_FILE VORPANE_CLI
set -uo pipefail
script=$1 cli=$2
fail=0
# shellcheck source=/dev/null
source "$script"
registered=$(complete -p vorpane-cli 2>/dev/null) || { echo "FAIL: $script registers no completion for vorpane-cli"; exit 1; }
func=$(sed -nE 's/.*-F ([^ ]+).*/\1/p' <<<"$registered")

# The reply for the words of a command line, the last being the word at the cursor, sorted.
reply() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$func" vorpane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() { # want, words...
  local want=$1 got
  shift
  got=$(reply "$@")
  [ "$got" = "$want" ] || { echo "FAIL: [$*] gave '$got', want '$want'"; fail=1; }
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch game.elf game.bin "two words.p2s"
mkdir saves

expect "scan search snapshot symbols" vorpane-cli s
expect "--version" vorpane-cli --v
expect "start" vorpane-cli scan st
expect "apply" vorpane-cli cheats a
expect "n64-ram-be n64-ram-le n64-rom" vorpane-cli list --mode n64-r
expect "p2s pj64 ps1-ram ps2-elf ps2-ram" vorpane-cli symbols game.elf --other-mode p
expect "r3000 r4300i r5900" vorpane-cli dis --cpu ''
expect "dollar-lower dollar-upper" vorpane-cli dis --regs d
expect "le" vorpane-cli list --byte-order l
expect "addor16 and16" vorpane-cli search --kind a
expect "decreased decreased-by" vorpane-cli scan next s snap --cmp dec
expect "f32" vorpane-cli scan start --type f
expect "armips armips2" vorpane-cli symbols --to arm
expect "auto" vorpane-cli list --symbols-format au
expect "duckstation" vorpane-cli cheats convert x.cht --to d
expect "pnach ps1 ps2" vorpane-cli patch --codes p
expect "" vorpane-cli scan codes s --codes t
expect "text" vorpane-cli pointers --codes t
expect "duckstation gdb: pine" vorpane-cli list --live ''
expect "" vorpane-cli list --live gdb :
expect "" vorpane-cli list --live gdb : localhost :
expect "" vorpane-cli dis --cpu r5900 00100000 :
expect "" vorpane-cli list --rows ''
expect "" vorpane-cli scan start --to ''
expect "--cop2 --cpu" vorpane-cli dis --c
expect "--address-mask --apply-codes --asm --at" vorpane-cli patch --a
expect "--value --value2" vorpane-cli scan next s snap --val
expect "--names-from" vorpane-cli symbols --na
expect "--buttons --byte-order" vorpane-cli cheats apply --b
# File names wherever no option value is due, folders included; a name with a space is one reply.
expect "game.bin game.elf" vorpane-cli list --mode ps2-elf game
expect "two words.p2s" vorpane-cli headers --mode p2s tw
expect "saves" vorpane-cli list -o sa
expect "game.bin" vorpane-cli diff --mode ps2-ram game.elf game.b
# bash-completion's own file completion, when it is loaded, serves the same.
if [ -r /usr/share/bash-completion/bash_completion ]; then
  (
    # shellcheck source=/dev/null
    source /usr/share/bash-completion/bash_completion
    got=$(reply vorpane-cli list --mode ps2-elf game.e)
    [ "$got" = "game.elf" ] || { echo "FAIL: with bash-completion loaded, got '$got'"; exit 1; }
  ) || fail=1
fi

# Every option each verb's usage names is offered for it (scan and cheats: over their sub-verbs).
options_of() { grep -oE -- '(^|[^A-Za-z0-9_-])--?[a-z][a-z0-9-]*' | sed -E 's/^[^-]+//' | sort -u; }
for verb in $("$cli" --help | sed -nE 's/^  vorpane-cli ([a-z]+).*/\1/p'); do
  case $verb in
  scan) subs="start next undo list codes" ;;
  cheats) subs="list convert apply" ;;
  *) subs="" ;;
  esac
  offered=" "
  if [ -n "$subs" ]; then
    for sub in $subs; do offered+="$(reply vorpane-cli "$verb" "$sub" -) "; done
  else
    offered+="$(reply vorpane-cli "$verb" -) "
  fi
  for opt in $("$cli" "$verb" --help | options_of); do
    [[ $offered == *" $opt "* ]] || { echo "FAIL: $opt of $verb is not offered"; fail=1; }
  done
done
[ $fail -eq 0 ] && echo "completion of vorpane-cli: all cases pass"
exit $fail
