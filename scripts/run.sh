#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in server with two seeded accounts and
# then the client from its program folder, pointed at that server (scripts/run-standin.sh).
# With --second it starts a second client against that same server instead, with a program
# folder, home and runtime folder of its own under build/second/ (scripts/run-second.sh).
# Each start builds first; TOLBRIN_SKIP_BUILD=1 starts what the last build made.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --second ]; then
  shift
  exec bash scripts/run-second.sh "$@"
fi
if [ "${TOLBRIN_SKIP_BUILD:-0}" != 1 ]; then bash scripts/build.sh; fi
TOLBRIN_SKIP_BUILD=1 exec bash scripts/run-standin.sh "$@"
