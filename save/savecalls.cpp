// SPDX-License-Identifier: GPL-3.0-or-later
// The save's calls: platform.h's, with a test's faults inside them and its record of them.
// Without injected faults each is the system's call and nothing more.
#include "savecalls.h"

#include "filename.h"
#include "writefaults.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace savecalls {

namespace {

// The faults in force on this thread, and what they have seen so far.
struct Injected {
    // Not owned: this points at the WriteFaults given to InjectedWriteFaults, which must outlive
    // that object because each call reads it afresh.
    const WriteFaults* Faults = nullptr;
    // By identity: the files the saves made, those that took a copy (the copy of an old
    // content, a file given its old content back), and how much of its content each other
    // file took.
    QSet<QByteArray> Made, CopiedInto;
    // Counts the bytes taken by all writes so far, not the length of the file: writing the same 10
    // bytes twice counts as 20.
    QHash<QByteArray, qint64> Written;
};

// Null unless an InjectedWriteFaults lives on this thread, so every use tests it first; saves on
// other threads run without these faults.
thread_local Injected* Active = nullptr;

// Device and inode together, as "2049:131", since an inode number is unique only within one file
// system. Two handles on the same file give the same identity.
QByteArray IdentityOf(Handle file) {
    const Status status = platform::StatusOf(file);
    return QByteArray::number(status.Device) + ':' + QByteArray::number(status.Inode);
}

quint64 InodeOf(Handle file) {
    return platform::StatusOf(file).Inode;
}

// Called after the system's call, so that the test sees the file as that step left it.
void Watched(Handle file) {
    if (Active && Active->Faults->Watch && file != NoHandle)
        Active->Faults->Watch(file);
}

// Called ahead of the system's call, which lets a test change what lies under the name after the
// save has looked at it and before it acts on it.
void Between(const char* call, const QByteArray& name) {
    if (Active && Active->Faults->Between)
        Active->Faults->Between(call, name);
}

void Recorded(SavedCall call) {
    if (Active && Active->Faults->Record)
        Active->Faults->Record->push_back(std::move(call));
}

// Asked before a record is put together, so that the status lookup and the copy of the written
// bytes are spent only where a test records.
bool Recording() {
    return Active && Active->Faults->Record;
}

void MadeFile(const Opened& opened, const QByteArray& name) {
    // A failed creation left no file to identify, so this test must come before IdentityOf.
    if (!Active || opened.Error)
        return;
    Active->Made.insert(IdentityOf(opened.File));
    if (Recording())
        Recorded({SavedCall::Kind::Made, InodeOf(opened.File), 0, name, {}, 0, 0, {}});
    Watched(opened.File);
}

// Whether the file is one a save writes its content into, not a copy.
bool IsContent(const QByteArray& identity) {
    // Reads Active without testing it; callers make sure that faults are in force first.
    return !Active->CopiedInto.contains(identity);
}

} // namespace

Handle OpenItself(const QByteArray& name) {
    return platform::OpenItself(name);
}

QByteArray LinkText(Handle link) {
    return platform::LinkText(link);
}

Handle Reopen(Handle inspected, const QByteArray& name, bool write) {
    Between("Reopen", name);
    return platform::Reopen(inspected, name, write);
}

Handle OpenForWriting(const QByteArray& name, bool create) {
    // Looked up before the open, because afterwards the name may exist either way and a new file
    // could not be told from an old one.
    const bool existed = platform::NameTaken(PathOf(name));
    const Handle file = platform::OpenForWriting(name, create);
    if (!existed && Recording())
        Recorded({SavedCall::Kind::Made, InodeOf(file), 0, name, {}, 0, 0, {}});
    return file;
}

Opened OpenToLook(const QByteArray& name) {
    return platform::OpenToLook(name);
}

Opened CreateNew(const QByteArray& name, uint mode) {
    const Opened made = platform::CreateNew(name, mode);
    MadeFile(made, name);
    return made;
}

