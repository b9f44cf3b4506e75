#!/usr/bin/env bash
# Shared by ./play.sh and ./test.sh: install what is missing, then configure and build one preset.
# Usage: tools/setup.sh [--quiet] PRESET [TARGET...]
#   --quiet   build output goes to build/PRESET-build.log, not the terminal (shown only when the build
#             fails); what little it says goes to standard error, so the game's own output stays clean
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
quiet=0
if [ "${1:-}" = "--quiet" ]; then
  quiet=1
  shift
fi
preset="${1:?preset}"
shift

packages=(build-essential cmake pkg-config git libbullet-dev librecast-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libcli11-dev libstb-dev libsdl2-dev libimgui-dev libgl-dev libopenal-dev libgtest-dev
  libgmock-dev libbenchmark-dev clang-format python3)
# The fuzz preset builds with clang and links libFuzzer from its runtime.
if [ "$preset" = fuzz ]; then packages+=(clang-14 libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"
build=(cmake --build --preset "$preset" -j "$jobs")
if (($#)); then build+=(--target "$@"); fi
if ((quiet)); then
  mkdir -p build
  log="build/$preset-build.log"
  if ! { cmake --preset "$preset" && "${build[@]}"; } >"$log" 2>&1; then
    echo "setup: the $preset build failed; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
else
  cmake --preset "$preset" >/dev/null
  "${build[@]}"
fi
