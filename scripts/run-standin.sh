#!/usr/bin/env bash
# Starts the stand-in server with the two seeded accounts (10001 / "tolbrin1" and
# 10002 / "tolbrin2", friends of each other), then the client pointed at it through
# TOLBRIN_SERVER_PORT and TOLBRIN_SERVER_UDP_PORT; the server stops when the client exits.
#
#   bash scripts/run-standin.sh [client arguments]
#
# Ports: TOLBRIN_SERVER_PORT (default 14443) and TOLBRIN_SERVER_UDP_PORT (default 20000).
# A default port that is taken is replaced by a free one, and the ports in use are printed;
# a port that was asked for and is taken ends the run with the server's error.
# The accounts live in build/standin-accounts.json (TOLBRIN_STANDIN_ACCOUNTS), made from
# standin/seed-accounts.json on the first run and kept between runs; delete it to start over.
# Set TOLBRIN_SKIP_BUILD=1 when the build is already done.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TOLBRIN_SKIP_BUILD:-0}" != 1 ]; then bash scripts/build.sh; fi

accounts="${TOLBRIN_STANDIN_ACCOUNTS:-build/standin-accounts.json}"
control="tolbrin-standin-$$"
if [ ! -f "$accounts" ]; then cp standin/seed-accounts.json "$accounts"; fi

# Whether something on this machine listens on the TCP port, or holds the UDP port.
tcp_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
udp_taken() {
  command -v ss >/dev/null || return 1
  ss -Hlun "sport = :$1" 2>/dev/null | grep -q .
}

port="${TOLBRIN_SERVER_PORT:-14443}"
udp_port="${TOLBRIN_SERVER_UDP_PORT:-20000}"
# 0 lets the server take any free port; it names the ones it took on its first line.
if [ -z "${TOLBRIN_SERVER_PORT:-}" ] && tcp_taken "$port"; then
  echo "run-standin: tcp port $port is taken; choosing a free one" >&2
  port=0
fi
if [ -z "${TOLBRIN_SERVER_UDP_PORT:-}" ] && udp_taken "$udp_port"; then
  echo "run-standin: udp port $udp_port is taken; choosing a free one" >&2
  udp_port=0
fi

ready="$(mktemp)"
errors="$(mktemp)"
server=""
# While the server runs, its ports are in this file for a second client
# (bash scripts/run.sh --second).
ports_file="${TOLBRIN_STANDIN_PORTS:-build/standin.ports}"
ports_written=""
rm -f "$ports_file"  # a file left by a run that was killed names ports nobody listens on
stop_server() {
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
    kill -TERM "$server"
    wait "$server" 2>/dev/null || true
  fi
  rm -f "$ready" "$errors"
  if [ -n "$ports_written" ]; then rm -f "$ports_file"; fi
}
trap stop_server EXIT
trap "exit 130" INT TERM

# Starts the server and waits for its first line, which says that it listens and on which
# ports. Returns non-zero when the server ended first (a port taken, an unreadable accounts
# file); its error is then in $errors.
start_server() {
  : >"$ready"
  : >"$errors"
  build/stage/standin --port "$port" --udp-port "$udp_port" --accounts "$accounts" \
    --control "$control" >"$ready" 2>"$errors" &
  server=$!
  for _ in $(seq 300); do
    line="$(head -n 1 "$ready")"
    if [ -n "$line" ]; then
      # From here on its trace lines go where ours go.
      tail -n +1 -f --pid="$server" "$errors" >&2 &
      return 0
    fi
    if ! kill -0 "$server" 2>/dev/null; then
      server_status=0
      wait "$server" || server_status=$?
      server=""
      return 1
    fi
    sleep 0.1
  done
  return 1
}

line=""
server_status=0
if ! start_server; then
  # A default port can still have been taken (by a UDP user the check above cannot see):
  # once more on free ports, unless the ports were asked for.
  if [ -z "${TOLBRIN_SERVER_PORT:-}" ] && [ -z "${TOLBRIN_SERVER_UDP_PORT:-}" ] &&
      { [ "$port" != 0 ] || [ "$udp_port" != 0 ]; }; then
    port=0
    udp_port=0
    start_server || true
  fi
fi
if [ -z "$line" ]; then
  echo "run-standin: the stand-in server did not start (exit status $server_status):" >&2
  sed 's/^/  /' "$errors" >&2
  exit 1
fi
if [[ ! "$line" =~ ^standin\ listening\ tcp=([0-9]+)\ udp=([0-9]+)$ ]]; then
  echo "run-standin: the stand-in server did not say that it listens" >&2
  exit 1
fi
port="${BASH_REMATCH[1]}"
udp_port="${BASH_REMATCH[2]}"
echo "run-standin: stand-in server on 127.0.0.1 tcp $port udp $udp_port (control: /tmp/$control)"
echo "$port $udp_port" >"$ports_file"
ports_written=1
echo "run-standin: a second client: bash scripts/run.sh --second (log in as 10002, tolbrin2)"

status=0
TOLBRIN_SERVER_PORT="$port" TOLBRIN_SERVER_UDP_PORT="$udp_port" build/stage/tolbi "$@" || status=$?
exit $status
