// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "replacingfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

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