Opened CreateAnonymous(const QByteArray& folder, uint mode) {
    // Refuses before the system is asked, with the error kind for something unsupported, so no
    // file is made and nothing is recorded.
    if (Active && Active->Faults->NoAnonymousFiles)
        return {NoHandle, SystemError::Of(Kind::Unsupported)};
    const Opened made = platform::CreateAnonymous(folder, mode);
    // Recorded without a name, as the file has none yet; GiveName records the name later under the
    // same inode.
    MadeFile(made, {});
    return made;
}

std::optional<SystemError> GiveName(Handle file, const QByteArray& name) {
    const std::optional<SystemError> error = platform::GiveName(file, name);
    if (!error && Recording())
        Recorded({SavedCall::Kind::Named, InodeOf(file), 0, name, {}, 0, 0, {}});
    return error;
}

// The faults work by shrinking `size` before the system's call, so a caller sees an ordinary short
// write. They apply to content only: a file that CopyAt has written into is written unhindered.
qint64 WriteAt(Handle file, const char* data, qint64 size, qint64 offset) {
    QByteArray identity;
    if (Active) {
        const WriteFaults& faults = *Active->Faults;
        identity = IdentityOf(file);
        if (IsContent(identity)) {
            const qint64 written = Active->Written.value(identity);
            // Judged on the bytes that earlier calls wrote, so with KillAt 0 the process dies
            // before the first byte.
            if (faults.KillAt >= 0 && written >= faults.KillAt)
                platform::KillThisProcess();
            if (faults.ShortWrites > 0)
                size = std::min(size, faults.ShortWrites);
            // With FullAt 10 and 8 bytes written, a write of 5 is cut to 2; the next finds no room
            // left and is cut to 0.
            if (faults.FullAt >= 0)
                size = std::min(size, std::max<qint64>(faults.FullAt - written, 0));
            // Stops the write exactly at the limit: with KillAt 100 and 90 bytes written, a write
            // of 50 is cut to 10, and the next call finds 100 and kills the process.
            if (faults.KillAt >= 0)
                size = std::min(size, std::max<qint64>(faults.KillAt - written, 1));
            // Stands for a full disk: the system is not called, and nothing is counted, recorded
            // or shown to the watcher.
            if (size == 0)
                return 0;
        }
    }
    const qint64 written = platform::WriteAt(file, data, size, offset);
    if (Active) {
        // Adds what the system took, not what was asked for, so the limits above stay exact after
        // a short write.
        if (IsContent(identity))
            Active->Written[identity] += written;
        if (Recording())
            Recorded({SavedCall::Kind::Wrote,
                      InodeOf(file),
                      0,
                      {},
                      {},
                      offset,
                      written,
                      QByteArray(data, written)});
        Watched(file);
    }
    return written;
}

qint64 ReadAt(Handle file, char* data, qint64 size, qint64 offset) {
    return platform::ReadAt(file, data, size, offset);
}

qint64 CopyAt(Handle from, Handle to, qint64 size, qint64 offset) {
    if (Active) {
        const QByteArray identity = IdentityOf(to);
        // Marked before the faults below can throw, so that even after a failed copy the file
        // counts as a copy and is spared the content faults of WriteAt and Sync.
        Active->CopiedInto.insert(identity);
        // Tells the two directions apart: a destination that this save made is the copy of the old
        // content, and any other is the target getting its old content back.
        const bool intoMade = Active->Made.contains(identity);
        if (intoMade && Active->Faults->NoRoomForCopy)
            throw SystemError::Of(Kind::NoSpace);
        if (!intoMade && Active->Faults->FailingRestore)
            throw SystemError::Of(Kind::Other);
    }
    const qint64 copied = platform::CopyAt(from, to, size, offset);
    if (copied > 0 && Recording())
        Recorded({SavedCall::Kind::Copied, InodeOf(to), InodeOf(from), {}, {}, offset, copied, {}});
    return copied;
}

