// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file, the same on every system: its steps, its rules for files that other
// users and programs leave beside it, its names and its messages. The system's calls are
// platform/filecalls_*.cpp, behind platform/filecalls.h.
#include "replacingfile.h"

#include "failure.h"
#include "filename.h"
#include "platform/filecalls.h"
#include "writefaults.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace filecalls;
using Kind = SystemError::Kind;

namespace {

const char* const CannotOpen = QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: %1");
const char* const CannotWrite = QT_TRANSLATE_NOOP("Failure", "Cannot write: %1");

// What every temporary file of a save is named with, so that a later save knows one that a
// killed save left for its own.
constexpr QByteArrayView TemporaryPrefix = ".velmora-tmp-";
// What the copy of a file written in place is named with.
constexpr QByteArrayView CopySuffix = ".velmora-backup";
// A temporary file left this long without a save that holds it is a killed save's, not one
// just made.
constexpr qint64 LeftForSeconds = 60;
// As many links as the system itself follows before it gives up.
constexpr int MostLinks = 40;
// The longest name a folder takes, in bytes.
constexpr qsizetype MostNameBytes = 255;
// Set-ID and sticky bits, and the others' write bit, as POSIX numbers them.
constexpr uint StickyBit = 01000;
constexpr uint OthersWrite = 0002;
// What a new temporary file or copy is made with: its owner's alone, narrowed or widened
// to its final mode before a byte is written.
constexpr uint OwnerOnly = 0600;

QString Translated(const char* reason) {
    return QCoreApplication::translate("Failure", reason);
}

// Follows links to the file they lead to, so that a link stays a link; a dangling one to the
// name it gives, where the file is then made, as cp does. A link is followed only where the
// system's own guard would follow it: in a folder that others may write and whose files only
// their owners may remove (/tmp), only a link of the user's or of the folder's owner, so that
// another user cannot lead a save into the user's own files. A loop fails, naming it.
QByteArray LinkedTarget(const QString& shown, QByteArray name) {
    for (int links = 0;; ++links) {
        const std::optional<Link> link = LinkAt(name);
        if (!link)
            return name;
        if (links == MostLinks)
            throw Failure(Translated(CannotOpen).arg(SystemError::Of(Kind::LinkLoop).Reason()),
                          shown);
        const bool guarded = (link->Folder.Mode & StickyBit) && (link->Folder.Mode & OthersWrite);
        if (guarded && link->Owner != CurrentUser() && link->Owner != link->Folder.Owner)
            throw Failure(
                Translated(QT_TRANSLATE_NOOP("Failure",
                                             "Cannot open for writing: %1 is a link of another "
                                             "user (%2) in a folder open to everyone; it is "
                                             "not followed, and nothing was written"))
                    .arg(ShownPath(PathOf(name)), UserName(link->Owner)),
                shown);
        name = link->LeadsTo.startsWith('/') ? link->LeadsTo : FolderOf(name) + '/' + link->LeadsTo;
    }
}

// A name for a file written beside its target, short whatever the target's length, so that
// every name the folder takes can be replaced.
QByteArray TemporaryName(const QByteArray& folder) {
    return folder + '/' + TemporaryPrefix.toByteArray() +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

bool IsTemporaryName(QByteArrayView name) {
    if (!name.startsWith(TemporaryPrefix))
        return false;
    const QByteArrayView rest = name.sliced(TemporaryPrefix.size());
    return !rest.isEmpty() && rest.size() <= 13 &&
           std::all_of(rest.begin(), rest.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

// Whether a file found under one of this system's names, as its opened descriptor shows it,
// is the user's own: a regular file of one name, made by the user or, for root, by the owner
// of the file it belongs to. Anything else may be another user's, planted there.
bool IsOwn(const Status& found, uint fileOwner) {
    return found.Regular && found.Links == 1 &&
           (found.Owner == CurrentUser() || (Privileged() && found.Owner == fileOwner));
}

// The file a left temporary or copy was opened as, let go when this goes.
struct Opened {
    Handle File = NoHandle;
    explicit Opened(Handle file) : File(file) {}
    ~Opened() {
        if (File != NoHandle)
            CloseQuietly(File);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};

// Removes the temporary files in `folder` that the user's saves left when they were killed:
// each one of the user's own that no running save holds locked and that has not just been
// made. Another user's file stays whatever its name. This is tidying, never a reason to
// refuse a save.
void RemoveLeftTemporaries(const QByteArray& folder) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QByteArray& name : NamesIn(folder, TemporaryPrefix.toByteArray())) {
        if (!IsTemporaryName(name))
            continue;
        const QByteArray path = folder + '/' + name;
        try {
            Opened left(OpenToLook(path));
            const Status status = StatusOf(left.File);
            if (IsOwn(status, CurrentUser()) && now - status.ModifiedSeconds >= LeftForSeconds &&
                TryLock(left.File, true))
                RemoveOpened(left.File, path);
        } catch (const SystemError&) {
            // Gone meanwhile, or not the user's to open.
        }
    }
}

// Where the copy of the old content of `target` goes: beside it, where its name fits, then
// in the user's cache folder under a name made from the whole path.
std::vector<QByteArray> CopyNames(const QByteArray& target) {
    std::vector<QByteArray> names;
    const QByteArray base = LastPartOf(target);
    if (base.size() + 1 + CopySuffix.size() <= MostNameBytes)
        names.push_back(FolderOf(target) + "/." + base + CopySuffix.toByteArray());
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        names.push_back(NameOf(cache) + "/velmora/" +
                        QCryptographicHash::hash(target, QCryptographicHash::Sha1).toHex() + '-' +
                        base.left(150) + CopySuffix.toByteArray());
    return names;
}

// What lies under a copy's name: nothing, a copy of the user's own that a killed save left,
// one that a running save holds, or a file that is not the user's copy.
enum class Found { Nothing, LeftCopy, HeldCopy, Other };

Found Look(const QByteArray& name, uint fileOwner) {
    std::optional<Opened> opened;
    try {
        opened.emplace(OpenToLook(name));
    } catch (const SystemError& error) {
        if (error.What() == Kind::NotFound)
            return Found::Nothing;
        // Held without sharing by a running save, on a system that says so.
        return error.What() == Kind::Busy ? Found::HeldCopy : Found::Other;
    }
    try {
        if (!IsOwn(StatusOf(opened->File), fileOwner))
            return Found::Other;
    } catch (const SystemError&) {
        return Found::Other;
    }
    return TryLock(opened->File, false) ? Found::LeftCopy : Found::HeldCopy;
}

// The owner of the file at `target`; the user where there is none yet.
uint OwnerOf(const QByteArray& target) {
    const Status status = StatusOf(target);
    return status.Exists ? status.Owner : CurrentUser();
}

// Opens a copy found by LeftCopyOf, and makes sure on the opened file that it is the user's.
Handle OpenLeftCopy(const QString& path, const QByteArray& target, const QString& copy) {
    const auto refused = [&](const SystemError& error) {
        return Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot bring back the old content "
                                                               "from %1: %2"))
                           .arg(ShownPath(copy), error.Reason()),
                       path);
    };
    Handle file = NoHandle;
    try {
        file = OpenToLook(NameOf(copy));
    } catch (const SystemError& error) {
        throw refused(error);
    }
    Opened opened(file);
    try {
        if (!IsOwn(StatusOf(file), OwnerOf(target)))
            throw SystemError::Of(Kind::NotPermitted);
    } catch (const SystemError& error) {
        throw refused(error);
    }
    opened.File = NoHandle;
    return file;
}

