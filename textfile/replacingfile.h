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
// power cut leaves the old file or the new one.
// Where a new file cannot take the target's place unchanged (the target has other names,
// belongs to an owner or group the user cannot give a file, or lies in a folder the user
// cannot write while the file itself is writable), the content is written over the target
// from its start instead, cut to its length and put on the disk on Commit: not atomic, but
// owner, group, mode and every name stay. A target that is a link is replaced where the
// link leads; a dangling link makes the file it names; a loop of links fails.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(QByteArrayView bytes);
    void Commit();

private:
    // Fails with `reason`, marked for translation, and the system's reason for `error`.
    [[noreturn]] void Fail(const char* reason, int error) const;
    // Writes over the target itself, giving up a temporary file made so far.
    void OpenInPlace();

    QString Path;
    QByteArray Target;
    // The temporary file's name; empty while it has none, as on file systems that can
    // make a file without a name.
    QByteArray Temporary;
    int Fd = -1;
    bool InPlace = false;
    qint64 Written = 0;
};

// Replaces the file at `path` with `bytes`, as ReplacingFile does.
void WriteFileAtomically(const QString& path, QByteArrayView bytes);
