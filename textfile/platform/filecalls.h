// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operating system's calls that replacing a file makes, private to the textfile library:
// one file of them for each system (filecalls_unix.cpp, filecalls_win.cpp), which decide
// nothing. What a save does with them, its rules, its names and its messages, is
// replacingfile.cpp's alone, the same on every system.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace filecalls {

// An error as a system gave it, and which system gave it: errno on POSIX systems, a
// Windows error code on Windows. Thrown by the calls below.
class SystemError : public std::exception {
public:
    enum class System { Posix, Windows };
    // What the save's steps tell apart; anything else is Other.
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

// A name as the system takes it: its bytes on POSIX systems, UTF-8 on Windows.
QByteArray NameOf(const QString& path);
QString PathOf(const QByteArray& name);

// What a file is. Owner, group and mode are POSIX's (0 on Windows, where every file counts
// as the user's own and the system keeps its security itself).
struct Status {
    bool Exists = false;
    bool Folder = false;
    bool Regular = false;
    qint64 Links = 1;
    qint64 Size = 0;
    qint64 ModifiedSeconds = 0;
    uint Owner = 0, Group = 0, Mode = 0;
};
// Links followed; one that does not exist where nothing has the name.
Status StatusOf(const QByteArray& name);
Status StatusOf(Handle file);

// The link that `name` itself is, not followed, and the folder it lies in.
struct Link {
    QByteArray LeadsTo;
    uint Owner = 0;
    Status Folder;
};
// None where `name` is no link (always on Windows, whose system follows its own links).
std::optional<Link> LinkAt(const QByteArray& name);

// The user the process acts as, whether that user may give files to other owners, and a
// user's name as the system shows it (the number where it has none).
uint CurrentUser();
bool Privileged();
QString UserName(uint user);
// The mode a new file gets from the process's umask.
uint NewFileMode();

// Fails as the system would fail a write of the existing file `name`: closed to the user,
// read-only, or held by another program without sharing.
void CheckWritable(const QByteArray& name);

// Opens the file for reading and writing, links followed; with `create`, made where it is
// missing.
Handle OpenForWriting(const QByteArray& name, bool create = false);
// Opens for reading without following a link at `name` and without waiting for a writer,
// shared with readers only where the system can say so (a save holding the file keeps it).
Handle OpenToLook(const QByteArray& name);
// Makes the new file `name` with `mode` (NameTaken where anything has the name), held
// without sharing where the system can say so.
Handle CreateNew(const QByteArray& name, uint mode);
// Makes a file without a name in `folder` with `mode`; Unsupported where the file system
// cannot.
Handle CreateAnonymous(const QByteArray& folder, uint mode);
// Gives the file made without a name the name `name`; NameTaken where it is taken.
void GiveName(Handle file, const QByteArray& name);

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
// Puts a folder's entries on the disk, so that a file just named or removed stays so.
void SyncFolderOf(const QByteArray& name) noexcept;
void Close(Handle file);
void CloseQuietly(Handle file) noexcept;

// Gives the file its owner and group (NotPermitted where the user cannot), and its mode.
void GiveOwner(Handle file, uint owner, uint group);
void GiveMode(Handle file, uint mode);

// Renames `from` to `to` where nothing has that name yet; false where something has. The
// handle `file`, open on `from`, stays open on the file renamed.
bool RenameNoReplace(Handle& file, const QByteArray& from, const QByteArray& to);
// Puts `from`, open as `file`, in the place of `to`. Where the system must let go of the
// file to do so, `file` is NoHandle afterwards.
void Replace(Handle& file, const QByteArray& from, const QByteArray& to);
// Removes the name `name`.
void Remove(const QByteArray& name);
void RemoveQuietly(const QByteArray& name) noexcept;
// Removes `name` where it still names the file open as `file` (nothing where it names
// another now), and lets go of the file whatever happens.
void RemoveOpened(Handle& file, const QByteArray& name);
// Makes the folder, open to its owner only; nothing where it is there.
void MakeFolder(const QByteArray& name) noexcept;
// The names in `folder` that start with `prefix`.
std::vector<QByteArray> NamesIn(const QByteArray& folder, const QByteArray& prefix);

// Ends the process at once, as a kill would: the tests' seam for a save killed part way.
[[noreturn]] void KillThisProcess() noexcept;

} // namespace filecalls
