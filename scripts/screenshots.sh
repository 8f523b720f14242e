#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders both of Velmora's windows, opened on the example project, the list's context menu
# and the image's room box into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh default screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/book.vlp "$work/book.vlp"
QT_QPA_PLATFORM=offscreen build/default/bin/screenshots "$work/book.vlp" docs
echo "docs/browse.png, docs/menu.png, docs/room.png and docs/editor.png written"
