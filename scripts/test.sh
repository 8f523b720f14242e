#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless: once in the normal build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then each fuzzer for a short
# while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
for preset in default asan; do
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
echo "== fuzzers"
scripts/fuzz.sh 30