// Copies the whole content of `from` over `to` from its start, and cuts `to` to it. `room`,
// when not negative, is how many bytes `to` takes before it counts as full.
void CopyContent(Handle from, Handle to, qint64 room = -1) {
    qint64 offset = 0;
    for (;;) {
        qint64 want = qint64(1) << 26;
        if (room >= 0) {
            // Full once `room` bytes are taken, where the content goes on after them.
            if (offset >= room) {
                char next = 0;
                if (ReadAt(from, &next, 1, offset) == 0)
                    break;
                throw SystemError::Of(Kind::NoSpace);
            }
            want = std::min(want, room - offset);
        }
        const qint64 got = CopyAt(from, to, want, offset);
        if (got == 0)
            break;
        offset += got;
    }
    Truncate(to, offset);
}

// Writes the copy `from` back over `to` from its start and puts it on the disk.
void WriteBack(Handle from, Handle to) {
    CopyContent(from, to);
    Sync(to);
}

// What one write may take of `size` bytes when `written` are already out, as the faults
// say; 0 when the disk counts as full, or -1 when nothing is injected.
qint64 AllowedWrite(qint64 written, qint64 size) {
    const WriteFaults* faults = ActiveWriteFaults();
    if (!faults)
        return -1;
    if (faults->KillAt >= 0 && written >= faults->KillAt)
        KillThisProcess();
    if (faults->ShortWrites > 0)
        size = std::min(size, faults->ShortWrites);
    if (faults->FullAt >= 0)
        size = std::min(size, std::max<qint64>(faults->FullAt - written, 0));
    if (faults->KillAt >= 0)
        size = std::min(size, std::max<qint64>(faults->KillAt - written, 1));
    return size;
}

