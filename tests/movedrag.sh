#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A file dragged onto Velmora's list from a second program, on a real X server (run through
# with-x.sh), with the pointer moved as a person moves it: where the source offers a copy,
# the drop is taken as one; where it offers only a move, as a file manager's Shift-drag
# does, the list refuses it while the drag is over it, so that the source, which deletes
# its file on a move, keeps it.
#   tests/movedrag.sh VELMORA DRAGSOURCE
set -euo pipefail
velmora=${1:?usage: movedrag.sh VELMORA DRAGSOURCE}
source=${2:?usage: movedrag.sh VELMORA DRAGSOURCE}
if ! command -v xdotool >/dev/null; then
    echo "movedrag.sh: xdotool is missing (scripts/install-deps.sh --tests)" >&2
    exit 77
fi
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"' EXIT
printf '0\r\n00000\r\nOne\r\n' >"$work/book.vlp"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
"$velmora" "$work/book.vlp" >/dev/null 2>&1 &
pids+=($!)
browse=
for _ in $(seq 100); do
    browse=$(xdotool search --onlyvisible --name '^Browse$' 2>/dev/null | head -n 1 || true)
    [ -n "$browse" ] && break
    sleep 0.1
done
[ -n "$browse" ] || { echo "movedrag.sh: the browse window did not open" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$browse")"
# The middle of the list, below the row of buttons.
list_x=$((X + 80)) list_y=$((Y + 130))

status=0
drag() {
    local offered=$1 wanted=$2 file=$work/notes-$1.txt answer
    printf 'line\r\n' >"$file"
    "$source" "$file" "$offered" >"$work/answer" 2>/dev/null &
    local pid=$!
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^dragsource$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 0.3
    xdotool mousemove 100 100 mousedown 1
    sleep 0.3
    # On its way, in steps, as a hand moves; then resting over the list a while.
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((100 + (list_x - 100) * step / 8)) $((100 + (list_y - 100) * step / 8))
        sleep 0.1
    done
    xdotool mousemove $((list_x + 2)) $((list_y + 2))
    sleep 0.5
    xdotool mouseup 1
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    answer=$(cat "$work/answer")
    if [ "$answer" = "$wanted" ] && [ -f "$file" ]; then
        echo "movedrag: offering $offered, the drop answered $answer and the file stayed"
    else
        echo "movedrag: offering $offered, the drop answered '$answer' (wanted $wanted);" \
            "the file $([ -f "$file" ] && echo stayed || echo was deleted)"
        status=1
    fi
}
drag copy,move copy
drag move ignore
exit "$status"
