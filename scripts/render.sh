#!/usr/bin/env bash
# Renders audio through the plug-in, loaded by the host harness as a host loads it: a mono file through the mono
# bundle, a file of two or more channels through the stereo bundle (the harness warns about channels beyond two).
# Installs the dependencies, builds the bundles and the harness (optimised, in build/render), then renders.
#   scripts/render.sh [INPUT.wav] [OUTPUT.wav] [-- harness options]
# Without an input the harness renders its built-in test signal (3 seconds at 48 kHz) through the mono bundle; the
# output defaults to zarvelo.wav. Harness options after -- (build/render/Tools/PluginHarness/PluginHarness --help):
# --block, --events, --play...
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
cmake --build "$build" --parallel "${JOBS:-$(nproc 2>/dev/null || echo 2)}" \
    --target ZarveloRTASMono ZarveloRTASStereo PluginHarness

harness="$build/Tools/PluginHarness/PluginHarness"
bundle="Mono"
if [ -n "$input" ]; then
    channels="$("$harness" --channels "$input")"
    if [ "$channels" -ge 2 ]; then bundle="Stereo"; fi
fi
arguments=(--render "$build/Bundles/QM Zarvelo 2 ($bundle).so" -o "$output")
if [ -n "$input" ]; then arguments+=(-i "$input"); fi
"$harness" "${arguments[@]}" "$@"
