#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
start=$(date +%s)
# A real X server is there for the tests that need one; the others run on the offscreen
# platform that each test program chooses for itself. A sound daemon of this run's own
# (scripts/with-sound.sh) serves the sound tests and stops afterwards.
# The screenshot tests run, and check what the pictures show, only when they have a folder for
# them: build/screenshots, kept for a look afterwards.
export TOLBRIN_SCREENSHOT_DIR="${TOLBRIN_SCREENSHOT_DIR:-$PWD/build/screenshots}"
mkdir -p "$TOLBRIN_SCREENSHOT_DIR"
status=0
bash scripts/with-sound.sh xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir build --output-on-failure -j"$(nproc)" "$@" || status=$?
echo "tests: $(( $(date +%s) - start )) s"
exit $status
