#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the converter PROGRAM on each FILE in turn, for the file manager's action on several
# files: a converter takes one file, its arguments joined into one name.
# Usage: velmora-each.sh PROGRAM FILE...
program=$1
shift
# Started from the desktop: Linjo tells a failure as a notification too, since nobody reads
# its standard error here.
export VELMORA_FROM_DESKTOP=1
status=0
for file do
    "$program" "$file" || status=1
done
exit "$status"
