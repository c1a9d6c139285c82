#!/usr/bin/env bash
# Runs each named ctest suite alone, again and again, each run under an X server and a sound
# daemon of its own, as the README's single-suite command line does: what a suite does only
# when it is alone (a server that resets when its last client leaves, a daemon nobody else
# keeps busy) or on one core shows here rather than at random in CI.
# Usage: scripts/repeat-suites.sh [-n RUNS] [-j PARALLEL] [-c CORE_LIST] SUITE...
#   -c pins every run to the given cores (taskset), e.g. -c 3 for one core.
# Prints one line a suite with its passes, and the log of each failed run; exits 1 when a run
# failed. Needs a built tree in build/.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=10 parallel=4 cores=""
while getopts "n:j:c:" o; do
  case $o in
    n) runs=$OPTARG ;;
    j) parallel=$OPTARG ;;
    c) cores=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "repeat-suites: name at least one suite" >&2; exit 2; }
logs=$(mktemp -d "${TMPDIR:-/tmp}/tolbrin-repeat.XXXXXX")
one() {
  local suite=$1 run=$2 log pin=()
  log="$logs/$(printf '%s' "$suite" | tr '/ ' '__').$run.log"
  [ -n "$cores" ] && pin=(taskset -c "$cores")
  if "${pin[@]}" bash scripts/with-sound.sh xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
      ctest --test-dir build -R "^${suite}\$" --output-on-failure --no-tests=error >"$log" 2>&1; then
    rm -f "$log"
  fi
}
export -f one
export logs cores
for suite in "$@"; do
  for run in $(seq "$runs"); do printf '%s\t%s\n' "$suite" "$run"; done
done | xargs -P "$parallel" -L 1 bash -c 'one "$0" "$1"'
status=0
for suite in "$@"; do
  name=$(printf '%s' "$suite" | tr '/ ' '__')
  failed=$(find "$logs" -name "$name.*.log" | wc -l)
  echo "repeat-suites: $suite $((runs - failed))/$runs"
  if [ "$failed" -gt 0 ]; then
    status=1
    for f in "$logs/$name".*.log; do echo "--- $f"; tail -40 "$f"; done
  fi
done
rm -rf "$logs"
exit $status
