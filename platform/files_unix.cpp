// SPDX-License-Identifier: GPL-3.0-or-later
// The files' calls on POSIX systems: every name goes to the system as its bytes.
#include "platform.h"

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

namespace platform {

namespace {

// Has to run straight after the failed call, since it reads errno, which a later call may
// overwrite. Functions here that clean up first save the error beforehand and throw that copy
// instead.
[[noreturn]] void ThrowLast() {
    throw SystemError::Last();
}

// Link can come only from a status that did not follow the link, such as fstat on a descriptor
// from OpenItself; a plain stat reports what the link leads to.
Status::Type TypeOf(mode_t mode) {
    if (S_ISREG(mode))
        return Status::Type::Regular;
    if (S_ISDIR(mode))
        return Status::Type::Folder;
    if (S_ISLNK(mode))
        return Status::Type::Link;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Status::Type::Device;
    if (S_ISFIFO(mode))
        return Status::Type::Pipe;
    if (S_ISSOCK(mode))
        return Status::Type::Socket;
    return Status::Type::Other;
}

Status StatusFrom(const struct stat& status) {
    Status made;
    made.Exists = true;
    made.Is = TypeOf(status.st_mode);
    made.Folder = made.Is == Status::Type::Folder;
    made.Regular = made.Is == Status::Type::Regular;
    made.Links = qint64(status.st_nlink);
    made.Size = qint64(status.st_size);
    made.Device = quint64(status.st_dev);
    made.Inode = quint64(status.st_ino);
    made.ModifiedSeconds = qint64(status.st_mtim.tv_sec);
    made.Owner.Number = uint(status.st_uid);
    made.Group = uint(status.st_gid);
    // Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file type
    // that TypeOf has read: 0100644 becomes 0644.
    made.Mode = uint(status.st_mode & 07777);
    return made;
}

int Fd(Handle file) {
    return int(file);
}

} // namespace

SystemError SystemError::Last() {
    return {System::Posix, errno};
}

// Each code chosen here is read back by What() as the same kind; Other becomes EIO, which What()
// does not list and so gives back as Other.
SystemError SystemError::Of(Kind kind) {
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

// Several codes fold into one kind: ENOTDIR counts as NotFound, because a path that runs through a
// plain file names nothing, and EINVAL counts as Unsupported.
SystemError::Kind SystemError::What() const {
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

// Follows links, and any failure, a refused permission as well as a missing file, gives a default
// Status instead of an error. The overload for a handle throws instead.
Status StatusOf(const QByteArray& name) {
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return {};
    return StatusFrom(status);
}

Status StatusOf(const QString& path) {
    return StatusOf(NameOf(path));
}

Status StatusOf(Handle file) {
    struct stat status;
    if (::fstat(Fd(file), &status) != 0)
        ThrowLast();
    return StatusFrom(status);
}

// Looks at the name itself, so a link that leads nowhere still takes its name.
bool NameTaken(const QString& path) {
    struct stat status;
    return ::lstat(NameOf(path).constData(), &status) == 0;
}

// A link that leads nowhere does not exist here, unlike in NameTaken. Where stat fails for another
// reason, such as a loop of links or a folder that may not be searched, the path exists if lstat
// can still see its entry.
bool PathExists(QStringView path) {
    const QByteArray bytes = PathBytes(path);
    struct stat status;
    if (::stat(bytes.constData(), &status) == 0)
        return true;
    // Kept before lstat, which would overwrite errno with its own result.
    const int error = errno;
    return ::lstat(bytes.constData(), &status) == 0 && error != ENOENT && error != ENOTDIR;
}

// The nanoseconds and the change time let two stamps differ where size and whole seconds agree: a
// program can set the modification time back, but doing so moves the change time.
FileStamp StampOf(const QString& path) {
    struct stat status;
    if (::stat(PathBytes(path).constData(), &status) != 0)
        return {};
    return {true,
            quint64(status.st_dev),
            quint64(status.st_ino),
            qint64(status.st_size),
            qint64(status.st_mtim.tv_sec),
            qint64(status.st_mtim.tv_nsec),
            qint64(status.st_ctim.tv_sec),
            qint64(status.st_ctim.tv_nsec)};
}

// Counted in bytes, not characters: a name of ten Cyrillic letters has size 20.
qsizetype NameSize(const QString& name) {
    return PathBytes(name).size();
}

UserId CurrentUser() {
    return {uint(::geteuid()), {}};
}

bool Privileged() {
    return ::geteuid() == 0;
}

bool IsCurrentUser(const UserId& owner) {
    return owner.Number == uint(::geteuid());
}

QString UserName(const UserId& user) {
    std::vector<char> buffer(16384);
    struct passwd entry, *found = nullptr;
    // getpwuid_r returns 0 with a null result where the user has no entry, so both are checked;
    // otherwise the number is shown in place of a name.
    if (::getpwuid_r(uid_t(user.Number), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(user.Number);
}

// Worked out once and kept, so a umask changed later in the process is not seen. With a mask of
// 022 the result is 0666 & ~022 = 0644.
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

// Only ENOENT means that there is no file and gives NoHandle; every other failure throws, ENOTDIR
// included.
Handle OpenItself(const QByteArray& name) {
    // A path only: nothing is opened on the file itself, so that a device or a pipe there
    // is not touched, and a link is the link.
    const int fd = ::open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    if (errno == ENOENT)
        return NoHandle;
    ThrowLast();
}

QByteArray LinkText(Handle link) {
    QByteArray leadsTo(PATH_MAX, Qt::Uninitialized);
    // The empty path makes readlinkat read the link that the descriptor itself holds, so the
    // handle has to come from an open that did not follow it, as in OpenItself.
    const ssize_t size = ::readlinkat(Fd(link), "", leadsTo.data(), size_t(leadsTo.size()));
    if (size < 0)
        ThrowLast();
    // readlinkat cuts a long text without saying so and adds no closing zero. A result that fills
    // the whole buffer may have been cut and is refused.
    if (size >= leadsTo.size())
        throw SystemError(SystemError::System::Posix, ENAMETOOLONG);
    leadsTo.truncate(size);
    return leadsTo;
}

Handle Reopen(Handle inspected, const QByteArray& name, bool write) {
    const int flags = (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    // The very file the path descriptor holds, whatever has its name by now.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(Fd(inspected));
    // The entry in /proc is itself a link, so O_NOFOLLOW has to be taken off here or the open
    // would fail with ELOOP.
    int fd = ::open(self.constData(), flags & ~O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
        // No /proc: by its name, refusing a link, and only where it is still that file.
        fd = ::open(name.constData(), flags | O_NONBLOCK);
        if (fd < 0)
            ThrowLast();
        struct stat opened, looked;
        if (::fstat(fd, &opened) != 0 || ::fstat(Fd(inspected), &looked) != 0 ||
            opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino) {
            ::close(fd);
            throw SystemError::Of(SystemError::Kind::NotFound);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (fd < 0)
        ThrowLast();
    return fd;
}

// Existing contents stay, as nothing is cut at the opening, and a link is followed. The mode
// counts only where the file is made.
Handle OpenForWriting(const QByteArray& name, bool create) {
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT : 0),
                          mode_t(NewFileMode()));
    if (fd < 0)
        ThrowLast();
    return fd;
}

// Failures are returned, not thrown. A link is refused with ELOOP, and O_NONBLOCK keeps a pipe
// without a writer from holding up the open.
Opened OpenToLook(const QByteArray& name) {
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {NoHandle, SystemError::Last()};
    return {fd, {}};
}

// O_EXCL makes a taken name fail with EEXIST, even when it is a link that leads nowhere. A failed
// open is returned, but a failed change of mode throws after the new file is removed.
Opened CreateNew(const QByteArray& name, uint mode) {
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
               mode_t(mode));
    if (fd < 0)
        return {NoHandle, SystemError::Last()};
    // The umask takes from the mode at the making; the file gets the mode as asked.
    if (::fchmod(fd, mode_t(mode)) != 0) {
        // Taken before unlink and close, either of which may change errno.
        const SystemError error = SystemError::Last();
        ::unlink(name.constData());
        ::close(fd);
        throw error;
    }
    return {fd, {}};
}

// The file has no name and vanishes when its last descriptor closes, unless GiveName links it
// first; so the failure path below has nothing to unlink.
Opened CreateAnonymous(const QByteArray& folder, uint mode) {
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
        // A system that does not know O_TMPFILE may see only an attempt to open a folder for
        // writing and answer EISDIR. Passed on as it is, What() would call that IsFolder, so these
        // codes become Unsupported.
        if (errno == EISDIR || errno == EINVAL || errno == EOPNOTSUPP)
            return {NoHandle, SystemError::Of(SystemError::Kind::Unsupported)};
        return {NoHandle, SystemError::Last()};
    }
    if (::fchmod(fd, mode_t(mode)) != 0) {
        const SystemError error = SystemError::Last();
        ::close(fd);
        throw error;
    }
    return {fd, {}};
}

// Links the open file through its entry in /proc; AT_SYMLINK_FOLLOW makes the link go to the file
// and not to that entry. A taken name is never replaced: linkat returns EEXIST.
std::optional<SystemError> GiveName(Handle file, const QByteArray& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(Fd(file));
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0)
        return SystemError::Last();
    return std::nullopt;
}

// Does not wait. False means any failure, not only a lock held elsewhere. The lock belongs to the
// open file, so it lasts until the descriptor and its duplicates are closed, or it is unlocked.
bool TryLock(Handle file, bool exclusive) noexcept {
    return ::flock(Fd(file), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

// May write less than asked, so the caller has to go on from offset plus the result. Only an
// interruption by a signal is tried again.
qint64 WriteAt(Handle file, const char* data, qint64 size, qint64 offset) {
    for (;;) {
        const ssize_t written = ::pwrite(Fd(file), data, size_t(size), offset);
        if (written >= 0)
            return written;
        if (errno != EINTR)
            ThrowLast();
    }
}

// May return less than asked; 0 for a size above zero means the end of the file.
qint64 ReadAt(Handle file, char* data, qint64 size, qint64 offset) {
    for (;;) {
        const ssize_t got = ::pread(Fd(file), data, size_t(size), offset);
        if (got >= 0)
            return got;
        if (errno != EINTR)
            ThrowLast();
    }
}

qint64 CopyAt(Handle from, Handle to, qint64 size, qint64 offset) {
    for (;;) {
        // Set anew on each pass, because copy_file_range moves them on. The same offset serves
        // both files, and the descriptors' own positions stay unused.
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

// A size beyond the present end lengthens the file, and the added part reads as zeros.
void Truncate(Handle file, qint64 size) {
    if (::ftruncate(Fd(file), off_t(size)) != 0)
        ThrowLast();
}

// fdatasync writes the data and what is needed to read it back, such as a new size, but may leave
// out the times.
void Sync(Handle file) {
    if (::fdatasync(Fd(file)) != 0)
        ThrowLast();
}

// Syncing a file does not by itself put its name on the disk; the folder that holds the entry has
// to be synced after the name is given or changed.
void SyncFolderOf(const QByteArray& name) {
    const int fd = ::open(FolderOf(name).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        ThrowLast();
    // A file system that keeps no folders to sync (some network ones) says so: nothing more
    // can be done there.
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL && error != ENOTSUP)
        throw SystemError(SystemError::System::Posix, error);
}

// Closing can report a write that failed late, on network file systems for one, so it is checked.
// Linux lets go of the descriptor even then: it must not be closed again after a throw.
void Close(Handle file) {
    if (::close(Fd(file)) != 0)
        ThrowLast();
}

void CloseQuietly(Handle file) noexcept {
    ::close(Fd(file));
}

// The failure is handed back for the caller to decide on. A change of owner can clear the
// set-user-ID and set-group-ID bits, so a mode that holds them has to be given afterwards.
std::optional<SystemError> GiveOwner(Handle file, const UserId& owner, uint group) {
    if (::fchown(Fd(file), uid_t(owner.Number), gid_t(group)) != 0)
        return SystemError::Last();
    return std::nullopt;
}

void GiveMode(Handle file, uint mode) {
    if (::fchmod(Fd(file), mode_t(mode)) != 0)
        ThrowLast();
}

// False means that the name is taken and nothing was moved; other failures throw. The handle is
// left alone, since a descriptor stays with its file through a rename.
bool RenameNoReplace(Handle&, const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL)
        ThrowLast();
    // A file system that cannot refuse to replace: the name was free just now.
    struct stat there;
    if (::lstat(to.constData(), &there) == 0)
        return false;
    if (::rename(from.constData(), to.constData()) != 0)
        ThrowLast();
    return true;
}

// rename changes the name in one step: others find either the old file or the new one under it,
// never a gap.
void Replace(Handle&, const QByteArray& from, const QByteArray& to) {
    if (::rename(from.constData(), to.constData()) != 0)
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
    // While the descriptor is held its inode number cannot be used again, so an equal device and
    // inode mean the same file. If the name is gone or leads to another file, nothing is removed
    // and no error is given.
    if (::fstat(fd, &opened) == 0 &&
        ::fstatat(AT_FDCWD, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev &&
        ::unlink(name.constData()) != 0)
        error = errno;
    ::close(fd);
    if (error)
        throw SystemError(SystemError::System::Posix, error);
}

// Reports nothing, neither a failure nor a folder already there; OpenFolder tells whether a real
// folder, not a link, can be opened under the name.
void MakeFolder(const QByteArray& name) noexcept {
    ::mkdir(name.constData(), 0700);
}

Handle OpenFolder(const QByteArray& name) noexcept {
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0 ? fd : NoHandle;
}

// A folder that cannot be opened gives an empty list. The names come without the folder, in no set
// order, and entries of every type count, subfolders too.
std::vector<QByteArray> NamesIn(const QByteArray& folder, const QByteArray& prefix) {
    std::vector<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(prefix))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// SIGKILL cannot be caught, so no handlers or destructors run and buffered output is not flushed.
void KillThisProcess() noexcept {
    ::raise(SIGKILL);
    ::_exit(137);
}

} // namespace platform
