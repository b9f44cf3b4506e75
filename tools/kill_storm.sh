#!/usr/bin/env bash
# The kill storm: a saving process killed at random moments, RUNS times over (default 1000), checking after
# each kill that every save it acknowledged is on disk and none is torn. The short version (40 kills) runs
# with the unit tests. Usage: tools/kill_storm.sh [RUNS] (after a build of the asan preset, or PRESET=...).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-1000}"
preset="${PRESET:-asan}"
[[ "$runs" =~ ^[0-9]+$ && "$runs" -ge 1 ]] || { echo "kill_storm: RUNS is a whole number, 1 or more" >&2; exit 2; }
bin="$root/build/$preset/tests/skyhook_tests"
[ -x "$bin" ] || "$root/tools/setup.sh" "$preset" skyhook_tests >/dev/null
start=$(date +%s)
SKYHOOK_KILL_RUNS="$runs" "$bin" --gtest_filter='PrefsTest.KilledProcessKeepsEveryAcknowledgedSaveAndNoTornOne' \
  --gtest_brief=1
echo "kill_storm: $runs SIGKILLs during saves in $(($(date +%s) - start)) s: no acknowledged value lost"
