#!/usr/bin/env bash
# The window's frame time against the headless frame of the same scene: each scene runs 600 unpaced frames
# headless and in a 1280x720 window under Xvfb (Mesa's software renderer), and the table shows the mean
# work of a frame (`--stats`) in both, their ratio, and the heap allocations of a steady window frame.
# Builds nothing.
#
# Usage: tools/frame_ratio.sh [SKYHOOK_BINARY] [--crowd N] [--base BASE_BINARY] [--runs R] [--scenes "A B"]
#   --crowd N   also place N capsule characters around the camera (skyhook --crowd), a load for the 3D pass
#   --base B    run B too, back to back with the binary R times, and show the window frame's ratio to B's
#               (B must know --crowd when it is given; each binary reads the scenes beside it)
#   --runs R    R rounds; with more than one, a last line per scene gives the median and the best of each
#               and their ratios (a busy machine slows single runs a lot; the best is the least disturbed)
# Defaults: build/release/skyhook, no crowd, no base, 1 run, MainMenu and GamePlay.
set -euo pipefail
bin=build/release/skyhook
base=""
crowd=0
runs=1
frames=600
scenes=(MainMenu GamePlay)
while [ $# -gt 0 ]; do
  case "$1" in
    --crowd) crowd="$2"; shift 2 ;;
    --base) base="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --scenes) read -r -a scenes <<<"$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "frame_ratio: unknown option $1" >&2; exit 1 ;;
    *) bin="$1"; shift ;;
  esac
done

for b in "$bin" ${base:+"$base"}; do
  [ -x "$b" ] || { echo "frame_ratio: $b: no such program (build it first)" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "frame_ratio: xvfb-run is not installed" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_VIDEODRIVER=x11
extra=()
[ "$crowd" -gt 0 ] && extra=(--crowd "$crowd")

# field LOG KIND NAME: a number from the `KIND:` line of --stats, or fail with the log.
field() {
  local v
  v="$(sed -n "s/^$2: .* $3=\([0-9.eE+-]*\).*$/\1/p" "$1" | tail -n 1)"
  if [ -z "$v" ]; then
    echo "frame_ratio: no $2 $3 in $1:" >&2
    tail -n 20 "$1" >&2
    exit 1
  fi
  echo "$v"
}

# window BINARY SCENE LOG: one window run.
window() {
  rm -rf "$tmp/data" && mkdir -p "$tmp/data"
  xvfb-run -a -s "-screen 0 1280x720x24" \
    "$1" --quiet --stats --frames "$frames" --scene "$2" --size 1280x720 --data-dir "$tmp/data" "${extra[@]}" \
    >"$3" 2>&1 || { tail -n 20 "$3" >&2; exit 1; }
  grep -q '^window: open' "$3" || {
    echo "frame_ratio: $2 did not open a window:" >&2
    tail -n 20 "$3" >&2
    exit 1
  }
}

[ "$crowd" -gt 0 ] && echo "with $crowd characters around the camera"
if [ -n "$base" ]; then
  printf '%-10s %4s %12s %12s %14s %10s %12s\n' scene run headless_ms window_ms base_window_ms vs_base allocs/frame
else
  printf '%-10s %4s %12s %12s %10s %12s\n' scene run headless_ms window_ms ratio allocs/frame
fi
# summary SCENE VALUES...: "median best" of the values.
stat() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%s %s", v[int((NR + 1) / 2)], v[1] }'; }

for s in "${scenes[@]}"; do
  ws=() bs=()
  for ((r = 1; r <= runs; ++r)); do
    rm -rf "$tmp/data" && mkdir -p "$tmp/data"
    "$bin" --quiet --headless --stats --frames "$frames" --scene "$s" --data-dir "$tmp/data" "${extra[@]}" \
      >"$tmp/$s.headless.log" 2>&1 || { tail -n 20 "$tmp/$s.headless.log" >&2; exit 1; }
    h="$(field "$tmp/$s.headless.log" stats work_ms)"
    window "$bin" "$s" "$tmp/$s.window.log"
    w="$(field "$tmp/$s.window.log" stats work_ms)"
    ws+=("$w")
    a="$(field "$tmp/$s.window.log" allocs per_frame)"
    if [ -n "$base" ]; then
      window "$base" "$s" "$tmp/$s.base.log"
      bw="$(field "$tmp/$s.base.log" stats work_ms)"
      bs+=("$bw")
      awk -v s="$s" -v r="$r" -v h="$h" -v w="$w" -v b="$bw" -v a="$a" \
        'BEGIN { printf "%-10s %4d %12.5f %12.3f %14.3f %10.2f %12s\n", s, r, h, w, b, (b > 0 ? w / b : 0), a }'
    else
      awk -v s="$s" -v r="$r" -v h="$h" -v w="$w" -v a="$a" \
        'BEGIN { printf "%-10s %4d %12.5f %12.3f %10s %12s\n", s, r, h, w, (h > 0 ? sprintf("%.0f", w / h) : "-"), a }'
    fi
  done
  if [ "$runs" -gt 1 ]; then
    read -r wm wb <<<"$(stat "${ws[@]}")"
    if [ -n "$base" ]; then
      read -r bm bb <<<"$(stat "${bs[@]}")"
      awk -v s="$s" -v wm="$wm" -v wb="$wb" -v bm="$bm" -v bb="$bb" 'BEGIN {
        printf "%-10s median window %.3f ms vs base %.3f ms: %.2f; best %.3f vs %.3f: %.2f\n",
               s, wm, bm, wm / bm, wb, bb, wb / bb }'
    else
      awk -v s="$s" -v wm="$wm" -v wb="$wb" 'BEGIN { printf "%-10s median window %.3f ms, best %.3f ms\n", s, wm, wb }'
    fi
  fi
done
