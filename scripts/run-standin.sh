#!/usr/bin/env bash
# Starts the stand-in server with the two seeded accounts (10001 / "tolbrin1" and
# 10002 / "tolbrin2", friends of each other), then the client pointed at it through
# TOLBRIN_SERVER_PORT and TOLBRIN_SERVER_UDP_PORT; the server stops when the client exits.
#
#   bash scripts/run-standin.sh [client arguments]
#
# Ports: TOLBRIN_SERVER_PORT (default 14443) and TOLBRIN_SERVER_UDP_PORT (default 20000).
# The accounts live in build/standin-accounts.json (TOLBRIN_STANDIN_ACCOUNTS), made from
# standin/seed-accounts.json on the first run and kept between runs; delete it to start over.
# Set TOLBRIN_SKIP_BUILD=1 when the build is already done.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TOLBRIN_SKIP_BUILD:-0}" != 1 ]; then bash scripts/build.sh; fi

port="${TOLBRIN_SERVER_PORT:-14443}"
udp_port="${TOLBRIN_SERVER_UDP_PORT:-20000}"
accounts="${TOLBRIN_STANDIN_ACCOUNTS:-build/standin-accounts.json}"
control="tolbrin-standin-$$"
if [ ! -f "$accounts" ]; then cp standin/seed-accounts.json "$accounts"; fi

build/stage/standin --port "$port" --udp-port "$udp_port" --accounts "$accounts" \
  --control "$control" &
server=$!
stop_server() {
  if kill -0 "$server" 2>/dev/null; then
    kill -TERM "$server"
    wait "$server" 2>/dev/null || true
  fi
}
trap stop_server EXIT
trap "exit 130" INT TERM

# Wait until the server takes connections (it may still be loading its accounts).
for _ in $(seq 100); do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "run-standin: the stand-in server did not start" >&2
    exit 1
  fi
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  sleep 0.1
done
echo "run-standin: stand-in server on 127.0.0.1 tcp $port udp $udp_port (control: $control)"

status=0
TOLBRIN_SERVER_PORT="$port" TOLBRIN_SERVER_UDP_PORT="$udp_port" build/stage/tolbi "$@" || status=$?
exit $status
