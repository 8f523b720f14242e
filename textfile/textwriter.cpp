// SPDX-License-Identifier: GPL-3.0-or-later
#include "textwriter.h"

#include "codepage.h"
#include "failure.h"
#include "replacingfile.h"
#include "textfile.h"

#include <QCoreApplication>

#include <algorithm>

TextFileWriter::TextFileWriter(const QString& path, qsizetype expectedSize) : Path(path) {
    Content.resize(expectedSize);
}

char* TextFileWriter::Room(qsizetype size) {
    // Grown seldom: the expected size, where it is told, holds the whole file.
    if (Used + size > Content.size())
        Content.resize(std::max(Content.size() * 2, Used + size));
    char* at = Content.data() + Used;
    Used += size;
    return at;
}

void TextFileWriter::WriteLine(QStringView text, QByteArrayView before) {
    char* at = Room(before.size() + text.size() + LineEnd.size());
    at = std::copy(before.begin(), before.end(), at);
    try {
        at = CodePageInto(at, text);
    } catch (const Failure& failure) {
        throw Failure(
            QCoreApplication::translate("Failure", "Cannot write: %1").arg(failure.reason()), Path);
    }
    std::copy(LineEnd.begin(), LineEnd.end(), at);
}

void TextFileWriter::Commit() {
    Content.truncate(Used);
    WriteFileAtomically(Path, Content);
}
