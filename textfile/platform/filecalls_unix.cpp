// SPDX-License-Identifier: GPL-3.0-or-later
// A replacing file's calls on POSIX systems: every name goes to the system as its bytes.
#include "filecalls.h"

#include "filename.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filecalls {

namespace {

// Reads errno at once, so it has to follow the failed call directly; any call between them could
// overwrite the number.
[[noreturn]] void ThrowLast() {
    throw SystemError::Last();
}

Status StatusFrom(const struct stat& status) {
    // The mode keeps only the permission, set-ID and sticky bits: a st_mode of 0100644 gives a
    // regular file with mode 0644. The time is cut to whole seconds.
    return {true,
            S_ISDIR(status.st_mode),
            S_ISREG(status.st_mode),
            qint64(status.st_nlink),
            qint64(status.st_size),
            qint64(status.st_mtim.tv_sec),
            uint(status.st_uid),
            uint(status.st_gid),
            uint(status.st_mode & 07777)};
}

int Fd(Handle file) {
    return int(file);
}

} // namespace

SystemError SystemError::Last() {
    return {System::Posix, errno};
}

SystemError SystemError::Of(Kind kind) {
    // Each number chosen here is one that What() turns back into the same kind; EIO, for Other,
    // comes back through What()'s last line.
    switch (kind) {
    case Kind::NotFound:
        return {System::Posix, ENOENT};
    case Kind::NoSpace:
        return {System::Posix, ENOSPC};
    case Kind::IsFolder:
        return {System::Posix, EISDIR};
    case Kind::LinkLoop:
        return {System::Posix, ELOOP};
    case Kind::NameTaken:
        return {System::Posix, EEXIST};
    case Kind::NotPermitted:
        return {System::Posix, EPERM};
    case Kind::Busy:
        return {System::Posix, EBUSY};
    case Kind::Unsupported:
        return {System::Posix, EOPNOTSUPP};
    case Kind::Other:
        break;
    }
    return {System::Posix, EIO};
}

SystemError::Kind SystemError::What() const {
    // Several numbers share a kind: ENOTDIR means that a part of the path is no folder, so nothing
    // can be there, and EINVAL is how many calls refuse a flag they do not support.
    switch (Code) {
    case ENOENT:
    case ENOTDIR:
        return Kind::NotFound;
    case ENOSPC:
        return Kind::NoSpace;
    case EISDIR:
        return Kind::IsFolder;
    case ELOOP:
        return Kind::LinkLoop;
    case EEXIST:
        return Kind::NameTaken;
    case EPERM:
    case EACCES:
        return Kind::NotPermitted;
    case EBUSY:
        return Kind::Busy;
    case EOPNOTSUPP:
    case EINVAL:
        return Kind::Unsupported;
    }
    return Kind::Other;
}

QString SystemError::Reason() const {
    return qt_error_string(int(Code));
}

QByteArray NameOf(const QString& path) {
    return PathBytes(path);
}

QString PathOf(const QByteArray& name) {
    return PathFromBytes(name);
}

Status StatusOf(const QByteArray& name) {
    struct stat status;
    // Links are followed, so a link that leads nowhere gives the empty status, as does any other
    // failure. The overload for an open file throws instead.
    if (::stat(name.constData(), &status) != 0)
        return {};
    return StatusFrom(status);
}

Status StatusOf(Handle file) {
    struct stat status;
    if (::fstat(Fd(file), &status) != 0)
        ThrowLast();
    return StatusFrom(status);
}

