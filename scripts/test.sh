#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs the whole test suite headless: once in the normal build, once
# in a build without Qt Widgets (which proves that the core and the programs' logic need
# Qt Core alone), and once under AddressSanitizer and UndefinedBehaviorSanitizer; between
# them, the Debian package is built and checked and each fuzzer runs for a short while.
# Last, the Windows build: cross-built, its suite run under Wine, its portable folder, zip
# and installer made and checked.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# Each build is a workflow of the presets: configure, build, test.
export CTEST_PARALLEL_LEVEL=$(nproc)
# Each part says how long it took, for the table of times in HACKING.md.
part_started=$SECONDS
took() {
    echo "-- $1 took $((SECONDS - part_started)) s"
    part_started=$SECONDS
}
run() {
    echo "== $1 build"
    scripts/install-deps.sh --tests
    cmake --workflow --preset "$1"
    took "the $1 build"
}
run default
run core
echo "== package"
scripts/check-package.sh
took "the package"
echo "== fuzzers"
scripts/fuzz.sh 30
took "the fuzzers"
run asan
echo "== windows build"
scripts/windows.sh
took "the Windows build"
