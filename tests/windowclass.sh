#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each program's windows name the desktop entry that starts it, so that docks and task bars
# join them: on a real X server (run through with-x.sh), the class of a window's WM_CLASS is
# its entry's StartupWMClass.
#   tests/windowclass.sh PROGRAM-FOLDER ENTRY-FOLDER
set -euo pipefail
bin=${1:?usage: windowclass.sh PROGRAM-FOLDER ENTRY-FOLDER}
entries=${2:?usage: windowclass.sh PROGRAM-FOLDER ENTRY-FOLDER}
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
printf '0\r\n00000\r\nOne\r\n' >"$work/book.vlp"
printf 'line\r\n' >"$work/in.txt"
windows() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true; }
status=0
check() {
    local program=$1 entry=$2 wanted class=
    shift 2
    wanted=$(sed -n 's/^StartupWMClass=//p' "$entries/$entry")
    "$bin/$program" "$@" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        for id in $(windows); do
            class=$(xprop -id "$id" WM_CLASS 2>/dev/null | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
            [ -n "$class" ] && break 2
        done
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
    # Gone from the window manager's list before the next program starts.
    for _ in $(seq 100); do
        [ -z "$(windows)" ] && break
        sleep 0.1
    done
    if [ -n "$wanted" ] && [ "$class" = "$wanted" ]; then
        echo "$program: WM_CLASS class $class, as $entry says"
    else
        echo "$program: WM_CLASS class '$class', while $entry says StartupWMClass='$wanted'"
        status=1
    fi
}
check velmora org.velmora.Velmora.desktop "$work/book.vlp"
check trasko org.velmora.Trasko.desktop "$work/in.txt"
exit "$status"
