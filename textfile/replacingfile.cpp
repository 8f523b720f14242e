// SPDX-License-Identifier: GPL-3.0-or-later
#include "replacingfile.h"

#include "failure.h"
#include "filename.h"
#include "writefaults.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const CannotOpen = QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: %1");
const char* const CannotWrite = QT_TRANSLATE_NOOP("Failure", "Cannot write: %1");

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
            throw Failure(
                QCoreApplication::translate("Failure", CannotOpen).arg(qt_error_string(ELOOP)),
                shown);
        QByteArray named(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(path.constData(), named.data(), size_t(named.size()));
        if (size <= 0 || size >= named.size())
            return path;
        named.truncate(size);
        path = named.startsWith('/') ? named : FolderOf(path) + '/' + named;
    }
}

// A name for the file being written beside its target, short whatever the target's length,
// so that every name the folder takes can be replaced.
QByteArray TemporaryName(const QByteArray& folder) {
    return folder + "/.velmora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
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
    if (faults->ShortWrites > 0)
        size = std::min(size, faults->ShortWrites);
    if (faults->FullAt >= 0)
        size = std::min(size, std::max<qint64>(faults->FullAt - written, 0));
    return size;
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path)
    : Path(path), Target(LinkedTarget(path, PathBytes(path))) {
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
    Fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (Fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        QByteArray name = folder + "/.velmora-XXXXXX";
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
    // Not emptied yet: it is cut to its new length once the whole content is in.
    Fd = ::open(Target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0)
        Fail(CannotOpen, errno);
    InPlace = true;
}

ReplacingFile::~ReplacingFile() {
    // Dropped without a commit: the temporary file goes, and the target stays as it was.
    if (Fd >= 0)
        ::close(Fd);
    if (!Temporary.isEmpty())
        ::unlink(Temporary.constData());
}

void ReplacingFile::Fail(const char* reason, int error) const {
    throw Failure(QCoreApplication::translate("Failure", reason).arg(qt_error_string(error)), Path);
}

void ReplacingFile::Write(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 allowed = AllowedWrite(Written, bytes.size());
        if (allowed == 0)
            Fail(CannotWrite, ENOSPC);
        const ssize_t written =
            ::write(Fd, bytes.data(), size_t(allowed > 0 ? allowed : bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Fail(CannotWrite, written < 0 ? errno : ENOSPC);
        Written += written;
        bytes = bytes.sliced(written);
    }
}

void ReplacingFile::Commit() {
    if (InPlace && ::ftruncate(Fd, Written) != 0)
        Fail(CannotWrite, errno);
    if (ActiveWriteFaults() && ActiveWriteFaults()->FailingSync)
        Fail(CannotWrite, EIO);
    if (::fdatasync(Fd) != 0)
        Fail(CannotWrite, errno);
    if (InPlace) {
        const int closed = ::close(Fd);
        Fd = -1;
        if (closed != 0)
            Fail(CannotWrite, errno);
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
    const int closed = ::close(Fd);
    Fd = -1;
    if (closed != 0)
        Fail(CannotWrite, errno);
    if (::rename(Temporary.constData(), Target.constData()) != 0)
        Fail(CannotWrite, errno);
    Temporary.clear();
}

void WriteFileAtomically(const QString& path, QByteArrayView bytes) {
    ReplacingFile file(path);
    file.Write(bytes);
    file.Commit();
}
