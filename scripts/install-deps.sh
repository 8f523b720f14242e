#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Velmora, Trasko and Linjo need on Debian 12.
#   scripts/install-deps.sh           what building and running the programs needs
#   scripts/install-deps.sh --tests   that, and what the test suite adds
#   scripts/install-deps.sh --bench   that, and what the benchmarks add
#   scripts/install-deps.sh --windows that, and what the Windows build and its tests add
# Idempotent: packages already present are left alone, and nothing is done when all are there.
# Without root it uses sudo; without sudo it names what is missing and stops.
set -euo pipefail

packages=(
  build-essential # compiler and make
  cmake           # build system, with CTest
  ninja-build     # generator used by the presets
  qt6-base-dev    # Qt Core, Widgets, Test
  qt6-base-dev-tools
  qt6-l10n-tools  # lupdate and lrelease, for the Russian reasons of failures
  qt6-tools-dev   # their CMake functions
  libqt6svg6      # the SVG icon engine that draws the buttons and the windows' icons
  qt6-translations-l10n # Qt's own dialog texts in the user's language
  libgl-dev       # needed by Qt's CMake files for Widgets
  libxcb1-dev     # keeps Trasko's progress window out of the task bar on X11
  fonts-dejavu-core # a font with Cyrillic, for a desktop without one and for offscreen windows
)
test_packages=(
  clang           # the fuzzers, with libFuzzer and the sanitizers' runtime
  libclang-rt-14-dev
  clang-format
  desktop-file-utils # checks the desktop entries
  dpkg-dev        # the Debian package's library dependencies
  file            # the Debian package's builder looks at each file with it
  lintian         # checks the Debian package as Debian does
  appstream       # validates the AppStream metainfo
  mandoc          # checks the manual pages
  shared-mime-info # builds the file types' database from the package's
  xdg-utils       # asks which program opens a file, as a desktop does
  libfile-mimeinfo-perl # xdg-mime's file types from that database, by name first
  xvfb            # a real X server, with a window manager, for the windows' frames
  openbox
  x11-utils       # xprop reads what the window manager is told
  xdotool         # moves the pointer for a drag from a second program
  dbus-daemon     # a session bus of the tests' own, for Linjo's notifications
  python3-gi      # asks GTK for a project's icon, as GTK file managers do
  gir1.2-gtk-3.0
)
windows_packages=(
  g++-mingw-w64-x86-64-posix # the compilers, with POSIX threads
  gcc-mingw-w64-x86-64-posix
  wine64          # runs the Windows programs and tests
  wine
  nsis            # makes the installer
  dpkg-dev        # unpacks Qt's Debian source, and patches it
  xz-utils
  zip
  xvfb            # a display for the windows under Wine
  xauth
)
bench_packages=(
  time            # /usr/bin/time for the benchmarks
  xvfb            # a real X server for Trasko's benchmark
  xauth
)

for option in "$@"; do
  case "$option" in
    --tests) packages+=("${test_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    --windows) packages+=("${windows_packages[@]}") ;;
    *) echo "install-deps.sh: unknown option $option (--tests, --bench or --windows)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root, then run this again:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
