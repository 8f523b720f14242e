#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Trasko, Linjo and Velmora's Compile from the Windows portable folder, run under Wine, write
# exactly the bytes that this system's programs write for the same inputs, and end with the
# same status. Linjo's console twin and its windowless program both serve their callers.
#   tests/wine-samebytes.sh LINUX_BIN PORTABLE COMPILEPROJECT_EXE
# Needs DISPLAY (Wine's windows need an X server even where Qt draws nothing) and what
# scripts/wine-run.sh needs, as scripts/windows.sh sets them.
set -euo pipefail
linux=$(realpath "$1") portable=$(realpath "$2") compile_exe=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Through the suite's runner, which hands Qt's variables to Wine's programs: Trasko runs
# without a window on the offscreen platform.
wine=$(realpath "$(dirname "$0")/../scripts/wine-run.sh")
export LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen WINEDEBUG=-all
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A table that moves every byte, so that a byte left as it was shows.
table=$work/Table.dec
for i in $(seq 0 255); do printf "\\$(printf %03o $(((i * 7 + 3) % 256)))"; done >"$table"

mkdir -p "$work/linux" "$work/windows"
cp "$linux"/{velmora,trasko,linjo,compileproject} "$work/linux/"
cp -r "$portable"/. "$work/windows/"
cp "$compile_exe" "$work/windows/"
cp "$table" "$work/linux/Table.dec"
cp "$table" "$work/windows/Table.dec"

# The inputs: every byte, each kind of line end, none at all, a long line, many lines.
inputs=$work/inputs
mkdir "$inputs"
printf '' >"$inputs/empty.txt"
printf 'abc' >"$inputs/no-end.txt"
printf 'first\r\nsecond\r\n' >"$inputs/crlf.txt"
printf 'first\nsecond\n' >"$inputs/lf.txt"
printf 'first\rsecond\r' >"$inputs/cr.txt"
printf '\r\n\r\n\r\n' >"$inputs/blank.txt"
printf '\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0\r\n\xc0\xc1\xc2\r\n' >"$inputs/cyrillic.txt"
for i in $(seq 0 255); do printf "\\$(printf %03o "$i")"; done >"$inputs/all-bytes.txt"
head -c 300000 /dev/zero | tr '\0' 'x' >"$inputs/long.txt"
printf '\r\ntail\r\n' >>"$inputs/long.txt"
seq 1 100000 | sed 's/$/\r/' >"$inputs/many.txt"
printf 'text\r\n' >"$inputs/Текст с пробелом.txt"

stderr_file=$work/stderr
run_in() { # FOLDER PROGRAM... : runs in FOLDER, prints the status; its stderr is kept
  local folder=$1
  shift
  (cd "$folder" && "$@" >/dev/null 2>"$stderr_file") && echo 0 || echo $?
}

