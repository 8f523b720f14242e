// SPDX-License-Identifier: GPL-3.0-or-later
// The files' calls on Windows: names held as UTF-8 go to the wide API as UTF-16
// (extended-length where long); a file is held without sharing where nothing else may take
// it; a file takes its target's place by ReplaceFileW, which keeps the old file's attributes
// and security, and is flushed there; a name is given with write-through.
#include "platform.h"

#include "windowspath.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace platform {

namespace {

[[noreturn]] void ThrowLast() {
    throw SystemError::Last();
}

// The last error of a call on the file `name`.
SystemError LastOn(const QByteArray& name) {
    return {SystemError::System::Windows, qint64(ErrorOn(PathOf(name), GetLastError()))};
}

HANDLE Native(Handle file) {
    return HANDLE(file);
}

std::wstring Wide(const QByteArray& name) {
    return NativePath(PathOf(name));
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Opened TryOpen(const QByteArray& name, DWORD access, DWORD share, DWORD disposition,
               DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    const HANDLE handle =
        CreateFileW(Wide(name).c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {NoHandle, LastOn(name)};
    return {Handle(handle), {}};
}

Handle OpenHandle(const QByteArray& name, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    const Opened opened = TryOpen(name, access, share, disposition, flags);
    if (opened.Error)
        throw *opened.Error;
    return opened.File;
}

qint64 Ticks(const FILETIME& time) {
    return (qint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Seconds since 1970 from a FILETIME's 100-nanosecond steps since 1601.
qint64 UnixSeconds(const FILETIME& time) {
    return Ticks(time) / 10000000 - 11644473600LL;
}

QByteArray SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!sid || !ConvertSidToStringSidW(sid, &text))
        return {};
    const QByteArray made = QString::fromWCharArray(text).toUtf8();
    LocalFree(text);
    return made;
}

// What the owner of a file is told as where it cannot be read: nobody's, never the user's.
const QByteArray UnknownOwner = "?";

// The file's owner; empty where its file system keeps none (FAT, exFAT).
QByteArray OwnerOf(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return UnknownOwner;
    const QByteArray text = owner ? SidText(owner) : QByteArray();
    LocalFree(descriptor);
    return text;
}

// The process's user, and the owner its new files get, from its token.
QByteArray TokenSid(TOKEN_INFORMATION_CLASS which) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, which, nullptr, 0, &size);
    std::vector<char> buffer(size ? size : 1);
    QByteArray text;
    if (GetTokenInformation(token, which, buffer.data(), size, &size))
        text = which == TokenUser ? SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid)
                                  : SidText(reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner);
    CloseHandle(token);
    return text;
}

Status StatusFrom(const BY_HANDLE_FILE_INFORMATION& info, HANDLE handle) {
    Status made;
    made.Exists = true;
    const bool folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // A link opened as itself is no regular file.
    const bool link = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    const DWORD type = GetFileType(handle);
    made.Is = folder                   ? Status::Type::Folder
              : link                   ? Status::Type::Link
              : type == FILE_TYPE_DISK ? Status::Type::Regular
              : type == FILE_TYPE_CHAR ? Status::Type::Device
              : type == FILE_TYPE_PIPE ? Status::Type::Pipe
                                       : Status::Type::Other;
    made.Folder = folder;
    made.Regular = made.Is == Status::Type::Regular;
    made.Links = qint64(info.nNumberOfLinks);
    made.Size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    made.Device = quint64(info.dwVolumeSerialNumber);
    made.Inode = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    made.ModifiedSeconds = UnixSeconds(info.ftLastWriteTime);
    made.Owner.Sid = OwnerOf(handle);
    return made;
}

OVERLAPPED At(qint64 offset) {
    OVERLAPPED place{};
    place.Offset = DWORD(quint64(offset) & 0xffffffffu);
    place.OffsetHigh = DWORD(quint64(offset) >> 32);
    return place;
}

bool ReadOnly(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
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
    const HANDLE handle =
        CreateFileW(Wide(name).c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, ShareAll, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info);
    const Status status = known ? StatusFrom(info, handle) : Status{};
    CloseHandle(handle);
    return status;
}

Status StatusOf(const QString& path) {
    return StatusOf(NameOf(path));
}

Status StatusOf(Handle file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(Native(file), &info))
        ThrowLast();
    return StatusFrom(info, Native(file));
}

