#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

// A file of this process's own in the temporary folder, holding `bytes`.
inline QString ScratchFile(const char* name, const QByteArray& bytes) {
    const QString path = QDir::temp().filePath(
        QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(name)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        abort();
    return path;
}