std::optional<Link> LinkAt(const QByteArray& name) {
    struct stat status;
    // lstat() looks at the link itself, so the owner returned below is the link's and not that of
    // the file it leads to.
    if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return std::nullopt;
    QByteArray leadsTo(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlink(name.constData(), leadsTo.data(), size_t(leadsTo.size()));
    // readlink() cuts a long target without an error and adds no final zero. A result that fills
    // the buffer may have been cut, so with 4096 bytes at most 4095 are accepted.
    if (size <= 0 || size >= leadsTo.size())
        return std::nullopt;
    leadsTo.truncate(size);
    return Link{leadsTo, uint(status.st_uid), StatusOf(FolderOf(name))};
}

uint CurrentUser() {
    return uint(::geteuid());
}

bool Privileged() {
    return ::geteuid() == 0;
}

QString UserName(uint user) {
    std::vector<char> buffer(16384);
    struct passwd entry, *found = nullptr;
    // An unknown user is no error to getpwuid_r(): it returns 0 and leaves found null, and the
    // number is shown in place of a name.
    if (::getpwuid_r(uid_t(user), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(user);
}

// Worked out once, on the first call, and kept; a umask changed later is not seen. A umask of 0027
// gives 0666 & ~0027 = 0640.
uint NewFileMode() {
    // Read where Linux shows it, since reading it through umask() would change it for a
    // moment for every thread. Where it cannot be read, the usual 022.
    static const uint mode = [] {
        uint mask = 022;
        std::ifstream status("/proc/self/status");
        std::string key, value;
        while (status >> key >> value)
            if (key == "Umask:") {
                mask = uint(std::stoul(value, nullptr, 8));
                break;
            }
        return 0666 & ~mask;
    }();
    return mode;
}

void CheckWritable(const QByteArray& name) {
    // AT_EACCESS asks for the effective user, the one an open is judged by; without it the real
    // user would be asked for.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        ThrowLast();
}

Handle OpenForWriting(const QByteArray& name, bool create) {
    // Nothing is truncated, so an existing file keeps its content and its mode; the mode given
    // here counts only for a file that this call makes.
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT : 0),
                          mode_t(NewFileMode()));
    if (fd < 0)
        ThrowLast();
    return fd;
}

Handle OpenToLook(const QByteArray& name) {
    // O_NOFOLLOW refuses a link with ELOOP, which What() calls LinkLoop. O_NONBLOCK keeps a named
    // pipe without a writer from holding up the open.
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        ThrowLast();
    return fd;
}

Handle CreateNew(const QByteArray& name, uint mode) {
    // With O_EXCL the name must be free: anything there, even a link that leads nowhere, fails
    // with EEXIST.
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
               mode_t(mode));
    if (fd < 0)
        ThrowLast();
    // The umask takes from the mode at the making; the file gets the mode as asked.
    if (::fchmod(fd, mode_t(mode)) != 0) {
        // Kept before the cleanup, since unlink() and close() may set errno themselves.
        const SystemError error = SystemError::Last();
        ::unlink(name.constData());
        ::close(fd);
        throw error;
    }
    return fd;
}

Handle CreateAnonymous(const QByteArray& folder, uint mode) {
    // The file has no name and is gone at its last close unless GiveName() links it in. O_EXCL is
    // left out because it would forbid that link.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
        // A kernel that does not know O_TMPFILE sees a folder opened for writing and answers
        // EISDIR. It must not reach the caller as IsFolder, so it becomes Unsupported.
        if (errno == EISDIR || errno == EINVAL)
            throw SystemError::Of(SystemError::Kind::Unsupported);
        ThrowLast();
    }
    if (::fchmod(fd, mode_t(mode)) != 0) {
        // Closing is cleanup enough here, as there is no name to remove.
        const SystemError error = SystemError::Last();
        ::close(fd);
        throw error;
    }
    return fd;
}

void GiveName(Handle file, const QByteArray& name) {
    // The entry in /proc is itself a link to the open file, so AT_SYMLINK_FOLLOW is needed to name
    // the file and not the entry. linkat() replaces nothing: a taken name fails with EEXIST.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(Fd(file));
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0)
        ThrowLast();
}

