// SPDX-License-Identifier: GPL-3.0-or-later
// The window system's calls on Windows.
#include "qtplatform.h"

#include <QWidget>

#include <cstdio>
#include <iterator>

#include <windows.h>

QByteArray NativePlatforms() {
    return "windows";
}

bool QtNoticesShown() {
    return false;
}

void KeepOutOfTheTaskBar(QWidget*) {
    // Qt's tool window is a WS_EX_TOOLWINDOW, which the task bar leaves out.
}

namespace {

// Qt's keys for its file dialog's state, the outermost first.
const wchar_t* const QtDialogKeys[] = {L"Software\\QtProject",
                                       L"Software\\QtProject\\OrganizationDefaults",
                                       L"Software\\QtProject\\OrganizationDefaults\\FileDialog"};

bool KeyExists(const wchar_t* key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

} // namespace

NoSettingsLeft::NoSettingsLeft() {
    for (unsigned i = 0; i < std::size(QtDialogKeys); ++i)
        if (KeyExists(QtDialogKeys[i]))
            Found |= 1u << i;
}

NoSettingsLeft::~NoSettingsLeft() {
    // The innermost first: a key that another program's Qt had made before stays, with all
    // that is under it.
    for (unsigned i = std::size(QtDialogKeys); i-- > 0;)
        if (!(Found & (1u << i))) {
            RegDeleteTreeW(HKEY_CURRENT_USER, QtDialogKeys[i]);
            RegDeleteKeyW(HKEY_CURRENT_USER, QtDialogKeys[i]);
        }
}

void AnswerOnParentConsole() {
    // A program with windows gets no console; where it was started from one, its answers go
    // there. Output already sent elsewhere (a pipe, a file) stays there.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN)
        std::freopen("CONOUT$", "w", stdout);
    if (GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_UNKNOWN)
        std::freopen("CONOUT$", "w", stderr);
}
