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
export WINEPATH="$(winpath "$VELMORA_WINDOWS_QT/bin");$(winpath /usr/lib/gcc/x86_64-w64-mingw32/12-posix);$(winpath /usr/x86_64-w64-mingw32/lib)"
export QT_PLUGIN_PATH=$(winpath "$VELMORA_WINDOWS_QT/plugins")
if [ ! -d "$WINEPREFIX" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi
exec wine "$@"
