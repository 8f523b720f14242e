// SPDX-License-Identifier: GPL-3.0-or-later
// A replacing file's calls on Windows: names held as UTF-8 go to the wide API as UTF-16
// (extended-length where long); a file is held without sharing where nothing else may take
// it; a file takes its target's place by ReplaceFileW, which keeps the old file's attributes
// and security.
#include "filecalls.h"

#include "windowspath.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

#include <windows.h>

namespace filecalls {

namespace {

[[noreturn]] void ThrowLast() {
    throw SystemError::Last();
}

HANDLE Native(Handle file) {
    return HANDLE(file);
}

std::wstring Wide(const QByteArray& name) {
    return NativePath(PathOf(name));
}

Handle OpenHandle(const QByteArray& name, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    const HANDLE handle =
        CreateFileW(Wide(name).c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        ThrowLast();
    return Handle(handle);
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

qint64 Ticks(const FILETIME& time) {
    return (qint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Seconds since 1970 from a FILETIME's 100-nanosecond steps since 1601.
qint64 UnixSeconds(const FILETIME& time) {
    return Ticks(time) / 10000000 - 11644473600LL;
}

Status StatusFrom(const BY_HANDLE_FILE_INFORMATION& info, HANDLE handle) {
    const bool folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // A link opened as itself is no regular file.
    const bool link = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    return {true,
            folder,
            !folder && !link && GetFileType(handle) == FILE_TYPE_DISK,
            qint64(info.nNumberOfLinks),
            qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
            UnixSeconds(info.ftLastWriteTime),
            0,
            0,
            0};
}

OVERLAPPED At(qint64 offset) {
    OVERLAPPED place{};
    place.Offset = DWORD(quint64(offset) & 0xffffffffu);
    place.OffsetHigh = DWORD(quint64(offset) >> 32);
    return place;
}

} // namespace

SystemError SystemError::Last() {
    return {System::Windows, qint64(GetLastError())};
}

SystemError SystemError::Of(Kind kind) {
    switch (kind) {
    case Kind::NotFound:
        return {System::Windows, ERROR_FILE_NOT_FOUND};
    case Kind::NoSpace:
        return {System::Windows, ERROR_DISK_FULL};
    case Kind::IsFolder:
        return {System::Windows, ERROR_DIRECTORY};
    case Kind::LinkLoop:
        return {System::Windows, ERROR_CANT_RESOLVE_FILENAME};
    case Kind::NameTaken:
        return {System::Windows, ERROR_FILE_EXISTS};
    case Kind::NotPermitted:
        return {System::Windows, ERROR_ACCESS_DENIED};
    case Kind::Busy:
        return {System::Windows, ERROR_SHARING_VIOLATION};
    case Kind::Unsupported:
        return {System::Windows, ERROR_NOT_SUPPORTED};
    case Kind::Other:
        break;
    }
    return {System::Windows, ERROR_IO_DEVICE};
}

SystemError::Kind SystemError::What() const {
    switch (DWORD(Code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Kind::NotFound;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Kind::NoSpace;
    case ERROR_DIRECTORY:
        return Kind::IsFolder;
    case ERROR_CANT_RESOLVE_FILENAME:
        return Kind::LinkLoop;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return Kind::NameTaken;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_READ_ONLY:
        return Kind::NotPermitted;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Kind::Busy;
    case ERROR_NOT_SUPPORTED:
        return Kind::Unsupported;
    }
    return Kind::Other;
}

QString SystemError::Reason() const {
    // Windows' words for a read-only file speak of a "specified file"; said plainly instead.
    if (DWORD(Code) == ERROR_FILE_READ_ONLY)
        return QCoreApplication::translate("Failure", "the file is read-only");
    return SystemReason(DWORD(Code));
}

QByteArray NameOf(const QString& path) {
    return path.toUtf8();
}

QString PathOf(const QByteArray& name) {
    return QString::fromUtf8(name);
}

Status StatusOf(const QByteArray& name) {
    const HANDLE handle = CreateFileW(Wide(name).c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info);
    const Status status = known ? StatusFrom(info, handle) : Status{};
    CloseHandle(handle);
    return status;
}

Status StatusOf(Handle file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(Native(file), &info))
        ThrowLast();
    return StatusFrom(info, Native(file));
}

std::optional<Link> LinkAt(const QByteArray&) {
    return std::nullopt;
}

uint CurrentUser() {
    return 0;
}

bool Privileged() {
    return false;
}

QString UserName(uint user) {
    return QString::number(user);
}

uint NewFileMode() {
    return 0;
}

void CheckWritable(const QByteArray& name) {
    const DWORD attributes = GetFileAttributesW(Wide(name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw SystemError(SystemError::System::Windows, ERROR_FILE_READ_ONLY);
    // Another program that holds the file open without sharing it keeps it from being
    // replaced, or written.
    CloseHandle(Native(OpenHandle(name, DELETE | FILE_READ_ATTRIBUTES, ShareAll, OPEN_EXISTING)));
}

Handle OpenForWriting(const QByteArray& name, bool create) {
    return OpenHandle(name, GENERIC_READ | GENERIC_WRITE, ShareAll,
                      create ? OPEN_ALWAYS : OPEN_EXISTING);
}

Handle OpenToLook(const QByteArray& name) {
    // Shared with readers only: a file that a running save holds does not open.
    return OpenHandle(name, GENERIC_READ | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

Handle CreateNew(const QByteArray& name, uint) {
    // Not shared, so that no other save takes it for a left one while it is written.
    return OpenHandle(name, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_NEW);
}

Handle CreateAnonymous(const QByteArray&, uint) {
    throw SystemError::Of(SystemError::Kind::Unsupported);
}

void GiveName(Handle, const QByteArray&) {
    throw SystemError::Of(SystemError::Kind::Unsupported);
}

bool TryLock(Handle, bool) noexcept {
    // A file held without sharing is held already.
    return true;
}

qint64 WriteAt(Handle file, const char* data, qint64 size, qint64 offset) {
    OVERLAPPED place = At(offset);
    DWORD written = 0;
    if (!WriteFile(Native(file), data, DWORD(std::min<qint64>(size, 1 << 30)), &written, &place))
        ThrowLast();
    return written;
}

qint64 ReadAt(Handle file, char* data, qint64 size, qint64 offset) {
    OVERLAPPED place = At(offset);
    DWORD got = 0;
    if (!ReadFile(Native(file), data, DWORD(std::min<qint64>(size, 1 << 30)), &got, &place)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        ThrowLast();
    }
    return got;
}

qint64 CopyAt(Handle from, Handle to, qint64 size, qint64 offset) {
    return CopyThroughBuffer(from, to, size, offset);
}

void Truncate(Handle file, qint64 size) {
    LARGE_INTEGER end;
    end.QuadPart = size;
    if (!SetFilePointerEx(Native(file), end, nullptr, FILE_BEGIN) || !SetEndOfFile(Native(file)))
        ThrowLast();
}

void Sync(Handle file) {
    if (!FlushFileBuffers(Native(file)))
        ThrowLast();
}

void SyncFolderOf(const QByteArray&) noexcept {
    // The moves are made with MOVEFILE_WRITE_THROUGH, and ReplaceFileW keeps the folder.
}

void Close(Handle file) {
    if (!CloseHandle(Native(file)))
        ThrowLast();
}

void CloseQuietly(Handle file) noexcept {
    CloseHandle(Native(file));
}

void GiveOwner(Handle, uint, uint) {
    // The file's security is kept by ReplaceFileW.
}

void GiveMode(Handle, uint) {}

bool RenameNoReplace(Handle& file, const QByteArray& from, const QByteArray& to) {
    // Let go of to be moved, and held again without sharing, moved or not.
    CloseHandle(Native(std::exchange(file, NoHandle)));
    const bool moved =
        MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD error = moved ? 0 : GetLastError();
    file = OpenHandle(moved ? to : from, GENERIC_READ | GENERIC_WRITE | DELETE, 0, OPEN_EXISTING);
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return false;
    if (error)
        throw SystemError(SystemError::System::Windows, error);
    return true;
}

void Replace(Handle& file, const QByteArray& from, const QByteArray& to) {
    // Let go of only now, whole and on the disk: ReplaceFileW opens it itself.
    CloseHandle(Native(std::exchange(file, NoHandle)));
    const std::wstring target = Wide(to);
    const std::wstring temporary = Wide(from);
    const bool replaced =
        GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES
            ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                           nullptr)
            : MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        ThrowLast();
}

void Remove(const QByteArray& name) {
    if (!DeleteFileW(Wide(name).c_str()))
        ThrowLast();
}

void RemoveQuietly(const QByteArray& name) noexcept {
    DeleteFileW(Wide(name).c_str());
}

void RemoveOpened(Handle& file, const QByteArray& name) {
    // Held without sharing until now, so that nothing else took the name meanwhile.
    CloseHandle(Native(std::exchange(file, NoHandle)));
    Remove(name);
}

void MakeFolder(const QByteArray& name) noexcept {
    CreateDirectoryW(Wide(name).c_str(), nullptr);
}

std::vector<QByteArray> NamesIn(const QByteArray& folder, const QByteArray& prefix) {
    std::vector<QByteArray> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Wide(folder + '/' + prefix + '*').c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(QString::fromWCharArray(found.cFileName).toUtf8());
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

void KillThisProcess() noexcept {
    TerminateProcess(GetCurrentProcess(), 137);
    ExitProcess(137);
}

} // namespace filecalls
