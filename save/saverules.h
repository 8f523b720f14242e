// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savecalls.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>
#include <vector>

// The save's rules for what it writes and what it finds beside a file: which links it
// follows, which files it writes at all, what counts as the user's own, and the names of its
// temporary files and copies. Private to the save.
namespace saverules {

using savecalls::Handle;
using savecalls::NoHandle;
using savecalls::Status;
using savecalls::UserId;

// What every temporary file of a save is named with, so that a later save knows one that a
// killed save left for its own.
inline constexpr QByteArrayView TemporaryPrefix = ".velmora-tmp-";
// What the copy of a file written in place is named with.
inline constexpr QByteArrayView CopySuffix = ".velmora-backup";
// The longest name a folder takes, in bytes.
inline constexpr qsizetype MostNameBytes = 255;

// A name for a file written in `folder`, short whatever the target's length, so that every
// name the folder takes can be replaced.
QByteArray TemporaryName(const QByteArray& folder);
// Whether `name` is one TemporaryName gives.
bool IsTemporaryName(QByteArrayView name);

// Where the copy of the old content of `target` goes: beside it, where its name fits, then in
// the user's cache folder, where that is the user's own. With `make`, the cache folder is made
// where it is missing.
std::vector<QByteArray> CopyNames(const QByteArray& target, bool make);
// The user's cache folder of the system, with `make` made where it is missing: only a real
// folder (no link) of the user's own, closed to others (made so where it is not); empty
// otherwise.
QByteArray OwnCacheFolder(bool make);

// Whether a file found under one of the save's names, as its opened descriptor shows it, is
// the user's own: a regular file of one name, made by the user or, for root, by the owner of
// the file it belongs to. Anything else may be another user's, planted there.
bool IsOwn(const Status& found, const UserId& fileOwner);

// What lies under a copy's name: nothing, a copy of the user's own that a killed save left,
// one that a running save holds, or a file that is not the user's copy.
enum class Found { Nothing, LeftCopy, HeldCopy, Other };
Found Look(const QByteArray& name, const UserId& fileOwner);

// The file a save writes, opened once and judged on what was opened.
struct Target {
    // The name it has, the links at the path followed.
    QByteArray Name;
    // Open for reading and writing; NoHandle where nothing has the name yet, or where it was
    // only looked at.
    Handle File = NoHandle;
    // What was opened; Exists is false where nothing has the name yet.
    Status Existing;
};
// Opens what `path` leads to: a link there is followed only where it is the user's own (for
// root, root's own), each link judged as it was opened, and a loop fails; what it leads to
// must be a regular file, or nothing yet. With `write`, the very file looked at is opened for
// writing, or the system's refusal is the failure. Fails, naming `path`, before anything is
// written.
Target OpenTarget(const QString& path, bool write);

// Whether the folder that holds `name` is open to every user's writing (as /tmp), where a
// file of another user is that user's to read whatever is written into it.
bool InFolderOpenToAll(const QByteArray& name);

// A file held open, let go when this goes.
struct HeldOpen {
    Handle File = NoHandle;
    explicit HeldOpen(Handle file) : File(file) {}
    ~HeldOpen() {
        if (File != NoHandle)
            savecalls::CloseQuietly(File);
    }
    Handle Release() { return std::exchange(File, NoHandle); }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
};

} // namespace saverules
