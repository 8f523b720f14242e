// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filestamp.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QtGlobal>

// The few calls the system makes of the operating system beyond Qt: each is made once for
// POSIX systems (platform/platform_unix.cpp) and once for Windows (platform/platform_win.cpp), and
// the rest of the system makes them only through this header. Both are in platform/, beside the
// calls that replacing a file makes (platform/filecalls.h, private to replacingfile.cpp).
namespace platform {

// What a name leads to, links followed.
struct Status {
    bool Exists = false;
    bool Regular = false;
    qint64 Size = 0;
};
Status StatusOf(const QString& path);

// Whether anything has the name `path` itself, a link that leads nowhere too.
bool NameTaken(const QString& path);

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

// The desktop's list of recent files that Velmora merges its projects into, where the
// desktop keeps one as a file (freedesktop.org's recently-used.xbel); empty where none is.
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
// file, and on POSIX systems, as the bytes given.
void WriteStandard(Standard stream, QByteArrayView text);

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
    qintptr Handle = -1;
};

} // namespace platform

// True when something of that name exists, links followed. A link that leads nowhere is
// none; a loop of links, or a name that cannot be looked at, is there, so that opening it
// says why it cannot be used.
bool PathExists(QStringView path);

// The stamp of the file at `path`, links followed; one that does not exist where nothing is.
FileStamp StampOf(const QString& path);
