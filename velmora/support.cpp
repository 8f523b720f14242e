// SPDX-License-Identifier: GPL-3.0-or-later
#include "support.h"

#include "filename.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

QString ProjectDialogFolder(const QString& programFolder) {
    if (::access(PathBytes(programFolder).constData(), W_OK | X_OK) == 0)
        return programFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}
