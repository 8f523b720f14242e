// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

// The seam through which tests make the file system fail the replacing files of their
// thread, so that short and failed writes are tried without a full disk. Built into the
// library, read by the tests alone.

struct WriteFaults {
    // Each write takes at most this many bytes; 0 for no limit.
    qint64 ShortWrites = 0;
    // The write that would go past this many bytes fails as on a full disk; -1 for none.
    qint64 FullAt = -1;
    // Putting the data on the disk fails, as on a failing disk.
    bool FailingSync = false;
    // The copy of the old content that a write in place keeps finds no room.
    bool NoRoomForCopy = false;
    // Writing the old content back after a failed write in place fails too.
    bool FailingRestore = false;
    // The file system makes no file without a name, as exFAT, so that a save names its
    // temporary file from the start.
    bool NoAnonymousFiles = false;
    // The process is killed once this many bytes are out, as by a logout or a power cut;
    // -1 for never.
    qint64 KillAt = -1;
    // The process is killed at the final sync, once the whole new content is written.
    bool KillAtSync = false;
    // Shown the file being written (its descriptor or handle) after each step that makes
    // it, gives it an owner or a mode, or writes to it, so that a test sees it at each.
    std::function<void(qintptr file)> Watch;
};

// Makes the faults happen while it lives.
class InjectedWriteFaults {
public:
    explicit InjectedWriteFaults(const WriteFaults& faults);
    ~InjectedWriteFaults();
    InjectedWriteFaults(const InjectedWriteFaults&) = delete;
    InjectedWriteFaults& operator=(const InjectedWriteFaults&) = delete;

private:
    const WriteFaults* Earlier;
};

// The faults in force on this thread; null when none are.
const WriteFaults* ActiveWriteFaults();
