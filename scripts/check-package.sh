#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks it as a Debian maintainer and a desktop would: lintian
# finds no error or warning that lintian-overrides does not explain, the desktop entries,
# the AppStream metainfo and the manual pages validate, it declares its dependencies and apt
# would install it. Unpacked into a scratch root, its programs run through the links on the
# path, and its desktop files, beside a text editor's, leave text files to the editor and
# give projects to Velmora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --tests default velmora trasko linjo compressed_docs compressed_readme \
    drawn_icons
# One version: the one CMakeLists.txt gives, in the changelog, the metainfo's newest release
# and the manual pages' headers alike.
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt"; exit 1; }
head -n 1 packaging/changelog | grep -q "^velmora ($version)" ||
    { echo "packaging/changelog does not start with version $version"; exit 1; }
grep -m 1 '<release ' packaging/org.velmora.Velmora.metainfo.xml | grep -q "version=\"$version\"" ||
    { echo "the metainfo's newest release is not $version"; exit 1; }
for page in packaging/*.1; do
    grep -q "^\.TH .* \"Velmora ${version%.*}\" " "$page" ||
        { echo "$page does not name Velmora ${version%.*} in its header"; exit 1; }
done
echo "  version $version everywhere"
for entry in packaging/*.desktop; do
    desktop-file-validate "$entry"
done
appstreamcli validate --no-net --pedantic packaging/org.velmora.Velmora.metainfo.xml
for page in packaging/*.1; do
    mandoc -T lint -W warning "$page"
done
(cd build/default && cpack -G DEB >/dev/null)
deb=$(ls -t build/default/velmora_*.deb | head -n 1)
echo "package: $deb"
# The same bytes from the same build, whenever the files it installs were last touched.
first=$(sha256sum <"$deb")
touch examples/* packaging/*.desktop packaging/filemanagers/*
(cd build/default && cpack -G DEB >/dev/null)
[ "$(sha256sum <"$deb")" = "$first" ] || { echo "a second package of the same build differs"; exit 1; }
echo "  the package is the same when built again"
status=0
findings=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$findings" || true
[ "$status" -eq 0 ] || { echo "lintian finds errors or warnings in the package"; exit 1; }
echo "  lintian: no error or warning"
depends=$(dpkg-deb -f "$deb" Depends)
echo "  Depends: $depends"
for needed in libqt6widgets6 libqt6core6 libqt6svg6; do
    grep -q "$needed" <<<"$depends" || { echo "the package does not depend on $needed"; exit 1; }
done
if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate -qq "./$deb" >/dev/null
    echo "  apt-get would install it"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg -x "$deb" "$root"
fail() { echo "$*"; exit 1; }
for program in velmora trasko linjo; do
    [ "$(readlink "$root/usr/bin/$program")" = "../lib/velmora/$program" ] ||
        fail "usr/bin/$program is no link to the program folder"
    "$root/usr/bin/$program" --version | grep -q "^$program (Velmora) " ||
        fail "$program --version does not answer"
    "$root/usr/bin/$program" --help | grep -q "^Usage: $program" || fail "$program --help does not answer"
done
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" = /etc/velmora/Table.dec ] ||
    fail "the code table in /etc is not a conffile"
[ "$(readlink "$root/usr/lib/velmora/Table.dec")" = /etc/velmora/Table.dec ] &&
    cmp -s "$root/etc/velmora/Table.dec" examples/Table.dec ||
    fail "the code table is not where it belongs"
printf 'one\r\ntwo\r\n' >"$root/in.txt"
"$root/usr/bin/linjo" "$root/in.txt"
printf ' one two\r\n' >"$root/expected"
cmp -s "$root/in.txt.bin" "$root/expected" || fail "the installed linjo wrote the wrong output"
# Velmora compiles (through the user's table: the installed one links to /etc, outside the
# scratch root), and opens its window from its library: still up after two seconds, it found it.
cp examples/book.vlp "$root/book.vlp"
mkdir -p "$root/config/velmora"
cp examples/Table.dec "$root/config/velmora/"
XDG_CONFIG_HOME=$root/config "$root/usr/bin/velmora" --compile "$root/book.vlp" ||
  fail "the installed velmora did not compile"
[ -s "$root/book.bin" ] || fail "the installed velmora wrote no image"
window=0
QT_QPA_PLATFORM=offscreen timeout 2 "$root/usr/bin/velmora" "$root/book.vlp" 2>"$root/errors" ||
  window=$?
[ "$window" = 124 ] || fail "the installed velmora's window did not open: $(cat "$root/errors")"
echo "  installs into a scratch root, and the installed programs run"

# The desktop's view: the databases built from the package's files and a text editor's, and
# xdg-mime asked as a desktop without defaults of its own asks (the first entry wins).
editor=$scratch/editor
mkdir -p "$editor/applications" "$scratch/home" "$scratch/config"
printf '[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %%F\nMimeType=text/plain;\n' \
    >"$editor/applications/editor.desktop"
XDG_DATA_DIRS=$root/usr/share update-mime-database "$root/usr/share/mime"
update-desktop-database "$root/usr/share/applications"
update-desktop-database "$editor/applications"
for entry in "$root"/usr/share/applications/*.desktop; do
    grep -q "^text/plain=.*$(basename "$entry")" "$root/usr/share/applications/mimeinfo.cache" &&
        fail "$(basename "$entry") claims text/plain"
done
printf '0\r\n00000\r\n\r\n' >"$scratch/book.vlp"
printf 'a note\r\n' >"$scratch/note.txt"
ask() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        XDG_DATA_DIRS="$root/usr/share:$editor" XDG_DATA_HOME="$scratch/home" \
        XDG_CONFIG_HOME="$scratch/config" XDG_CONFIG_DIRS="$scratch/config" xdg-mime query "$@"
}
expect() {
    local got
    got=$(ask "$1" "$2")
    [ "$got" = "$3" ] || fail "xdg-mime query $1 $2 gives '$got', not '$3'"
}
expect filetype "$scratch/note.txt" text/plain
expect filetype "$scratch/book.vlp" application/x-velmora-project
expect default text/plain editor.desktop
expect default application/x-velmora-project org.velmora.Velmora.desktop
echo "  text files open in the text editor, projects in Velmora"

# Each program's icon and the project's in every size a theme or dock may look for, and the
# project's icon as GTK file managers find it: GTK looks through the user's theme before
# hicolor, so the project's type must name no icon that theme has.
for size in 16 22 24 32 48 64 128 256; do
    for icon in apps/velmora apps/trasko apps/linjo mimetypes/application-x-velmora-project; do
        png=$root/usr/share/icons/hicolor/${size}x$size/$icon.png
        file "$png" | grep -q "PNG image data, $size x $size," || fail "no $size px PNG of $icon"
    done
done
# As the icon cache trigger of Debian's gtk-update-icon-cache makes it on install.
gtk-update-icon-cache -q --ignore-theme-index "$root/usr/share/icons/hicolor"
for size in 16 48 256; do
    found=$(XDG_DATA_DIRS="$root/usr/share:/usr/share" /usr/bin/python3 -c '
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gio, Gtk
theme = Gtk.IconTheme()
theme.set_search_path([sys.argv[1] + "/usr/share/icons", "/usr/share/icons"])
theme.set_custom_theme("Adwaita")
info = theme.lookup_by_gicon(Gio.content_type_get_icon("application/x-velmora-project"),
                             int(sys.argv[2]), 0)
print(info.get_filename() if info else "")
' "$root" "$size")
    [[ "$found" == "$root"/usr/share/icons/hicolor/* ]] ||
        fail "GTK finds '$found' for a project at $size px, not the project's icon"
done
echo "  icons in every size; GTK finds the project's"

# The converters in the file managers: on any number of text files, each converted in a run
# of its own, and never on a project.
actions=$root/usr/share/nemo/actions
for program in trasko linjo; do
    action=$actions/$program.nemo_action
    grep -qx "Selection=notnone" "$action" || fail "$program's Nemo action is not for any number of files"
    grep -qx "Exec=<velmora-each.sh $program %F>" "$action" || fail "$program's Nemo action runs not each file"
    grep -qx "Conditions=exec <velmora-text-files.sh>;" "$action" ||
        fail "$program's Nemo action is offered on projects"
done
"$actions/velmora-text-files.sh" "$scratch/note.txt" "$scratch/other.TXT" || fail "not offered on text files"
"$actions/velmora-text-files.sh" "$scratch/note.txt" "$scratch/book.vlp" && fail "offered on a project"
"$actions/velmora-text-files.sh" "$scratch/BOOK.VLP" && fail "offered on a project"
printf 'a\r\nb\r\n' >"$scratch/one.txt"
printf 'c\r\nd\r\n' >"$scratch/two words.txt"
PATH=$root/usr/bin:$PATH "$actions/velmora-each.sh" linjo "$scratch/one.txt" "$scratch/two words.txt"
cmp -s "$scratch/one.txt.bin" <(printf ' a b\r\n') && cmp -s "$scratch/two words.txt.bin" <(printf ' c d\r\n') ||
    fail "the Nemo action did not convert each file on its own"
kde=$root/usr/share/kio/servicemenus/velmora-converters.desktop
grep -qx "ExcludeServiceTypes=application/x-velmora-project" "$kde" ||
    fail "KDE's menu offers the converters on projects"
[ "$(grep -c '^Exec=\(env VELMORA_FROM_DESKTOP=1 \)\?[a-z]* %f$' "$kde")" -eq 2 ] || fail "KDE's menu does not run a converter for each file"
echo "  the file managers offer the converters on text files, each its own run, not on projects"

readme=$root/usr/share/doc/velmora/README.md.gz
gzip -t "$readme" || fail "no compressed README"
for picture in $(zcat "$readme" | grep -o '(docs/[a-z]*\.png)' | tr -d '()'); do
    [ -f "$root/usr/share/doc/velmora/$picture" ] || fail "the README shows $picture, which is not installed"
done
echo "  the README, compressed, with its pictures"
