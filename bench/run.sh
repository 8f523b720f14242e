#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release preset and runs every benchmark, printing figures beside their peers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --bench default >/dev/null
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
"$bin/bench_velmora" make "$work/p100k.vlp" 100000
"$bin/bench_velmora" make "$work/p1m.vlp" 1000000
echo "  start-up to a painted browse window, 8,000 sections, beside a plain QListView window"
echo "  of the same lines and five picture buttons (alternating runs):"
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
seconds() { local s; s=$(date +%s.%N); "$@" >/dev/null 2>&1; calc "$(date +%s.%N) - $s"; }
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
tv=() tp=()
for i in $(seq 31); do
    tv+=("$(seconds "$bin/bench_velmora" startup "$work/p8k.vlp")")
    tp+=("$(seconds "$bin/bench_velmora" listview "$work/p8k.vlp")")
done
mv=$(median "${tv[@]}"); mp=$(median "${tp[@]}")
printf '    Velmora %.1f ms   plain window %.1f ms   ratio %.2f\n' "$(calc "$mv * 1000")" \
    "$(calc "$mp * 1000")" "$(calc "$mv / $mp")"
echo "  the command line, a whole run for a script, beside a program of Qt Core alone that reads"
echo "  the same file and prints a line (medians of 31 alternating runs):"
mkdir -p "$work/config/velmora"
cp examples/Table.dec "$work/config/velmora/"
cp examples/book.vlp "$work/book.vlp"
export XDG_CONFIG_HOME=$work/config
# Once outside the timing, so that a failing run stops the benchmark instead of timing it.
"$bin/velmora" --compile "$work/book.vlp" && "$bin/velmora" --show "$work/book.bin" >/dev/null
for what in compile show; do
    tc=() tq=()
    for i in $(seq 31); do
        if [ "$what" = compile ]; then
            tc+=("$(seconds "$bin/velmora" --compile "$work/book.vlp")")
            tq+=("$(seconds "$bin/bench_coreprogram" "$work/book.vlp")")
        else
            tc+=("$(seconds "$bin/velmora" --show "$work/book.bin")")
            tq+=("$(seconds "$bin/bench_coreprogram" "$work/book.bin")")
        fi
    done
    mc=$(median "${tc[@]}"); mq=$(median "${tq[@]}")
    printf '    --%-8s %.1f ms   Qt Core program %.1f ms   ratio %.2f\n' "$what" \
        "$(calc "$mc * 1000")" "$(calc "$mq * 1000")" "$(calc "$mc / $mq")"
done
unset XDG_CONFIG_HOME
"$bin/bench_velmora" reload "$work/p8k.vlp" 2>&1 | grep -v XDG_RUNTIME_DIR
"$bin/bench_velmora" reload "$work/p1m.vlp" 2>&1 | grep -v XDG_RUNTIME_DIR
echo "  a change of the list, until it is painted, beside a plain QStringListModel's own step:"
for size in p8k p100k p1m; do
    "$bin/bench_velmora" changes "$work/$size.vlp" 2>&1 | grep -v XDG_RUNTIME_DIR
done
echo "  the undo history:"
"$bin/bench_history" "$work"

echo "== Trasko"
"$bin/bench_trasko" "$work" 2>&1 | grep -v -e "does not support" -e XDG_RUNTIME_DIR
echo "== Trasko under a real X server"
bench/bench_trasko_x.sh "$bin" 10000

echo "== Section editor"
"$bin/bench_editor" 2>&1 | grep -v XDG_RUNTIME_DIR
