#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each fuzzer for SECONDS (30 unless told) on a copy of its seed corpus, and fails on
# any crash or sanitizer report. Longer runs: scripts/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/build.sh --tests fuzz
work=build/fuzz/work
for target in project linereader linjo image trasko recentlist readback roundtrip; do
    corpus=$work/$target
    seeds=tests/fuzz/corpus/$target
    if [ ! -d "$seeds" ] || [ -z "$(ls -A "$seeds")" ]; then
        echo "fuzz.sh: the seed corpus $seeds is missing or empty" >&2
        exit 1
    fi
    mkdir -p "$corpus"
    # Seeds come in afresh; what the runs found before stays.
    cp -n "$seeds"/* "$corpus/"
    log=$work/$target.log
    echo "== fuzz_$target for $seconds s"
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        build/fuzz/bin/fuzz_$target -max_total_time="$seconds" -rss_limit_mb=2048 \
        -timeout=20 -print_final_stats=1 -artifact_prefix="$work/$target-" "$corpus" \
        >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz_$target found a fault; its input is under $work"
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed 's/^/  /'
    grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 | sed -E 's/.*(cov: [0-9]+ ft: [0-9]+).*/  \1/'
done
