#!/usr/bin/env bash
# Shared by ./play.sh and ./test.sh: install what is missing, then configure and build one preset.
# Usage: tools/setup.sh PRESET [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:?preset}"
shift

packages=(build-essential cmake pkg-config git libbullet-dev librecast-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libcli11-dev libstb-dev libsdl2-dev libimgui-dev libgl-dev libgtest-dev libgmock-dev
  libbenchmark-dev clang-format python3)
# The fuzz preset builds with clang and links libFuzzer from its runtime.
if [ "$preset" = fuzz ]; then packages+=(clang-14 libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset "$preset" >/dev/null
if (($#)); then
  cmake --build --preset "$preset" -j "$jobs" --target "$@"
else
  cmake --build --preset "$preset" -j "$jobs"
fi
