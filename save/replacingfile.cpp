// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file, the same on every system: its steps and its messages. Its rules for
// links, owners and names are saverules.cpp; the copies a killed save leaves, leftcopies.cpp;
// the system's calls, savecalls.h over platform.h.
#include "replacingfile.h"

#include "failure.h"
#include "filename.h"
#include "saverules.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

using namespace savecalls;
using namespace saverules;

namespace {

const char* const CannotOpen = QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: %1");
const char* const CannotWrite = QT_TRANSLATE_NOOP("Failure", "Cannot write: %1");

// What a new temporary file or copy is made with: its owner's alone, narrowed or widened
// to its final mode before a byte is written.
constexpr uint OwnerOnly = 0600;

QString Translated(const char* reason) {
    return QCoreApplication::translate("Failure", reason);
}

// Copies the content of `from` over `to` from its start, all of it or its first `size` bytes,
// and cuts `to` to it: how many bytes it copied.
qint64 CopyContent(Handle from, Handle to, qint64 size = -1) {
    qint64 offset = 0;
    for (;;) {
        const qint64 want = size < 0 ? qint64(1) << 26 : std::min(qint64(1) << 26, size - offset);
        if (want == 0)
            break;
        const qint64 got = CopyAt(from, to, want, offset);
        if (got == 0)
            break;
        offset += got;
    }
    Truncate(to, offset);
    return offset;
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path, const QStringList& inputs,
                             std::optional<uint> newMode)
    : Path(path) {
    try {
        Open(inputs, newMode);
    } catch (...) {
        // A failure before the first write leaves nothing behind.
        if (Fd != NoHandle)
            CloseQuietly(Fd);
        if (!Temporary.isEmpty())
            RemoveQuietly(Temporary);
        throw;
    }
}

ReplacingFile::~ReplacingFile() {
    // Dropped without a commit: the temporary file goes, and the target stays as it was,
    // or, written in place, gets its old content back.
    if (InPlace && CopyFd != NoHandle) {
        if (BringBack())
            DropCopy();
        else
            CloseQuietly(CopyFd);
    }
    if (Fd != NoHandle)
        CloseQuietly(Fd);
    if (!Temporary.isEmpty())
        RemoveQuietly(Temporary);
}

void ReplacingFile::Fail(const char* reason, const SystemError& error) const {
    throw Failure(Translated(reason).arg(error.Reason()), Path);
}

void ReplacingFile::FailInPlace(const SystemError& error) {
    const QString reason = error.Reason();
    const bool back = BringBack();
    InPlace = false;
    if (back) {
        DropCopy();
        throw Failure(
            Translated(QT_TRANSLATE_NOOP("Failure", "Cannot write: %1. The file is as it was."))
                .arg(reason),
            Path);
    }
    CloseQuietly(CopyFd);
    CopyFd = NoHandle;
    throw Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot write: %1. The file could not "
                                                          "be brought back: its old content is "
                                                          "kept in %2."))
                      .arg(reason, ShownPath(PathOf(Copy))),
                  Path);
}

void ReplacingFile::Open(const QStringList& inputs, std::optional<uint> newMode) {
    Target target = OpenTarget(Path, true);
    HeldOpen opened(target.File);
    TargetName = target.Name;
    Existing = target.Existing;
    if (Existing.Exists) {
        for (const QString& input : inputs)
            if (StatusOf(input).SameFile(Existing))
                throw Failure(
                    Translated(QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: this is %1, "
                                                            "which this run reads; nothing was "
                                                            "written"))
                        .arg(ShownPath(input)),
                    Path);
        // A new file in its place would leave its other names with the old text.
        if (Existing.Links > 1) {
            OpenInPlace(opened.Release());
            return;
        }
    }
    const QByteArray folder = FolderOf(TargetName);
    if (const std::optional<SystemError> error = MakeTemporary(folder)) {
        // A folder that takes no new file, while the file itself may be written: over it.
        if (Existing.Exists && error->What() == Kind::NotPermitted) {
            OpenInPlace(opened.Release());
            return;
        }
        Fail(CannotOpen, *error);
    }
    // Held while this save lives, so that no other save takes the file for a left one.
    TryLock(Fd, true);
    RemoveLeftTemporaries(folder);
    // The file stays its owner's, and is never more open than the file it replaces: owner
    // and group first, then the mode, so that no set-ID bit is ever carried to another
    // owner. Where they cannot be given back (a file of another user or group), the file is
    // written over instead.
    if (Existing.Exists && savecalls::GiveOwner(Fd, Existing.Owner, Existing.Group)) {
        OpenInPlace(opened.Release());
        return;
    }
    try {
        GiveMode(Fd, Existing.Exists ? Existing.Mode : newMode.value_or(NewFileMode()));
    } catch (const SystemError& error) {
        Fail(CannotOpen, error);
    }
}

