// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file on Windows: a temporary file in the target's folder, put on the disk, then
// put in the target's place by ReplaceFileW, which keeps the old file's attributes and
// security, or by MoveFileExW for a new file. A target with other hard links is written in
// place, after a copy of its old content is on the disk beside it. Descriptors hold the
// handles (_open_osfhandle), names are held as UTF-8.
#include "replacingfile.h"

#include "failure.h"
#include "filename.h"
#include "windowspath.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

const char* const CannotOpen = QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: %1");
const char* const CannotWrite = QT_TRANSLATE_NOOP("Failure", "Cannot write: %1");

// What every temporary file of a save is named with, so that a later save knows one that a
// killed save left for its own.
const QString TemporaryPrefix = QStringLiteral(".velmora-tmp-");
// What the copy of a file written in place is named with.
const QString CopySuffix = QStringLiteral(".velmora-backup");
// A temporary file left this long is a killed save's, not one just made.
constexpr qint64 LeftForSeconds = 60;

QString Translated(const char* reason) {
    return QCoreApplication::translate("Failure", reason);
}

QString Name(const QByteArray& held) {
    return QString::fromUtf8(held);
}

HANDLE HandleOf(int fd) {
    return HANDLE(_get_osfhandle(fd));
}

QString FolderOfName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : path.left(slash);
}

QString BaseOfName(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CopyNameOf(const QString& target) {
    return FolderOfName(target) + QStringLiteral("/.") + BaseOfName(target) + CopySuffix;
}

// Opens `path` with `access` and `share`; -1 and the error where it cannot.
int OpenHandle(const QString& path, DWORD access, DWORD share, DWORD disposition, DWORD& error) {
    const HANDLE handle = CreateFileW(NativePath(path).c_str(), access, share, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return -1;
    }
    const int fd = _open_osfhandle(intptr_t(handle), _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        error = ERROR_TOO_MANY_OPEN_FILES;
    }
    return fd;
}

// Writes all of `size` bytes at the handle's place; the error, or 0.
DWORD WriteAll(HANDLE handle, const char* data, qint64 size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qint64>(size, 1 << 30));
        if (!WriteFile(handle, data, chunk, &written, nullptr))
            return GetLastError();
        if (written == 0)
            return ERROR_DISK_FULL;
        data += written;
        size -= written;
    }
    return 0;
}

// Copies the whole content of `from` over `to`, from the start, cuts `to` to it and puts it
// on the disk; the error, or 0.
DWORD CopyContent(HANDLE from, HANDLE to) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(from, start, nullptr, FILE_BEGIN) ||
        !SetFilePointerEx(to, start, nullptr, FILE_BEGIN))
        return GetLastError();
    char block[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, block, sizeof block, &got, nullptr))
            return GetLastError();
        if (got == 0)
            break;
        if (const DWORD error = WriteAll(to, block, got))
            return error;
    }
    if (!SetEndOfFile(to) || !FlushFileBuffers(to))
        return GetLastError();
    return 0;
}