for program in trasko linjo; do
  for input in "$inputs"/*; do
    name=$(basename "$input")
    for side in linux windows; do
      mkdir -p "$work/$side-$program"
      cp "$input" "$work/$side-$program/"
    done
    linux_status=$(run_in "$work/linux-$program" "$work/linux/$program" "$name")
    windows_status=$(run_in "$work/windows-$program" "$wine" "$work/windows/$program.exe" "$name")
    [ "$linux_status" = "$windows_status" ] ||
      fail "$program $name: status $linux_status here, $windows_status under Wine, which said: $(cat "$stderr_file")"
    if [ -f "$work/linux-$program/$name.bin" ]; then
      cmp -s "$work/linux-$program/$name.bin" "$work/windows-$program/$name.bin" ||
        fail "$program $name: the output differs"
    elif [ -e "$work/windows-$program/$name.bin" ]; then
      fail "$program $name: an output only under Wine"
    fi
  done
done

# The example project and one with every byte in its names and texts compile alike.
projects=$work/projects
mkdir -p "$projects/linux" "$projects/windows"
source_folder=$(dirname "$0")/..
for side in linux windows; do
  cp "$source_folder"/examples/*.vlp "$projects/$side/"
done
for project in "$projects"/linux/*.vlp; do
  name=$(basename "$project")
  linux_status=$(run_in "$projects/linux" "$work/linux/compileproject" "$name")
  windows_status=$(run_in "$projects/windows" "$wine" "$work/windows/compileproject.exe" "$name")
  [ "$linux_status" = 0 ] && [ "$windows_status" = 0 ] ||
    fail "compile $name: status $linux_status here, $windows_status under Wine"
  image=${name%????}.bin
  cmp -s "$projects/linux/$image" "$projects/windows/$image" || fail "compile $name: the image differs"
done

# Velmora's compile for scripts, from a console: its twin velmora.com is waited for, writes
# the bytes this system's Velmora writes, and shows --show's output and a failure's status.
for project in "$projects"/linux/*.vlp; do
  name=$(basename "$project")
  image=${name%????}.bin
  rm -f "$projects/linux/$image" "$projects/windows/$image"
  linux_status=$(run_in "$projects/linux" "$work/linux/velmora" --compile "$name")
  said=$(cd "$projects/windows" &&
    "$wine" cmd /v:on /c "set PATH=$(winepath -w "$work/windows");%PATH% && velmora --compile $name & echo status !ERRORLEVEL!" 2>&1 |
    tr -d '\r' || true)
  grep -q '^status 0$' <<<"$said" && [ "$linux_status" = 0 ] ||
    fail "velmora --compile $name: status $linux_status here; under Wine: $said"
  cmp -s "$projects/linux/$image" "$projects/windows/$image" ||
    fail "velmora --compile $name: the image differs"
  shown_here=$(cd "$projects/linux" && "$work/linux/velmora" --show "$image" | tail -n +2)
  shown_there=$(cd "$projects/windows" &&
    "$wine" cmd /c "set PATH=$(winepath -w "$work/windows");%PATH% && velmora --show $image" 2>/dev/null |
    tr -d '\r' | tail -n +2 || true)
  [ "$shown_here" = "$shown_there" ] || fail "velmora --show $image shows otherwise under Wine"
done
said=$(cd "$projects/windows" &&
  "$wine" cmd /v:on /c "set PATH=$(winepath -w "$work/windows");%PATH% && velmora --compile missing.vlp & echo status !ERRORLEVEL!" 2>&1 |
  tr -d '\r' || true)
grep -q '^velmora: missing.vlp: ' <<<"$said" && grep -q '^status 1$' <<<"$said" ||
  fail "velmora --compile at a console: no failure line or status 1 in: $said"

# Linjo from a console: cmd finds the console twin first, waits for it, and shows its
# failure line and status. From Explorer: linjo.exe is a windowed program, which opens no
# console.
# Trasko the same, without a window on the offscreen platform as scripts ask for.
for program in linjo trasko; do
  said=$(cd "$work/windows-$program" &&
    "$wine" cmd /v:on /c "set PATH=$(winepath -w "$work/windows");%PATH% && $program missing.txt & echo status !ERRORLEVEL!" 2>&1 |
    tr -d '\r' || true)
  grep -q "^$program: missing.txt: " <<<"$said" || fail "$program at a console: no failure line in: $said"
  grep -q '^status 1$' <<<"$said" || fail "$program at a console: status not 1 in: $said"
done
subsystem() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem[[:space:]]*//p'; }
for program in velmora trasko linjo; do
  [[ $(subsystem "$work/windows/$program.exe") == *"Windows GUI"* ]] || fail "$program.exe is not windowed"
  [[ $(subsystem "$work/windows/$program.com") == *"Windows CUI"* ]] || fail "$program.com is no console program"
done

# --help and --version reach the console that started Velmora and Trasko.
for program in velmora trasko; do
  said=$(cd "$work/windows" && "$wine" cmd /c "$program.exe --version" 2>&1 | tr -d '\r' || true)
  grep -q "^$program " <<<"$said" || fail "$program --version at a console said: $said"
done

if [ "$failures" -gt 0 ]; then
  echo "wine-samebytes: $failures failures" >&2
  exit 1
fi
echo "wine-samebytes: Trasko, Linjo and the compiler write the same bytes under Wine"
