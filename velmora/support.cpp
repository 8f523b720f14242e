// SPDX-License-Identifier: GPL-3.0-or-later
#include "support.h"

#include "filename.h"
#include "platform.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

QString ProjectDialogFolder(const QString& programFolder) {
    // A build of a checkout (its CMakeCache.txt in the folder above the programs) is no
    // place for a project either: it goes with the next clean build.
    const bool built =
        platform::PathExists(QDir::cleanPath(programFolder + QStringLiteral("/../CMakeCache.txt")));
    if (!built && !platform::InstalledProgramsFolder(QDir::cleanPath(programFolder)) &&
        platform::CanWriteIn(programFolder))
        return programFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString ProjectFilesFolder(const QString& projectPath, const QString& programFolder) {
    return projectPath.isEmpty() ? ProjectDialogFolder(programFolder)
                                 : PathFromBytes(FolderOf(PathBytes(projectPath)));
}

QString ProjectFromArgument(const QString& argument) {
    if (!argument.startsWith(QLatin1String("file://")) || platform::PathExists(argument))
        return argument;
    QUrl url(argument);
    if (url.host() == QLatin1String("localhost"))
        url.setHost(QString());
    if (!url.isValid() || !url.host().isEmpty() || !url.path().startsWith(QLatin1Char('/')))
        return argument;
    return platform::LocalFilePath(url);
}
