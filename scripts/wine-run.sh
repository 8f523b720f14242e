#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program of the build under Wine, as CTest does for each test: in a Wine
# prefix of the build's own, quiet, with Qt's and MinGW's libraries found beside it.
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENT...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/windows/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko to install: nothing here needs them, and asking would wait for ever.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
: "${VELMORA_WINDOWS_QT:?the Qt for Windows that scripts/windows.sh builds}"
winpath() { echo "Z:${1//\//\\}"; }
# MinGW's run-time libraries in the folders where the cross compiler finds them.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
threads=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export WINEPATH="$(winpath "$VELMORA_WINDOWS_QT/bin");$(winpath "$runtime");$(winpath "$(realpath "$threads")")"
# Wine keeps Windows' names in the files' names by the locale's character set: a UTF-8 one
# holds every name, as Windows does.
export LC_ALL=C.UTF-8
# Qt's offscreen platform on Windows draws with the fonts of one folder: the suite's are
# DejaVu, as on Linux.
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-$(winpath /usr/share/fonts/truetype/dejavu)}
# CTest starts several tests at once: one makes the prefix and sets its environment while
# the others wait. Wine's server lives on: it must not hold the lock.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"${WINEPREFIX%/}.lock"
flock 9
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    rm -f "${WINEPREFIX%/}.qt-environment"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 9>&-
    wineserver --wait 9>&-
fi
# Wine hands no variable whose name begins with QT_ to a Windows program, so that a Linux
# desktop's Qt settings stay out of it; the prefix's own environment in the registry reaches
# every program Wine starts. It gets the QT_ variables given here (QT_QPA_PLATFORM=offscreen,
# as the suite asks for), and loses those that are not.
given=$(compgen -e | grep '^QT_' || true)
wanted=$(for name in $given; do printf '%s=%s\n' "$name" "${!name}"; done)
# Written once for each set of values: every registry run is one more start of Wine's
# server, which can meet the last one going down. A write that meets it is tried again.
written=${WINEPREFIX%/}.qt-environment
if [ "$wanted" != "$(cat "$written" 2>/dev/null)" ]; then
    rm -f "$written"
    held=$(wine reg query 'HKCU\Environment' 2>/dev/null 9>&- | tr -d '\r' |
           sed -n 's/^ *\(QT_[A-Za-z0-9_]*\) .*/\1/p' || true)
    registry() {
        local _
        for _ in 1 2 3 4 5; do
            wine reg "$@" /f >/dev/null 2>&1 9>&- && return 0
            sleep 1
        done
        echo "wine-run: cannot change HKCU\\Environment: reg $*" >&2
        return 1
    }
    for name in $(printf '%s\n' $given $held | sort -u); do
        if [ -n "${!name+set}" ]; then
            registry add 'HKCU\Environment' /v "$name" /d "${!name}"
        else
            registry delete 'HKCU\Environment' /v "$name"
        fi
    done
    printf '%s' "$wanted" >"$written"
fi
flock -u 9
exec 9>&-

# A test's report does not reach a pipe from under Wine: it goes to a file, shown after.
case "$(basename "$1")" in
tst_*.exe)
    if [[ " $* " != *" -o "* ]]; then
        report=$(mktemp)
        status=0
        wine "$@" -o "$(winpath "$report"),txt" || status=$?
        cat "$report"
        rm -f "$report"
        exit "$status"
    fi ;;
esac
exec wine "$@"
