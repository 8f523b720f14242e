#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Succeeds when no FILE is a Velmora project, so that the file manager offers the converters
# on text files only: a project is a text file too, named *.vlp in any case.
# Usage: velmora-text-files.sh FILE...
for file do
    case $file in
    *.[vV][lL][pP]) exit 1 ;;
    esac
done
exit 0
