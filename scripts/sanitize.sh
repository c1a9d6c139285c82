#!/usr/bin/env bash
# Builds and runs the tests of one sanitizer build: `asan` (AddressSanitizer and
# UndefinedBehaviorSanitizer over the readers of outside input) or `tsan` (ThreadSanitizer over
# the code with worker threads). Each builds only its own test folders (CMakePresets.json) into
# build-asan/ (with clang) or build-tsan/ (with g++); the asan tree also builds the fuzz
# targets, on the same libraries, for scripts/fuzz.sh. Further arguments go to ctest. Exits
# non-zero when a test fails. With SANITIZE_BUILD_ONLY=1 it only builds (.ci/run builds the asan
# tree while the ordinary tests run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset="${1:-}"
case "$preset" in
  asan | tsan) shift ;;
  *)
    echo "usage: $0 asan|tsan [ctest arguments]" >&2
    exit 2
    ;;
esac

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

start=$(date +%s)
if [ ! -f "build-$preset/CMakeCache.txt" ]; then cmake --preset "$preset" "${launcher[@]}"; fi
cmake --build --preset "$preset" -- -j"$(nproc)"
echo "$preset build: $(( $(date +%s) - start )) s"
if [ "${SANITIZE_BUILD_ONLY:-0}" = 1 ]; then exit 0; fi

start=$(date +%s)
status=0
# A sound daemon of this run's own (scripts/with-sound.sh) lets the sound tests run here too, so
# that the sound server's thread and the calls it makes are checked like the rest.
bash scripts/with-sound.sh xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --preset "$preset" -j"$(nproc)" "$@" || status=$?
echo "$preset tests: $(( $(date +%s) - start )) s"
exit $status
