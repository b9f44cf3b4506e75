#!/usr/bin/env bash
# Sets everything up and runs every test (unit tests and console scripts) under the sanitizers, then each fuzz
# harness for SKYHOOK_FUZZ_SECONDS (default 20; 0 skips them), failing on any finding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/tools/setup.sh" asan
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"
ctest --preset asan -j "$jobs" "$@"
fuzz_seconds="${SKYHOOK_FUZZ_SECONDS:-20}"
if ((fuzz_seconds > 0)); then
  "$root/tools/setup.sh" fuzz >/dev/null
  for target in scene script navcache animcontroller prefs image; do
    SKYHOOK_FUZZ_NO_BUILD=1 "$root/tools/fuzz.sh" "$target" "$fuzz_seconds"
  done
fi
