#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the Debian mirror this machine's apt uses (its sources in deb822 form first, then
# the one-line list), so that the scripts fetch from where the machine already does and
# name no host of their own. Fails where the machine names none.
#   scripts/apt-mirror.sh
set -euo pipefail
uri=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -v security |
      head -n 1 || true)
[ -n "$uri" ] ||
    uri=$(grep -hs '^deb ' /etc/apt/sources.list | awk '$2 !~ /^\[/ {print $2} $2 ~ /^\[/ {print $3}' |
          grep -v security | head -n 1 || true)
if [ -z "$uri" ]; then
    echo "apt-mirror.sh: this machine's apt sources name no Debian mirror" >&2
    exit 1
fi
echo "$uri"