bool Injected(bool WriteFaults::*fault) {
    const WriteFaults* faults = ActiveWriteFaults();
    return faults && faults->*fault;
}

// Shows the file being written to a test that watches it.
void Watched(Handle file) {
    const WriteFaults* faults = ActiveWriteFaults();
    if (faults && faults->Watch && file != NoHandle)
        faults->Watch(file);
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path)
    : Path(path), Target(LinkedTarget(path, NameOf(path))) {
    try {
        Open();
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

void ReplacingFile::Open() {
    const Status existing = StatusOf(Target);
    if (existing.Exists && existing.Folder)
        Fail(CannotOpen, SystemError::Of(Kind::IsFolder));
    if (existing.Exists) {
        // A file closed to writing stays closed: it is not replaced behind its owner's back.
        try {
            CheckWritable(Target);
        } catch (const SystemError& error) {
            Fail(CannotOpen, error);
        }
        // A new file in its place would leave its other names with the old text.
        if (existing.Links > 1) {
            OpenInPlace(existing);
            return;
        }
    }
    const QByteArray folder = FolderOf(Target);
    try {
        MakeTemporary(folder);
    } catch (const SystemError& error) {
        // A folder that takes no new file, while the file itself may be written: over it.
        if (existing.Exists && error.What() == Kind::NotPermitted) {
            OpenInPlace(existing);
            return;
        }
        Fail(CannotOpen, error);
    }
    Watched(Fd);
    // Held while this save lives, so that no other save takes the file for a left one.
    TryLock(Fd, true);
    RemoveLeftTemporaries(folder);
    // The file stays its owner's, and is never more open than the file it replaces: owner
    // and group first, then the mode, so that no set-ID bit is ever carried to another
    // owner. Where they cannot be given back (a file of another user or group), the file is
    // written over instead.
    if (existing.Exists) {
        try {
            GiveOwner(Fd, existing.Owner, existing.Group);
        } catch (const SystemError&) {
            OpenInPlace(existing);
            return;
        }
        Watched(Fd);
    }
    try {
        GiveMode(Fd, existing.Exists ? existing.Mode : NewFileMode());
    } catch (const SystemError& error) {
        Fail(CannotOpen, error);
    }
    Watched(Fd);
}

void ReplacingFile::MakeTemporary(const QByteArray& folder) {
    if (!Injected(&WriteFaults::NoAnonymousFiles)) {
        try {
            Fd = CreateAnonymous(folder, OwnerOnly);
            return;
        } catch (const SystemError& error) {
            if (error.What() != Kind::Unsupported)
                throw;
        }
    }
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = TemporaryName(folder);
        try {
            Fd = CreateNew(name, OwnerOnly);
            Temporary = name;
            return;
        } catch (const SystemError& error) {
            if (error.What() != Kind::NameTaken || attempt > 100)
                throw;
        }
    }
}

void ReplacingFile::OpenInPlace(const Status& existing) {
    if (Fd != NoHandle)
        CloseQuietly(std::exchange(Fd, NoHandle));
    if (!Temporary.isEmpty())
        RemoveQuietly(std::exchange(Temporary, {}));
    // Read too, for the copy; not emptied: it is cut to its new length once the whole
    // content is in.
    try {
        Fd = OpenForWriting(Target);
    } catch (const SystemError& error) {
        Fail(CannotOpen, error);
    }
    KeepCopy(existing);
    InPlace = true;
}

void ReplacingFile::KeepCopy(const Status& existing) {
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
    for (const QByteArray& name : CopyNames(Target)) {
        // A copy of the user's own already there holds what an earlier save that did not end
        // kept: it is the user's to bring back, and is never written over. Anything else
        // under that name is not this system's: it is left alone, and the copy goes to the
        // next place.
        switch (Look(name, existing.Owner)) {
        case Found::LeftCopy:
        case Found::HeldCopy:
            throw refused(name);
        case Found::Other:
            continue;
        case Found::Nothing:
            break;
        }
        // The cache folder is made where it is not there yet; beside the file it is.
        const QByteArray folder = FolderOf(name);
        MakeFolder(FolderOf(folder));
        MakeFolder(folder);
        // Written under a temporary name and named a copy only once it is whole, so that a
        // copy found under its name always holds the whole old content.
        const QByteArray part = TemporaryName(folder);
        try {
            CopyFd = CreateNew(part, OwnerOnly);
        } catch (const SystemError& error) {
            if (!firstError)
                firstError = error;
            continue;
        }
        try {
            TryLock(CopyFd, true);
            RemoveLeftTemporaries(folder);
            // The copy of another user's file, written by root, is that user's to bring
            // back or remove.
            if (existing.Owner != CurrentUser()) {
                try {
                    GiveOwner(CopyFd, existing.Owner, existing.Group);
                } catch (const SystemError&) {
                    // A user writing a file of another owner keeps the copy as the user's.
                }
            }
            CopyContent(Fd, CopyFd, Injected(&WriteFaults::NoRoomForCopy) ? 0 : -1);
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
            RemoveOpened(CopyFd, part);
        } catch (const SystemError&) {
            // Left to the next save's tidying.
        }
        // Taken meanwhile: the user's own copy is refused as above, anything else passed by.
        const Found taken = Look(name, existing.Owner);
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

bool ReplacingFile::BringBack() noexcept {
    if (Injected(&WriteFaults::FailingRestore))
        return false;
    try {
        if (Fd == NoHandle)
            Fd = OpenForWriting(Target);
        WriteBack(CopyFd, Fd);
        return true;
    } catch (...) {
        return false;
    }
}

void ReplacingFile::DropCopy() noexcept {
    // Removed while still held, so that no one takes it for a left copy meanwhile.
    try {
        RemoveOpened(CopyFd, Copy);
    } catch (const SystemError&) {
        // The old content is in place again; a copy that will not go is only tidying.
    }
    Copy.clear();
}

void ReplacingFile::Write(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 allowed = AllowedWrite(Written, bytes.size());
        qint64 written = 0;
        try {
            if (allowed != 0)
                written = WriteAt(Fd, bytes.data(), allowed > 0 ? allowed : bytes.size(), Written);
            if (written == 0)
                throw SystemError::Of(Kind::NoSpace);
        } catch (const SystemError& error) {
            if (InPlace)
                FailInPlace(error);
            Fail(CannotWrite, error);
        }
        Written += written;
        bytes = bytes.sliced(written);
        Watched(Fd);
    }
}

void ReplacingFile::Commit() {
    try {
        if (InPlace)
            Truncate(Fd, Written);
        if (Injected(&WriteFaults::KillAtSync))
            KillThisProcess();
        if (Injected(&WriteFaults::FailingSync))
            throw SystemError::Of(Kind::Other);
        Sync(Fd);
    } catch (const SystemError& error) {
        if (InPlace)
            FailInPlace(error);
        Fail(CannotWrite, error);
    }
    if (InPlace) {
        try {
            Close(std::exchange(Fd, NoHandle));
        } catch (const SystemError& error) {
            FailInPlace(error);
        }
        InPlace = false;
        DropCopy();
        return;
    }
    try {
        // A file without a name gets one beside its target first, then takes the target's.
        for (int attempt = 0; Temporary.isEmpty(); ++attempt) {
            const QByteArray name = TemporaryName(FolderOf(Target));
            try {
                GiveName(Fd, name);
                Temporary = name;
            } catch (const SystemError& error) {
                if (error.What() != Kind::NameTaken || attempt > 100)
                    throw;
            }
        }
        // Renamed while still open and locked, so that no other save takes it for a left one.
        Replace(Fd, Temporary, Target);
        Temporary.clear();
        if (Fd != NoHandle)
            Close(std::exchange(Fd, NoHandle));
    } catch (const SystemError& error) {
        Fail(CannotWrite, error);
    }
}

void WriteFileAtomically(const QString& path, QByteArrayView bytes) {
    ReplacingFile file(path);
    file.Write(bytes);
    file.Commit();
}

QString LeftCopyOf(const QString& path) {
    QByteArray target;
    try {
        target = LinkedTarget(path, NameOf(path));
    } catch (const Failure&) {
        // A link that is not followed leads to no file of the user's, nor to a copy of it.
        return {};
    }
    const uint owner = OwnerOf(target);
    for (const QByteArray& name : CopyNames(target))
        if (Look(name, owner) == Found::LeftCopy)
            return PathOf(name);
    return {};
}

void RestoreLeftCopy(const QString& path, const QString& copy) {
    const QByteArray target = LinkedTarget(path, NameOf(path));
    Handle from = OpenLeftCopy(path, target, copy);
    Handle to = NoHandle;
    try {
        to = OpenForWriting(target, true);
        WriteBack(from, to);
        Close(std::exchange(to, NoHandle));
    } catch (const SystemError& error) {
        if (to != NoHandle)
            CloseQuietly(to);
        CloseQuietly(from);
        throw Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot bring back the old content "
                                                              "from %1: %2"))
                          .arg(ShownPath(copy), error.Reason()),
                      path);
    }
    try {
        RemoveOpened(from, NameOf(copy));
    } catch (const SystemError& error) {
        throw Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot remove the copy: %1"))
                          .arg(error.Reason()),
                      copy);
    }
    SyncFolderOf(NameOf(copy));
}

