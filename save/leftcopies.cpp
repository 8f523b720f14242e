// SPDX-License-Identifier: GPL-3.0-or-later
// The copies and temporary files that killed saves left: found, judged on the opened file,
// brought back or removed.
#include "leftcopies.h"

#include "failure.h"
#include "filename.h"
#include "saverules.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>

#include <optional>

using namespace savecalls;
using namespace saverules;

namespace {

// A temporary file left this long without a save that holds it is a killed save's, not one
// just made.
constexpr qint64 LeftForSeconds = 60;
// Sixteen bytes with its closing space. CopyRecord::From reads the fields at fixed offsets behind
// it, so a mark of another length would break those offsets and the record's size: 16 + 16 + 16 +
// 64 = 112.
constexpr QByteArrayView RecordMark = "VELMORA-BACKUP1 ";

// The context has to be the one given to QT_TRANSLATE_NOOP, or the lookup finds no translation.
QString Translated(const char* reason) {
    return QCoreApplication::translate("Failure", reason);
}

// The owner whose copies count: the file's, or the user's where there is no file.
UserId OwnerOf(const Target& target) {
    // KeepCopy looks for copies under the file's owner too, so both sides agree on whose copy
    // counts when root writes another user's file.
    return target.Existing.Exists ? target.Existing.Owner : CurrentUser();
}

Failure CannotBringBack(const QString& path, const QString& copy, const SystemError& error) {
    // One arg call fills both places, so a copy whose path contains "%2" cannot have the reason
    // put into its name.
    return Failure(
        Translated(QT_TRANSLATE_NOOP("Failure", "Cannot bring back the old content from %1: %2"))
            .arg(ShownPath(copy), error.Reason()),
        path);
}

// Opens a copy found by LeftCopyOf, and makes sure on the opened file that it is the user's:
// a copy swapped meanwhile for anything else is neither read nor removed.
Handle OpenLeftCopy(const QString& path, const UserId& owner, const QString& copy) {
    const Opened opened = OpenToLook(NameOf(copy));
    if (opened.Error)
        throw CannotBringBack(path, copy, *opened.Error);
    HeldOpen held(opened.File);
    try {
        // Judged through the handle, not the name, so what was checked is what the caller goes on
        // to read or remove.
        if (!IsOwn(StatusOf(held.File), owner))
            throw SystemError::Of(Kind::NotPermitted);
    } catch (const SystemError& error) {
        throw CannotBringBack(path, copy, error);
    }
    return held.Release();
}

qint64 SizeOf(Handle file) {
    return StatusOf(file).Size;
}

CopyRecord RecordOf(Handle copy) {
    const qint64 size = SizeOf(copy);
    // Too short to end in a record: From gets no bytes and answers with OldSize -1.
    if (size < CopyRecord::Size)
        return CopyRecord::From({}, size);
    QByteArray last(CopyRecord::Size, Qt::Uninitialized);
    const qint64 got = ReadAt(copy, last.data(), CopyRecord::Size, size - CopyRecord::Size);
    // After a short read the length no longer matches CopyRecord::Size, so From takes it as no
    // record instead of parsing uninitialized bytes.
    last.truncate(qsizetype(got));
    return CopyRecord::From(last, size);
}

// The old content's bytes in a copy: all of it, but the record at its end.
qint64 OldSizeOf(Handle copy) {
    const CopyRecord record = RecordOf(copy);
    return record.OldSize >= 0 ? record.OldSize : SizeOf(copy);
}

} // namespace

QByteArray CopyRecord::Bytes() const {
    const auto hex = [](qint64 value) {
        // Both forms fill 16 places: 1000 becomes 00000000000003e8, and a negative size becomes
        // dashes, which From cannot read as a number and so gives back as -1. The fixed width lets
        // Commit write the finished record exactly over the unfinished one.
        return value < 0 ? QByteArray(16, '-')
                         : QByteArray::number(value, 16).rightJustified(16, '0');
    };
    return RecordMark.toByteArray() + hex(OldSize) + hex(NewSize) + NewDigest.toHex();
}

