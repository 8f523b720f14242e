// SPDX-License-Identifier: GPL-3.0-or-later
#include "textwriter.h"

#include "codepage.h"
#include "failure.h"
#include "textfile.h"

#include <QCoreApplication>

namespace {

constexpr qsizetype PendingLimit = 1 << 18;

} // namespace

TextFileWriter::TextFileWriter(const QString& path) : Path(path), File(path) {
    Pending.reserve(PendingLimit + 1024);
}

void TextFileWriter::Write(QStringView text) {
    // Encoded as it comes, into the bytes that go to the file.
    try {
        AppendCodePage(Pending, text);
    } catch (const Failure& failure) {
        throw Failure(
            QCoreApplication::translate("Failure", "Cannot write: %1").arg(failure.reason()), Path);
    }
    if (Pending.size() >= PendingLimit)
        Flush();
}

void TextFileWriter::WriteBytes(QByteArrayView bytes) {
    Pending += bytes;
    if (Pending.size() >= PendingLimit)
        Flush();
}

void TextFileWriter::WriteLine(QStringView text) {
    Write(text);
    Pending += LineEnd;
    if (Pending.size() >= PendingLimit)
        Flush();
}

void TextFileWriter::Flush() {
    File.Write(Pending);
    Pending.resize(0);
}

void TextFileWriter::Commit() {
    Flush();
    File.Commit();
}
