// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "leftcopies.h"
#include "platform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <optional>

// A file that replaces its target, which stays its owner's. The target is opened once and
// judged on what was opened: a link at its path is followed only where it is the user's own,
// and only a regular file (or nothing yet) is written; one that a run reads is refused.
// Where it can, atomically: written in full to a temporary file in the same folder, given
// the target's owner, group and mode, and renamed over the target on Commit, which returns
// once the data and the new name are on the disk. Until then the earlier file stays as it
// was; dropped without a commit, it leaves no trace. Writes go straight to the file and go
// on after a short write, so that a full disk fails the write with its reason instead of
// leaving a cut-off file. The temporary file is made open to the user alone and given the
// target's mode before a byte is written, so that it is never more open than the file it
// replaces. It is named ".velmora-tmp-" and a few letters, and locked while it is written,
// so that one left by a save of the user's that was killed is known for what it is and
// removed by the next save in its folder; another user's file stays.
// Where a new file cannot take the target's place unchanged (the target has other names,
// belongs to an owner or group the user cannot give a file, or lies in a folder the user
// cannot write while the file itself is writable), the content is written over the target
// from its start instead, cut to its length and put on the disk on Commit, so that owner,
// group, mode and every name stay; never over another user's file in a folder open to
// everyone, whose owner would read it. Before a byte of it is touched, a copy of the old
// content is put on the disk beside it (".NAME.velmora-backup"), else in the user's own
// cache folder; where no copy can be made, nothing is written. A write that fails part way,
// or a file dropped without a commit, gets the old content back from the copy; a save that
// is killed leaves the copy, which LeftCopyOf finds, and once the new content is all
// written the copy records it, so that the next start can tell a whole file from a mix. A
// file under the copy's name that is not the user's own copy is left alone, and the copy
// goes to the cache folder. Root writing another user's file gives the copy to that user.
class ReplacingFile {
public:
    // `inputs` are the files the run reads: none of them is written over. A file made anew
    // gets `newMode` where it is given (0600 for the program's own state), else the mode the
    // umask leaves.
    explicit ReplacingFile(const QString& path, const QStringList& inputs = {},
                           std::optional<uint> newMode = std::nullopt);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(QByteArrayView bytes);
    void Commit();

private:
    // Opens the temporary file, or the target itself with a copy of its old content.
    void Open(const QStringList& inputs, std::optional<uint> newMode);
    // Makes the temporary file beside the target, open to the user alone; the system's
    // refusal where it cannot.
    std::optional<platform::SystemError> MakeTemporary(const QByteArray& folder);
    // Fails with `reason`, marked for translation, and the system's words for `error`.
    [[noreturn]] void Fail(const char* reason, const platform::SystemError& error) const;
    // Fails a write in place for `error`, with the old content written back from the copy
    // where that can be done, and the copy named where it cannot.
    [[noreturn]] void FailInPlace(const platform::SystemError& error);
    // Writes over the target itself, open as `file`, giving up a temporary file made so far,
    // once the old content has a copy.
    void OpenInPlace(platform::Handle file);
    // Makes and syncs the copy of the old content; fails, leaving the file as it was.
    void KeepCopy();
    // Writes `record` after the old content in the copy.
    void WriteRecord(const CopyRecord& record);
    // Writes the copy back over the target; false where that failed.
    bool BringBack() noexcept;
    // Removes the copy once the target no longer needs it.
    void DropCopy() noexcept;

    QString Path;
    // The target's name, links followed, and what it was when it was opened.
    QByteArray TargetName;
    platform::Status Existing;
    // The temporary file's name; empty while it has none, as on file systems that can
    // make a file without a name.
    QByteArray Temporary;
    platform::Handle Fd = -1;
    bool InPlace = false;
    qint64 Written = 0;
    // The new content written in place, for the copy's record.
    QCryptographicHash Digest{QCryptographicHash::Sha256};
    // The copy of the old content of a target written in place, held while it is needed.
    QByteArray Copy;
    platform::Handle CopyFd = -1;
    qint64 CopySize = 0;
};

// The name of the user whose file `path` is, where it is another user's file in a folder open
// to everyone, which a save never writes over; empty otherwise.
QString ForeignOwnerOf(const QString& path);

// Replaces the file at `path` with `bytes`, as ReplacingFile does.
void WriteFileAtomically(const QString& path, QByteArrayView bytes, const QStringList& inputs = {},
                         std::optional<uint> newMode = std::nullopt);
