#!/usr/bin/env bash
# Installs what is missing, configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
start=$(date +%s)
# TOLBRIN_DEBUG_INFO=0 builds without debug information (what CI does: it builds once and
# only runs the tests).
options=()
if [ "${TOLBRIN_DEBUG_INFO:-1}" = 0 ]; then options=(-DTOLBRIN_DEBUG_INFO=OFF); fi
if [ ! -f build/CMakeCache.txt ]; then cmake --preset default "${options[@]}"; fi
cmake --build --preset default -- -j"$(nproc)"
echo "build: $(( $(date +%s) - start )) s"
