// SPDX-License-Identifier: GPL-3.0-or-later
// The system's calls on POSIX systems beyond the files': every name goes to the system as its
// bytes.
#include "platform.h"

#include "failure.h"
#include "filename.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Throws Failure on every error path and otherwise leaves `file` open on the descriptor. With
// `regularOnly`, O_NONBLOCK keeps the open of a pipe that has no writer from hanging before its
// type can be checked.
void OpenForReading(QFile& file, QIODevice::OpenMode extra, bool regularOnly) {
    // By its bytes, since Qt would turn a name that is not UTF-8 into another.
    const int fd = ::open(PathBytes(file.fileName()).constData(),
                          O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    struct stat status;
    int error = fd < 0 ? errno : ::fstat(fd, &status) != 0 ? errno : 0;
    // Opening a folder read-only succeeds on POSIX, so it has to be turned into an error here.
    if (!error && S_ISDIR(status.st_mode))
        error = EISDIR;
    if (!error && regularOnly && !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw Failure(QCoreApplication::translate("Failure", "This is not a regular file"),
                      file.fileName());
    }
    // The flag served only the open; it is cleared so that reads through `file` run in the
    // ordinary blocking mode.
    if (!error && regularOnly)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With AutoCloseHandle a successful open hands the descriptor to `file`; until then each
    // failing path must close it here.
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

QString LocalFilePath(const QUrl& url) {
    // Fully encoded, the path is plain ASCII, so toLatin1 loses nothing; decoding then yields the
    // raw bytes, and %E9 becomes the single byte 0xE9 with no UTF-8 check in between.
    return PathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString ProgramFile() {
    char self[4096];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self);
    // readlink adds no terminating zero, so the length counts. A result that fills the buffer may
    // be cut short and is treated as unknown.
    if (size > 0 && size < qsizetype(sizeof self))
        return PathFromBytes(QByteArrayView(self, size));
    return {};
}

bool CanWriteIn(const QString& folder) {
    // Changing a folder's entries takes both write and search permission. access answers for the
    // real user, and a missing folder gives false.
    return ::access(PathBytes(folder).constData(), W_OK | X_OK) == 0;
}

bool InstalledProgramsFolder(const QString& folder) {
    for (const char* system : {"/usr", "/bin", "/sbin", "/lib", "/lib64", "/opt", "/etc"}) {
        const QLatin1String name(system);
        // The added slash keeps the match to whole path parts: /opt/velmora matches /opt, /optical
        // does not.
        if (folder == name || folder.startsWith(name + QLatin1Char('/')))
            return true;
    }
    return false;
}

qint64 AvailableMemory() {
    // Linux's MemAvailable, or, where that cannot be read, the free memory.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    qint64 kilobytes = 0;
    std::string unit;
    // Each line is read as name, number and unit. A line without a unit throws the reading out of
    // step and ends the loop, which leads to the fallback below.
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

QString JoinedArguments(int argc, char** argv) {
    QByteArray joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined.append(' ');
        // Joined as bytes and decoded once at the end: the arguments `my` and `file` give `my
        // file`.
        joined.append(argv[i]);
    }
    return PathFromBytes(joined);
}

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(PathFromBytes(argv[i]));
    return arguments;
}

QString UserConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmora");
}

QString StateFolder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset, empty or relative XDG_STATE_HOME falls back to the default under the home folder.
    return (state.startsWith(QLatin1Char('/'))
                ? state
                : QDir::homePath() + QStringLiteral("/.local/state")) +
           QStringLiteral("/velmora");
}

QString SystemConfigFolder() {
    return QStringLiteral("/etc/velmora");
}

QString DesktopRecentList() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/recently-used.xbel");
}

void AddToRecentDocuments(const QString&) {
    // The desktop's list is the file DesktopRecentList names.
}

FileLock::FileLock(const QString& path) {
    const int fd =
        ::open(PathBytes(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // 300 waits of 10 ms make the three seconds. A failed open skips the loop and leaves Held at
    // -1; after a timeout the descriptor is kept, though without the lock.
    for (int tries = 0; fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && tries < 300; ++tries)
        ::usleep(10000);
    Held = fd;
}

FileLock::~FileLock() {
    // Closing the descriptor also releases the flock; the file itself stays on disk.
    if (Held >= 0)
        ::close(int(Held));
}

void MarkRunning() {}

bool HasStandardError() {
    if (qgetenv("VELMORA_FROM_DESKTOP") != "1" || ::isatty(STDERR_FILENO))
        return true;
    struct stat status {};
    return ::fstat(STDERR_FILENO, &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid();
}

bool WriteStandard(Standard stream, QByteArrayView text) {
    if (text.isEmpty())
        return true;
    FILE* file = stream == Standard::Output ? stdout : stderr;
    const bool whole =
        std::fwrite(text.data(), 1, size_t(text.size()), file) == size_t(text.size());
    // The flush comes first in the condition so that it runs even after a short write; a full disk
    // may show only here, since fwrite can merely fill the buffer.
    return std::fflush(file) == 0 && whole;
}

bool CloseStandardOutput() {
    // An error of an earlier write is kept by the stream until it is closed.
    const bool failed = std::ferror(stdout) != 0;
    return std::fclose(stdout) == 0 && !failed;
}

void AnswerOnParentConsole() {
    // A terminal's program writes to it already.
}

} // namespace platform
