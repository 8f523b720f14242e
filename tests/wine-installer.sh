#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer's silent round trip under Wine, in a Wine prefix of its own: it installs
# every file of the portable folder, associates projects and offers the converters on text
# files; the installed programs start, Velmora's window shows the example project and
# Trasko's progress window stays out of the task bar; a
# device table put beside the programs survives a second install; the uninstaller removes
# exactly what was installed and leaves the user's tables; for all users alike, run as
# Explorer runs it. An upgrade finds the installed copy wherever it lies and refuses a second;
# an old copy's uninstaller leaves the installed copy's registration. While Velmora runs, or
# another program holds a file, neither touches a file, and the registered quiet uninstall
# says so by its status; by keyboard the installer's pages install for the user alone and
# start nothing.
#   tests/wine-installer.sh SETUP_EXE PORTABLE HOLDFILE_EXE
# Needs DISPLAY: an X server for Wine's windows.
set -euo pipefail
setup=$(realpath "$1") portable=$(realpath "$2") holdfile=$(realpath "$3")
source_folder=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
# No Mono or Gecko to install: asking would wait for ever.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LANG=C.UTF-8
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

wineboot -i >/dev/null 2>&1
wineserver -w
folder_of() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')"; }
local_appdata=$(folder_of LOCALAPPDATA)
appdata=$(folder_of APPDATA)
installed=$local_appdata/Programs/Velmora
menu_entry=$appdata/Microsoft/Windows/Start\ Menu/Programs/Velmora.lnk
keys=('HKCU\Software\Classes\.vlp' 'HKCU\Software\Classes\Velmora.Project'
      'HKCU\Software\Classes\SystemFileAssociations\text\shell\Velmora.Trasko'
      'HKCU\Software\Classes\SystemFileAssociations\text\shell\Velmora.Linjo'
      'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
      'HKCU\Software\QtProject')
