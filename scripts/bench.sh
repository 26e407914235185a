#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them. Arguments go to every benchmark program
# (for example: --benchmark_filter=CCharString).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build_dir=build/bench
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLAM_BUILD_TESTS=OFF -DPELLAM_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)"

for exe in "$build_dir"/Benchmarks/*Benchmarks; do
    [ -x "$exe" ] || continue
    echo "== $(basename "$exe")"
    "$exe" "$@"
done