void Truncate(Handle file, qint64 size) {
    platform::Truncate(file, size);
    if (Recording())
        Recorded({SavedCall::Kind::Cut, InodeOf(file), 0, {}, {}, 0, size, {}});
}

void Sync(Handle file) {
    // Only a file that took content through WriteAt meets these faults, so syncing the copy of the
    // old content goes through. Both strike before the system's sync, while the content may not be
    // on the disk yet.
    if (Active && Active->Written.contains(IdentityOf(file)) && IsContent(IdentityOf(file))) {
        if (Active->Faults->KillAtSync)
            platform::KillThisProcess();
        if (Active->Faults->FailingSync)
            throw SystemError::Of(Kind::Other);
    }
    platform::Sync(file);
    if (Recording())
        Recorded({SavedCall::Kind::Synced, InodeOf(file), 0, {}, {}, 0, 0, {}});
}

void SyncFolderOf(const QByteArray& name) {
    if (Active && Active->Faults->FailingFolderSync)
        throw SystemError::Of(Kind::Other);
    platform::SyncFolderOf(name);
    if (Recording())
        Recorded({SavedCall::Kind::SyncedFolder, 0, 0, FolderOf(name), {}, 0, 0, {}});
}

std::optional<SystemError> GiveOwner(Handle file, const UserId& owner, uint group) {
    const std::optional<SystemError> error = platform::GiveOwner(file, owner, group);
    Watched(file);
    return error;
}

void GiveMode(Handle file, uint mode) {
    platform::GiveMode(file, mode);
    Watched(file);
}

bool RenameNoReplace(Handle& file, const QByteArray& from, const QByteArray& to) {
    Between("RenameNoReplace", to);
    // A false result changed no name, so it is returned without a record.
    const bool renamed = platform::RenameNoReplace(file, from, to);
    if (renamed && Recording())
        Recorded({SavedCall::Kind::Renamed, 0, 0, from, to, 0, 0, {}});
    return renamed;
}

void Replace(Handle& file, const QByteArray& from, const QByteArray& to) {
    Between("Replace", to);
    platform::Replace(file, from, to);
    if (Recording())
        Recorded({SavedCall::Kind::Renamed, 0, 0, from, to, 0, 0, {}});
}

void RemoveQuietly(const QByteArray& name) noexcept {
    // Whether the removal worked is judged by the name itself, there before and gone after, so a
    // name that was missing from the start is not recorded as removed.
    const bool there = platform::NameTaken(PathOf(name));
    platform::RemoveQuietly(name);
    if (there && !platform::NameTaken(PathOf(name)) && Recording())
        Recorded({SavedCall::Kind::Removed, 0, 0, name, {}, 0, 0, {}});
}

void RemoveOpened(Handle& file, const QByteArray& name) {
    // Taken while the handle is still open, since the call below gets the handle by reference and
    // may change it.
    const Status before = platform::StatusOf(file);
    // True once the name is gone or belongs to a different file, so a new file that took the name
    // meanwhile does not hide the removal.
    const auto removed = [&] {
        const Status now = platform::StatusOf(name);
        return !now.Exists || !now.SameFile(before);
    };
    const bool there = !removed();
    platform::RemoveOpened(file, name);
    if (there && removed() && Recording())
        Recorded({SavedCall::Kind::Removed, 0, 0, name, {}, 0, 0, {}});
}

void MakeFolder(const QByteArray& name) noexcept {
    platform::MakeFolder(name);
}

} // namespace savecalls

InjectedWriteFaults::InjectedWriteFaults(const WriteFaults& faults) {
    // Puts the faults in force for the constructing thread alone, with nothing made, copied or
    // written yet. The object has to be destroyed on that same thread, where its Active is.
    savecalls::Active = new savecalls::Injected{&faults, {}, {}, {}};
}

InjectedWriteFaults::~InjectedWriteFaults() {
    // Active is cleared before the state is deleted, so it is not left pointing at freed memory.
    delete std::exchange(savecalls::Active, nullptr);
}
