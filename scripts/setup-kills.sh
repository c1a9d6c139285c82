#!/usr/bin/env bash
# Kills setups with SIGKILL at random moments, fresh and over an earlier installation, each in
# a scratch HOME of its own, and after each kill checks what a user's machine would meet:
#  - no menu, desktop or autostart entry that starts a missing program;
#  - then either the next run of the setup installs whole and its uninstaller removes it, or
#    (every other kill) the installed uninstaller is run at once, then the setup and the
#    uninstaller again;
#  - in the end HOME and the temporary folder hold exactly what a clean install and uninstall
#    leave: no work folders, no temporary files of atomic writes, no empty folders more.
# Temporary files younger than a minute are a live writer's and left alone by design, so after
# each kill the script ages what the killed run left by two minutes, as a later day would.
#
#   scripts/setup-kills.sh --setup build/dist/setup [--newer SETUP] [--fresh N] [--over N]
#
# --over runs the setup (or --newer, when given) over an installation made by --setup. Every
# command is bounded by a timeout. One line per kill that found a fault, then a summary; the
# exit status is 1 when any kill found one.
set -uo pipefail

setup='' newer='' fresh=20 over=20
while [ $# -gt 0 ]; do
  case "$1" in
    --setup) setup=$(readlink -f "$2"); shift 2 ;;
    --newer) newer=$(readlink -f "$2"); shift 2 ;;
    --fresh) fresh=$2; shift 2 ;;
    --over) over=$2; shift 2 ;;
    *) echo "setup-kills: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$setup" ] || { echo "setup-kills: --setup names no program" >&2; exit 2; }