CopyRecord CopyRecord::From(const QByteArray& last, qint64 copySize) {
    CopyRecord record;
    record.OldSize = -1;
    if (last.size() != Size || !last.startsWith(RecordMark))
        return record;
    bool oldRead = false, newRead = false;
    const qint64 old = last.mid(16, 16).toLongLong(&oldRead, 16);
    // The size must agree with where the record stands: in a copy of 1112 bytes only an old size
    // of 1000 counts. Old content that merely ends in something like a record is thus kept whole.
    if (!oldRead || old != copySize - Size)
        return record;
    record.OldSize = old;
    record.NewSize = last.mid(32, 16).toLongLong(&newRead, 16);
    record.NewDigest = QByteArray::fromHex(last.mid(48, 64));
    // fromHex skips what is not a hex digit, so a damaged digest comes out short. OldSize stays
    // valid here, and the old content can still be brought back.
    if (!newRead || record.NewDigest.size() != 32)
        record.NewSize = -1;
    return record;
}

void RemoveLeftTemporaries(const QByteArray& folder) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QByteArray& name : NamesIn(folder, TemporaryPrefix.toByteArray())) {
        if (!IsTemporaryName(name))
            continue;
        const QByteArray path = folder + '/' + name;
        const Opened opened = OpenToLook(path);
        if (opened.Error)
            continue; // Gone meanwhile, or not the user's to open.
        HeldOpen left(opened.File);
        try {
            const Status status = StatusOf(left.File);
            // The age covers the moment between a save making its file and locking it; the lock
            // covers a save that runs longer than that. A file changed 59 seconds ago stays even
            // if nothing holds it.
            if (IsOwn(status, CurrentUser()) && now - status.ModifiedSeconds >= LeftForSeconds &&
                TryLock(left.File, true))
                RemoveOpened(left.File, path);
        } catch (const SystemError&) {
            // This is tidying, never a reason to refuse a save.
        }
    }
}

QString LeftCopyOf(const QString& path) {
    Target target;
    try {
        target = OpenTarget(path, false);
    } catch (const Failure&) {
        // A link that is not followed, or no file, leads to no file of the user's, nor to a
        // copy of it.
        return {};
    }
    for (const QByteArray& name : CopyNames(target.Name, false))
        if (Look(name, OwnerOf(target)) == Found::LeftCopy)
            return PathOf(name);
    return {};
}

bool FileIsWhatTheSaveMeant(const QString& path, const QString& copy) {
    try {
        const Target target = OpenTarget(path, false);
        const HeldOpen from(OpenLeftCopy(path, OwnerOf(target), copy));
        const CopyRecord record = RecordOf(from.File);
        // An unfinished record has NewSize -1, which no file's size equals. A save killed before
        // its final cut fails here too: with 1000 old bytes and 600 new ones the file is still
        // 1000 long. Comparing sizes first also spares reading the file.
        if (record.OldSize < 0 || !target.Existing.Exists || target.Existing.Size != record.NewSize)
            return false;
        QFile file(path);
        platform::OpenForReading(file, {}, true);
        QCryptographicHash digest(QCryptographicHash::Sha256);
        if (!digest.addData(&file))
            return false;
        // The size is asked again after the reading, since the file may have changed since it was
        // first looked at.
        return digest.result() == record.NewDigest && file.size() == record.NewSize;
    } catch (...) {
        return false;
    }
}

qint64 OldContentSize(const QString& copy) {
    const Opened opened = OpenToLook(NameOf(copy));
    if (opened.Error)
        return 0;
    const HeldOpen held(opened.File);
    try {
        return OldSizeOf(held.File);
    } catch (const SystemError&) {
        return 0;
    }
}