std::optional<SystemError> ReplacingFile::MakeTemporary(const QByteArray& folder) {
    const Opened anonymous = CreateAnonymous(folder, OwnerOnly);
    if (!anonymous.Error) {
        Fd = anonymous.File;
        return std::nullopt;
    }
    if (anonymous.Error->What() != Kind::Unsupported)
        return anonymous.Error;
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = TemporaryName(folder);
        const Opened made = CreateNew(name, OwnerOnly);
        if (!made.Error) {
            Fd = made.File;
            Temporary = name;
            return std::nullopt;
        }
        if (made.Error->What() != Kind::NameTaken || attempt > 100)
            return made.Error;
    }
}

void ReplacingFile::OpenInPlace(Handle file) {
    HeldOpen target(file);
    if (Fd != NoHandle)
        CloseQuietly(std::exchange(Fd, NoHandle));
    if (!Temporary.isEmpty())
        RemoveQuietly(std::exchange(Temporary, {}));
    // Another user's file in a folder open to everyone is that user's to read: what is
    // written into it would be theirs.
    if (!IsCurrentUser(Existing.Owner) && InFolderOpenToAll(TargetName))
        throw Failure(
            Translated(QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: the file belongs to "
                                                    "another user (%1), in a folder open to "
                                                    "everyone; it is not written over, and nothing "
                                                    "was written"))
                .arg(UserName(Existing.Owner)),
            Path);
    // Read too, for the copy; not emptied: it is cut to its new length once the whole
    // content is in.
    Fd = target.Release();
    KeepCopy();
    InPlace = true;
}

void ReplacingFile::KeepCopy() {
    const auto refused = [&](const QByteArray& name) {
        return Failure(
            Translated(QT_TRANSLATE_NOOP("Failure",
                                         "A copy of the old content, kept by a save that did not "
                                         "end, is in %1: bring it back or remove it first. The "
                                         "file was left as it was."))
                .arg(ShownPath(PathOf(name))),
            Path);
    };
    std::optional<SystemError> firstError;
    for (const QByteArray& name : CopyNames(TargetName, true)) {
        // A copy of the user's own already there holds what an earlier save that did not end
        // kept: it is the user's to bring back, and is never written over. Anything else
        // under that name is not this system's: it is left alone, and the copy goes to the
        // next place.
        switch (Look(name, Existing.Owner)) {
        case Found::LeftCopy:
        case Found::HeldCopy:
            throw refused(name);
        case Found::Other:
            continue;
        case Found::Nothing:
            break;
        }
        // Written under a temporary name and named a copy only once it is whole, so that a
        // copy found under its name always holds the whole old content.
        const QByteArray folder = FolderOf(name);
        const QByteArray part = TemporaryName(folder);
        const Opened made = CreateNew(part, OwnerOnly);
        if (made.Error) {
            if (!firstError)
                firstError = made.Error;
            continue;
        }
        CopyFd = made.File;
        try {
            TryLock(CopyFd, true);
            RemoveLeftTemporaries(folder);
            // The copy of another user's file, written by root, is that user's to bring
            // back or remove; a user writing a file of another owner keeps it as the user's.
            if (!IsCurrentUser(Existing.Owner))
                savecalls::GiveOwner(CopyFd, Existing.Owner, Existing.Group);
            CopySize = CopyContent(Fd, CopyFd);
            // Its record says how much of it is the old content, and, until the new content
            // is all written, that the file holds no new content whole.
            WriteRecord(CopyRecord{CopySize, -1, QByteArray(32, '\0')});
            Sync(CopyFd);
            if (RenameNoReplace(CopyFd, part, name)) {
                Copy = name;
                SyncFolderOf(Copy);
                return;
            }
        } catch (const SystemError& error) {
            if (!firstError)
                firstError = error;
        }
        try {
            RemoveOpened(CopyFd, Copy.isEmpty() ? part : Copy);
        } catch (const SystemError&) {
            // Left to the next save's tidying.
        }
        Copy.clear();
        // Taken meanwhile: the user's own copy is refused as above, anything else passed by.
        const Found taken = Look(name, Existing.Owner);
        if (taken == Found::LeftCopy || taken == Found::HeldCopy)
            throw refused(name);
    }
    throw Failure(
        Translated(QT_TRANSLATE_NOOP("Failure", "Cannot keep a copy of the old content before "
                                                "writing over the file: %1. The file was left "
                                                "as it was."))
            .arg(firstError.value_or(SystemError::Of(Kind::NameTaken)).Reason()),
        Path);
}

