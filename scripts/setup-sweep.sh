#!/usr/bin/env bash
# Runs a setup unattended with HOME on a file system of its own (a tmpfs in a user and mount
# namespace of this script's own) at each of a range of sizes, and says per size whether the
# setup installed whole or left HOME exactly as it was.
#
#   scripts/setup-sweep.sh --setup build/dist/setup [--over EARLIER_SETUP]
#                          (--sizes "KIB ..." | --from KIB --to KIB [--step KIB]) [--jobs N]
#
# --over first installs EARLIER_SETUP (on a file system large enough), then runs the setup
# over that installation at each size; where it fails, the earlier installation must still be
# whole: the same listing, and its uninstaller removes it.
# One line per size: "<KiB> installed", "<KiB> untouched: <the setup's reason>",
# "<KiB> no-room-for-the-earlier" or
# "<KiB> BROKEN <what>"; the exit status is 1 when any size is BROKEN.
set -uo pipefail

self=$(readlink -f "$0")

listing() {
  (cd "$HOME" && find . -mindepth 1 -printf '%p %y %m %l\n' | LC_ALL=C sort &&
     find . -type f -print0 | LC_ALL=C sort -z | xargs -0r md5sum)
}

# Nothing of Varnel's may stand in HOME: its programs, entries, Run value and work folders.
installation_gone() {
  local dest=$1
  [ ! -e "$dest/tolbi" ] && [ ! -e "$dest/Uninstall/uninstall" ] &&
    [ ! -e "$HOME/.config/autostart/Tolbi.desktop" ] &&
    [ -z "$(find "$HOME" \( -name 'varnel*.desktop' -o -name varnel.menu -o -name '.Varnel.setup-*' \) -print -quit)" ]
}

# The programs, entries and log of an installation in `dest`, and nothing of a run left over.
installation_whole() {
  local dest=$1
  for f in tolbi load Uninstall/uninstall; do [ -x "$dest/$f" ] || { echo "no $f"; return 1; }; done
  [ -f "$HOME/.config/autostart/Tolbi.desktop" ] || { echo "no autostart entry"; return 1; }
  [ -f "$HOME/.local/share/applications/Varnel/varnel.desktop" ] || { echo "no menu entry"; return 1; }
  grep -q UninstallString "$HOME/.local/share/tolbrin/registry/HKLM.reg" 2>/dev/null ||
    { echo "no install log"; return 1; }
  local left
  left=$(find "$HOME" -regextype posix-extended \( -name '.Varnel.setup-*' -o -regex '.*/\.[^/]*\.(reg|desktop|menu|directory|png)\.[A-Za-z0-9]{6}' \) -print -quit)
  [ -z "$left" ] || { echo "left over: $left"; return 1; }
}

one() {
  # In the namespace: HOME becomes a file system of `size` KiB.
  local size=$1 setup=$2 seed=$3 out=$4
  mount -t tmpfs -o "size=${size}k,mode=0755" tmpfs "$HOME" || { echo "$size BROKEN cannot mount"; return; }
  mkdir -p "$HOME/Desktop"
  local dest="$HOME/.local/share/Varnel"
  if [ -n "$seed" ] && ! tar -C "$HOME" -xpf "$seed" 2>/dev/null; then
    echo "$size no-room-for-the-earlier"
    return
  fi
  listing > "$out/before"
  "$setup" --unattended > /dev/null 2> "$out/err"
  local rc=$?
  listing > "$out/after"
  if [ "$rc" = 0 ]; then
    local why
    if why=$(installation_whole "$dest"); then echo "$size installed"; else echo "$size BROKEN rc 0 but $why"; fi
    return
  fi
  local before=$out/before after=$out/after
  if [ -z "$seed" ]; then
    # The settings' defaults are written before anything else, and may stay.
    grep -v -E '^\./\.config [a-z]|^\./\.config/tolbrin[/ ]|  \./\.config/tolbrin/' "$out/before" > "$out/before.f"
    grep -v -E '^\./\.config [a-z]|^\./\.config/tolbrin[/ ]|  \./\.config/tolbrin/' "$out/after" > "$out/after.f"
    before=$out/before.f after=$out/after.f
  fi
  if ! cmp -s "$before" "$after"; then
    echo "$size BROKEN rc $rc and HOME changed: $(diff "$before" "$after" | grep '^[<>]' | head -3 | tr '\n' ' ') ($(head -c 200 "$out/err"))"
    return
  fi
  if [ -n "$seed" ]; then
    "$dest/Uninstall/uninstall" --unattended Varnel > /dev/null 2> "$out/uerr"
    local urc=$?
    if [ "$urc" != 0 ] || ! installation_gone "$dest"; then
      echo "$size BROKEN the earlier installation does not uninstall whole (rc $urc: $(head -c 200 "$out/uerr"))"
      return
    fi
  fi
  echo "$size untouched: $(grep -o 'failed: .*' "$out/err" | head -1 | cut -c9-200)"
}

if [ "${1:-}" = --one ]; then
  shift
  one "$@"
  exit 0
fi

setup='' over='' sizes='' from='' to='' step=4 jobs=4
while [ $# -gt 0 ]; do
  case "$1" in
    --setup) setup=$(readlink -f "$2"); shift 2 ;;
    --over) over=$(readlink -f "$2"); shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --from) from=$2; shift 2 ;;
    --to) to=$2; shift 2 ;;
    --step) step=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "setup-sweep: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$setup" ] || { echo "setup-sweep: --setup names no program" >&2; exit 2; }
if [ -z "$sizes" ]; then
  [ -n "$from" ] && [ -n "$to" ] || { echo "setup-sweep: give --sizes or --from and --to" >&2; exit 2; }
  sizes=$(seq "$from" "$step" "$to")
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/setup-sweep.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each job has a HOME of its own at a path of its own, which an earlier installation's files
# name: it is made once per job, at that path.
run_job() {
  local job=$1
  shift
  local base=$work/job$job
  mkdir -p "$base/home" "$base/tmp" "$base/out"
  export HOME=$base/home XDG_CONFIG_HOME=$base/home/.config XDG_DATA_HOME=$base/home/.local/share
  export TMPDIR=$base/tmp
  unset TOLBRIN_REGISTRY_DIR TOLBRIN_SETUP_PAUSE DISPLAY WAYLAND_DISPLAY
  local seed=''
  if [ -n "$over" ]; then
    seed=$base/earlier.tar
    unshare --mount --map-root-user bash -c '
      mount -t tmpfs tmpfs "$HOME" && mkdir -p "$HOME/Desktop" &&
      "$1" --unattended > /dev/null && tar -C "$HOME" -cpf "$2" .' sh "$over" "$seed" ||
      { for s in "$@"; do echo "$s BROKEN the earlier setup did not install"; done; return; }
  fi
  for s in "$@"; do
    unshare --mount --map-root-user "$self" --one "$s" "$setup" "$seed" "$base/out"
  done
}

mapfile -t all < <(printf '%s\n' $sizes)
for ((j = 0; j < jobs; j++)); do
  part=()
  for ((i = j; i < ${#all[@]}; i += jobs)); do part+=("${all[i]}"); done
  [ ${#part[@]} -gt 0 ] && run_job "$j" "${part[@]}" > "$work/result$j" &
done
wait
cat "$work"/result* | sort -n
! grep -q BROKEN "$work"/result*
