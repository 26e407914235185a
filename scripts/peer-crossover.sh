#!/usr/bin/env bash
# Runs the peer benchmark (the mono product beside LSP Crossover Mono) pinned to one core, with interleaved
# repetitions, and prints the medians as a table: ns per sample of ours and of the peer, and their ratio.
#   scripts/peer-crossover.sh [BUILD_DIR] [-- benchmark options]
# BUILD_DIR defaults to build/o2 (configured as scripts/test.sh configures it). CORE picks the core (default: the
# last one), REPETITIONS the repetitions (default 7), FILTER the cases (a benchmark filter, default all),
# ZARVELO_PEER_BUNDLE another mono bundle to time as ours (another build's, to compare two builds).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/o2}"
if [ $# -gt 0 ]; then shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi

program="$build/Benchmarks/PluginsFiltersBenchmarks"
if [ ! -x "$program" ]; then
    echo "peer-crossover.sh: $program is missing: build the target PluginsFiltersBenchmarks first" >&2
    exit 1
fi
core="${CORE:-$(($(nproc) - 1))}"
repetitions="${REPETITIONS:-7}"
filter="${FILTER:-BM_PeerCrossover}"

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), core $core, $repetitions interleaved repetitions, medians"
printf '%-6s %-6s %-6s %-9s %10s %10s %8s\n' bands slope block analysis ours_ns peer_ns ratio
taskset -c "$core" "$program" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@" 2>/dev/null |
    awk '/_median/ {
        split($1, name, "/")
        for (i = 2; i <= NF; ++i)
            if ($i ~ /^(ours_ns|peer_ns|ratio)=/) {
                split($i, kv, "=")
                # Counters of 1000 and more are printed with a k.
                value[kv[1]] = kv[2] ~ /k$/ ? 1000 * substr(kv[2], 1, length(kv[2]) - 1) : kv[2] + 0
            }
        sub("bands:", "", name[2]); sub("slope:", "", name[3]); sub("block:", "", name[4]); sub("analysis:", "", name[5])
        printf "%-6s %-6s %-6s %-9s %10.2f %10.2f %8.3f\n", name[2], name[3], name[4], name[5] == "1" ? "on" : "off",
               value["ours_ns"], value["peer_ns"], value["ratio"]
    }'