void RestoreLeftCopy(const QString& path, const QString& copy) {
    const Target target = OpenTarget(path, true);
    HeldOpen to(target.File);
    // The copy is opened and judged before the first byte of the target is changed.
    HeldOpen from(OpenLeftCopy(path, OwnerOf(target), copy));
    try {
        if (to.File == NoHandle) {
            // Gone since: made anew, never through a link.
            const Opened made = CreateNew(target.Name, NewFileMode());
            if (made.Error)
                throw *made.Error;
            to.File = made.File;
        }
        const qint64 old = OldSizeOf(from.File);
        // Goes in steps of at most 64 MiB, so 150 MiB take at least three; a shorter step only
        // moves the offset less. The record behind the old content is never copied.
        for (qint64 offset = 0; offset < old;) {
            const qint64 got =
                CopyAt(from.File, to.File, std::min<qint64>(old - offset, 1 << 26), offset);
            // The copy ended before its old content did: failing here keeps it, as it is removed
            // only further down.
            if (got == 0)
                throw SystemError::Of(Kind::NotFound);
            offset += got;
        }
        // Cuts off what the killed save wrote past the old end.
        Truncate(to.File, old);
        Sync(to.File);
        Close(to.Release());
        // Content and folder entry must both be on the disk before the copy goes, or a power cut
        // could lose the only whole version.
        SyncFolderOf(target.Name);
    } catch (const SystemError& error) {
        throw CannotBringBack(path, copy, error);
    }
    // A block of its own, because the file is already restored here: the failure names the copy,
    // not the file.
    try {
        RemoveOpened(from.File, NameOf(copy));
        from.File = NoHandle;
        SyncFolderOf(NameOf(copy));
    } catch (const SystemError& error) {
        throw Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot remove the copy: %1"))
                          .arg(error.Reason()),
                      copy);
    }
}

void DropLeftCopy(const QString& path, const QString& copy) {
    const Target target = OpenTarget(path, false);
    const Opened opened = OpenToLook(NameOf(copy));
    HeldOpen held(opened.File);
    try {
        // Thrown inside the try so that a failed opening gets the same message as a failed
        // removal.
        if (opened.Error)
            throw *opened.Error;
        if (!IsOwn(StatusOf(held.File), OwnerOf(target)))
            throw SystemError::Of(Kind::NotPermitted);
        RemoveOpened(held.File, NameOf(copy));
        held.File = NoHandle;
        SyncFolderOf(NameOf(copy));
    } catch (const SystemError& error) {
        throw Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot remove the copy: %1"))
                          .arg(error.Reason()),
                      copy);
    }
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
    // KeepCopy writes a copy under a temporary name until it is whole, so the tidying of temporary
    // files finds the partial ones as well.
    if (const QByteArray cache = OwnCacheFolder(false); !cache.isEmpty())
        RemoveLeftTemporaries(cache);
}

std::optional<QByteArray> ReadUsersOwnFile(const QString& path, qint64 most) {
    const Opened opened = OpenToLook(NameOf(path));
    if (opened.Error)
        return std::nullopt;
    const HeldOpen held(opened.File);
    try {
        const Status status = StatusOf(held.File);
        // The size is checked before the buffer is made, so `most` also bounds the memory taken; a
        // file of exactly `most` bytes is still read.
        if (!IsOwn(status, CurrentUser()) || !IsCurrentUser(status.Owner) || status.Size > most)
            return std::nullopt;
        QByteArray bytes(qsizetype(status.Size), Qt::Uninitialized);
        for (qint64 done = 0; done < status.Size;) {
            const qint64 got = ReadAt(held.File, bytes.data() + done, status.Size - done, done);
            // The file shrank while it was read: none is returned rather than a part of it.
            if (got == 0)
                return std::nullopt;
            done += got;
        }
        return bytes;
    } catch (const SystemError&) {
        return std::nullopt;
    }
}

void RemoveUsersOwnFile(const QString& path) noexcept {
    const Opened opened = OpenToLook(NameOf(path));
    if (opened.Error)
        return;
    HeldOpen held(opened.File);
    try {
        const Status status = StatusOf(held.File);
        if (IsOwn(status, CurrentUser()) && IsCurrentUser(status.Owner)) {
            RemoveOpened(held.File, NameOf(path));
            SyncFolderOf(NameOf(path));
        }
    } catch (const SystemError&) {
        // Left for the next time.
    }
}
