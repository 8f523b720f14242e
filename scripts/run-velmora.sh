#!/usr/bin/env bash
# Builds the programs and starts Velmora on a copy of the example project, with the
# example code table beside the programs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
bin=build/default/bin
# The example table only where no table is in place: a device's own table stays.
[ -f "$bin/Table.dec" ] || cp examples/Table.dec "$bin/Table.dec"
work=build/default/example
mkdir -p "$work"
cp examples/book.vlp "$work/book.vlp"
exec "$bin/velmora" "$work/book.vlp"
