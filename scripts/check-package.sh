#!/usr/bin/env bash
# Builds the Debian package and checks it: its desktop entries validate, it declares its
# dependencies, apt would install it, and, unpacked into a scratch root, its linjo runs
# through the link on the path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --tests default velmora trasko linjo
for entry in packaging/*.desktop; do
    desktop-file-validate "$entry"
done
(cd build/default && cpack -G DEB >/dev/null)
deb=$(ls -t build/default/velmora_*.deb | head -n 1)
echo "package: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "  Depends: $depends"
for needed in libqt6widgets6 libqt6core6 libqt6svg6; do
    grep -q "$needed" <<<"$depends" || { echo "the package does not depend on $needed"; exit 1; }
done
if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate -qq "./$deb" >/dev/null
    echo "  apt-get would install it"
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
for program in velmora trasko linjo; do
    [ "$(readlink "$root/usr/bin/$program")" = "../lib/velmora/$program" ] ||
        { echo "usr/bin/$program is no link to the program folder"; exit 1; }
done
[ -f "$root/usr/share/doc/velmora/examples/Table.dec" ] && [ ! -e "$root/usr/lib/velmora/Table.dec" ] ||
    { echo "the example table is not where it belongs"; exit 1; }
printf 'one\r\ntwo\r\n' >"$root/in.txt"
"$root/usr/bin/linjo" "$root/in.txt"
printf ' one two\r\n' >"$root/expected"
cmp -s "$root/in.txt.bin" "$root/expected" || { echo "the installed linjo wrote the wrong output"; exit 1; }
echo "  installs into a scratch root, and the installed linjo runs"
