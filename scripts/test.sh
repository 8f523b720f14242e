#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs the whole test suite headless: once in the normal build, once
# in a build without Qt Widgets (which proves that the core and the programs' logic need
# Qt Core alone), and once under AddressSanitizer and UndefinedBehaviorSanitizer; between
# them, the Debian package is built and checked and each fuzzer runs for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
run() {
    echo "== $1 build"
    scripts/build.sh --tests "$1"
    ctest --preset "$1" -j "$(nproc)"
}
run default
run core
echo "== package"
scripts/check-package.sh
echo "== fuzzers"
scripts/fuzz.sh 30
run asan
