#!/usr/bin/env bash
# Sets everything up and runs every test (unit tests and console scripts) under the sanitizers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/tools/setup.sh" asan
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"
ctest --preset asan -j "$jobs" "$@"
