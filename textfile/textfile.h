// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filename.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

// Every line the system writes ends with these two bytes.
inline constexpr QByteArrayView LineEnd{"\r\n", 2};

// The memory one input may take: a quarter of what can be had now without swapping
// (Linux's MemAvailable), so that no file, device or stream can take the machine's memory.
qint64 MemoryBudget();

// The first line of a file without its line end, read up to the first line end and no
// further. Fails when the file cannot be read or is empty, so that it has no first line,
// and when the line grows past `memoryBudget` bytes.
QByteArray ReadFirstLine(const QString& path, qint64 memoryBudget = MemoryBudget());

// Opens `file` for reading (with `extra` modes such as Unbuffered); fails, naming it.
void OpenForReading(QFile& file, QIODevice::OpenMode extra = {});
// Fails with the reason `file` gives for a read that failed, naming it.
[[noreturn]] void ReadFailed(const QFile& file);

// Opens `file` for reading only when it is a regular file, without waiting: a FIFO, a device
// or a socket fails at once, naming it, where opening it could wait for ever.
void OpenRegularForReading(QFile& file);

// A file that replaces its target, which stays its owner's. Where it can, atomically:
// written in full to a temporary file in the same folder, given the target's owner, group and
// mode, and renamed over the target on Commit. Until then the earlier file stays as it was;
// dropped without a commit, it leaves no trace. Writes go straight to the file and go on
// after a short write, so that a full disk fails the write with its reason instead of
// leaving a cut-off file; Commit puts the data on the disk before the rename, so that a
// power cut leaves the old file or the new one.
// Where a new file cannot take the target's place unchanged (the target has other names,
// belongs to an owner or group the user cannot give a file, or lies in a folder the user
// cannot write while the file itself is writable), the content is written over the target
// from its start instead, cut to its length and put on the disk on Commit: not atomic, but
// owner, group, mode and every name stay. A target that is a link is replaced where the
// link leads; a dangling link makes the file it names; a loop of links fails.
class ReplacingFile {
public:
    // Faults a test makes the file system show to the replacing files of its thread, so
    // that short and failed writes are tried without a full disk.
    struct Faults {
        // Each write takes at most this many bytes; 0 for no limit.
        qint64 ShortWrites = 0;
        // The write that would go past this many bytes fails as on a full disk; -1 for none.
        qint64 FullAt = -1;
        // Putting the data on the disk fails, as on a failing disk.
        bool FailingSync = false;
    };
    // Makes the faults happen while it lives.
    class InjectedFaults {
    public:
        explicit InjectedFaults(const Faults& faults);
        ~InjectedFaults();
        InjectedFaults(const InjectedFaults&) = delete;
        InjectedFaults& operator=(const InjectedFaults&) = delete;

    private:
        const Faults* Earlier;
    };

    explicit ReplacingFile(const QString& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(QByteArrayView bytes);
    void Commit();

private:
    // Fails with `reason`, marked for translation, and the system's reason for `error`.
    [[noreturn]] void Fail(const char* reason, int error) const;
    // Writes over the target itself, giving up a temporary file made so far.
    void OpenInPlace();

    QString Path;
    QByteArray Target;
    // The temporary file's name; empty while it has none, as on file systems that can
    // make a file without a name.
    QByteArray Temporary;
    int Fd = -1;
    bool InPlace = false;
    qint64 Written = 0;
};

// Replaces the file at `path` with `bytes`, as ReplacingFile does.
void WriteFileAtomically(const QString& path, QByteArrayView bytes);

// Writes a text file in the code page a block at a time, replacing its target as
// ReplacingFile does. A character without a code fails the write, naming it.
class TextFileWriter {
public:
    explicit TextFileWriter(const QString& path);

    void Write(QStringView text);
    // Bytes that are in the code page already, such as digits.
    void WriteBytes(QByteArrayView bytes);
    // The text, then CR LF.
    void WriteLine(QStringView text);
    void Commit();

private:
    void Flush();

    QString Path;
    ReplacingFile File;
    // The bytes of the text written so far and not yet in the file.
    QByteArray Pending;
};

// The folder of the running program, without a trailing separator.
QString ProgramFolder();

// The program's argument: every argument after the program name joined by single
// spaces, so that an unquoted path with spaces still names one file. Empty when there
// is none.
QString CommandLineArgument(int argc, char** argv);

// What a program prints on standard output for an argument that asks about the program
// instead of naming a file: `usage` for "--help", its name and version for "--version".
// Only where no file of that name exists, so that a file named "--help" still opens;
// empty for every other argument.
QByteArray CommandLineAnswer(const QString& argument, const char* program, const char* usage);
