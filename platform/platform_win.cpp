// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's calls on Windows: every name goes to the system in UTF-16 through the wide
// API, as an extended-length path where it is long, so that any name Windows allows opens.
#include "platform.h"

#include "failure.h"
#include "filename.h"
#include "windowspath.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <sddl.h>

#include <shellapi.h>
#include <shlobj.h>

namespace {

// A handle that closes itself.
struct OwnedHandle {
    HANDLE Value;
    explicit OwnedHandle(HANDLE value) : Value(value) {}
    ~OwnedHandle() {
        if (Value != INVALID_HANDLE_VALUE)
            CloseHandle(Value);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    bool Valid() const { return Value != INVALID_HANDLE_VALUE; }
};

// What the name leads to, links followed, opened to be looked at only.
HANDLE OpenAttributes(const QString& path) {
    return CreateFileW(NativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool NotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

// A folder the shell names, in the program's own form; empty where the shell names none.
QString KnownFolder(REFKNOWNFOLDERID which) {
    wchar_t* folder = nullptr;
    QString found;
    if (SHGetKnownFolderPath(which, 0, nullptr, &folder) == S_OK)
        found = PortablePath(folder);
    CoTaskMemFree(folder);
    return found;
}

} // namespace

namespace platform {

void OpenForReading(QFile& file, QIODevice::OpenMode extra, bool regularOnly) {
    const QString path = file.fileName();
    HANDLE handle = CreateFileW(NativePath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    DWORD error = handle == INVALID_HANDLE_VALUE ? ErrorOn(path, GetLastError()) : 0;
    BY_HANDLE_FILE_INFORMATION info;
    if (!error && GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        error = ERROR_DIRECTORY;
    if (!error && regularOnly && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        throw Failure(QCoreApplication::translate("Failure", "This is not a regular file"), path);
    }
    if (!error) {
        const int fd = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                _close(fd);
            else
                CloseHandle(handle);
            error = ERROR_OPEN_FAILED;
        }
    }
    if (error)
        throw Failure(QCoreApplication::translate("Failure", "Cannot open for reading: %1")
                          .arg(SystemReason(error)),
                      path);
}

QString LocalFilePath(const QUrl& url) {
    return url.toLocalFile();
}

QString ProgramFile() {
    std::wstring name(32768, L'\0');
    const DWORD size = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (size == 0 || size >= name.size())
        return {};
    name.resize(size);
    return PortablePath(name);
}

bool CanWriteIn(const QString& folder) {
    // The rights of a folder are the sum of many entries: a file made and let go tells.
    const QString probe =
        folder + QStringLiteral("/.velmora-probe-") + QString::number(GetCurrentProcessId());
    const OwnedHandle file(CreateFileW(NativePath(probe).c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW,
                                       FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.Valid();
}

bool InstalledProgramsFolder(const QString& folder) {
    // The installer leaves its uninstaller beside the programs, per user as for all users;
    // Program Files holds only what an installer put there.
    if (PathExists(folder + QStringLiteral("/uninstall.exe")))
        return true;
    const QString programs = KnownFolder(FOLDERID_ProgramFiles);
    return !programs.isEmpty() &&
           (folder.compare(programs, Qt::CaseInsensitive) == 0 ||
            folder.startsWith(programs + QLatin1Char('/'), Qt::CaseInsensitive));
}

qint64 AvailableMemory() {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? qint64(status.ullAvailPhys) : 0;
}

QString UserConfigFolder() {
    // The roaming application data, %APPDATA%, as the user's own settings are kept.
    return KnownFolder(FOLDERID_RoamingAppData) + QStringLiteral("/Velmora");
}

QString StateFolder() {
    const QString local = KnownFolder(FOLDERID_LocalAppData);
    return local.isEmpty() ? QString() : local + QStringLiteral("/Velmora");
}

QString SystemConfigFolder() {
    return {};
}

QString DesktopRecentList() {
    // The program's own, in its local application data, beside the shell's: the shell's list
    // cannot be read back by a program.
    const QString state = StateFolder();
    return state.isEmpty() ? QString() : state + QStringLiteral("/recently-used.xbel");
}

void AddToRecentDocuments(const QString& path) {
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    SHAddToRecentDocs(SHARD_PATHW, native.c_str());
}

FileLock::FileLock(const QString& path) {
    // A file opened without sharing is the lock: no one else opens it while it is held.
    for (int tries = 0; tries < 300; ++tries) {
        const HANDLE file = CreateFileW(NativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            Held = qintptr(file);
            return;
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION)
            return;
        QThread::msleep(10);
    }
}

FileLock::~FileLock() {
    if (Held != -1)
        CloseHandle(HANDLE(Held));
}

QStringList Arguments(int, char**) {
    // The wide command line: the narrow one holds only what the ANSI code page can say.
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList each;
    for (int i = 1; arguments && i < count; ++i)
        each.append(QDir::fromNativeSeparators(QString::fromWCharArray(arguments[i])));
    LocalFree(arguments);
    return each;
}

QString JoinedArguments(int argc, char** argv) {
    return Arguments(argc, argv).join(QLatin1Char(' '));
}

void MarkRunning() {
    // Held until the process ends, when the system lets it go; the installer's name for it
    // is the same (packaging/windows/installer.nsi). In the namespace of all sessions, so
    // that an administrator's install in one sees the programs of every user in another;
    // every user may wait on it, so that a mark another user made first is held too.
    constexpr wchar_t Name[] = L"Global\\Velmora.ProgramRunning";
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
    ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;OW)(A;;0x00100001;;;WD)", SDDL_REVISION_1,
        &security.lpSecurityDescriptor, nullptr);
    if (!CreateMutexW(security.lpSecurityDescriptor ? &security : nullptr, FALSE, Name))
        OpenMutexW(SYNCHRONIZE, FALSE, Name);
    LocalFree(security.lpSecurityDescriptor);
}

bool HasStandardError() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void ShowNotice(const QString& program, const QString& text) {
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()),
                reinterpret_cast<const wchar_t*>(program.utf16()),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

bool WriteStandard(Standard stream, QByteArrayView text) {
    if (text.isEmpty())
        return true;
    FILE* file = stream == Standard::Output ? stdout : stderr;
    // A windowed program that Explorer started has no stream to write to at all.
    if (_fileno(file) < 0)
        return false;
    std::fflush(file);
    // The stream's own handle: a windowed program that answers on its parent's console has
    // reopened it there.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        const bool whole =
            std::fwrite(text.data(), 1, size_t(text.size()), file) == size_t(text.size());
        return std::fflush(file) == 0 && whole;
    }
    const QString wide = QString::fromUtf8(text);
    const auto* next = reinterpret_cast<const wchar_t*>(wide.utf16());
    for (qsizetype left = wide.size(); left > 0;) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 8192));
        if (!WriteConsoleW(handle, next, chunk, &written, nullptr) || written == 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

bool CloseStandardOutput() {
    const bool failed = std::ferror(stdout) != 0;
    return std::fclose(stdout) == 0 && !failed;
}

bool PathExists(QStringView path) {
    const OwnedHandle file(OpenAttributes(path.toString()));
    return file.Valid() || !NotFound(GetLastError());
}

FileStamp StampOf(const QString& path) {
    const OwnedHandle file(OpenAttributes(path));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.Valid() || !GetFileInformationByHandle(file.Value, &info))
        return {};
    // The times of the last write and of the last change of any kind, in 100-nanosecond
    // steps since 1601; the second is 0 where the file system keeps none. A stamp counts its
    // seconds from 1970, as the times shown from it do.
    constexpr qint64 From1601To1970 = 11644473600LL;
    const quint64 changed =
        (quint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    FILE_BASIC_INFO basic{};
    const quint64 statusChanged =
        GetFileInformationByHandleEx(file.Value, FileBasicInfo, &basic, sizeof basic)
            ? quint64(basic.ChangeTime.QuadPart)
            : 0;
    return {true,
            quint64(info.dwVolumeSerialNumber),
            (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
            qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
            qint64(changed / 10000000) - From1601To1970,
            qint64(changed % 10000000) * 100,
            statusChanged ? qint64(statusChanged / 10000000) - From1601To1970 : 0,
            qint64(statusChanged % 10000000) * 100};
}

void AnswerOnParentConsole() {
    // A program with windows gets no console; where it was started from one, its answers go
    // there. Output already sent elsewhere (a pipe, a file) stays there.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN)
        std::freopen("CONOUT$", "w", stdout);
    if (GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_UNKNOWN)
        std::freopen("CONOUT$", "w", stderr);
}

} // namespace platform