// Removes the temporary files in `folder` that saves killed part way left: a running save
// holds its own open without sharing, so that it cannot be removed, and one just made is
// left alone. This is tidying, never a reason to refuse a save.
void RemoveLeftTemporaries(const QString& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(
        NativePath(folder + QLatin1Char('/') + TemporaryPrefix + QLatin1Char('*')).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (qint64(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if ((ticks(now) - ticks(found.ftLastWriteTime)) / 10000000 < LeftForSeconds)
            continue;
        DeleteFileW(NativePath(folder + QLatin1Char('/') + QString::fromWCharArray(found.cFileName))
                        .c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path) : Path(path), Target(path.toUtf8()) {
    Open();
}

void ReplacingFile::Open() {
    const QString target = Name(Target);
    const DWORD attributes = GetFileAttributesW(NativePath(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            Fail(CannotOpen, ERROR_DIRECTORY);
        if (attributes & FILE_ATTRIBUTE_READONLY)
            throw Failure(
                Translated(CannotOpen)
                    .arg(Translated(QT_TRANSLATE_NOOP("Failure", "the file is read-only"))),
                Path);
        // Another program that holds the file open without sharing it keeps it from being
        // replaced, or written: found before a byte is written.
        DWORD error = 0;
        const int fd = OpenHandle(target, DELETE | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  OPEN_EXISTING, error);
        if (fd < 0)
            Fail(CannotOpen, int(error));
        BY_HANDLE_FILE_INFORMATION info;
        const bool linked =
            GetFileInformationByHandle(HandleOf(fd), &info) && info.nNumberOfLinks > 1;
        _close(fd);
        if (linked) {
            OpenInPlace();
            return;
        }
    }
    const QString folder = FolderOfName(target);
    RemoveLeftTemporaries(folder);
    for (int attempt = 0;; ++attempt) {
        const QString name = folder + QLatin1Char('/') + TemporaryPrefix +
                             QString::number(QRandomGenerator::global()->generate64(), 36);
        DWORD error = 0;
        // Not shared, so that no other save takes it for a left one while it is written.
        Fd = OpenHandle(name, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_NEW, error);
        if (Fd >= 0) {
            Temporary = name.toUtf8();
            return;
        }
        if (error != ERROR_FILE_EXISTS || attempt > 100)
            Fail(CannotOpen, int(error));
    }
}

void ReplacingFile::OpenInPlace() {
    InPlace = true;
    KeepCopy();
    DWORD error = 0;
    Fd = OpenHandle(Name(Target), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, error);
    if (Fd < 0) {
        DropCopy();
        InPlace = false;
        Fail(CannotOpen, int(error));
    }
}

void ReplacingFile::KeepCopy() {
    const QString copy = CopyNameOf(Name(Target));
    if (GetFileAttributesW(NativePath(copy).c_str()) != INVALID_FILE_ATTRIBUTES)
        throw Failure(Translated(QT_TRANSLATE_NOOP("Failure",
                                                   "A copy of the old content, kept by a save that "
                                                   "did not end, is in %1: bring it back or remove "
                                                   "it first. The file was left as it was."))
                          .arg(copy),
                      Path);
    // Made whole under a temporary name, then given its own, so that a copy found under its
    // name always holds the whole old content.
    const QString partial = FolderOfName(copy) + QLatin1Char('/') + TemporaryPrefix +
                            QString::number(QRandomGenerator::global()->generate64(), 36);
    DWORD error = 0;
    const int from =
        OpenHandle(Name(Target), GENERIC_READ,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, error);
    const int to =
        from < 0 ? -1
                 : OpenHandle(partial, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_NEW, error);
    if (to >= 0)
        error = CopyContent(HandleOf(from), HandleOf(to));
    if (from >= 0)
        _close(from);
    if (to >= 0)
        _close(to);
    if (!error &&
        !MoveFileExW(NativePath(partial).c_str(), NativePath(copy).c_str(), MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error) {
        DeleteFileW(NativePath(partial).c_str());
        throw Failure(
            Translated(QT_TRANSLATE_NOOP("Failure", "Cannot keep a copy of the old content before "
                                                    "writing over the file: %1. The file was left "
                                                    "as it was."))
                .arg(SystemReason(error)),
            Path);
    }
    // Held without sharing while the save needs it, so that it is not offered as left.
    Copy = copy.toUtf8();
    CopyFd = OpenHandle(copy, GENERIC_READ | DELETE, 0, OPEN_EXISTING, error);
}

bool ReplacingFile::BringBack() noexcept {
    return CopyFd >= 0 && Fd >= 0 && CopyContent(HandleOf(CopyFd), HandleOf(Fd)) == 0;
}

void ReplacingFile::DropCopy() noexcept {
    if (CopyFd >= 0)
        _close(CopyFd);
    CopyFd = -1;
    if (!Copy.isEmpty())
        DeleteFileW(NativePath(Name(Copy)).c_str());
    Copy.clear();
}

void ReplacingFile::Close(int fd) noexcept {
    _close(fd);
}

void ReplacingFile::Remove(const QByteArray& name) noexcept {
    DeleteFileW(NativePath(Name(name)).c_str());
}

QString ReplacingFile::ReasonFor(int error) {
    return SystemReason(DWORD(error));
}

QString ReplacingFile::Shown(const QByteArray& name) {
    return Name(name);
}

void ReplacingFile::Write(QByteArrayView bytes) {
    if (const DWORD error = WriteAll(HandleOf(Fd), bytes.data(), bytes.size())) {
        if (InPlace)
            FailInPlace(int(error));
        Fail(CannotWrite, int(error));
    }
    Written += bytes.size();
}

void ReplacingFile::Commit() {
    const HANDLE handle = HandleOf(Fd);
    DWORD error = 0;
    if (InPlace && !SetEndOfFile(handle))
        error = GetLastError();
    if (!error && !FlushFileBuffers(handle))
        error = GetLastError();
    if (error) {
        if (InPlace)
            FailInPlace(int(error));
        Fail(CannotWrite, int(error));
    }
    if (InPlace) {
        _close(Fd);
        Fd = -1;
        InPlace = false;
        DropCopy();
        return;
    }
    // The temporary file is let go only now, whole and on the disk, to take the target's
    // place: ReplaceFileW opens it itself.
    _close(Fd);
    Fd = -1;
    const std::wstring target = NativePath(Name(Target));
    const std::wstring temporary = NativePath(Name(Temporary));
    const bool replaced =
        GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES
            ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                           nullptr)
            : MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        Fail(CannotWrite, int(GetLastError()));
    Temporary.clear();
}

QString LeftCopyOf(const QString& path) {
    const QString copy = CopyNameOf(path);
    DWORD error = 0;
    // A copy that a running save holds is still its own: it cannot be opened.
    const int fd = OpenHandle(copy, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, error);
    if (fd < 0)
        return {};
    _close(fd);
    return copy;
}

void RestoreLeftCopy(const QString& path, const QString& copy) {
    DWORD error = 0;
    const int from = OpenHandle(copy, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, error);
    // Written over in place, so that the file keeps its names and its security.
    const int to = from < 0 ? -1
                            : OpenHandle(path, GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         OPEN_ALWAYS, error);
    if (to >= 0)
        error = CopyContent(HandleOf(from), HandleOf(to));
    if (to >= 0)
        _close(to);
    if (from >= 0)
        _close(from);
    if (error)
        throw Failure(
            Translated(QT_TRANSLATE_NOOP("Failure", "Cannot bring back the old content from %1: "
                                                    "%2"))
                .arg(copy, SystemReason(error)),
            path);
    DropLeftCopy(copy);
}

void DropLeftCopy(const QString& copy) {
    if (!DeleteFileW(NativePath(copy).c_str()))
        throw Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot remove the copy: %1"))
                          .arg(SystemReason(GetLastError())),
                      copy);
}
