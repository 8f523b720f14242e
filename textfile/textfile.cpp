// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include "codepage.h"
#include "failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens `file` by its bytes, since Qt would turn a name that is not UTF-8 into another. With
// `regularOnly`, without waiting for a writer and only when it is a regular file.
void Open(QFile& file, QIODevice::OpenMode extra, bool regularOnly) {
    const int fd = ::open(PathBytes(file.fileName()).constData(),
                          O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    struct stat status;
    int error = fd < 0 ? errno : ::fstat(fd, &status) != 0 ? errno : 0;
    if (!error && S_ISDIR(status.st_mode))
        error = EISDIR;
    if (!error && regularOnly && !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw Failure(QCoreApplication::translate("Failure", "This is not a regular file"),
                      file.fileName());
    }
    if (!error && regularOnly)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!error && !file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle))
        error = EIO;
    if (error) {
        if (fd >= 0 && !file.isOpen())
            ::close(fd);
        throw Failure(QCoreApplication::translate("Failure", "Cannot open for reading: %1")
                          .arg(qt_error_string(error)),
                      file.fileName());
    }
}

} // namespace

void OpenForReading(QFile& file, QIODevice::OpenMode extra) {
    Open(file, extra, false);
}

void OpenRegularForReading(QFile& file) {
    Open(file, {}, true);
}

namespace {

// Bytes of memory that can be had now without swapping (Linux's MemAvailable), or, where
// that cannot be read, the free memory; 0 when neither can be told.
qint64 AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    qint64 kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

} // namespace

qint64 MemoryBudget() {
    return AvailableMemory() / 4;
}

void ReadFailed(const QFile& file) {
    throw Failure(QCoreApplication::translate("Failure", "Cannot read: %1").arg(file.errorString()),
                  file.fileName());
}

QByteArray ReadFirstLine(const QString& path, qint64 memoryBudget) {
    QFile file(path);
    OpenForReading(file);
    QByteArray line;
    char block[4096];
    for (;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got < 0)
            ReadFailed(file);
        if (got == 0)
            break;
        const QByteArrayView view(block, got);
        const qsizetype lf = view.indexOf('\n');
        if (lf >= 0) {
            line.append(view.first(lf));
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        line.append(view);
        // A stream without a line end (a device, a file of zeros) would take all memory.
        if (line.size() > memoryBudget)
            throw Failure(QCoreApplication::translate(
                              "Failure", "The first line reaches %1 bytes without ending, more "
                                         "than the memory at hand allows")
                              .arg(line.size()),
                          path);
    }
    if (line.isEmpty())
        throw Failure(
            QCoreApplication::translate("Failure", "The file is empty: it has no first line"),
            path);
    return line;
}

namespace {

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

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

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

thread_local const ReplacingFile::Faults* ActiveFaults = nullptr;

// What one write may take of `size` bytes when `written` are already out, as the faults
// say; 0 when the disk counts as full, or -1 when nothing is injected.
qint64 AllowedWrite(qint64 written, qint64 size) {
    const ReplacingFile::Faults* faults = ActiveFaults;
    if (!faults)
        return -1;
    if (faults->ShortWrites > 0)
        size = std::min(size, faults->ShortWrites);
    if (faults->FullAt >= 0)
        size = std::min(size, std::max<qint64>(faults->FullAt - written, 0));
    return size;
}

} // namespace

ReplacingFile::InjectedFaults::InjectedFaults(const Faults& faults) : Earlier(ActiveFaults) {
    ActiveFaults = &faults;
}

ReplacingFile::InjectedFaults::~InjectedFaults() {
    ActiveFaults = Earlier;
}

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
            ::fchmod(Fd, NewFileMode());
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
        ::fchmod(Fd, existing.st_mode & 07777);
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
    if (ActiveFaults && ActiveFaults->FailingSync)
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

namespace {

constexpr qsizetype PendingLimit = 1 << 18;

} // namespace

TextFileWriter::TextFileWriter(const QString& path) : Path(path), File(path) {
    Pending.reserve(PendingLimit + 1024);
}

void TextFileWriter::Write(QStringView text) {
    // Encoded as it comes, into the bytes that go to the file.
    try {
        AppendCodePage(Pending, text);
    } catch (const Failure& failure) {
        throw Failure(
            QCoreApplication::translate("Failure", "Cannot write: %1").arg(failure.reason()), Path);
    }
    if (Pending.size() >= PendingLimit)
        Flush();
}

void TextFileWriter::WriteBytes(QByteArrayView bytes) {
    Pending += bytes;
    if (Pending.size() >= PendingLimit)
        Flush();
}

void TextFileWriter::WriteLine(QStringView text) {
    Write(text);
    Pending += LineEnd;
    if (Pending.size() >= PendingLimit)
        Flush();
}

void TextFileWriter::Flush() {
    File.Write(Pending);
    Pending.resize(0);
}

void TextFileWriter::Commit() {
    Flush();
    File.Commit();
}

QString ProgramFolder() {
    // The executable itself, links resolved, so that a link to the program elsewhere
    // still finds the files that travel with it.
    char self[4096];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self);
    if (size > 0 && size < qsizetype(sizeof self)) {
        const QByteArray path(self, size);
        return PathFromBytes(FolderOf(path));
    }
    return QCoreApplication::applicationDirPath();
}

QString CommandLineArgument(int argc, char** argv) {
    QByteArray joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined.append(' ');
        joined.append(argv[i]);
    }
    return PathFromBytes(joined);
}

QByteArray CommandLineAnswer(const QString& argument, const char* program, const char* usage) {
    const bool help = argument == QLatin1String("--help");
    if (!help && argument != QLatin1String("--version"))
        return {};
    struct stat status;
    if (::lstat(PathBytes(argument).constData(), &status) == 0)
        return {};
    if (help)
        return QByteArray(usage);
    return QByteArray(program) + " (Velmora) " VELMORA_VERSION "\n";
}
