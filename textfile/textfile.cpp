// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include "codepage.h"
#include "failure.h"
#include "platform.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

void OpenForReading(QFile& file, QIODevice::OpenMode extra) {
    platform::OpenForReading(file, extra, false);
}

void OpenRegularForReading(QFile& file) {
    platform::OpenForReading(file, {}, true);
}

qint64 MemoryBudget() {
    return platform::AvailableMemory() / 4;
}

void ReadFailed(const QFile& file) {
    throw Failure(QCoreApplication::translate("Failure", "Cannot read: %1").arg(file.errorString()),
                  file.fileName());
}

QByteArray ReadFirstLine(const QString& path, qint64 memoryBudget) {
    QFile file(path);
    OpenForReading(file);
    const auto tooLong = [&](qint64 reached) {
        return Failure(QCoreApplication::translate(
                           "Failure", "The first line reaches %1 bytes without ending, more "
                                      "than the memory at hand allows")
                           .arg(reached),
                       path);
    };
    QByteArray line;
    // A regular file's line is no longer than the file: its room is taken once. A stream's
    // grows by doubling, and while it moves the old room and the new are both held.
    if (file.size() > 0)
        line.reserve(qsizetype(std::min(file.size(), memoryBudget)));
    char block[4096];
    for (;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got < 0)
            ReadFailed(file);
        if (got == 0)
            break;
        const QByteArrayView view(block, got);
        const qsizetype lf = view.indexOf('\n');
        const qint64 needed = line.size() + (lf >= 0 ? lf : got);
        if (needed > line.capacity()) {
            const qint64 held = line.capacity();
            const qint64 room = std::min(std::max(needed, 2 * held), memoryBudget - held);
            // A stream without a line end (a device, a file of zeros) would take all memory.
            if (room < needed)
                throw tooLong(needed);
            line.reserve(qsizetype(room));
        }
        if (lf >= 0) {
            line.append(view.first(lf));
            if (line.endsWith('\r'))
                line.chop(1);
            // The room a short first line of a long file took is given back.
            line.squeeze();
            return line;
        }
        line.append(view);
    }
    if (line.isEmpty())
        throw Failure(
            QCoreApplication::translate("Failure", "The file is empty: it has no first line"),
            path);
    line.squeeze();
    return line;
}

QByteArray ReadWholeFile(const QString& path, qint64 memoryBudget) {
    QFile file(path);
    OpenRegularForReading(file);
    // Told by its size on the opened file, before its bytes take the memory.
    if (file.size() > memoryBudget)
        throw Failure(QCoreApplication::translate("Failure",
                                                  "At %1 bytes the file is larger than the memory "
                                                  "at hand can take")
                          .arg(file.size()),
                      path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ReadFailed(file);
    return bytes;
}

QString TypedPath(const QString& typed) {
    if (platform::PathExists(typed))
        return typed;
    const QStringList parts = typed.split(QLatin1Char('/'));
    QString path = parts.constFirst();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = path + QLatin1Char('/') + part;
        if (!platform::PathExists(next) && InCodePage(part)) {
            const QString old = path + QLatin1Char('/') + PathFromBytes(ToCodePage(part));
            if (platform::PathExists(old))
                next = old;
        }
        path = next;
    }
    return path;
}
