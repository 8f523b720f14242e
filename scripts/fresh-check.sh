#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs COMMAND as a newcomer would on a fresh Debian 12 machine: in a minimal Debian 12 root
# (debootstrap --variant=minbase bookworm, with only git and ca-certificates added) holding a
# clone of this repository's committed state in root's home folder, as root, with CI=true and
# no standard input. Prints the tail of the log, the exit status and the wall time, and exits
# with the command's status.
#   scripts/fresh-check.sh 'scripts/test.sh'
# Needs root. The minimal root is built once and kept in $VELMORA_FRESH_CACHE
# (/var/cache/velmora-fresh unless set); each check unpacks a new copy of it.
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: scripts/fresh-check.sh 'COMMAND'" >&2
    exit 2
fi
command=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-check.sh: needs root, to build the Debian root and run in it" >&2
    exit 2
fi
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
cache=${VELMORA_FRESH_CACHE:-/var/cache/velmora-fresh}
base=$cache/bookworm-minbase.tar

# The mirror this machine's apt already uses.
mirror() {
    "$repo/scripts/apt-mirror.sh"
}

if [ ! -f "$base" ]; then
    command -v debootstrap >/dev/null ||
        { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap; }
    mkdir -p "$cache"
    staging=$(mktemp -d "$cache/staging.XXXXXX")
    echo "== building a minimal Debian 12 root from $(mirror)"
    debootstrap --variant=minbase --include=git,ca-certificates bookworm "$staging" "$(mirror)" \
        >"$cache/debootstrap.log" 2>&1 || { tail -n 20 "$cache/debootstrap.log"; exit 1; }
    rm -rf "$staging/var/cache/apt/archives/"*.deb
    tar -C "$staging" -cf "$base.part" .
    mv "$base.part" "$base"
    rm -rf "$staging"
fi

root=$(mktemp -d /var/tmp/velmora-fresh.XXXXXX)
log=$root.log
cleanup() { rm -rf --one-file-system "$root"; }
trap cleanup EXIT
tar -C "$root" -xf "$base"
# The root of a machine is open to every user; mktemp's folder, archived or not, is not.
chmod 0755 "$root"
git clone --quiet --no-local "$repo" "$root/root/velmora"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

echo "== running '$command' in a fresh Debian 12 root; the log is $log"
start=$(date +%s)
status=0
# A mount namespace of its own: whatever the run mounts is gone when it ends.
unshare --mount --propagation private /bin/bash -c '
    root=$1; command=$2
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        CI=true TERM=dumb /bin/bash -c "cd /root/velmora && $command"
' fresh-check "$root" "$command" </dev/null >"$log" 2>&1 || status=$?
elapsed=$(($(date +%s) - start))
tail -n 40 "$log"
echo "== '$command' exited with status $status after $((elapsed / 60)) min $((elapsed % 60)) s"
exit "$status"
