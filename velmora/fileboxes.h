// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filename.h"
#include "textfile.h"
#include "toolkit.h"

#include <QString>

// Velmora's own words around the toolkit's boxes for files.

// The one box that reports a file that could not be used: "Ошибка в файле " and the file's
// path, the critical icon, the title "Ошибка...", and the reason as its detail line.
inline void ShowFileError(Toolkit& toolkit, const QString& path, const QString& reason) {
    toolkit.MessageBox(QStringLiteral("Ошибка в файле ") + ShownPath(path),
                       QStringLiteral("Ошибка..."), Icon::Critical, reason);
}

// The existing file an open dialog names, or an empty text when it was cancelled. A name typed
// in Cyrillic reaches a file the dialog cannot list, one whose name is in Windows-1251 bytes;
// one that names nothing fails where it is read.
inline QString FileToOpen(Toolkit& toolkit, const QString& initialFolder,
                          const QString& filterDescription, const QString& filterPattern) {
    const QString chosen = toolkit.OpenFileDialog(initialFolder, filterDescription, filterPattern);
    return chosen.isEmpty() ? chosen : TypedPath(chosen);
}