bool TryLock(Handle file, bool exclusive) noexcept {
    // LOCK_NB returns at once instead of waiting. The lock belongs to the open file, so closing
    // its last descriptor lets go of it.
    return ::flock(Fd(file), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

qint64 WriteAt(Handle file, const char* data, qint64 size, qint64 offset) {
    for (;;) {
        // May write less than asked; the caller goes on from the returned count. The file's own
        // position is neither used nor moved, and only an interrupted call is repeated.
        const ssize_t written = ::pwrite(Fd(file), data, size_t(size), offset);
        if (written >= 0)
            return written;
        if (errno != EINTR)
            ThrowLast();
    }
}

qint64 ReadAt(Handle file, char* data, qint64 size, qint64 offset) {
    for (;;) {
        // A result of 0 for a size above 0 means the end of the file; a short count alone does
        // not.
        const ssize_t got = ::pread(Fd(file), data, size_t(size), offset);
        if (got >= 0)
            return got;
        if (errno != EINTR)
            ThrowLast();
    }
}

qint64 CopyAt(Handle from, Handle to, qint64 size, qint64 offset) {
    for (;;) {
        // Copies of the offset, since the system advances both. Passing them also leaves the two
        // files' own positions alone.
        loff_t in = offset, out = offset;
        const ssize_t copied = ::copy_file_range(Fd(from), &in, Fd(to), &out, size_t(size), 0);
        if (copied >= 0)
            return copied;
        if (errno == EINTR)
            continue;
        if (errno == ENOSPC)
            throw SystemError::Of(SystemError::Kind::NoSpace);
        // Another file system for each file, or one that copies nothing itself.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            return CopyThroughBuffer(from, to, size, offset);
        ThrowLast();
    }
}

void Truncate(Handle file, qint64 size) {
    if (::ftruncate(Fd(file), off_t(size)) != 0)
        ThrowLast();
}

void Sync(Handle file) {
    // Flushes the content and what is needed to read it back, such as a new size, but not
    // necessarily the times.
    if (::fdatasync(Fd(file)) != 0)
        ThrowLast();
}

void SyncFolderOf(const QByteArray& name) noexcept {
    // A new or changed name is part of the folder's data, so syncing the file alone may not keep
    // it through a power loss. Failures are passed over.
    const int fd = ::open(FolderOf(name).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void Close(Handle file) {
    // A write that was put off may report its failure only here. Linux frees the descriptor even
    // then, so the close must not be repeated.
    if (::close(Fd(file)) != 0)
        ThrowLast();
}

void CloseQuietly(Handle file) noexcept {
    ::close(Fd(file));
}

void GiveOwner(Handle file, uint owner, uint group) {
    // A change of owner can clear the set-user-ID and set-group-ID bits, so a mode that holds them
    // has to be given afterwards.
    if (::fchown(Fd(file), uid_t(owner), gid_t(group)) != 0)
        ThrowLast();
}

void GiveMode(Handle file, uint mode) {
    if (::fchmod(Fd(file), mode_t(mode)) != 0)
        ThrowLast();
}

bool RenameNoReplace(Handle&, const QByteArray& from, const QByteArray& to) {
    // The system checks and renames in one step. The handle is not needed, since an open
    // descriptor stays with its file under any name.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL)
        ThrowLast();
    // A file system that cannot refuse to replace: the name was free just now.
    struct stat there;
    // lstat() makes a link that leads nowhere count as a taken name too.
    if (::lstat(to.constData(), &there) == 0)
        return false;
    if (::rename(from.constData(), to.constData()) != 0)
        ThrowLast();
    return true;
}

void Replace(Handle&, const QByteArray& from, const QByteArray& to) {
    if (::rename(from.constData(), to.constData()) != 0)
        ThrowLast();
}

void Remove(const QByteArray& name) {
    if (::unlink(name.constData()) != 0)
        ThrowLast();
}

void RemoveQuietly(const QByteArray& name) noexcept {
    ::unlink(name.constData());
}

void RemoveOpened(Handle& file, const QByteArray& name) {
    // Removed while still held, and let go of afterwards.
    const int fd = Fd(std::exchange(file, NoHandle));
    struct stat opened, named;
    int error = 0;
    // The name is removed only while it still leads to the opened file, by the same inode on the
    // same device. If another file has taken it, that file stays and no error is thrown.
    if (::fstat(fd, &opened) == 0 &&
        ::fstatat(AT_FDCWD, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev &&
        ::unlink(name.constData()) != 0)
        error = errno;
    ::close(fd);
    if (error)
        throw SystemError(SystemError::System::Posix, error);
}

void MakeFolder(const QByteArray& name) noexcept {
    ::mkdir(name.constData(), 0700);
}

std::vector<QByteArray> NamesIn(const QByteArray& folder, const QByteArray& prefix) {
    std::vector<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        // Copied, because the next readdir() may reuse the entry. Names come without their folder,
        // in no set order, and folders are not left out.
        const QByteArray name(entry->d_name);
        if (name.startsWith(prefix))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// SIGKILL cannot be caught, so no destructor runs and no buffer is flushed. 137 is 128 + 9, a
// shell's status for a process killed this way.
void KillThisProcess() noexcept {
    ::raise(SIGKILL);
    ::_exit(137);
}

} // namespace filecalls
