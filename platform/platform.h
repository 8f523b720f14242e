// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filestamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

// Every call the system makes of the operating system beyond Qt. Each is made once for POSIX
// systems and once for Windows: the files' calls in files_unix.cpp and files_win.cpp, the rest
// in platform_unix.cpp and platform_win.cpp (with windowspath.h for the wide API's names).
// The calls decide nothing: what a save does with them is the save's (save/), the same on
// every system.
namespace platform {

// An error as a system gave it, and which system gave it: errno on POSIX systems, a
// Windows error code on Windows.
class SystemError : public std::exception {
public:
    enum class System { Posix, Windows };
    // What the callers tell apart; anything else is Other.
    enum class Kind {
        Other,
        NotFound,
        NoSpace,
        IsFolder,
        LinkLoop,
        NameTaken,
        NotPermitted,
        Busy,
        Unsupported
    };

    SystemError(System system, qint64 code) : Origin(system), Code(code) {}
    // The error the last call of this system left.
    static SystemError Last();
    // This system's error of that kind, for a fault the system did not report itself (a write
    // that takes nothing is a full disk).
    static SystemError Of(Kind kind);

    Kind What() const;
    // The system's own words for it, in the user's language, one line.
    QString Reason() const;
    const char* what() const noexcept override { return "system error"; }

