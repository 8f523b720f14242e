// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What tells one state of a file from another without reading it: which file it is, its
// size, when its content was last written and when the file last changed at all, to the
// nanosecond where the file system keeps that. The last, the change time, no program can set
// back, so that a change that keeps the size and puts the time of writing back still shows.
// Seconds count from 1970 on every system. Read by StampOf (platform.h).
struct FileStamp {
    bool Exists = false;
    quint64 Device = 0, Inode = 0;
    qint64 Size = 0, ChangedSeconds = 0, ChangedNanoseconds = 0;
    qint64 StatusChangedSeconds = 0, StatusChangedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
