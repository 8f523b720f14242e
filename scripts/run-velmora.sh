#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the programs and starts Velmora.
#   scripts/run-velmora.sh PROJECT   opens that project file; the words are joined by single
#                                    spaces, as the programs join their arguments
#   scripts/run-velmora.sh           opens the user's working copy of the example project,
#                                    made from examples/book.vlp only when there is none yet
# The example code table is put beside the programs only where no table is in place.
set -euo pipefail
project="$*"
# A relative path means the caller's folder, not the repository's.
if [ -n "$project" ] && [ "${project#/}" = "$project" ]; then
    project="$PWD/$project"
fi
cd "$(dirname "$0")/.."
scripts/build.sh default velmora trasko linjo
bin=build/default/bin
# A device's own table, once put there, stays.
[ -f "$bin/Table.dec" ] || cp examples/Table.dec "$bin/Table.dec"
if [ -z "$project" ]; then
    work="${XDG_DATA_HOME:-$HOME/.local/share}/velmora"
    project="$work/book.vlp"
    if [ ! -e "$project" ]; then
        mkdir -p "$work"
        cp examples/book.vlp "$project"
        echo "A working copy of the example project: $project"
    fi
fi
exec "$bin/velmora" "$project"
