// SPDX-License-Identifier: GPL-3.0-or-later
#include "support.h"

#include "filename.h"
#include "platform.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A folder of the system's, where a package puts the programs: a project saved there would be
// left behind when the package goes, even where root may write.
bool SystemFolder(const QString& folder) {
    for (const char* system : {"/usr", "/bin", "/sbin", "/lib", "/lib64", "/opt", "/etc"}) {
        const QLatin1String name(system);
        if (folder == name || folder.startsWith(name + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

QString ProjectDialogFolder(const QString& programFolder) {
    if (!SystemFolder(QDir::cleanPath(programFolder)) && platform::CanWriteIn(programFolder))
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
