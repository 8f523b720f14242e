// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

// The seam through which tests make the file system fail the saves of their thread, watch
// them and record them, so that short and failed writes, kills and power cuts are tried
// without a full disk or a real cut. The faults sit inside the calls the save makes
// (savecalls.cpp): a call the save leaves out meets no fault, and its test fails. Built into
// the library, set by the tests alone.

// One call of a save, as a power-loss model replays it. Files are told apart by their
// device and number, so that a file keeps its identity through every name it has.
struct SavedCall {
    enum class Kind {
        Made,         // File made, under Name or (empty) without one
        Wrote,        // Bytes written into File at Offset
        Cut,          // File cut to Size
        Copied,       // Size bytes at Offset copied from From into File
        Synced,       // File's data put on the disk
        SyncedFolder, // the entries of the folder Name put on the disk
        Named,        // File given the name Name
        Renamed,      // Name renamed To, replacing what To named
        Removed       // Name removed
    };
    Kind What = Kind::Made;
    quint64 File = 0, From = 0;
    QByteArray Name, To;
    qint64 Offset = 0, Size = 0;
    QByteArray Bytes;
};

struct WriteFaults {
    // These count the bytes of each file a save writes its content into (every file it
    // writes but a copy). Each write takes at most this many bytes; 0 for no limit.
    qint64 ShortWrites = 0;
    // The write that would go past this many bytes fails as on a full disk; -1 for none.
    qint64 FullAt = -1;
    // The process is killed once this many bytes are out, as by a logout or a power cut;
    // -1 for never.
    qint64 KillAt = -1;
    // Putting such a file's data on the disk fails, as on a failing disk.
    bool FailingSync = false;
    // The process is killed as that file's data is put on the disk, once the whole new
    // content is written.
    bool KillAtSync = false;
    // A copy into a file the save made (the copy of the old content) finds no room.
    bool NoRoomForCopy = false;
    // A copy into a file the save did not make (the old content written back) fails.
    bool FailingRestore = false;
    // Putting a folder's entries on the disk fails.
    bool FailingFolderSync = false;
    // The file system makes no file without a name, as exFAT, so that a save names its
    // temporary file from the start.
    bool NoAnonymousFiles = false;
    // Shown each file the save makes, gives an owner or a mode, or writes to (its descriptor
    // or handle), right after the call, so that a test sees it at each step.
    std::function<void(qintptr file)> Watch;
    // Called before each call that goes by a name after the file was looked at ("Reopen",
    // "Replace", "RenameNoReplace"), with that name, so that a test can swap what the name
    // leads to between the look and the use, as another user's program could.
    std::function<void(const char* call, const QByteArray& name)> Between;
    // Where every call of the save that changes a disk is recorded, in order; none where null.
    std::vector<SavedCall>* Record = nullptr;
};

// Makes the faults happen while it lives.
class InjectedWriteFaults {
public:
    explicit InjectedWriteFaults(const WriteFaults& faults);
    ~InjectedWriteFaults();
    InjectedWriteFaults(const InjectedWriteFaults&) = delete;
    InjectedWriteFaults& operator=(const InjectedWriteFaults&) = delete;
};