    System Origin;
    qint64 Code;
};

// A file held open: a descriptor on POSIX systems, a handle on Windows.
using Handle = qintptr;
constexpr Handle NoHandle = -1;

// What a call whose failure is the caller's to decide on gives: the file it opened or made,
// or why there is none.
struct Opened {
    Handle File = NoHandle;
    std::optional<SystemError> Error;
};

// A name as the system takes it: its bytes on POSIX systems, UTF-8 on Windows.
QByteArray NameOf(const QString& path);
QString PathOf(const QByteArray& name);

// Who a file belongs to: the user's number on POSIX systems, the owner's security identifier
// on Windows.
struct UserId {
    uint Number = 0;
    QByteArray Sid;
    friend bool operator==(const UserId&, const UserId&) = default;
};

// What a file is. Group and mode are POSIX's (0 on Windows, which keeps a file's security
// itself and carries it over when a file takes another's place).
struct Status {
    enum class Type { Regular, Folder, Link, Device, Pipe, Socket, Other };
    bool Exists = false;
    bool Folder = false;
    bool Regular = false;
    Type Is = Type::Other;
    qint64 Links = 1;
    qint64 Size = 0;
    quint64 Device = 0, Inode = 0;
    qint64 ModifiedSeconds = 0;
    UserId Owner;
    uint Group = 0, Mode = 0;
    // The same file as `other`, as its device and number say.
    bool SameFile(const Status& other) const {
        return Exists && other.Exists && Device == other.Device && Inode == other.Inode;
    }
};
// Links followed; one that does not exist where nothing has the name.
Status StatusOf(const QString& path);
Status StatusOf(const QByteArray& name);
Status StatusOf(Handle file);

// Whether anything has the name `path` itself, a link that leads nowhere too.
bool NameTaken(const QString& path);

// True when something of that name exists, links followed. A link that leads nowhere is
// none; a loop of links, or a name that cannot be looked at, is there, so that opening it
// says why it cannot be used.
bool PathExists(QStringView path);

// The stamp of the file at `path`, links followed; one that does not exist where nothing is.
FileStamp StampOf(const QString& path);

// The length of a file's own name as its file system counts it, against its limit of 255:
// bytes on POSIX systems, UTF-16 units on Windows.
qsizetype NameSize(const QString& name);
constexpr qsizetype MostNameSize = 255;

// The user the process acts as, whether that user may give files to other owners, and a
// user's name as the system shows it (the number where it has none).
UserId CurrentUser();
bool Privileged();
QString UserName(const UserId& user);
// Whether a file of `owner` counts as made by this process's user: on Windows also a file
// of the owner the user's new files get (the administrators, for an elevated program).
bool IsCurrentUser(const UserId& owner);
// The mode a new file gets from the process's umask.
uint NewFileMode();

// Opens what `name` itself is, to be looked at and never read or written: a link there is
// not followed but opened as the link, and a device or a pipe is not opened as one, so that
// opening does nothing to it. NoHandle where nothing has the name. On Windows, whose
// system follows its own links, a link is followed.
Handle OpenItself(const QByteArray& name);
// What the link opened by OpenItself leads to, as it says it.
QByteArray LinkText(Handle link);
// Opens the very file that `inspected` (from OpenItself, at `name`) is, for reading and, with
// `write`, writing; a name that leads to another file by now fails as NotFound would. The
// system's refusal (closed to the user, read-only, held by another program without sharing)
// is thrown.
Handle Reopen(Handle inspected, const QByteArray& name, bool write);
// Opens `name` for reading and writing, links followed; with `create`, made where it is
// missing.
Handle OpenForWriting(const QByteArray& name, bool create = false);
// Opens for reading without following a link at `name` and without waiting for a writer,
// shared with readers only where the system can say so (a save holding the file keeps it).
Opened OpenToLook(const QByteArray& name);
// Makes the new file `name` with `mode` (NameTaken where anything has the name), held
// without sharing where the system can say so.
Opened CreateNew(const QByteArray& name, uint mode);
// Makes a file without a name in `folder` with `mode`; Unsupported where the file system
// cannot.
Opened CreateAnonymous(const QByteArray& folder, uint mode);
// Gives the file made without a name the name `name`; NameTaken where it is taken.
std::optional<SystemError> GiveName(Handle file, const QByteArray& name);

// A lock on a file held open, never waited for: false where another holds it.
bool TryLock(Handle file, bool exclusive) noexcept;

// One write or read at `offset`: how many bytes it took, 0 at a full disk or the end.
qint64 WriteAt(Handle file, const char* data, qint64 size, qint64 offset);
qint64 ReadAt(Handle file, char* data, qint64 size, qint64 offset);
// Copies up to `size` bytes at `offset` of `from` to the same offset of `to`, inside the
// system where it can: how many it copied, 0 at the end of `from`; NoSpace at a full disk.
qint64 CopyAt(Handle from, Handle to, qint64 size, qint64 offset);
// The same through a buffer, where the system copies nothing between two files itself.
inline qint64 CopyThroughBuffer(Handle from, Handle to, qint64 size, qint64 offset) {
    std::vector<char> block(size_t(std::min<qint64>(size, 1 << 20)));
    const qint64 got = ReadAt(from, block.data(), qint64(block.size()), offset);
    for (qint64 done = 0; done < got;) {
        const qint64 written = WriteAt(to, block.data() + done, got - done, offset + done);
        if (written == 0)
            throw SystemError::Of(SystemError::Kind::NoSpace);
        done += written;
    }
    return got;
}
void Truncate(Handle file, qint64 size);
// Puts the file's data on the disk.
void Sync(Handle file);
// Puts the entries of the folder that holds `name` on the disk, so that a file just named,
// renamed or removed stays so after a power cut. On Windows the names are given with
// write-through, and this does nothing.
void SyncFolderOf(const QByteArray& name);
void Close(Handle file);
void CloseQuietly(Handle file) noexcept;

// Gives the file its owner and group (NotPermitted where the user cannot), and its mode.
std::optional<SystemError> GiveOwner(Handle file, const UserId& owner, uint group);
void GiveMode(Handle file, uint mode);

// Renames `from` to `to` where nothing has that name yet; false where something has. The
// handle `file`, open on `from`, stays open on the file renamed.
bool RenameNoReplace(Handle& file, const QByteArray& from, const QByteArray& to);
// Puts `from`, open as `file`, in the place of `to`. Where the system must let go of the
// file to do so, `file` is NoHandle afterwards.
void Replace(Handle& file, const QByteArray& from, const QByteArray& to);
void RemoveQuietly(const QByteArray& name) noexcept;
// Removes `name` where it still names the file open as `file` (nothing where it names
// another now), and lets go of the file whatever happens.
void RemoveOpened(Handle& file, const QByteArray& name);
// Makes the folder, open to its owner only; nothing where it is there.
void MakeFolder(const QByteArray& name) noexcept;
// Opens the folder `name` itself, a link there not followed: NoHandle where it is no folder
// or cannot be opened.
Handle OpenFolder(const QByteArray& name) noexcept;
// The names in `folder` that start with `prefix`.
std::vector<QByteArray> NamesIn(const QByteArray& folder, const QByteArray& prefix);

// Ends the process at once, as a kill would: the tests' seam for a save killed part way.
[[noreturn]] void KillThisProcess() noexcept;

// Opens `file` by its name for reading (with `extra` modes). With `regularOnly`, without
// waiting for a writer and only where it is a regular file: anything else fails at once.
// Fails, naming the file.
void OpenForReading(QFile& file, QIODevice::OpenMode extra, bool regularOnly);

// The file a local file:// address names: by the bytes of its path on POSIX systems, so that
// a name that is not UTF-8 still names its file; with its drive or server on Windows.
QString LocalFilePath(const QUrl& url);

// The program's own file, links resolved; empty where the system does not tell.
QString ProgramFile();

// Whether the user may make and remove files in `folder`.
bool CanWriteIn(const QString& folder);

// Whether `folder` is where the system's packages or the installer put programs: a project
// saved there would be left behind when they go, even where the user may write there.
bool InstalledProgramsFolder(const QString& folder);

// Bytes of memory that can be had now without swapping; 0 when that cannot be told.
qint64 AvailableMemory();

// The program's arguments joined by single spaces into the one name they give, as the system
// takes them: a name with spaces needs no quotes.
QString JoinedArguments(int argc, char** argv);
// The program's arguments one by one, after the program's name, as the system takes them.
QStringList Arguments(int argc, char** argv);

// The user's own folder of the system's configuration, where a code table of the user's own
// lies: ~/.config/velmora on POSIX systems, %APPDATA%\Velmora on Windows.
QString UserConfigFolder();

// The folder where the program keeps state of its own that is no document (the editor's
// journal): $XDG_STATE_HOME/velmora, by default ~/.local/state/velmora, on POSIX systems;
// %LOCALAPPDATA%\Velmora on Windows.
QString StateFolder();

// The system's own folder of configuration for the programs its packages installed, where
// the package keeps the device's table for every user: /etc/velmora on POSIX systems; none on
// Windows, whose installer keeps it beside the programs.
QString SystemConfigFolder();

// The list of recent files that Velmora merges its projects into and offers again: the
// desktop's, where it keeps one as a file (freedesktop.org's recently-used.xbel), else the
// program's own in the same format (on Windows, in %LOCALAPPDATA%\Velmora).
QString DesktopRecentList();
// Tells the system's shell that `path` was opened, where it keeps a list of its own (the
// recent documents of Windows, which the task bar's jump list offers again).
void AddToRecentDocuments(const QString& path);

// Marks the program as running until it ends: the Windows installer and uninstaller wait
// for every program of the system to end before they replace or remove a file of theirs.
// Nothing on POSIX systems, where a package replaces a running program's files safely.
void MarkRunning();

// The program's standard output or standard error.
enum class Standard { Output, Error };

// Writes `text`, UTF-8, to `stream`: at a Windows console through the console's own wide
// calls, so that every character shows whatever the console's code page; to a pipe or a
// file, and on POSIX systems, as the bytes given. False where the stream took it not whole
// (a full disk, a closed pipe).
bool WriteStandard(Standard stream, QByteArrayView text);
// Whether someone reads the program's standard error: a console or a redirection. A
// windowed program that Explorer started has none (Windows). On POSIX systems it is there,
// but a program that a desktop's entry or a file manager's action started (they say so with
// VELMORA_FROM_DESKTOP=1 in its environment) is read only at a terminal or in a file of the
// user's: a desktop's log is not where the user looks.
bool HasStandardError();
// Tells `text` to the user, from the program named `program`, where its standard error is not
// read: in the system's own message box titled so (Windows), or as a desktop notification of
// the freedesktop notification service with the program's icon (elsewhere; nothing where the
// session has no such service, or it does not answer within a few seconds).
void ShowNotice(const QString& program, const QString& text);
// Puts out what standard output holds and closes it: false where that failed, so that a
// program whose output did not reach its file ends with a failure.
bool CloseStandardOutput();
// Where the program was started from a console, lets what it writes to standard output and
// standard error reach it: a program with windows has none of its own on Windows.
void AnswerOnParentConsole();

// An exclusive lock on the file `path`, made where it is missing, held while this lives.
// Where it cannot be had within about three seconds, or the file cannot be made, it is gone
// without: it guards a convenience.
class FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    qintptr Held = -1;
};

} // namespace platform
