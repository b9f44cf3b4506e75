#!/usr/bin/env bash
# Builds the release preset and runs the benchmarks; arguments go to Google Benchmark,
# e.g. bench/run.sh --benchmark_filter=Core
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release && cmake --build --preset release --target skyhook_bench -j"$(nproc)" && build/release/bench/skyhook_bench "$@"