bool NameTaken(const QString& path) {
    return GetFileAttributesW(NativePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

qsizetype NameSize(const QString& name) {
    return name.size();
}

UserId CurrentUser() {
    static const QByteArray user = TokenSid(TokenUser);
    return {0, user};
}

bool Privileged() {
    return false;
}

bool IsCurrentUser(const UserId& owner) {
    // A file system without owners (FAT, exFAT) has no other user's files to tell apart.
    if (owner.Sid.isEmpty())
        return true;
    static const QByteArray newFilesOwner = TokenSid(TokenOwner);
    return owner.Sid == CurrentUser().Sid || owner.Sid == newFilesOwner;
}

QString UserName(const UserId& user) {
    PSID sid = nullptr;
    const std::wstring text = QString::fromUtf8(user.Sid).toStdWString();
    if (user.Sid.isEmpty() || !ConvertStringSidToSidW(text.c_str(), &sid))
        return QString::fromUtf8(user.Sid);
    wchar_t name[256], domain[256];
    DWORD nameSize = 256, domainSize = 256;
    SID_NAME_USE use;
    const QString shown =
        LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)
            ? QString::fromWCharArray(name, int(nameSize))
            : QString::fromUtf8(user.Sid);
    LocalFree(sid);
    return shown;
}

uint NewFileMode() {
    return 0;
}

Handle OpenItself(const QByteArray& name) {
    // Links are the system's own to follow; nothing is read or written through this handle.
    const Opened opened = TryOpen(name, FILE_READ_ATTRIBUTES | READ_CONTROL, ShareAll,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!opened.Error)
        return opened.File;
    if (opened.Error->What() == SystemError::Kind::NotFound)
        return NoHandle;
    throw *opened.Error;
}

QByteArray LinkText(Handle) {
    throw SystemError::Of(SystemError::Kind::Unsupported);
}

Handle Reopen(Handle inspected, const QByteArray& name, bool write) {
    if (write && ReadOnly(Native(inspected)))
        throw SystemError(SystemError::System::Windows, ERROR_FILE_READ_ONLY);
    // Deleting too, so that a file another program holds without sharing, which could not be
    // replaced, fails here, before a byte is written.
    const DWORD access =
        write ? GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL : GENERIC_READ | READ_CONTROL;
    const HANDLE again = ReOpenFile(Native(inspected), access, ShareAll, 0);
    if (again != INVALID_HANDLE_VALUE)
        return Handle(again);
    if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED && GetLastError() != ERROR_INVALID_PARAMETER)
        ThrowLast();
    // By its name, where the system cannot open a handle again, and only where it is still
    // the same file.
    const Handle opened = OpenHandle(name, access, ShareAll, OPEN_EXISTING);
    if (!StatusOf(opened).SameFile(StatusOf(inspected))) {
        CloseHandle(Native(opened));
        throw SystemError::Of(SystemError::Kind::NotFound);
    }
    return opened;
}

Handle OpenForWriting(const QByteArray& name, bool create) {
    return OpenHandle(name, GENERIC_READ | GENERIC_WRITE | READ_CONTROL, ShareAll,
                      create ? OPEN_ALWAYS : OPEN_EXISTING);
}

Opened OpenToLook(const QByteArray& name) {
    // Shared with readers only: a file that a running save holds does not open.
    return TryOpen(name, GENERIC_READ | FILE_READ_ATTRIBUTES | READ_CONTROL, FILE_SHARE_READ,
                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

Opened CreateNew(const QByteArray& name, uint) {
    // Not shared, so that no other save takes it for a left one while it is written.
    return TryOpen(name, GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL, 0, CREATE_NEW);
}

Opened CreateAnonymous(const QByteArray&, uint) {
    return {NoHandle, SystemError::Of(SystemError::Kind::Unsupported)};
}

std::optional<SystemError> GiveName(Handle, const QByteArray&) {
    return SystemError::Of(SystemError::Kind::Unsupported);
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

void SyncFolderOf(const QByteArray&) {
    // The names are given with MOVEFILE_WRITE_THROUGH, and a file that ReplaceFileW put in
    // place is flushed there.
}

void Close(Handle file) {
    if (!CloseHandle(Native(file)))
        ThrowLast();
}

void CloseQuietly(Handle file) noexcept {
    CloseHandle(Native(file));
}

std::optional<SystemError> GiveOwner(Handle, const UserId&, uint) {
    // The file's security is kept by ReplaceFileW.
    return std::nullopt;
}

void GiveMode(Handle, uint) {}

bool RenameNoReplace(Handle& file, const QByteArray& from, const QByteArray& to) {
    // Let go of to be moved, and held again without sharing, moved or not.
    CloseHandle(Native(std::exchange(file, NoHandle)));
    const bool moved =
        MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD error = moved ? 0 : ErrorOn(PathOf(to), GetLastError());
    file = OpenHandle(moved ? to : from, GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL, 0,
                      OPEN_EXISTING);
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
    const bool existed = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool replaced =
        existed ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                               nullptr, nullptr)
                : MoveFileExW(temporary.c_str(), target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        throw LastOn(to);
    if (!existed)
        return;
    // ReplaceFileW gives no write-through: the file under its new name is flushed, which puts
    // its entry on the disk too.
    const HANDLE placed =
        CreateFileW(target.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (placed == INVALID_HANDLE_VALUE)
        ThrowLast();
    const bool flushed = FlushFileBuffers(placed);
    const DWORD error = flushed ? 0 : GetLastError();
    CloseHandle(placed);
    if (!flushed)
        throw SystemError(SystemError::System::Windows, error);
}

void RemoveQuietly(const QByteArray& name) noexcept {
    DeleteFileW(Wide(name).c_str());
}

void RemoveOpened(Handle& file, const QByteArray& name) {
    // Marked for removal through the handle itself, so that only the file held goes, never
    // another that took its name.
    FILE_DISPOSITION_INFO remove{TRUE};
    const HANDLE held = Native(std::exchange(file, NoHandle));
    const bool marked =
        SetFileInformationByHandle(held, FileDispositionInfo, &remove, sizeof remove);
    const DWORD error = marked ? 0 : GetLastError();
    CloseHandle(held);
    if (marked)
        return;
    // A handle opened without the right to delete: by its name.
    if (error != ERROR_ACCESS_DENIED)
        throw SystemError(SystemError::System::Windows, error);
    if (!DeleteFileW(Wide(name).c_str()))
        ThrowLast();
}

void MakeFolder(const QByteArray& name) noexcept {
    CreateDirectoryW(Wide(name).c_str(), nullptr);
}

Handle OpenFolder(const QByteArray& name) noexcept {
    const HANDLE handle = CreateFileW(
        Wide(name).c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, ShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return NoHandle;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        return NoHandle;
    }
    return Handle(handle);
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

} // namespace platform
