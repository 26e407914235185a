#!/usr/bin/env bash
# Renders audio through the mono plug-in, loaded by the host harness as a host loads it. Installs the dependencies,
# builds the bundle and the harness (optimised, in build/render), then renders.
#   scripts/render.sh [INPUT.wav] [OUTPUT.wav] [-- harness options]
# Without an input the harness renders its built-in test signal (3 seconds at 48 kHz); the output defaults to
# zarvelo.wav. Harness options after -- (see Tools/PluginHarness/PluginHarness --help): --block, --events, --play...
# JOBS sets the build's parallel jobs (default: every processor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

input=""
output="zarvelo.wav"
if [ $# -gt 0 ] && [ "$1" != "--" ]; then input="$1"; shift; fi
if [ $# -gt 0 ] && [ "$1" != "--" ]; then output="$1"; shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi

"$root/scripts/install-deps.sh"

build="$root/build/render"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g" \
    -DPELLAM_SANITIZE= -DPELLAM_BUILD_TESTS=OFF -DPELLAM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc 2>/dev/null || echo 2)}" --target ZarveloRTASMono PluginHarness

arguments=(--render "$build/Bundles/QM Zarvelo 2 (Mono).so" -o "$output")
if [ -n "$input" ]; then arguments+=(-i "$input"); fi
"$build/Tools/PluginHarness/PluginHarness" "${arguments[@]}" "$@"