void ReplacingFile::WriteRecord(const CopyRecord& record) {
    const QByteArray bytes = record.Bytes();
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 put =
            WriteAt(CopyFd, bytes.constData() + done, bytes.size() - done, CopySize + done);
        if (put == 0)
            throw SystemError::Of(Kind::NoSpace);
        done += put;
    }
}

bool ReplacingFile::BringBack() noexcept {
    try {
        if (Fd == NoHandle) {
            // Let go of after a failed close: only the file that was written is opened again.
            Target target = OpenTarget(Path, true);
            HeldOpen opened(target.File);
            if (!target.Existing.SameFile(Existing))
                return false;
            Fd = opened.Release();
        }
        if (CopyContent(CopyFd, Fd, CopySize) != CopySize)
            return false;
        Sync(Fd);
        return true;
    } catch (...) {
        return false;
    }
}

void ReplacingFile::DropCopy() noexcept {
    // Removed while still held, so that no one takes it for a left copy meanwhile.
    try {
        RemoveOpened(CopyFd, Copy);
        SyncFolderOf(Copy);
    } catch (const SystemError&) {
        // The old content is in place again; a copy that will not go is only tidying.
    }
    Copy.clear();
}

void ReplacingFile::Write(QByteArrayView bytes) {
    if (InPlace)
        Digest.addData(bytes);
    while (!bytes.isEmpty()) {
        qint64 written = 0;
        try {
            written = WriteAt(Fd, bytes.data(), bytes.size(), Written);
            if (written == 0)
                throw SystemError::Of(Kind::NoSpace);
        } catch (const SystemError& error) {
            if (InPlace)
                FailInPlace(error);
            Fail(CannotWrite, error);
        }
        Written += written;
        bytes = bytes.sliced(written);
    }
}

void ReplacingFile::Commit() {
    if (InPlace) {
        try {
            // The copy says what the file will hold, so that a save killed from here on
            // leaves a file that the next start can tell for whole. Written over the record
            // it had, of the same size: a record torn by a power cut tells the old content's
            // size still, and holds no new content's digest.
            WriteRecord(CopyRecord{CopySize, Written, Digest.result()});
            Sync(CopyFd);
            Truncate(Fd, Written);
            Sync(Fd);
            Close(std::exchange(Fd, NoHandle));
        } catch (const SystemError& error) {
            FailInPlace(error);
        }
        InPlace = false;
        DropCopy();
        return;
    }
    try {
        Sync(Fd);
        // A file without a name gets one beside its target first, then takes the target's.
        for (int attempt = 0; Temporary.isEmpty(); ++attempt) {
            const QByteArray name = TemporaryName(FolderOf(TargetName));
            const std::optional<SystemError> error = GiveName(Fd, name);
            if (!error)
                Temporary = name;
            else if (error->What() != Kind::NameTaken || attempt > 100)
                throw *error;
        }
        // Renamed while still open and locked, so that no other save takes it for a left one.
        Replace(Fd, Temporary, TargetName);
        Temporary.clear();
        if (Fd != NoHandle)
            Close(std::exchange(Fd, NoHandle));
    } catch (const SystemError& error) {
        Fail(CannotWrite, error);
    }
    // The new name is on the disk only once its folder is.
    try {
        SyncFolderOf(TargetName);
    } catch (const SystemError& error) {
        throw Failure(
            Translated(QT_TRANSLATE_NOOP("Failure", "The file holds its new content, but its "
                                                    "folder could not be put on the disk: %1; a "
                                                    "power cut could still bring back the old "
                                                    "content"))
                .arg(error.Reason()),
            Path);
    }
}

QString ForeignOwnerOf(const QString& path) {
    try {
        const Target target = OpenTarget(path, false);
        if (target.Existing.Exists && !IsCurrentUser(target.Existing.Owner) &&
            InFolderOpenToAll(target.Name))
            return UserName(target.Existing.Owner);
    } catch (const Failure&) {
        // Refused when it is written, with its reason.
    }
    return {};
}

void WriteFileAtomically(const QString& path, QByteArrayView bytes, const QStringList& inputs,
                         std::optional<uint> newMode) {
    ReplacingFile file(path, inputs, newMode);
    file.Write(bytes);
    file.Commit();
}
