// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A file of this process's own in the temporary folder, holding `bytes`.
inline QString ScratchFile(const char* name, const QByteArray& bytes) {
    const QString path = QDir::temp().filePath(
        QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(name)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        abort();
    return path;
}

// The content of a file, or a mark that it is missing.
inline QByteArray ReadScratch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Ends the run as a finding, saying what went wrong.
[[noreturn]] inline void Wrong(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
