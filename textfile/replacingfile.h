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
// power cut leaves the old file or the new one. A temporary file is named ".velmora-tmp-"
// and a few letters, and locked while it is written, so that one left by a save that was
// killed is known for what it is and removed by the next save in its folder.
// Where a new file cannot take the target's place unchanged (the target has other names,
// belongs to an owner or group the user cannot give a file, or lies in a folder the user
// cannot write while the file itself is writable), the content is written over the target
// from its start instead, cut to its length and put on the disk on Commit, so that owner,
// group, mode and every name stay. Before a byte of it is touched, a copy of the old
// content is put on the disk beside it (".NAME.velmora-backup"), else in the user's cache
// folder; where no copy can be made, nothing is written. A write that fails part way, or a
// file dropped without a commit, gets the old content back from the copy; a save that is
// killed leaves the copy, which LeftCopyOf finds. A target that is a link is replaced where
// the link leads; a dangling link makes the file it names; a loop of links fails.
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
    // Fails with `reason`, marked for translation, and the system's reason for `error`.
    [[noreturn]] void Fail(const char* reason, int error) const;
    // Fails a write in place for `error`, with the old content written back from the copy
    // where that can be done, and the copy named where it cannot.
    [[noreturn]] void FailInPlace(int error);
    // Writes over the target itself, giving up a temporary file made so far, once the old
    // content has a copy.
    void OpenInPlace();
    // Makes and syncs the copy of the old content; fails, leaving the file as it was.
    void KeepCopy();
    // Writes the copy back over the target and removes it; false where that failed.
    bool BringBack() noexcept;
    // Removes the copy once the target no longer needs it.
    void DropCopy() noexcept;
    // What the steps that every system shares ask of the system: a descriptor let go, a
    // held name removed, the system's words for an error, a held name as shown.
    static void Close(int fd) noexcept;
    static void Remove(const QByteArray& name) noexcept;
    static QString ReasonFor(int error);
    static QString Shown(const QByteArray& name);

    QString Path;
    QByteArray Target;
    // The temporary file's name; empty while it has none, as on file systems that can
    // make a file without a name.
    QByteArray Temporary;
    int Fd = -1;
    bool InPlace = false;
    qint64 Written = 0;
    // The copy of the old content of a target written in place, locked while it is needed.
    QByteArray Copy;
    int CopyFd = -1;
};

// Replaces the file at `path` with `bytes`, as ReplacingFile does.
void WriteFileAtomically(const QString& path, QByteArrayView bytes);

// The copy of the old content that a write in place over `path` left when it was killed
// part way, beside the file or in the user's cache folder; empty where there is none, or
// where a running save still holds it.
QString LeftCopyOf(const QString& path);
// Writes the copy `copy` back over the file at `path`, puts it on the disk and removes the
// copy; a failure leaves the copy.
void RestoreLeftCopy(const QString& path, const QString& copy);
// Removes the copy `copy`, leaving the file as it is.
void DropLeftCopy(const QString& copy);
