#!/usr/bin/env bash
# Fuzzes one harness: tools/fuzz.sh TARGET SECONDS [JOBS]
#   TARGET: scene, script, navcache, animcontroller, prefs or image (fuzz/TargetFuzz.cpp); all: each in turn.
#   JOBS: parallel fuzzing processes (default 1).
# Builds the fuzz preset (clang, libFuzzer, ASan + UBSan), seeds a working corpus (build/fuzz/corpus/TARGET,
# kept between runs) from the kept inputs in fuzz/regressions and the game's own scenes and scripts, and fuzzes
# for SECONDS. Exits 1 on any finding (crash, sanitizer report, hang, leak): the input is left in
# build/fuzz/findings/TARGET; copy it into fuzz/regressions/TARGET once mended. Prints the runs made and the
# runs per second (over all jobs) on its last line.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: tools/fuzz.sh TARGET SECONDS [JOBS]}"
seconds="${2:?usage: tools/fuzz.sh TARGET SECONDS [JOBS]}"
jobs="${3:-1}"
targets=(scene script navcache animcontroller prefs image)

if [ "$target" = all ]; then
  for t in "${targets[@]}"; do "$0" "$t" "$seconds" "$jobs"; done
  exit 0
fi
[[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz: no target '$target' (${targets[*]})" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -ge 1 ]] || { echo "fuzz: SECONDS is a whole number, 1 or more" >&2; exit 2; }
[[ "$jobs" =~ ^[0-9]+$ && "$jobs" -ge 1 ]] || { echo "fuzz: JOBS is a whole number, 1 or more" >&2; exit 2; }

if [ -z "${SKYHOOK_FUZZ_NO_BUILD:-}" ]; then
  "$root/tools/setup.sh" fuzz "fuzz_$target" >/dev/null
fi
bin="$root/build/fuzz/fuzz/fuzz_$target"
corpus="$root/build/fuzz/corpus/$target"
findings="$root/build/fuzz/findings/$target"
mkdir -p "$corpus" "$findings"

# Seeds: what once broke the game, then real data of the kind the harness reads.
seed() { [ -e "$1" ] && cp -f "$1" "$corpus/$(basename "$(dirname "$1")")-$(basename "$1")"; return 0; }
for f in "$root/fuzz/regressions/$target"/* "$root/fuzz/seeds/$target"/*; do seed "$f"; done
case "$target" in
  scene) for f in "$root"/scenes/*.json "$root"/scenes/templates/*.json "$root"/tests/fixtures/scenes/*.json \
                  "$root"/fuzz/scenes/*.json; do seed "$f"; done ;;
  script) while IFS= read -r f; do seed "$f"; done < <(find "$root/tests/scripts" -name '*.sky') ;;
  animcontroller) for f in "$root"/scenes/anim/*.json "$root"/scenes/anim/clips/*.json \
                           "$root"/tests/fixtures/scenes/anim/*.json; do seed "$f"; done ;;
  image) for f in "$root"/scenes/sprites/*.png "$root"/scenes/textures/*.png; do seed "$f"; done ;;
esac

log="$findings/fuzz.log"
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1
  -artifact_prefix="$findings/")
[ "$target" = script ] && args+=(-dict="$root/fuzz/script.dict")
# JOBS independent fuzzing processes sharing one corpus directory (each reads the others' new inputs as
# they appear); each writes its own fuzz-N.log. Cheaper than fork mode, which restarts its jobs every few
# seconds and merges their corpora.
((jobs > 1)) && args+=(-jobs="$jobs" -workers="$jobs")
# A smaller quarantine than ASan's 256 MB: freed blocks are still held for several inputs' worth of memory,
# and recycling a huge one costs every harness that rebuilds a scene per input much of its speed.
rm -f "$findings"/fuzz-*.log
set +e
started=$(date +%s)
(cd "$findings" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:quarantine_size_mb=32 \
  UBSAN_OPTIONS=print_stacktrace=1 "$bin" "${args[@]}" "$corpus" >"$log" 2>&1)
rc=$?
elapsed=$(($(date +%s) - started))
set -e

# libFuzzer's last status line has the runs ("#N"), one log a job; the rate is over the whole run's wall
# time, so with several jobs it is their total.
if ((jobs > 1)); then
  runs=0
  for l in "$findings"/fuzz-*.log; do
    n=$(grep -oE '^#[0-9]+' "$l" | tail -1 | tr -d '#')
    runs=$((runs + ${n:-0}))
  done
else
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
fi
rate=$(( ${runs:-0} / (elapsed > 0 ? elapsed : 1) ))
found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' \
  -o -name 'oom-*' \) | wc -l)
if ((rc != 0 || found > 0)); then
  grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -20 >&2 || true
  echo "fuzz: $target: FINDING after ${runs:-0} runs (log $log)" >&2
  exit 1
fi
echo "fuzz: $target: ${runs:-0} runs in ${seconds} s on $jobs job(s), ${rate:-0} runs/s, clean"