state() { # the files of drive C, less the temporary files, the user's recent documents and
          # own state (Velmora's list of recent projects, which stays as the user's tables
          # do) and the folder of the user's programs, which is not the installer's alone to
          # remove
  (cd "$WINEPREFIX/drive_c" &&
     find . ! -path './users/*/Temp*' ! -path './users/*/AppData/Local/Temp*' ! -path '*/Recent/*' \
       ! -path './users/*/AppData/Local/Velmora*' ! -path './users/*/AppData/Local/Programs' |
     sort)
}
query() { wine reg query "$1" /s 2>/dev/null | tr -d '\r'; }
window_of() { # TITLE: the first window whose title holds TITLE, waited for up to 30 s
  local id
  for _ in $(seq 60); do
    id=$(xwininfo -root -tree 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"[^\"]*$1[^\"]*\".*/\1/p" | head -1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.5
  done
}
install() { wine "$setup" /S && wineserver -w; }
uninstall() { wine "$installed/uninstall.exe" /S && wineserver -w; }
# KEY VALUE: runs the command that the uninstall entry KEY registers as VALUE, as Apps &
# Features or a script runs it (a line of a batch file, waited for), and ends with its status.
registered() {
  local command
  command=$(query "$1" | sed -n "s/^ *$2 *REG_SZ *//p")
  [ -n "$command" ] || { echo "$1 has no $2" >&2; return 99; }
  printf '@echo off\r\n%s\r\nexit /b %%ERRORLEVEL%%\r\n' "$command" >"$work/registered.bat"
  wine cmd /c "$(winepath -w "$work/registered.bat")"
}
# FOLDER: waits up to 10 s for FOLDER to be gone; false if it stays.
gone() {
  for _ in $(seq 50); do [ -e "$1" ] || return 0; sleep 0.2; done
  return 1
}

before=$(state)
install
# Every file of the portable folder, beside the uninstaller; the menu entry.
(cd "$portable" && find . -type f | sort) >"$work/shipped"
(cd "$installed" && find . -type f ! -name uninstall.exe | sort) >"$work/installed"
diff -u "$work/shipped" "$work/installed" >&2 || fail "the installed files are not the portable folder's"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
[ -f "$menu_entry" ] || fail "no Start menu entry"
# The association and the converters' verbs.
installed_windows=$(winepath -w "$installed")
query 'HKCU\Software\Classes\.vlp' | grep -q 'REG_SZ[[:space:]]*Velmora.Project' ||
  fail ".vlp is not Velmora's: $(query 'HKCU\Software\Classes\.vlp')"
query 'HKCU\Software\Classes\Velmora.Project' | grep -qF "\"$installed_windows\\velmora.exe\" \"%1\"" ||
  fail "projects do not open with Velmora: $(query 'HKCU\Software\Classes\Velmora.Project')"
for verb in Trasko Linjo; do
  key="HKCU\\Software\\Classes\\SystemFileAssociations\\text\\shell\\Velmora.$verb"
  query "$key" | grep -qiF "\\${verb,,}.exe\" \"%1\"" || fail "no $verb verb for text files: $(query "$key")"
done
query 'HKCU\Software\Classes\.txt' | grep -qi velmora && fail ".txt was made Velmora's"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
# The size is written last, once the installer has counted the files: a query made as the
# installer ends may come before it, so each value is given a few seconds.
has_value() { # KEY VALUE
  for _ in $(seq 50); do
    query "$1" | grep -q "^ *$2 " && return 0
    sleep 0.2
  done
  return 1
}
for value in DisplayName DisplayVersion Publisher InstallLocation EstimatedSize UninstallString \
             QuietUninstallString URLInfoAbout HelpLink; do
  has_value "$uninstall_key" "$value" || fail "Apps & Features lacks $value"
done
uninstall_string=$(query "$uninstall_key" | sed -n 's/^ *UninstallString *REG_SZ *//p')
# Run in place, so that whoever runs it waits for the uninstall itself and gets its status.
[ "$uninstall_string" = "\"$installed_windows\\uninstall.exe\" _?=$installed_windows" ] ||
  fail "the uninstall string is [$uninstall_string]"
# What ships: the licences, and every program and library without its symbols.
for file in LICENSE.txt THIRD-PARTY.txt README.txt docs/browse.png; do
  [ -s "$installed/$file" ] || fail "$file was not installed"
done
# The README opens in Notepad: lines ending in CR LF, and the mark that says UTF-8.
[ "$(head -c 3 "$installed/README.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  fail "README.txt does not say it is UTF-8"
[ "$(grep -c $'\r$' "$installed/README.txt")" = "$(wc -l <"$installed/README.txt")" ] ||
  fail "README.txt has lines without CR LF"
while IFS= read -r -d '' binary; do
  x86_64-w64-mingw32-objdump -h "$binary" | grep -q '\.debug_\|\.symtab' &&
    fail "$(basename "$binary") ships its symbols"
  x86_64-w64-mingw32-objdump -t "$binary" 2>/dev/null | grep -q '^\[' &&
    fail "$(basename "$binary") ships its symbol table"
done < <(find "$installed" \( -name '*.exe' -o -name '*.com' -o -name '*.dll' \) ! -name uninstall.exe -print0)

# The installed programs start: the converters convert, Velmora shows its project.
printf 'one\r\ntwo\r\n' >"$work/joined.txt"
cp "$work/joined.txt" "$work/recoded.txt"
# Trasko without a window, on the offscreen platform: Wine hands Qt's variables to its
# programs only through the prefix's environment.
wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
(cd "$work" && wine "$installed/linjo.exe" joined.txt && wine "$installed/trasko.exe" recoded.txt) ||
  fail "the installed converters failed"
wine reg delete 'HKCU\Environment' /v QT_QPA_PLATFORM /f >/dev/null 2>&1
[ -s "$work/joined.txt.bin" ] && [ -s "$work/recoded.txt.bin" ] ||
  fail "the installed converters wrote nothing"
cp "$source_folder/examples/book.vlp" "$work/book.vlp"
(cd "$work" && exec wine "$installed/velmora.exe" book.vlp) &
[ -n "$(window_of Browse)" ] || fail "Velmora's browse window did not show: $(xwininfo -root -tree | grep '"' | head)"
# Killed while its start-up dialog is up, Velmora leaves no settings of Qt's in the registry:
# the dialog's history is kept in a file of the program's own, made only as it closes.
(cd "$work" && exec wine "$installed/velmora.exe") &
startup=$!
if [ -z "$(window_of 'Save As\|Сохранить')" ]; then
  fail "Velmora's start-up dialog did not show"
fi
kill -9 "$startup" 2>/dev/null
wait "$startup" 2>/dev/null || true
! wine reg query 'HKCU\Software\QtProject' >/dev/null 2>&1 ||
  fail "a killed start-up dialog left HKCU\Software\QtProject"
# Trasko's progress window, shown while a long line is recoded, stays out of the task bar:
# Wine tells the X server so for a tool window.
head -c 20000 /dev/zero | tr '\0' x >"$work/long.txt"
(cd "$work" && exec wine "$installed/trasko.exe" long.txt) &
progress=$(window_of Перекодировка)
if [ -z "$progress" ]; then
  fail "Trasko's progress window did not show"
else
  xprop -id "$progress" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    fail "Trasko's progress window is in the task bar: $(xprop -id "$progress" _NET_WM_STATE)"
fi

# While Velmora runs, neither the installer nor the uninstaller touches a file: silently they
# fail with status 3; interactively the installer asks and waits, and Escape gives it up.
# The uninstaller runs in place (_?=), so that its status is its own.
snapshot() { (cd "$installed" && find . -type f -exec md5sum {} + | sort); }
held=$(snapshot)
status=0
wine "$setup" /S || status=$?
[ "$status" = 3 ] || fail "a silent install with Velmora running ended with status $status"
status=0
wine "$installed/uninstall.exe" /S "_?=$installed_windows" || status=$?
# Our uninstaller never ends with 1 (a run the user cancelled); once in many runs Wine gives
# that status for it while nothing changed. Said, and tried once more.
if [ "$status" = 1 ] && [ "$(snapshot)" = "$held" ]; then
  echo "wine-installer: a silent uninstall with Velmora running ended with status 1 and changed nothing; run again"
  status=0
  wine "$installed/uninstall.exe" /S "_?=$installed_windows" || status=$?
fi
[ "$status" = 3 ] || fail "a silent uninstall with Velmora running ended with status $status"
status=0
registered "$uninstall_key" QuietUninstallString || status=$?
[ "$status" = 3 ] || fail "the registered quiet uninstall with Velmora running ended with status $status"
wine "$setup" &
setup_run=$!
question=$(window_of "Установка Velmora")
if [ -z "$question" ]; then
  fail "an install with Velmora running asked nothing: $(xwininfo -root -tree | grep '"' | head)"
else
  sleep 2
  kill -0 "$setup_run" 2>/dev/null || fail "an install with Velmora running did not wait"
  xdotool windowfocus --sync "$question" key Escape || true
fi
status=0
for _ in $(seq 40); do kill -0 "$setup_run" 2>/dev/null || break; sleep 0.5; done
kill -0 "$setup_run" 2>/dev/null && { kill "$setup_run"; fail "the install's question did not end on Escape"; }
wait "$setup_run" || status=$?
[ "$status" = 3 ] || fail "an install given up at its question ended with status $status"
[ "$(snapshot)" = "$held" ] || fail "an install or uninstall with Velmora running changed its files"
has_value "$uninstall_key" DisplayName || fail "an uninstall with Velmora running removed its entry"

wineserver -k
wineserver -w

# A device table beside the programs survives a second install; the user's own stays.
printf 'device table' >"$installed/Table.dec"
mkdir -p "$appdata/Velmora"
printf 'own table' >"$appdata/Velmora/Table.dec"
install
[ "$(cat "$installed/Table.dec")" = "device table" ] || fail "a second install replaced the device table"
uninstall
[ "$(cat "$installed/Table.dec" 2>/dev/null)" = "device table" ] || fail "uninstalling removed the device table"
[ "$(ls -A "$installed")" = Table.dec ] || fail "uninstalling left: $(ls -A "$installed")"
[ "$(cat "$appdata/Velmora/Table.dec")" = "own table" ] || fail "uninstalling removed the user's table"

# An upgrade finds the copy where it was installed: one copy afterwards, its table kept, the
# entry naming it; a second folder is refused, silently with status 4, and makes nothing.
rm -rf "$installed"
tools_windows='C:\Tools\Velmora'
tools=$(winepath -u "$tools_windows")
wine "$setup" /S "/D=$tools_windows" && wineserver -w
[ -f "$tools/velmora.exe" ] || fail "an install into $tools_windows put nothing there"
printf 'device table' >"$tools/Table.dec"
install
[ ! -e "$installed" ] || fail "an upgrade made a second copy in $installed"
[ "$(cat "$tools/Table.dec")" = "device table" ] || fail "an upgrade replaced the device table"
location=$(query "$uninstall_key" | sed -n 's/^ *InstallLocation *REG_SZ *//p')
[ "$location" = "$tools_windows" ] || fail "after an upgrade the entry names [$location]"
status=0
wine "$setup" /S '/D=C:\Other\Velmora' || status=$?
wineserver -w
[ "$status" = 4 ] || fail "an install beside the installed copy ended with status $status"
[ ! -e "$(winepath -u 'C:\Other')" ] || fail "an install beside the installed copy made files"
# An earlier copy in another folder: its uninstaller removes its own files and leaves the
# installed copy's entry, association, verbs and menu entry.
earlier=$(winepath -u 'C:\Earlier\Velmora')
mkdir -p "$(dirname "$earlier")"
cp -r "$tools" "$earlier"
wine "$earlier/uninstall.exe" /S && wineserver -w
[ ! -e "$earlier/velmora.exe" ] || fail "an earlier copy's uninstaller left its files"
has_value "$uninstall_key" InstallLocation || fail "an earlier copy's uninstaller removed the entry"
query 'HKCU\Software\Classes\Velmora.Project' | grep -qF "$tools_windows" ||
  fail "an earlier copy's uninstaller removed the association"
query 'HKCU\Software\Classes\SystemFileAssociations\text\shell\Velmora.Linjo' | grep -qF "$tools_windows" ||
  fail "an earlier copy's uninstaller removed the verbs"
[ -f "$menu_entry" ] || fail "an earlier copy's uninstaller removed the menu entry"
# The registered quiet uninstall, without a program running: status 0 and the copy gone, but
# the device's table.
status=0
registered "$uninstall_key" QuietUninstallString || status=$?
[ "$status" = 0 ] || fail "the registered quiet uninstall ended with status $status"
for _ in $(seq 50); do [ "$(ls -A "$tools")" = Table.dec ] && break; sleep 0.2; done
[ "$(ls -A "$tools")" = Table.dec ] || fail "the registered quiet uninstall left: $(ls -A "$tools")"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the registered quiet uninstall left its entry"
rm -rf "$(winepath -u 'C:\Tools')" "$(winepath -u 'C:\Earlier')"

# A file another program holds open: a silent upgrade fails and leaves every file of the old
# copy as it was, byte for byte; once it is let go, the upgrade replaces them all.
install
# The old copy: other bytes in every file than the new one's.
find "$installed" -type f ! -name Table.dec -exec sh -c 'printf old >>"$1"' _ {} \;
held=$(snapshot)
wine "$holdfile" "$installed_windows\\trasko.exe" 'C:\held.mark' &
holder=$!
for _ in $(seq 50); do [ -e "$WINEPREFIX/drive_c/held.mark" ] && break; sleep 0.2; done
[ -e "$WINEPREFIX/drive_c/held.mark" ] || fail "the file was never held"
status=0
wine "$setup" /S || status=$?
[ "$status" != 0 ] || fail "a silent upgrade with a file held ended with status 0"
[ "$(snapshot)" = "$held" ] || fail "a silent upgrade with a file held changed files: $(diff <(echo "$held") <(snapshot) | head -5)"
kill "$holder" 2>/dev/null || true
wineserver -k 2>/dev/null || true
wineserver -w
rm -f "$WINEPREFIX/drive_c/held.mark"
install
(cd "$portable" && find . -type f ! -name Table.dec -exec md5sum {} + | sort) >"$work/shipped.md5"
(cd "$installed" && find . -type f ! -name Table.dec ! -name uninstall.exe -exec md5sum {} + | sort) >"$work/installed.md5"
diff -q "$work/shipped.md5" "$work/installed.md5" >/dev/null || fail "the upgrade after the file was let go left old files"
uninstall

# For all users, from an administrator: into Program Files, with the machine's keys, and the
# uninstaller that Apps & Features runs takes all of it away again.
rm -rf "$installed" "$appdata/Velmora"
wine "$setup" /S /ALLUSERS && wineserver -w
everyone=$(folder_of ProgramW6432)/Velmora
[ -f "$everyone/velmora.exe" ] || fail "an install for all users put nothing into $everyone"
[ ! -e "$installed" ] || fail "an install for all users went into the user's folder"
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
wine reg query 'HKLM\Software\Classes\Velmora.Project' >/dev/null 2>&1 ||
  fail "an install for all users did not associate projects for the machine"
# A project opens with Velmora by its association, as a double-click opens it: Wine reads
# the machine's classes only (none of HKCU\Software\Classes), so the per-user association
# cannot be opened this way under Wine, and only this round trip does it.
cp "$source_folder/examples/book.vlp" "$work/association.vlp"
(cd "$work" && exec wine start /unix "$work/association.vlp") &
[ -n "$(window_of Browse)" ] || fail "a project did not open with Velmora by its association"
wineserver -k 2>/dev/null || true
wineserver -w
quiet=$(query "$machine_key" | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
everyone_windows=$(winepath -w "$everyone")
[ "$quiet" = "\"$everyone_windows\\uninstall.exe\" /S _?=$everyone_windows" ] ||
  fail "the quiet uninstall for all users is: $quiet"
# Run as Explorer and a script run it, without /ALLUSERS: it knows for whom its copy is.
wine "$everyone/uninstall.exe" /S && wineserver -w
[ ! -e "$everyone" ] || fail "uninstalling for all users left: $(ls -A "$everyone")"
for key in "$machine_key" 'HKLM\Software\Classes\.vlp' 'HKLM\Software\Classes\Velmora.Project' \
           'HKLM\Software\Classes\SystemFileAssociations\text\shell\Velmora.Trasko' \
           'HKLM\Software\Classes\SystemFileAssociations\text\shell\Velmora.Linjo'; do
  ! wine reg query "$key" >/dev/null 2>&1 || fail "uninstalling for all users left $key"
done
all_users_menu=$(folder_of ProgramData)/Microsoft/Windows/Start\ Menu/Programs/Velmora.lnk
[ ! -e "$all_users_menu" ] || fail "uninstalling for all users left its menu entry"

# By keyboard, as a person installs: Return on each page (welcome, licence, "for me", the
# folder, the finish) installs for the user alone and starts nothing; /CURRENTUSER is that
# too, silently.
rm -rf "$installed" "$appdata/Velmora"
wine "$setup" &
setup_run=$!
for page in welcome licence users folder finish; do
  window=$(window_of "Установка Velmora")
  [ -n "$window" ] || { fail "the installer's $page page did not show"; break; }
  [ "$page" = finish ] && for _ in $(seq 60); do [ -f "$installed/uninstall.exe" ] && break; sleep 0.5; done
  sleep 1
  xdotool windowfocus --sync "$window" key Return || true
done
for _ in $(seq 40); do kill -0 "$setup_run" 2>/dev/null || break; sleep 0.5; done
kill -0 "$setup_run" 2>/dev/null && { kill "$setup_run"; fail "the installer did not end after its finish page"; }
status=0
wait "$setup_run" || status=$?
[ "$status" = 0 ] || fail "the install by keyboard ended with status $status"
[ -f "$installed/velmora.exe" ] || fail "the install by keyboard put nothing into $installed"
sleep 2
xwininfo -root -tree 2>/dev/null | grep -q '"Browse"' && fail "the finish page started Velmora unasked"
wineserver -k 2>/dev/null || true
wineserver -w
uninstall
wine "$setup" /S /CURRENTUSER && wineserver -w
[ -f "$installed/velmora.exe" ] || fail "/CURRENTUSER did not install for the user"
uninstall

# With the shipped table, the registered quiet uninstall leaves the prefix as it was before
# the install.
rm -rf "$installed" "$appdata/Velmora"
install
status=0
registered "$uninstall_key" QuietUninstallString || status=$?
[ "$status" = 0 ] || fail "the registered quiet uninstall ended with status $status"
gone "$installed" || fail "the registered quiet uninstall left: $(ls -A "$installed")"
wineserver -w
diff -u <(echo "$before") <(state) >&2 || fail "uninstalling left files behind"
[ -d "$local_appdata/Programs" ] || fail "uninstalling removed the folder of the user's programs"
for key in "${keys[@]}"; do
  ! wine reg query "$key" >/dev/null 2>&1 || fail "uninstalling left $key"
done

if [ "$failures" -gt 0 ]; then
  echo "wine-installer: $failures failures" >&2
  exit 1
fi
echo "wine-installer: the silent install and uninstall leave the prefix as it was"
