// SPDX-License-Identifier: GPL-3.0-or-later
#include "support.h"

#include "filename.h"
#include "platform.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProjectDialogFolder(const QString& programFolder) {
    if (!platform::InstalledProgramsFolder(QDir::cleanPath(programFolder)) &&
        platform::CanWriteIn(programFolder))
        return programFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString ProjectFromArgument(const QString& argument) {
    QString rest = argument;
    if (!rest.startsWith(QLatin1String("file://")) || PathExists(argument))
        return argument;
    rest = rest.mid(7);
    if (rest.startsWith(QLatin1String("localhost/")))
        rest = rest.mid(9);
    if (!rest.startsWith(QLatin1Char('/')))
        return argument;
    return PathFromBytes(QByteArray::fromPercentEncoding(PathBytes(rest)));
}
