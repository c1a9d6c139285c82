#!/usr/bin/env bash
# Starts a second client on this machine, against the stand-in server that a first
# `bash scripts/run.sh` started, so that two people (or one with two windows) can try
# messages and calls. Log in there as 10002 with the password "tolbrin2" (the first client
# takes 10001 / "tolbrin1").
#
#   bash scripts/run.sh --second [client arguments]
#
# The second client is another user's program: its own program folder (tables and
# private.ini), home (registry files, desktop entries) and runtime folder (the single-instance
# lock), all under build/second/ (TOLBRIN_SECOND_ROOT). A second start in the first one's
# session would only find the first one running and end. The program folder takes the
# build's program again at each start and keeps its tables and private.ini.
#
# The server's ports come from TOLBRIN_SERVER_PORT and TOLBRIN_SERVER_UDP_PORT, else from the
# first run (build/standin.ports). TOLBRIN_SECOND_TOLBI names another tolbi to run in the
# program folder (the end-to-end test's, which carries its test driver).
# Set TOLBRIN_SKIP_BUILD=1 when the build is already done.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TOLBRIN_SKIP_BUILD:-0}" != 1 ]; then bash scripts/build.sh; fi

root="${TOLBRIN_SECOND_ROOT:-build/second}"
ports_file="${TOLBRIN_STANDIN_PORTS:-build/standin.ports}"
port="${TOLBRIN_SERVER_PORT:-}"
udp_port="${TOLBRIN_SERVER_UDP_PORT:-}"
if [ -z "$port" ] || [ -z "$udp_port" ]; then
  if [ ! -f "$ports_file" ]; then
    echo "run.sh --second: no stand-in server is running; start the first client with" >&2
    echo "  bash scripts/run.sh" >&2
    echo "and then this one in another terminal." >&2
    exit 1
  fi
  read -r port udp_port <"$ports_file"
fi

mkdir -p "$root/stage" "$root/home" "$root/runtime"
chmod 700 "$root/runtime"
# The program and its data anew; the tables and private.ini only the first time.
for entry in build/stage/* build/stage/.[!.]*; do
  [ -e "$entry" ] || continue
  name="$(basename "$entry")"
  case "$name" in
    database | private.ini) [ -e "$root/stage/$name" ] && continue ;;
  esac
  rm -rf "${root:?}/stage/$name"
  cp -a "$entry" "$root/stage/$name"
done
if [ -n "${TOLBRIN_SECOND_TOLBI:-}" ]; then cp -f "$TOLBRIN_SECOND_TOLBI" "$root/stage/tolbi"; fi

root="$(cd "$root" && pwd)"
echo "run.sh --second: a second client in $root, on the stand-in server at tcp $port udp $udp_port"
unset TOLBRIN_REGISTRY_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
export HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime"
export TOLBRIN_SERVER_PORT="$port" TOLBRIN_SERVER_UDP_PORT="$udp_port"
exec "$root/stage/tolbi" "$@"
