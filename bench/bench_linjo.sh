#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Linjo on four kinds of 256 MiB text beside a plain read+write copy of the same block size
# that replaces its output as Linjo does, `cat` and `tr '\n' ' '`, all in a memory-backed
# folder: medians of alternating runs, ratios, and Linjo's peak memory.
set -euo pipefail
linjo=${1:?usage: bench_linjo.sh PATH-TO-LINJO [FOLDER]}
bin=$(dirname "$linjo")
dir=${2:-/dev/shm}/linjo-bench.$$
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
seconds() { local s; s=$(date +%s.%N); "$@" >/dev/null; calc "$(date +%s.%N) - $s"; }
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
runs=${RUNS:-7}
printf '  %-8s %8s %8s %8s %8s %12s %10s %10s\n' input linjo copy cat tr linjo/copy linjo/cat linjo/tr
for kind in crlf lf short oneline; do
    input=$dir/$kind.txt
    "$bin/bench_maketext" "$input" 256 "$kind"
    tl=() tp=() tc=() tt=()
    for i in $(seq "$runs"); do
        tl+=("$(seconds "$linjo" "$input")")
        tp+=("$(seconds "$bin/bench_copy" "$input")")
        tc+=("$(seconds sh -c "cat '$input' > '$dir/cat.out'")")
        tt+=("$(seconds sh -c "tr '\n' ' ' < '$input' > '$dir/tr.out'")")
    done
    ml=$(median "${tl[@]}"); mp=$(median "${tp[@]}"); mc=$(median "${tc[@]}"); mt=$(median "${tt[@]}")
    printf '  %-8s %7.3fs %7.3fs %7.3fs %7.3fs %12.2f %10.2f %10.2f\n' "$kind" "$ml" "$mp" "$mc" "$mt" \
        "$(calc "$ml / $mp")" "$(calc "$ml / $mc")" "$(calc "$ml / $mt")"
    rm -f "$input" "$input.bin" "$dir"/*.out
done
"$bin/bench_maketext" "$dir/peak.txt" 64 crlf
peak=$(/usr/bin/time -f '%M' "$linjo" "$dir/peak.txt" 2>&1 >/dev/null | tail -1)
printf '  linjo peak memory %.1f MiB\n' "$(calc "$peak / 1024")"
