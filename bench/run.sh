#!/usr/bin/env bash
# Builds the release preset and runs every benchmark, printing figures beside their peers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
bin=build/default/bin
export QT_QPA_PLATFORM=offscreen
echo "== Linjo"
bench/bench_linjo.sh "$bin/linjo"
echo "== Project file and image"
"$bin/bench_project"
