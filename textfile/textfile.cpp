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
    const auto tooLong = [&](qint64 reached) {
        return Failure(QCoreApplication::translate(
                           "Failure", "The first line reaches %1 bytes without ending, more "
                                      "than the memory at hand allows")
                           .arg(reached),
                       path);
    };
    QByteArray line;
    // A regular file's line is no longer than the file: its room is taken once. A stream's
    // grows by doubling, and while it moves the old room and the new are both held.
    if (file.size() > 0)
        line.reserve(qsizetype(std::min(file.size(), memoryBudget)));
    char block[4096];
    for (;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got < 0)
            ReadFailed(file);
        if (got == 0)
            break;
        const QByteArrayView view(block, got);
        const qsizetype lf = view.indexOf('\n');
        const qint64 needed = line.size() + (lf >= 0 ? lf : got);
        if (needed > line.capacity()) {
            const qint64 held = line.capacity();
            const qint64 room = std::min(std::max(needed, 2 * held), memoryBudget - held);
            // A stream without a line end (a device, a file of zeros) would take all memory.
            if (room < needed)
                throw tooLong(needed);
            line.reserve(qsizetype(room));
        }
        if (lf >= 0) {
            line.append(view.first(lf));
            if (line.endsWith('\r'))
                line.chop(1);
            // The room a short first line of a long file took is given back.
            line.squeeze();
            return line;
        }
        line.append(view);
    }
    if (line.isEmpty())
        throw Failure(
            QCoreApplication::translate("Failure", "The file is empty: it has no first line"),
            path);
    line.squeeze();
    return line;
}
