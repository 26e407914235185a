#!/usr/bin/env bash
# Applies the house format to every C++ file of the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.h' '*.cpp' | xargs -0 -r clang-format -i
