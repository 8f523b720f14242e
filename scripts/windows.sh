#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build, on Debian 12, as root: installs the cross tool chain, Wine and NSIS,
# builds Qt for Windows once from Debian's own source into a cache outside the checkout
# (reused while its version and options match), cross-builds the programs and the tests,
# runs the suite under Wine, and makes the portable folder, its zip and the installer.
#   scripts/windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

scripts/install-deps.sh --tests --windows

# Qt for Windows: the host's version, from Debian's source, with only what the programs and
# the tests use. The cache's name holds a digest of the options and the tool chain file, so
# that a change of either, or of the patch made to Qt's source, builds it afresh.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/+.*//; s/-.*//')
qt_options=(
  -release -shared -nomake examples -nomake tests
  -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
  -qt-host-path /usr
  -no-opengl -no-dbus -no-vulkan -no-zstd -no-icu
  -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-freetype -no-fontconfig
  -no-feature-jpeg -no-feature-gif -no-feature-sql -no-feature-network -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml -no-feature-pdf -no-feature-tabletevent
  -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-testlib_selfcover
)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/velmora
digest=$( (echo "$qt_version ${qt_options[*]}"; cat cmake/mingw-w64.cmake cmake/qt-filedialog-settings.patch) |
          sha256sum | cut -c1-12)
qt=$cache/qt-$qt_version-windows-$digest
if [ ! -f "$qt/.complete" ]; then
  echo "building Qt $qt_version for Windows into $qt (once)"
  qt_started=$SECONDS
  rm -rf "$qt" "$qt.work"
  mkdir -p "$qt.work/apt/lists/partial" "$qt.work/archives/partial" "$qt"
  cp cmake/mingw-w64.cmake "$qt/mingw-w64.cmake"
  # Qt's source through apt, with a sources list of its own: the machine's is left alone.
  # From the mirror this machine's apt already uses.
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "$(scripts/apt-mirror.sh) bookworm main" >"$qt.work/sources.list"
  apt=(-o "Dir::Etc::SourceList=$qt.work/sources.list" -o Dir::Etc::SourceParts=/dev/null
       -o "Dir::State=$qt.work/apt" -o Dir::State::status=/var/lib/dpkg/status
       -o "Dir::Cache=$qt.work" -o APT::Sandbox::User=root)
  apt-get "${apt[@]}" update -qq
  (cd "$qt.work" && apt-get "${apt[@]}" source --download-only -qq "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)")
  dpkg-source -x "$qt.work"/qt6-base_*.dsc "$qt.work/qtbase" >/dev/null 2>&1
  patch -d "$qt.work/qtbase" -p1 -s <cmake/qt-filedialog-settings.patch
  mkdir -p "$qt.work/build"
  (cd "$qt.work/build" &&
     "$qt.work/qtbase/configure" -prefix "$qt" "${qt_options[@]}" -- \
       -DCMAKE_TOOLCHAIN_FILE="$qt/mingw-w64.cmake" \
       -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$qt.work/configure.log" 2>&1 ||
     { tail -40 "$qt.work/configure.log"; exit 1; }
   cmake --build . --parallel "$(nproc)" >"$qt.work/build.log" 2>&1 ||
     { grep -m 20 -B 5 'error' "$qt.work/build.log" || tail -40 "$qt.work/build.log"; exit 1; }
   cmake --install . >/dev/null)
  rm -rf "$qt.work"
  touch "$qt/.complete"
  echo "-- Qt for Windows took $((SECONDS - qt_started)) s"
  # Builds of other versions or options are not used again.
  for other in "$cache"/qt-*-windows-*; do
    [ "$other" = "$qt" ] || rm -rf "$other"
  done
fi
# Qt's own Russian texts are Debian's: the same version, and the same on every system.
mkdir -p "$qt/translations"
cp /usr/share/qt6/translations/qtbase_ru.qm "$qt/translations/"
export VELMORA_WINDOWS_QT=$qt
echo "Qt for Windows: $qt"

# The icons are drawn on this machine, by the Linux build's own tool.
cmake --preset default >/dev/null
cmake --build --preset default --target rendericon >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

# The suite under Wine, on an X server of its own: Wine's windows need one even where Qt's
# offscreen platform draws nothing.
display_fd=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$display_fd" >/dev/null 2>&1 &
xvfb=$!
export WINEPREFIX=$source/build/windows/wine
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$display_fd"' EXIT
for _ in $(seq 50); do [ -s "$display_fd" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$display_fd")
status=0
ctest --preset windows --output-on-failure || status=$?

# The portable folder: the install rules' component of it (packaging/windows/), and the
# README and the licences as Windows text files.
portable=build/windows/Velmora
rm -rf "$portable" build/windows/velmora-*-windows-x64.zip
cmake --install build/windows --component portable --prefix "$portable" >/dev/null
# As a text file that Notepad opens with a double-click: CR LF, and UTF-8 said by its mark.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' README.md; } >"$portable"/README.txt
# The licences: the programs' own, and the notices and licences of what ships with them.
sed 's/$/\r/' LICENSE >"$portable"/LICENSE.txt
{
  cat packaging/windows/third-party.txt
  for part in "GNU Lesser General Public License, version 3:/usr/share/common-licenses/LGPL-3" \
              "Qt (Debian's qt6-base), its copyright file:/usr/share/doc/libqt6core6/copyright" \
              "GCC's run-time, its copyright file:/usr/share/doc/gcc-mingw-w64-base/copyright" \
              "mingw-w64 (winpthreads), its copyright file:/usr/share/doc/mingw-w64-common/copyright"; do
    printf '\n\n==== %s ====\n\n' "${part%%:*}"
    cat "${part#*:}"
  done
} | sed 's/$/\r/' >"$portable"/THIRD-PARTY.txt
# Shipped without their symbols: the programs and libraries run the same, at less than half
# the size.
find "$portable" \( -name '*.exe' -o -name '*.com' -o -name '*.dll' \) -exec \
  x86_64-w64-mingw32-strip --strip-all {} +
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
(cd build/windows && zip -qr "velmora-$version-windows-x64.zip" Velmora)

# The installer: the portable folder, and lists of its files for the uninstaller and the
# upgrade.
files=build/windows/installer
rm -rf "$files" build/windows/velmora-*-setup.exe
mkdir -p "$files"
(cd "$portable" &&
   find . -type f ! -name Table.dec | sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|'
   find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|'
) >"$files/uninstall-files.nsh"
# And the check, before an upgrade replaces any, that each of those files can be replaced.
(cd "$portable" &&
   find . -type f ! -name Table.dec | sort | sed 's|^\./||; s|/|\\|g; s|.*|!insertmacro HeldFile "&"|'
) >"$files/held-files.nsh"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DPORTABLE="$source/$portable" \
  -DFILES="$source/$files" -DICON="$source/build/windows/packaging/windows/velmora.ico" \
  -DOUTFILE="$source/build/windows/velmora-$version-setup.exe" packaging/windows/installer.nsi
echo "portable folder: $portable; zip: build/windows/velmora-$version-windows-x64.zip;" \
  "installer: build/windows/velmora-$version-setup.exe"

# Under Wine: the same bytes as this system's programs, and the installer's round trip.
cmake --build --preset default --target velmora trasko linjo compileproject >/dev/null
tests/wine-samebytes.sh build/default/bin "$portable" build/windows/bin/compileproject.exe || status=1
tests/wine-installer.sh "build/windows/velmora-$version-setup.exe" "$portable" \
  build/windows/bin/holdfile.exe || status=1
exit "$status"
