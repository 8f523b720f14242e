#!/usr/bin/env bash
# Installs what building and testing Velmora, Trasko and Linjo need on Debian 12.
# Idempotent: packages already present are left alone, and nothing is done when all are there.
set -euo pipefail

packages=(
  build-essential # compiler and make
  cmake           # build system, with CTest
  ninja-build     # generator used by the presets
  qt6-base-dev    # Qt Core, Widgets, Test
  qt6-base-dev-tools
  libqt6svg6      # the SVG icon engine that draws the buttons and the windows' icons
  qt6-translations-l10n # Qt's own dialog texts in the user's language
  libgl-dev       # needed by Qt's CMake files for Widgets
  fonts-dejavu-core # a font with Cyrillic for offscreen tests and screenshots
  clang-format
  clang           # the fuzzers, with libFuzzer and the sanitizers' runtime
  libclang-rt-14-dev
  desktop-file-utils # checks the desktop entries
  dpkg-dev        # the Debian package's library dependencies
  time            # /usr/bin/time for the benchmarks
  hyperfine       # repeated timing in the benchmarks
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
