// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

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

// The program's standard output or standard error as a device: what is written goes out at
// once, in UTF-8, and at a Windows console in the console's own characters. A write that did
// not arrive whole fails, and is remembered.
class StandardStream : public QIODevice {
public:
    explicit StandardStream(platform::Standard stream) : Stream(stream) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Whether a write failed.
    bool Failed() const { return Lost; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (!platform::WriteStandard(Stream, QByteArrayView(data, size))) {
            Lost = true;
            return -1;
        }
        return size;
    }

private:
    platform::Standard Stream;
    bool Lost = false;
};

// Ends a run whose status is `status` and whose output went to standard output: what it holds
// is put out and the stream closed. Where any of it did not arrive (a full disk, a closed
// pipe), or `written` says a write failed, one line "PROGRAM: standard output: REASON" on
// standard error, and 1.
int FinishedOutput(const char* program, int status, bool written = true);

// Prints `answer` (a usage or a version) on standard output and ends the run as
// FinishedOutput does.
int Answered(const char* program, QByteArrayView answer);
