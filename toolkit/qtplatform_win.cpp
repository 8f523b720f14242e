// SPDX-License-Identifier: GPL-3.0-or-later
// The window system's calls on Windows.
#include "qtplatform.h"

#include "platform.h"

#include <QSettings>
#include <QWidget>

#include <cstdio>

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

void KeepDialogHistoryOwn() {
    // The file dialog of the programs' Qt (cmake/qt-filedialog-settings.patch) keeps its
    // history through settings of the default format: here the file QtProject.ini in the
    // folder of the program's own state. Read, it is not made, so a dialog killed while it is
    // up leaves nothing behind.
    static const bool kept = [] {
        const QString folder = platform::StateFolder();
        if (folder.isEmpty())
            return false;
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
        return true;
    }();
    (void)kept;
}
