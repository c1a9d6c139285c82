#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) in the asan tree, build-asan/, whose libraries the asan tests use
# too, and runs each for a bounded time, starting from its seeds in fuzz/corpus/<target>/. What
# a run learns goes to build-asan/fuzz/corpus/, an input that breaks a target to
# build-asan/fuzz/crashes/<target>/. Exits non-zero when a target fails. After
# `scripts/sanitize.sh asan` (as in CI) the targets are built already.
#
#   FUZZ_SECONDS   time per target (default 20)
#   arguments      the targets to run (default: all, see build-asan/fuzz/targets.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds="${FUZZ_SECONDS:-20}"

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

start=$(date +%s)
if [ ! -f build-asan/CMakeCache.txt ]; then cmake --preset asan "${launcher[@]}"; fi
# The configure step writes the list of targets; an asan tree configured without them (g++, or
# only the tests) has none.
if [ ! -f build-asan/fuzz/targets.txt ]; then
  echo "fuzz: build-asan/ was configured without the fuzz targets; remove it and run again" >&2
  exit 2
fi
cmake --build --preset asan --target fuzz_targets -- -j"$(nproc)"
echo "fuzz build: $(( $(date +%s) - start )) s"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then mapfile -t targets < build-asan/fuzz/targets.txt; fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# One target a core: each run is single-threaded, and its output is printed whole once it ends.
run_target() {
  local t=$1 learnt="build-asan/fuzz/corpus/$1" crashes="build-asan/fuzz/crashes/$1"
  local log="build-asan/fuzz/$1.log" t0 runs
  mkdir -p "$learnt" "$crashes"
  t0=$(date +%s)
  if build-asan/fuzz/"fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$learnt" "fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $t: ok, ${runs:-?} runs in $(( $(date +%s) - t0 )) s"
  else
    echo "fuzz $t: FAILED after $(( $(date +%s) - t0 )) s; the input is in $crashes/, the log in $log"
    grep -v -E '^#[0-9]+|^INFO:|^stat::' "$log" | tail -40
    return 1
  fi
}
status=0
jobs_at_once=$(nproc)
running=0
for t in "${targets[@]}"; do
  [ -n "$t" ] || continue
  if [ "$running" -ge "$jobs_at_once" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
