#!/usr/bin/env bash
# The window's frame time against the headless frame of the same scene: each scene runs 600 unpaced frames
# headless and in a 1280x720 window under Xvfb (Mesa's software renderer), and the table shows the mean
# work of a frame (`--stats`) in both and their ratio. Builds nothing.
# Usage: tools/frame_ratio.sh [SKYHOOK_BINARY]   (default build/release/skyhook)
set -euo pipefail
bin="${1:-build/release/skyhook}"
frames=600
scenes=(MainMenu GamePlay)

[ -x "$bin" ] || { echo "frame_ratio: $bin: no such program (build it first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "frame_ratio: xvfb-run is not installed" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_VIDEODRIVER=x11

# work_ms LOG: the figure from the `stats:` line, or fail with the log.
work_ms() {
  local v
  v="$(sed -n 's/^stats: .* work_ms=\([0-9.eE+-]*\)$/\1/p' "$1" | tail -n 1)"
  if [ -z "$v" ]; then
    echo "frame_ratio: no stats line in $1:" >&2
    tail -n 20 "$1" >&2
    exit 1
  fi
  echo "$v"
}

printf '%-10s %12s %12s %10s\n' scene headless_ms window_ms ratio
for s in "${scenes[@]}"; do
  rm -rf "$tmp/data" && mkdir -p "$tmp/data"
  "$bin" --quiet --headless --stats --frames "$frames" --scene "$s" --data-dir "$tmp/data" \
    >"$tmp/$s.headless.log" 2>&1 || { tail -n 20 "$tmp/$s.headless.log" >&2; exit 1; }
  rm -rf "$tmp/data" && mkdir -p "$tmp/data"
  xvfb-run -a -s "-screen 0 1280x720x24" \
    "$bin" --quiet --stats --frames "$frames" --scene "$s" --size 1280x720 --data-dir "$tmp/data" \
    >"$tmp/$s.window.log" 2>&1 || { tail -n 20 "$tmp/$s.window.log" >&2; exit 1; }
  grep -q '^window: open' "$tmp/$s.window.log" || {
    echo "frame_ratio: $s did not open a window:" >&2
    tail -n 20 "$tmp/$s.window.log" >&2
    exit 1
  }
  h="$(work_ms "$tmp/$s.headless.log")"
  w="$(work_ms "$tmp/$s.window.log")"
  awk -v s="$s" -v h="$h" -v w="$w" \
    'BEGIN { printf "%-10s %12.5f %12.3f %10s\n", s, h, w, (h > 0 ? sprintf("%.0f", w / h) : "-") }'
done
