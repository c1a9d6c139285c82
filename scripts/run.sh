#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in server with two seeded accounts and
# then the client from its program folder, pointed at that server (scripts/run-standin.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
TOLBRIN_SKIP_BUILD=1 exec bash scripts/run-standin.sh "$@"
