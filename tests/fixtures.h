// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include "failure.h"
#include "filename.h"
#include "leftcopies.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <dirent.h>
#include <unistd.h>

// Small file helpers for tests that work on real files in a temporary folder.

// The failure that `work` ends in; none when it ends without one.
inline std::optional<Failure> Caught(const std::function<void()>& work) {
    try {
        work();
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Puts the code table `table` into the program folder `folder`, where the programs look
// for it first.
inline void WriteCodeTable(const QString& folder, const QByteArray& table) {
    WriteBytes(QDir(folder).filePath(QStringLiteral("Table.dec")), table);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// The old content a save's copy keeps: all of it but the record after it, as the copy says.
inline QByteArray KeptContent(const QString& copy) {
    const QByteArray all = ReadBytes(copy);
    const qint64 old = OldContentSize(copy);
    return old == all.size() || old == all.size() - CopyRecord::Size ? all.left(old)
                                                                     : QByteArray("<torn>");
}

// The names in a folder, to show that no temporary file was left behind.
inline QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The names in a folder as the file system holds them, bytes that are not UTF-8 included.
inline QList<QByteArray> RawEntries(const QString& folder) {
    QList<QByteArray> names;
    if (DIR* dir = opendir(PathBytes(folder).constData())) {
        while (const dirent* entry = readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The content of the file that the bytes `path` name, whatever they are.
inline QByteArray ReadRaw(const QByteArray& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    if (!file)
        return QByteArray("<missing>");
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// Removes, when it goes, the files in a folder whose names are not UTF-8, which a
// QTemporaryDir cannot name and so cannot remove.
struct RemovesRawNames {
    QString Folder;
    ~RemovesRawNames() {
        for (const QByteArray& name : RawEntries(Folder))
            if (QString::fromUtf8(name).toUtf8() != name)
                ::unlink((PathBytes(Folder) + '/' + name).constData());
    }
};

// A file name in Windows-1251 bytes, "Пример.txt", as files from old disks have: not UTF-8.
inline const QByteArray NotUtf8Name("\xcf\xf0\xe8\xec\xe5\xf0.txt");

// Every byte value once, in order.
inline QByteArray AllBytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

// A code table that is not the identity, so that a byte passed through unrecoded shows.
inline QByteArray ReversedTable() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(255 - i));
    return bytes;
}