[ -n "$newer" ] || newer=$setup
command -v python3 > /dev/null || { echo "setup-kills: needs python3" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/setup-kills.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset TOLBRIN_REGISTRY_DIR TOLBRIN_SETUP_PAUSE DISPLAY WAYLAND_DISPLAY

use_home() {
  rm -rf "$work/box"
  mkdir -p "$work/box/home/Desktop" "$work/box/tmp"
  export HOME=$work/box/home XDG_CONFIG_HOME=$work/box/home/.config
  export XDG_DATA_HOME=$work/box/home/.local/share TMPDIR=$work/box/tmp
  export XDG_RUNTIME_DIR=$work/box/run
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
}

# Names and types below the box (the tables' and settings' contents differ from run to run).
shape() {
  (cd "$work/box" && find . -mindepth 1 -not -path './run/*' -printf '%p %y\n' | LC_ALL=C sort)
}

# Each entry's program, as its Exec line names it, must be there.
entries_start_programs() {
  python3 - "$HOME" <<'EOF'
import os, shlex, sys
home = sys.argv[1]
bad = []
for folder in (".config/autostart", ".local/share/applications/Varnel", "Desktop"):
    d = os.path.join(home, folder)
    if not os.path.isdir(d):
        continue
    for name in os.listdir(d):
        if not name.endswith(".desktop"):
            continue
        text = open(os.path.join(d, name), encoding="utf-8", errors="replace").read()
        for line in text.splitlines():
            if line.startswith("Exec="):
                words = shlex.split(line[5:].replace("%%", "%"))
                prog = words[0] if words else ""
                if prog == "xdg-open":
                    break
                if not (os.path.isfile(prog) and os.access(prog, os.X_OK)):
                    bad.append(f"{folder}/{name} starts missing {prog}")
                break
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
EOF
}

# What a killed run may leave until the next run: aged so that the next run may take it.
age_leftovers() {
  find "$work/box" -regextype posix-extended \( -name '.Varnel.setup-*' -o -name 'tolbrin-setup-*' -o \
    -regex '.*/\.[^/]*\.(reg|desktop|menu|directory|png)\.[A-Za-z0-9]{6}' \) \
    -exec touch -h -d '-2 minutes' {} + 2> /dev/null
}

leftovers() {
  find "$work/box" -regextype posix-extended \( -name '.Varnel.setup-*' -o -name 'tolbrin-setup-*' -o \
    -regex '.*/\.[^/]*\.(reg|desktop|menu|directory|png)\.[A-Za-z0-9]{6}' \) -print
}

uninstall() {
  local u=$HOME/.local/share/Varnel/Uninstall/uninstall
  [ -x "$u" ] || return 3
  timeout 60 "$u" --unattended Varnel > /dev/null 2> "$work/uerr"
}

# The baseline: a clean install and uninstall of the earlier setup.
use_home
timeout 60 "$setup" --unattended > /dev/null 2>&1 || { echo "setup-kills: the setup does not install" >&2; exit 2; }
start=$(date +%s%N)
timeout 60 "$newer" --unattended > /dev/null 2>&1 || { echo "setup-kills: the setup does not reinstall" >&2; exit 2; }
span_ms=$((($(date +%s%N) - start) / 1000000 + 50))
uninstall || { echo "setup-kills: the uninstaller does not remove it" >&2; exit 2; }
baseline=$(shape)

faults=0 kills=0 temps=0 works=0 direct=0
declare -A verdicts
trial() {
  local kind=$1 n=$2
  use_home
  local program=$setup
  if [ "$kind" = over ]; then
    timeout 60 "$setup" --unattended > /dev/null 2>&1 || { echo "$kind $n: the earlier setup failed"; return 1; }
    program=$newer
  fi
  local delay_ms=$((RANDOM * 32768 + RANDOM))
  delay_ms=$((delay_ms % span_ms))
  setsid "$program" --unattended > /dev/null 2>&1 &
  local pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL -- "-$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  local finished=$?
  # The setup the loader started may still be ending a write of its own.
  for ((w = 0; w < 500; w++)); do pgrep -g "$pid" > /dev/null || break; sleep 0.01; done
  kills=$((kills + 1))
  [ "$finished" = 0 ] && verdicts[finished]=$((${verdicts[finished]:-0} + 1))
  local why
  if ! why=$(entries_start_programs); then
    echo "$kind $n (${delay_ms} ms): after the kill $why"
    return 1
  fi
  [ -n "$(leftovers | grep -v -e '\.Varnel\.setup-' -e 'tolbrin-setup-')" ] && temps=$((temps + 1))
  [ -n "$(leftovers | grep -e '\.Varnel\.setup-')" ] && works=$((works + 1))
  age_leftovers
  if [ $((n % 2)) = 1 ] && [ -x "$HOME/.local/share/Varnel/Uninstall/uninstall" ]; then
    # The uninstaller at once, then the setup and the uninstaller again.
    direct=$((direct + 1))
    # A first installation killed before its log is taken back whole, and then there is
    # nothing for the uninstaller to remove.
    if ! uninstall && ! { grep -q 'There is no installation of "Varnel"' "$work/uerr" &&
                          [ "$kind" = fresh ] && [ ! -e "$HOME/.local/share/Varnel/tolbi" ]; }; then
      echo "$kind $n (${delay_ms} ms): the direct uninstall failed: $(head -c 300 "$work/uerr")"
      return 1
    fi
    if ! why=$(entries_start_programs); then
      echo "$kind $n (${delay_ms} ms): after the direct uninstall $why"
      return 1
    fi
  fi
  if ! timeout 60 "$setup" --unattended > /dev/null 2> "$work/serr"; then
    echo "$kind $n (${delay_ms} ms): the next run failed: $(head -c 300 "$work/serr")"
    return 1
  fi
  if ! why=$(entries_start_programs); then
    echo "$kind $n (${delay_ms} ms): after the next run $why"
    return 1
  fi
  for f in tolbi load Uninstall/uninstall; do
    [ -x "$HOME/.local/share/Varnel/$f" ] || { echo "$kind $n (${delay_ms} ms): the next run left no $f"; return 1; }
  done
  if ! uninstall; then
    echo "$kind $n (${delay_ms} ms): the uninstall failed: $(head -c 300 "$work/uerr")"
    return 1
  fi
  local now
  now=$(shape)
  if [ "$now" != "$baseline" ]; then
    echo "$kind $n (${delay_ms} ms): after the uninstall: $(diff <(echo "$baseline") <(echo "$now") | grep '^[<>]' | head -4 | tr '\n' ' ')"
    return 1
  fi
}

for ((i = 1; i <= fresh; i++)); do trial fresh "$i" || faults=$((faults + 1)); done
for ((i = 1; i <= over; i++)); do trial over "$i" || faults=$((faults + 1)); done
echo "setup-kills: $kills kills within ${span_ms} ms of the start (${verdicts[finished]:-0} came after the run ended), $direct uninstalled at once;" \
  "$temps left temporary files of atomic writes, $works a work folder; $faults found a fault"
[ "$faults" = 0 ]
