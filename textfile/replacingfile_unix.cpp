// SPDX-License-Identifier: GPL-3.0-or-later
#include "replacingfile.h"

#include "failure.h"
#include "filename.h"
#include "writefaults.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const CannotOpen = QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: %1");
const char* const CannotWrite = QT_TRANSLATE_NOOP("Failure", "Cannot write: %1");

// What every temporary file of a save is named with, so that a later save knows one that a
// killed save left for its own.
constexpr QByteArrayView TemporaryPrefix = ".velmora-tmp-";
// What the copy of a file written in place is named with.
constexpr QByteArrayView CopySuffix = ".velmora-backup";
// A temporary file left this long without an owner is a killed save's, not one just made.
constexpr time_t LeftForSeconds = 60;

QString Translated(const char* reason) {
    return QCoreApplication::translate("Failure", reason);
}

// Follows links to the file they lead to, so that a link stays a link; a dangling one to the
// name it gives, where the file is then made, as cp does. A loop fails, naming it.
QByteArray LinkedTarget(const QString& shown, QByteArray path) {
    // As many links as the system itself follows before it gives up.
    constexpr int MostLinks = 40;
    for (int links = 0;; ++links) {
        struct stat status;
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        if (links == MostLinks)
            throw Failure(Translated(CannotOpen).arg(qt_error_string(ELOOP)), shown);
        QByteArray named(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(path.constData(), named.data(), size_t(named.size()));
        if (size <= 0 || size >= named.size())
            return path;
        named.truncate(size);
        path = named.startsWith('/') ? named : FolderOf(path) + '/' + named;
    }
}

QByteArray BaseNameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// A name for the file being written beside its target, short whatever the target's length,
// so that every name the folder takes can be replaced.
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

// Removes the temporary files in `folder` that saves killed part way left: each one that no
// running save holds locked, and that has not just been made. A file the folder will not
// give up stays; this is tidying, never a reason to refuse a save.
void RemoveLeftTemporaries(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat status, named;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            now - status.st_mtime >= LeftForSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == status.st_ino && named.st_dev == status.st_dev)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Where the copy of the old content of `target` goes: beside it, where its name fits, then
// in the user's cache folder under a name made from the whole path.
std::vector<QByteArray> CopyNames(const QByteArray& target) {
    std::vector<QByteArray> names;
    const QByteArray base = BaseNameOf(target);
    if (base.size() + 1 + CopySuffix.size() <= NAME_MAX)
        names.push_back(FolderOf(target) + "/." + base + CopySuffix.toByteArray());
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        names.push_back(PathBytes(cache) + "/velmora/" +
                        QCryptographicHash::hash(target, QCryptographicHash::Sha1).toHex() + '-' +
                        base.left(150) + CopySuffix.toByteArray());
    return names;
}

// Puts a folder's entries on the disk, so that a file just made or removed stays so.
void SyncFolder(const QByteArray& path) {
    const int fd = ::open(FolderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes all of `size` bytes at `offset`, going on after short writes; the error, or 0.
int WriteAllAt(int fd, const char* data, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(size), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        data += written;
        size -= written;
        offset += written;
    }
    return 0;
}

// Copies the whole content of `from` over `to` from its start; the error, or 0. `room`, when
// not negative, is how many bytes `to` takes before it counts as full.
int CopyContent(int from, int to, qint64 room = -1) {
    std::vector<char> block(1 << 20);
    for (qint64 offset = 0;;) {
        const ssize_t got = ::pread(from, block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return ::ftruncate(to, offset) == 0 ? 0 : errno;
        if (room >= 0 && offset + got > room)
            return ENOSPC;
        if (const int error = WriteAllAt(to, block.data(), got, offset))
            return error;
        offset += got;
    }
}

// Writes the copy `from` back over `to` from its start and puts it on the disk; the error,
// or 0.
int WriteBack(int from, int to) {
    if (const int error = CopyContent(from, to))
        return error;
    return ::fdatasync(to) == 0 ? 0 : errno;
}

// The mode a new file gets: 0666 less the process's umask, read where the system shows it
// (Linux's /proc/self/status), since reading it through umask() would change it for a
// moment for every thread. Where it cannot be read, the usual 022.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        mode_t mask = 022;
        std::ifstream status("/proc/self/status");
        std::string key, value;
        while (status >> key >> value)
            if (key == "Umask:") {
                mask = mode_t(std::stoul(value, nullptr, 8));
                break;
            }
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// What one write may take of `size` bytes when `written` are already out, as the faults
// say; 0 when the disk counts as full, or -1 when nothing is injected.
qint64 AllowedWrite(qint64 written, qint64 size) {
    const WriteFaults* faults = ActiveWriteFaults();
    if (!faults)
        return -1;
    if (faults->KillAt >= 0 && written >= faults->KillAt)
        ::raise(SIGKILL);
    if (faults->ShortWrites > 0)
        size = std::min(size, faults->ShortWrites);
    if (faults->FullAt >= 0)
        size = std::min(size, std::max<qint64>(faults->FullAt - written, 0));
    if (faults->KillAt >= 0)
        size = std::min(size, std::max<qint64>(faults->KillAt - written, 1));
    return size;
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path)
    : Path(path), Target(LinkedTarget(path, PathBytes(path))) {
    try {
        Open();
    } catch (...) {
        // A failure before the first write leaves nothing behind.
        if (Fd >= 0)
            ::close(Fd);
        if (!Temporary.isEmpty())
            ::unlink(Temporary.constData());
        throw;
    }
}

void ReplacingFile::Open() {
    struct stat existing;
    const bool exists = ::stat(Target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        Fail(CannotOpen, EISDIR);
    // A file closed to writing stays closed: it is not replaced behind its owner's back.
    if (exists && ::faccessat(AT_FDCWD, Target.constData(), W_OK, AT_EACCESS) != 0)
        Fail(CannotOpen, errno);
    // A new file in its place would leave its other names with the old text.
    if (exists && existing.st_nlink > 1) {
        OpenInPlace();
        return;
    }
    const QByteArray folder = FolderOf(Target);
    const bool anonymous = !(ActiveWriteFaults() && ActiveWriteFaults()->NoAnonymousFiles);
    Fd = anonymous ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
    if (Fd < 0 && (!anonymous || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        QByteArray name = folder + '/' + TemporaryPrefix.toByteArray() + "XXXXXX";
        Fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (Fd >= 0) {
            Temporary = name;
            if (::fchmod(Fd, NewFileMode()) != 0)
                Fail(CannotOpen, errno);
        }
    }
    if (Fd < 0) {
        // A folder that takes no new file, while the file itself may be written: over it.
        if (exists && (errno == EACCES || errno == EPERM)) {
            OpenInPlace();
            return;
        }
        Fail(CannotOpen, errno);
    }
    // Held while this save lives, so that no other save takes the file for a left one.
    ::flock(Fd, LOCK_EX | LOCK_NB);
    RemoveLeftTemporaries(folder);
    if (exists) {
        // The file stays its owner's: owner and group first, then the mode, so that no
        // set-ID bit is ever carried to another owner. Where they cannot be given back (a
        // file of another user or group), the file is written over instead.
        if (::fchown(Fd, existing.st_uid, existing.st_gid) != 0) {
            OpenInPlace();
            return;
        }
        if (::fchmod(Fd, existing.st_mode & 07777) != 0)
            Fail(CannotOpen, errno);
    }
}

void ReplacingFile::OpenInPlace() {
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
    if (!Temporary.isEmpty())
        ::unlink(Temporary.constData());
    Temporary.clear();
    // Read too, for the copy; not emptied: it is cut to its new length once the whole
    // content is in.
    Fd = ::open(Target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0)
        Fail(CannotOpen, errno);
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
                .arg(PathFromBytes(name)),
            Path);
    };
    int firstError = 0;
    for (const QByteArray& name : CopyNames(Target)) {
        // A copy already there holds what an earlier save that did not end kept: it is the
        // user's to bring back, and is never written over.
        struct stat there;
        if (::lstat(name.constData(), &there) == 0)
            throw refused(name);
        // The cache folder is made where it is not there yet; beside the file it is.
        const QByteArray folder = FolderOf(name);
        ::mkdir(FolderOf(folder).constData(), 0700);
        ::mkdir(folder.constData(), 0700);
        // Written under a temporary name and named a copy only once it is whole, so that a
        // copy found under its name always holds the whole old content.
        QByteArray part = folder + '/' + TemporaryPrefix.toByteArray() + "XXXXXX";
        CopyFd = ::mkostemp(part.data(), O_CLOEXEC);
        int error = CopyFd < 0 ? errno : 0;
        if (!error) {
            ::flock(CopyFd, LOCK_EX | LOCK_NB);
            RemoveLeftTemporaries(folder);
            const bool noRoom = ActiveWriteFaults() && ActiveWriteFaults()->NoRoomForCopy;
            error = CopyContent(Fd, CopyFd, noRoom ? 0 : -1);
            if (!error && ::fsync(CopyFd) != 0)
                error = errno;
            if (!error && ::renameat2(AT_FDCWD, part.constData(), AT_FDCWD, name.constData(),
                                      RENAME_NOREPLACE) != 0) {
                error = errno;
                // A file system that cannot refuse to replace: the name was free just now.
                if (error == EINVAL && ::lstat(name.constData(), &there) != 0)
                    error = ::rename(part.constData(), name.constData()) == 0 ? 0 : errno;
            }
            if (!error) {
                Copy = name;
                SyncFolder(Copy);
                return;
            }
            ::unlink(part.constData());
            ::close(CopyFd);
            CopyFd = -1;
            if (error == EEXIST)
                throw refused(name);
        }
        if (!firstError)
            firstError = error;
    }
    throw Failure(
        Translated(QT_TRANSLATE_NOOP("Failure", "Cannot keep a copy of the old content before "
                                                "writing over the file: %1. The file was left "
                                                "as it was."))
            .arg(qt_error_string(firstError ? firstError : ENOENT)),
        Path);
}

bool ReplacingFile::BringBack() noexcept {
    if (ActiveWriteFaults() && ActiveWriteFaults()->FailingRestore)
        return false;
    if (Fd < 0)
        Fd = ::open(Target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    return Fd >= 0 && WriteBack(CopyFd, Fd) == 0;
}

void ReplacingFile::DropCopy() noexcept {
    // Removed while still locked, so that no one takes it for a left copy meanwhile.
    ::unlink(Copy.constData());
    ::close(CopyFd);
    CopyFd = -1;
    Copy.clear();
}

void ReplacingFile::Close(int fd) noexcept {
    ::close(fd);
}

void ReplacingFile::Remove(const QByteArray& name) noexcept {
    ::unlink(name.constData());
}

QString ReplacingFile::ReasonFor(int error) {
    return qt_error_string(error);
}

QString ReplacingFile::Shown(const QByteArray& name) {
    return PathFromBytes(name);
}

void ReplacingFile::Write(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 allowed = AllowedWrite(Written, bytes.size());
        const ssize_t written =
            allowed == 0 ? 0
                         : ::write(Fd, bytes.data(), size_t(allowed > 0 ? allowed : bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            if (InPlace)
                FailInPlace(error);
            Fail(CannotWrite, error);
        }
        Written += written;
        bytes = bytes.sliced(written);
    }
}

void ReplacingFile::Commit() {
    int error = 0;
    if (InPlace && ::ftruncate(Fd, Written) != 0)
        error = errno;
    if (!error && ActiveWriteFaults() && ActiveWriteFaults()->FailingSync)
        error = EIO;
    if (!error && ::fdatasync(Fd) != 0)
        error = errno;
    if (error) {
        if (InPlace)
            FailInPlace(error);
        Fail(CannotWrite, error);
    }
    if (InPlace) {
        const int closed = ::close(Fd);
        Fd = -1;
        if (closed != 0)
            FailInPlace(errno);
        InPlace = false;
        DropCopy();
        return;
    }
    if (Temporary.isEmpty()) {
        // A file without a name gets one beside its target first, then takes the target's.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(Fd);
        const QByteArray folder = FolderOf(Target);
        for (int attempt = 0; Temporary.isEmpty(); ++attempt) {
            const QByteArray name = TemporaryName(folder);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                Temporary = name;
            else if (errno != EEXIST || attempt > 100)
                Fail(CannotWrite, errno);
        }
    }
    // Renamed while still open and locked, so that no other save takes it for a left one.
    if (::rename(Temporary.constData(), Target.constData()) != 0)
        Fail(CannotWrite, errno);
    Temporary.clear();
    const int closed = ::close(Fd);
    Fd = -1;
    if (closed != 0)
        Fail(CannotWrite, errno);
}

QString LeftCopyOf(const QString& path) {
    for (const QByteArray& name : CopyNames(LinkedTarget(path, PathBytes(path)))) {
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        // A copy that a running save holds is still its own.
        const bool left = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                          ::flock(fd, LOCK_SH | LOCK_NB) == 0;
        ::close(fd);
        if (left)
            return PathFromBytes(name);
    }
    return {};
}

void RestoreLeftCopy(const QString& path, const QString& copy) {
    const QByteArray target = LinkedTarget(path, PathBytes(path));
    const int from = ::open(PathBytes(copy).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int to = from < 0 ? -1
                            : ::open(target.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY,
                                     NewFileMode());
    int error = from < 0 || to < 0 ? errno : 0;
    if (!error)
        error = WriteBack(from, to);
    if (to >= 0 && ::close(to) != 0 && !error)
        error = errno;
    if (from >= 0)
        ::close(from);
    if (error)
        throw Failure(
            Translated(QT_TRANSLATE_NOOP("Failure", "Cannot bring back the old content from %1: "
                                                    "%2"))
                .arg(ShownPath(copy), qt_error_string(error)),
            path);
    DropLeftCopy(copy);
}

void DropLeftCopy(const QString& copy) {
    if (::unlink(PathBytes(copy).constData()) != 0)
        throw Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot remove the copy: %1"))
                          .arg(qt_error_string(errno)),
                      copy);
    SyncFolder(PathBytes(copy));
}
