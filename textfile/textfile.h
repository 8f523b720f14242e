// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filename.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

// Reading the system's files: a first line, a file opened by its bytes, and the memory an
// input may take. Writing is in replacingfile.h and textwriter.h; the program's folder and
// argument in program.h.

// Every line the system writes ends with these two bytes.
inline constexpr QByteArrayView LineEnd{"\r\n", 2};

// The memory one input may take: a quarter of what can be had now without swapping
// (Linux's MemAvailable), so that no file, device or stream can take the machine's memory.
qint64 MemoryBudget();

// The first line of a file without its line end, read up to the first line end and no
// further. Fails when the file cannot be read or is empty, so that it has no first line,
// and when the line would take more than `memoryBudget` bytes of memory, counting the room
// its buffer holds while it grows.
QByteArray ReadFirstLine(const QString& path, qint64 memoryBudget = MemoryBudget());

// Opens `file` for reading (with `extra` modes such as Unbuffered); fails, naming it.
void OpenForReading(QFile& file, QIODevice::OpenMode extra = {});
// Fails with the reason `file` gives for a read that failed, naming it.
[[noreturn]] void ReadFailed(const QFile& file);

// Opens `file` for reading only when it is a regular file, without waiting: a FIFO, a device
// or a socket fails at once, naming it, where opening it could wait for ever.
void OpenRegularForReading(QFile& file);

// The whole of the regular file at `path`; fails, naming it, as OpenRegularForReading does,
// where the read fails, or, before a byte is read, where the file is larger than
// `memoryBudget`.
QByteArray ReadWholeFile(const QString& path, qint64 memoryBudget = MemoryBudget());

// The file a person typed the name of. Where the name as typed names nothing, each part of
// it that names nothing is looked for under its Windows-1251 bytes, the name it has when
// copied from an old disk, which a file dialog cannot list; the name as typed where that
// names nothing either.
QString TypedPath(const QString& typed);
