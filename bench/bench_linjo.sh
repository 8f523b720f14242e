#!/usr/bin/env bash
# Linjo on a generated 256 MiB text file beside `tr '\n' ' '` and `cat`, all in a
# memory-backed folder: median wall time of alternating runs, ratios and peak memory.
set -euo pipefail
linjo=${1:?usage: bench_linjo.sh PATH-TO-LINJO [FOLDER]}
dir=${2:-/dev/shm}/linjo-bench.$$
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
input=$dir/input.txt

# About 256 MiB of Windows-1251 lines of varied length, CR LF line ends.
"$(dirname "$linjo")/bench_maketext" "$input" 256

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
seconds() { local s; s=$(date +%s.%N); "$@"; calc "$(date +%s.%N) - $s"; }
runs=5
declare -a tl tt tc
for i in $(seq $runs); do
    tl+=("$(seconds "$linjo" "$input")")
    tt+=("$(seconds sh -c "tr '\n' ' ' < '$input' > '$dir/tr.out'")")
    tc+=("$(seconds sh -c "cat '$input' > '$dir/cat.out'")")
done
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
ml=$(median "${tl[@]}"); mt=$(median "${tt[@]}"); mc=$(median "${tc[@]}")
peak=$(/usr/bin/time -f '%M' "$linjo" "$input" 2>&1 >/dev/null | tail -1)
printf 'input %d bytes in %s\n' "$(stat -c %s "$input")" "${2:-/dev/shm}"
printf '  linjo %.3f s   tr %.3f s   cat %.3f s\n' "$ml" "$mt" "$mc"
printf '  linjo / tr %.2f   linjo / cat %.2f\n' "$(calc "$ml / $mt")" "$(calc "$ml / $mc")"
printf '  linjo peak memory %.1f MiB\n' "$(calc "$peak / 1024")"
