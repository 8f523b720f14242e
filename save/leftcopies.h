// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The copies of the old content that a write in place keeps while it writes, as a save that
// was killed part way leaves them, and the temporary files such saves leave: found, brought
// back or removed, only where they are the user's own (owned by the user, or for root by
// root or the file's owner; a regular file of one name, looked at on the opened file, never
// followed through a link).

// The copy of the old content that a write in place over `path` left when it was killed
// part way, beside the file or in the user's cache folder; empty where there is none, where
// a running save still holds it, or where what has its name is not the user's own.
QString LeftCopyOf(const QString& path);
// Whether the file at `path` holds exactly the new content that the save which left `copy`
// was writing, as the copy records it: then the save was killed only once it was whole.
// False where the copy records nothing (killed before all was written) or the file differs.
bool FileIsWhatTheSaveMeant(const QString& path, const QString& copy);
// The bytes of old content that `copy` holds.
qint64 OldContentSize(const QString& copy);
// Writes the copy `copy` back over the file at `path`, puts it on the disk and removes the
// copy; a failure, or a copy that is not the user's own, leaves the copy.
void RestoreLeftCopy(const QString& path, const QString& copy);
// Removes the copy `copy` of the file at `path`, leaving the file as it is; only a copy of
// the user's own.
void DropLeftCopy(const QString& path, const QString& copy);
// Where a copy that a killed write over `path` left is the user's own, brings it back, so
// that the file is whole again before it is written anew, and returns the line
// "PROGRAM: PATH: REASON" that tells so; empty where there was none.
QByteArray BringBackLeftCopy(const QString& path, const char* program);
// The whole of the file at `path`, where it is the user's own (a regular file of one name
// that the user owns, looked at on the opened file, never through a link) and no larger
// than `most`; none otherwise.
std::optional<QByteArray> ReadUsersOwnFile(const QString& path, qint64 most);

// Removes the file at `path` where it is the user's own, as ReadUsersOwnFile judges it, on
// the opened file; anything else of that name stays.
void RemoveUsersOwnFile(const QString& path) noexcept;

// Removes the partial copies in the user's cache folder that saves killed part way left.
void RemoveLeftPartialCopies();
// Removes the temporary files in the folder `folder` (a name as the system takes it) that the
// user's saves left when they were killed: each one of the user's own that no running save
// holds locked and that has not just been made. Another user's file stays whatever its name.
void RemoveLeftTemporaries(const QByteArray& folder);

// What a copy records after the old content: the old content's size and, once the new content
// is all written, its size and digest, so that a later start tells a file killed at its last
// step from a mix of new and old.
struct CopyRecord {
    static constexpr qsizetype Size = 112;
    qint64 OldSize = 0;
    // -1 while the new content is not all written.
    qint64 NewSize = -1;
    QByteArray NewDigest;
    QByteArray Bytes() const;
    // The record at the end of a copy of `copySize` bytes, from its last Size bytes; none
    // (OldSize -1) where the copy ends in none (a copy of an earlier version: all of it the
    // old content). A record whose new content's part is torn has NewSize -1.
    static CopyRecord From(const QByteArray& last, qint64 copySize);
};
