#!/usr/bin/env bash
# Installs what is missing, configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
start=$(date +%s)
if [ ! -f build/CMakeCache.txt ]; then cmake --preset default; fi
cmake --build --preset default -- -j"$(nproc)"
echo "build: $(( $(date +%s) - start )) s"
