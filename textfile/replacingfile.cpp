// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of a replacing file that every system shares: a file dropped without a commit,
// and the failures, with the old content brought back or named.
#include "replacingfile.h"

#include "failure.h"

#include <QCoreApplication>

namespace {

QString Translated(const char* reason) {
    return QCoreApplication::translate("Failure", reason);
}

} // namespace

ReplacingFile::~ReplacingFile() {
    // Dropped without a commit: the temporary file goes, and the target stays as it was,
    // or, written in place, gets its old content back.
    if (InPlace && CopyFd >= 0) {
        if (BringBack())
            DropCopy();
        else
            Close(CopyFd);
    }
    if (Fd >= 0)
        Close(Fd);
    if (!Temporary.isEmpty())
        Remove(Temporary);
}

void ReplacingFile::Fail(const char* reason, int error) const {
    throw Failure(Translated(reason).arg(ReasonFor(error)), Path);
}

void ReplacingFile::FailInPlace(int error) {
    const QString reason = ReasonFor(error);
    const bool back = BringBack();
    InPlace = false;
    if (back) {
        DropCopy();
        throw Failure(
            Translated(QT_TRANSLATE_NOOP("Failure", "Cannot write: %1. The file is as it was."))
                .arg(reason),
            Path);
    }
    Close(CopyFd);
    CopyFd = -1;
    throw Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot write: %1. The file could not "
                                                          "be brought back: its old content is "
                                                          "kept in %2."))
                      .arg(reason, Shown(Copy)),
                  Path);
}

void WriteFileAtomically(const QString& path, QByteArrayView bytes) {
    ReplacingFile file(path);
    file.Write(bytes);
    file.Commit();
}
