#!/usr/bin/env bash
# Installs the dependencies, configures, builds and runs every test.
#   scripts/test.sh            AddressSanitizer and UndefinedBehaviorSanitizer (what CI runs)
#   scripts/test.sh --tsan     ThreadSanitizer, for threaded code
#   scripts/test.sh --plain    no sanitizer
# Further arguments after -- go to ctest (for example: -- -R Core).
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize="address,undefined"
build_dir=build/asan
# Unoptimised sanitizer builds compile in about half the time of -O1 and the tests still run in seconds;
# ThreadSanitizer keeps -O1, where its stress tests would otherwise crawl.
opt="-O0"
while [ $# -gt 0 ]; do
    case "$1" in
        --tsan)  sanitize="thread";  build_dir=build/tsan; opt="-O1" ;;
        --plain) sanitize="";        build_dir=build/plain ;;
        --) shift; break ;;
        *) echo "usage: $0 [--tsan|--plain] [-- ctest arguments]" >&2; exit 2 ;;
    esac
    shift
done

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g $opt" \
    -DPELLAM_SANITIZE="$sanitize" \
    -DPELLAM_BUILD_BENCHMARKS=ON

cmake --build "$build_dir" --parallel "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" "$@"
