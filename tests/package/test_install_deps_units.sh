#!/usr/bin/env bash
# Installing a package set leaves the desktop's sound server alone. Debian's sound
# server packages enable their user units for every user when installed (links in
# /etc/systemd/user): PulseAudio's and pipewire-pulse's sockets both on
# $XDG_RUNTIME_DIR/pulse/native, so that installing one beside the other could change
# which server a session starts. install-deps.sh puts the links back as they were.
# The fixture: a folder of global user units as a PipeWire desktop, a PulseAudio
# desktop and a machine without either have them, and an apt-get on the PATH that
# enables the units of what it installs as those packages' postinst scripts do.
# test_install_deps_units.sh SOURCE_DIR
set -u
SOURCE=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-ins: dpkg-query says installed but for FAKE_MISSING; apt-get logs its
# arguments and links each package's units (FAKE_TAKES_AWAY: removes those links
# instead, as removing a conflicting package would), then exits with FAKE_APT_EXIT;
# sudo runs its command.
fake=$work/bin
mkdir -p "$fake"
cat >"$fake/dpkg-query" <<'EOF'
#!/bin/sh
for p; do :; done
case " $FAKE_MISSING " in *" $p "*) exit 1 ;; esac
printf 'install ok installed'
EOF
cat >"$fake/apt-get" <<'EOF'
#!/bin/bash
echo "$*" >>"$FAKE_LOG"
[ "$1" = install ] || exit 0
units() {
  case $1 in
    pulseaudio) echo sockets.target.wants/pulseaudio.socket default.target.wants/pulseaudio.service ;;
    pipewire) echo sockets.target.wants/pipewire.socket default.target.wants/pipewire.service ;;
    pipewire-pulse) echo sockets.target.wants/pipewire-pulse.socket default.target.wants/pipewire-pulse.service ;;
    wireplumber) echo pipewire.service.wants/wireplumber.service ;;
  esac
}
for p in "$@"; do
  for link in $(units "$p"); do
    mkdir -p "$PLK_GLOBAL_USER_UNITS/${link%/*}"
    ln -sf "/usr/lib/systemd/user/${link##*/}" "$PLK_GLOBAL_USER_UNITS/$link"
  done
done
for p in $FAKE_TAKES_AWAY; do
  for link in $(units "$p"); do rm -f "$PLK_GLOBAL_USER_UNITS/$link"; done
done
exit "${FAKE_APT_EXIT:-0}"
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
chmod +x "$fake"/*

# The units of each kind of machine before the install.
pipewire_desktop="sockets.target.wants/pipewire.socket default.target.wants/pipewire.service
  sockets.target.wants/pipewire-pulse.socket default.target.wants/pipewire-pulse.service
  pipewire.service.wants/wireplumber.service sockets.target.wants/dirmngr.socket"
pulseaudio_desktop="sockets.target.wants/pulseaudio.socket default.target.wants/pulseaudio.service
  sockets.target.wants/dirmngr.socket"

listing() { [ ! -d "$1" ] || (cd "$1" && find . -mindepth 1 -printf '%p %l\n' | LC_ALL=C sort); }

# Each case: what it is | the units before (a variable's name, or none) | the packages
# missing | apt-get's exit code | the packages whose links it takes away | the exit
# code install-deps.sh must give.
cases=(
  "a PipeWire desktop gets PulseAudio|pipewire_desktop|pulseaudio pulseaudio-utils|0||0"
  "a PulseAudio desktop gets PipeWire|pulseaudio_desktop|pipewire pipewire-bin pipewire-pulse wireplumber|0||0"
  "a machine with no user units gets both|none|pipewire pipewire-pulse wireplumber pulseaudio|0||0"
  "a PipeWire desktop whose install fails midway|pipewire_desktop|pulseaudio xvfb|100||100"
  "a PulseAudio desktop whose install takes its units away|pulseaudio_desktop|pipewire-pulse|0|pulseaudio|0"
)
number=0
for case in "${cases[@]}"; do
  IFS='|' read -r what desktop missing apt_exit takes_away want_exit <<<"$case"
  number=$((number + 1))
  units=$work/units$number
  if [ "$desktop" != none ]; then
    for link in ${!desktop}; do
      mkdir -p "$units/${link%/*}"
      ln -s "/usr/lib/systemd/user/${link##*/}" "$units/$link"
    done
  fi
  before=$(listing "$units")
  : >"$work/apt.log"
  PATH="$fake:$PATH" PLK_GLOBAL_USER_UNITS="$units" FAKE_MISSING="$missing" FAKE_LOG="$work/apt.log" \
    FAKE_APT_EXIT="$apt_exit" FAKE_TAKES_AWAY="$takes_away" \
    bash "$SOURCE/scripts/install-deps.sh" test >"$work/out" 2>&1
  code=$?
  [ "$code" -eq "$want_exit" ] || fail "$what: install-deps.sh exited with $code, not $want_exit: $(cat "$work/out")"
  for p in $missing; do
    grep -qE "^install .* $p( |\$)" "$work/apt.log" \
      || fail "$what: apt-get was not asked to install $p: $(cat "$work/apt.log")"
  done
  after=$(listing "$units")
  [ "$after" = "$before" ] || fail "$what: the user units changed:
before:
$before
after:
$after"
done
echo "install-deps.sh: the user units as they were after each of ${#cases[@]} installs"

# Said to the person installing: which units were disabled again.
grep -qF "pulseaudio.service pulseaudio.socket" <(
  units=$work/said; mkdir -p "$units"
  PATH="$fake:$PATH" PLK_GLOBAL_USER_UNITS="$units" FAKE_MISSING=pulseaudio FAKE_LOG="$work/apt.log" \
    bash "$SOURCE/scripts/install-deps.sh" test 2>&1) || fail "install-deps.sh does not say which units it disabled again"

# Nothing missing: apt-get is not run at all.
: >"$work/apt.log"
PATH="$fake:$PATH" PLK_GLOBAL_USER_UNITS="$work/untouched" FAKE_MISSING="" FAKE_LOG="$work/apt.log" \
  bash "$SOURCE/scripts/install-deps.sh" test >"$work/out" 2>&1 || fail "with everything installed: $(cat "$work/out")"
[ ! -s "$work/apt.log" ] || fail "with everything installed, apt-get ran: $(cat "$work/apt.log")"
echo "install-deps.sh: says what it disabled again; runs no apt-get when nothing is missing"
