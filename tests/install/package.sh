#!/usr/bin/env bash
# Builds the Debian package of BUILD_DIR, checks its name, fields and files, installs it with apt-get,
# runs what it installed, and removes it again. The package is removed whichever step fails; a copy
# installed before the test is left alone (the test is skipped).
# Usage: package.sh BUILD_DIR VERSION [EDITOR]   (EDITOR "ui" when the build has the editor)
set -euo pipefail
build=$1 version=$2 editor=${3:-}
skip() { echo "SKIP: $*"; exit 77; }
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || skip "installing needs root or sudo without a password"
  SUDO=(sudo -n)
fi
for tool in cpack dpkg-shlibdeps apt-get man; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
# One run at a time on the machine: two trees' runs would install and remove each other's copy.
exec 9>/tmp/vorpane-package-test.lock
flock -w 600 9 || { echo "FAIL: another run holds /tmp/vorpane-package-test.lock"; exit 1; }
installed() { dpkg-query -W -f='${Status}' vorpane 2>/dev/null | grep -q "ok installed"; }
installed && skip "a vorpane package is installed already; not replacing it"

work=$(mktemp -d)
ours=0
cleanup() {
  if [ $ours = 1 ]; then
    "${SUDO[@]}" apt-get remove -y -qq --purge -o DPkg::Lock::Timeout=300 vorpane >/dev/null 2>&1 ||
      "${SUDO[@]}" dpkg --purge vorpane >/dev/null 2>&1 || echo "could not remove the vorpane package"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP # through the EXIT trap, so a stopped run removes the package too
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$work/vorpane_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(cd "$work" && ls ./*.deb 2>/dev/null)"

# Fields: the dependencies come from the executables, not from a hand-kept list.
depends=$(dpkg-deb -f "$deb" Depends)
libs=(libc6 libzip4)
[ "$editor" = ui ] && libs+=(libqt6widgets6)
for lib in "${libs[@]}"; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
want=(./usr/bin/vorpane-cli ./usr/share/man/man1/vorpane-cli.1.gz ./usr/share/bash-completion/completions/vorpane-cli)
if [ "$editor" = ui ]; then
  want+=(./usr/bin/vorpane ./usr/share/man/man1/vorpane.1.gz ./usr/share/applications/vorpane.desktop
    ./usr/share/mime/packages/vorpane.xml ./usr/share/icons/hicolor/scalable/apps/vorpane.svg)
  for size in 16 22 24 32 48 64 128 256 512; do want+=("./usr/share/icons/hicolor/${size}x$size/apps/vorpane.png"); done
fi
for f in "${want[@]}"; do grep -qxF "$f" <<<"$files" || fail "the package lacks $f"; done

# Manual pages may be left out of a slim image's dpkg configuration: these are installed anyway.
ours=1
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-remove \
  -o DPkg::Lock::Timeout=300 -o 'DPkg::Options::=--path-include=/usr/share/man/man1/vorpane*' "$deb" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install"; }
installed || fail "dpkg does not list vorpane as installed"

want_version=$("$build/vorpane-cli" --version)
got=$(/usr/bin/vorpane-cli --version) || fail "the installed vorpane-cli --version failed"
[ "$got" = "$want_version" ] || fail "installed vorpane-cli --version says '$got', the build '$want_version'"
pages=(vorpane-cli)
if [ "$editor" = ui ]; then
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/vorpane --version) ||
    fail "the installed vorpane --version failed without a display"
  [ "$got" = "${want_version/vorpane-cli/vorpane}" ] || fail "installed vorpane --version says '$got'"
  pages+=(vorpane)
fi
for page in "${pages[@]}"; do
  where=$(man -w "$page") || fail "man -w $page finds nothing"
  [ "$where" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page gives $where"
done
# bash-completion finds the completion by the command's name.
if [ -r /usr/share/bash-completion/bash_completion ]; then
  bash -c 'source /usr/share/bash-completion/bash_completion; _completion_loader vorpane-cli
           complete -p vorpane-cli' >/dev/null 2>&1 || fail "bash-completion does not load the completion"
fi
# The install's trigger compiled the types into the system database.
if [ "$editor" = ui ]; then
  grep -q 'application/x-pcsx2-savestate' /usr/share/mime/globs2 || fail "the MIME types were not compiled in"
fi

"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge -o DPkg::Lock::Timeout=300 vorpane \
  >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get remove"; }
ours=0
! installed || fail "vorpane is still installed after its removal"
for f in /usr/bin/vorpane /usr/bin/vorpane-cli /usr/share/man/man1/vorpane-cli.1.gz; do
  [ ! -e "$f" ] || fail "$f is left after the removal"
done
! grep -qs 'application/x-pcsx2-savestate' /usr/share/mime/globs2 || fail "the MIME types are left after the removal"
echo "$(basename "$deb") built, installed, run and removed"
