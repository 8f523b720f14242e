// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A file that replaces its target, which stays its owner's. Where it can, atomically:
// written in full to a temporary file in the same folder, given the target's owner, group and
// mode, and renamed over the target on Commit. Until then the earlier file stays as it was;
// dropped without a commit, it leaves no trace. Writes go straight to the file and go on
// after a short write, so that a full disk fails the write with its reason instead of
// leaving a cut-off file; Commit puts the data on the disk before the rename, so that a
// power cut leaves the old file or the new one. The temporary file is made open to the user
// alone and given the target's mode before a byte is written, so that it is never more open
// than the file it replaces. It is named ".velmora-tmp-" and a few letters, and locked
// while it is written, so that one left by a save of the user's that was killed is known for
// what it is and removed by the next save in its folder; another user's file stays.
// Where a new file cannot take the target's place unchanged (the target has other names,
// belongs to an owner or group the user cannot give a file, or lies in a folder the user
// cannot write while the file itself is writable), the content is written over the target
// from its start instead, cut to its length and put on the disk on Commit, so that owner,
// group, mode and every name stay. Before a byte of it is touched, a copy of the old
// content is put on the disk beside it (".NAME.velmora-backup"), else in the user's cache
// folder; where no copy can be made, nothing is written. A write that fails part way, or a
// file dropped without a commit, gets the old content back from the copy; a save that is
// killed leaves the copy, which LeftCopyOf finds. A file under the copy's name that is not
// the user's own copy is left alone, and the copy goes to the cache folder. Root writing
// another user's file gives the copy to that user. A target that is a link is replaced where
// the link leads, and a dangling link makes the file it names, except in a folder open to
// everyone whose files only their owners may remove (/tmp), where only a link of the
// user's or of the folder's owner is followed, as the kernel's own guard would; a loop of
// links fails.
namespace filecalls {
class SystemError;
struct Status;
} // namespace filecalls

class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(QByteArrayView bytes);
    void Commit();

private:
    // Opens the temporary file, or the target itself with a copy of its old content.
    void Open();
    // Makes the temporary file beside the target, open to the user alone.
    void MakeTemporary(const QByteArray& folder);
    // Fails with `reason`, marked for translation, and the system's words for `error`.
    [[noreturn]] void Fail(const char* reason, const filecalls::SystemError& error) const;
    // Fails a write in place for `error`, with the old content written back from the copy
    // where that can be done, and the copy named where it cannot.
    [[noreturn]] void FailInPlace(const filecalls::SystemError& error);
    // Writes over the target itself, giving up a temporary file made so far, once the old
    // content has a copy.
    void OpenInPlace(const filecalls::Status& existing);
    // Makes and syncs the copy of the old content; fails, leaving the file as it was.
    void KeepCopy(const filecalls::Status& existing);
    // Writes the copy back over the target; false where that failed.
    bool BringBack() noexcept;
    // Removes the copy once the target no longer needs it.
    void DropCopy() noexcept;

    QString Path;
    QByteArray Target;
    // The temporary file's name; empty while it has none, as on file systems that can
    // make a file without a name.
    QByteArray Temporary;
    qintptr Fd = -1;
    bool InPlace = false;
    qint64 Written = 0;
    // The copy of the old content of a target written in place, held while it is needed.
    QByteArray Copy;
    qintptr CopyFd = -1;
};

// Replaces the file at `path` with `bytes`, as ReplacingFile does.
void WriteFileAtomically(const QString& path, QByteArrayView bytes);

// The copy of the old content that a write in place over `path` left when it was killed
// part way, beside the file or in the user's cache folder; empty where there is none, where
// a running save still holds it, or where what has its name is not the user's own (owned
// by the user, or for root by root or the file's owner; a regular file of one name, looked
// at on the opened file, never followed through a link).
QString LeftCopyOf(const QString& path);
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
// Removes the partial copies in the user's cache folder that saves killed part way left.
void RemoveLeftPartialCopies();
