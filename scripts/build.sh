#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, then configures and builds one preset: all of it, or the
# targets named.
#   scripts/build.sh [--tests|--bench] PRESET [TARGET...]
# --tests and --bench install what the tests or the benchmarks add as well.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=()
case "${1:-}" in
    --tests | --bench) packages=("$1"); shift ;;
esac
[ $# -ge 1 ] || { echo "usage: scripts/build.sh [--tests|--bench] PRESET [TARGET...]" >&2; exit 2; }
preset=$1
shift
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
scripts/install-deps.sh "${packages[@]}"
# The dates a build writes into the programs (Qt's resources keep their files' dates) are
# the newest changelog entry's, so that two builds of one commit are alike.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s)
    export SOURCE_DATE_EPOCH
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
