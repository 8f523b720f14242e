#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Trasko under a real X server (Xvfb), from its start until its "Ok" box shows (its output
# is written just before), beside the bare program that shows a 238 x 15 window and sets and
# repaints a label once per character, whole run against whole run: medians of alternating
# runs. The bare program gets Trasko's own setting (no shared-memory images), so that the two
# paint alike.
set -euo pipefail
bin=${1:?usage: bench_trasko_x.sh BUILD-BIN-FOLDER [CHARACTERS]}
n=${2:-10000}
work=$(mktemp -d /dev/shm/trasko-x.XXXXXX)
# A display of its own: Xvfb takes the first free one and names it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "bench_trasko_x.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
unset QT_QPA_PLATFORM
cp "$bin/trasko" "$work/trasko"
python3 -c "import sys; sys.stdout.buffer.write(bytes(range(256)))" >"$work/Table.dec"
head -c "$n" /dev/zero | tr '\0' 'a' >"$work/line.txt"
printf '\r\n' >>"$work/line.txt"

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
trasko_run() {
    rm -f "$work/line.txt.bin"
    local s; s=$(date +%s.%N)
    "$work/trasko" "$work/line.txt" >/dev/null 2>&1 &
    local pid=$!
    while [ ! -e "$work/line.txt.bin" ]; do sleep 0.002; done
    calc "$(date +%s.%N) - $s"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
}
bare_run() {
    local s; s=$(date +%s.%N)
    QT_XCB_NO_MITSHM=1 "$bin/bench_trasko" bare "$n" >/dev/null 2>&1
    calc "$(date +%s.%N) - $s"
}
tt=() tb=()
for i in $(seq "${RUNS:-5}"); do
    tt+=("$(trasko_run)")
    tb+=("$(bare_run)")
done
mt=$(median "${tt[@]}"); mb=$(median "${tb[@]}")
printf '  Trasko, %d characters under Xvfb until "Ok": %.3f s   bare label program: %.3f s   ratio %.2f\n' \
    "$n" "$mt" "$mb" "$(calc "$mt / $mb")"
