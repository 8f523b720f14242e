#!/usr/bin/env bash
# Builds the release preset and runs every benchmark, printing figures beside their peers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
bin=build/default/bin
export QT_QPA_PLATFORM=offscreen
echo "== Linjo"
bench/bench_linjo.sh "$bin/linjo"
echo "== Project file and image"
"$bin/bench_project"

echo "== Velmora"
work=$(mktemp -d /dev/shm/velmora-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$bin/bench_velmora" make "$work/p8k.vlp" 8000
"$bin/bench_velmora" make "$work/p1m.vlp" 1000000
echo "  start-up to a painted browse window, 8,000 sections, beside one empty Qt window:"
hyperfine -N --warmup 3 --runs 30 --style basic \
    "$bin/bench_velmora startup $work/p8k.vlp" "$bin/bench_velmora empty" 2>&1 |
    grep -E 'Time|faster|±' | sed 's/^/    /'
"$bin/bench_velmora" reload "$work/p8k.vlp" 2>&1 | grep -v XDG_RUNTIME_DIR
"$bin/bench_velmora" reload "$work/p1m.vlp" 2>&1 | grep -v XDG_RUNTIME_DIR

echo "== Trasko"
"$bin/bench_trasko" "$work" 2>&1 | grep -v -e "does not support" -e XDG_RUNTIME_DIR
echo "== Trasko under a real X server"
bench/bench_trasko_x.sh "$bin" 10000

echo "== Section editor"
"$bin/bench_editor" 2>&1 | grep -v XDG_RUNTIME_DIR
