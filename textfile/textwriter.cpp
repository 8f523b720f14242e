// SPDX-License-Identifier: GPL-3.0-or-later
#include "textwriter.h"

#include "codepage.h"
#include "failure.h"
#include "replacingfile.h"
#include "textfile.h"

#include <QCoreApplication>

TextFileWriter::TextFileWriter(const QString& path, qsizetype expectedSize) : Path(path) {
    Content.reserve(expectedSize);
}

void TextFileWriter::Write(QStringView text) {
    try {
        AppendCodePage(Content, text);
    } catch (const Failure& failure) {
        throw Failure(
            QCoreApplication::translate("Failure", "Cannot write: %1").arg(failure.reason()), Path);
    }
}

void TextFileWriter::WriteBytes(QByteArrayView bytes) {
    Content += bytes;
}

void TextFileWriter::WriteLine(QStringView text) {
    Write(text);
    Content += LineEnd;
}

void TextFileWriter::Commit() {
    WriteFileAtomically(Path, Content);
}
