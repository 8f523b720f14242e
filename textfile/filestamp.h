// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What tells one state of a file from another without reading it: which file it is, its
// size and when it was last changed, to the nanosecond where the file system keeps that.
struct FileStamp {
    bool Exists = false;
    quint64 Device = 0, Inode = 0;
    qint64 Size = 0, ChangedSeconds = 0, ChangedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at `path`, links followed; one that does not exist where nothing is.
FileStamp StampOf(const QString& path);