void DropLeftCopy(const QString& path, const QString& copy) {
    const QByteArray target = LinkedTarget(path, NameOf(path));
    Handle file = NoHandle;
    try {
        file = OpenToLook(NameOf(copy));
        if (!IsOwn(StatusOf(file), OwnerOf(target)))
            throw SystemError::Of(Kind::NotPermitted);
        RemoveOpened(file, NameOf(copy));
    } catch (const SystemError& error) {
        if (file != NoHandle)
            CloseQuietly(file);
        throw Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot remove the copy: %1"))
                          .arg(error.Reason()),
                      copy);
    }
    SyncFolderOf(NameOf(copy));
}

QByteArray BringBackLeftCopy(const QString& path, const char* program) {
    const QString copy = LeftCopyOf(path);
    if (copy.isEmpty())
        return {};
    RestoreLeftCopy(path, copy);
    // Told as a failure's line is, though nothing failed.
    return Failure(Translated(QT_TRANSLATE_NOOP("Failure", "A run that did not end left the old "
                                                           "content in %1: it was brought back "
                                                           "before this run"))
                       .arg(ShownPath(copy)),
                   path)
        .line(program);
}

void RemoveLeftPartialCopies() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        RemoveLeftTemporaries(NameOf(cache) + "/velmora");
}
