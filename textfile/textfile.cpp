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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void OpenForReading(QFile& file, QIODevice::OpenMode extra) {
    // Opened by its bytes, since Qt would turn a name that is not UTF-8 into another.
    const int fd = ::open(PathBytes(file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    int error = fd < 0 ? errno : ::fstat(fd, &status) != 0 ? errno : 0;
    if (!error && S_ISDIR(status.st_mode))
        error = EISDIR;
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

namespace {

[[noreturn]] void ReadFailed(const QFile& file) {
    throw Failure(QCoreApplication::translate("Failure", "Cannot read: %1").arg(file.errorString()),
                  file.fileName());
}

} // namespace

QByteArray ReadFirstLine(const QString& path) {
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
    }
    if (line.isEmpty())
        throw Failure(
            QCoreApplication::translate("Failure", "The file is empty: it has no first line"),
            path);
    return line;
}

namespace {

// Follows a link to what it names, so that the link stays a link.
QByteArray LinkedTarget(const QByteArray& path) {
    struct stat status;
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    if (char* real = ::realpath(path.constData(), nullptr)) {
        QByteArray resolved(real);
        std::free(real);
        return resolved;
    }
    return path;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

const char* const CannotOpen = QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: %1");
const char* const CannotWrite = QT_TRANSLATE_NOOP("Failure", "Cannot write: %1");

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
    : Path(path), Target(LinkedTarget(PathBytes(path))) {
    struct stat existing;
    const bool exists = ::stat(Target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        Fail(CannotOpen, EISDIR);
    // A file closed to writing stays closed: it is not replaced behind its owner's back.
    if (exists && ::faccessat(AT_FDCWD, Target.constData(), W_OK, AT_EACCESS) != 0)
        Fail(CannotOpen, errno);
    const QByteArray folder = FolderOf(Target);
    Fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (Fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        QByteArray name = Target + ".XXXXXX";
        Fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (Fd >= 0) {
            Temporary = name;
            ::fchmod(Fd, NewFileMode());
        }
    }
    if (Fd < 0)
        Fail(CannotOpen, errno);
    if (exists)
        ::fchmod(Fd, existing.st_mode & 07777);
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
    if (ActiveFaults && ActiveFaults->FailingSync)
        Fail(CannotWrite, EIO);
    if (::fdatasync(Fd) != 0)
        Fail(CannotWrite, errno);
    if (Temporary.isEmpty()) {
        // A file without a name gets one beside its target first, then takes the target's.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(Fd);
        for (int attempt = 0; Temporary.isEmpty(); ++attempt) {
            const QByteArray name =
                Target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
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
