// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Forms a text file in the code page, whole in memory, and replaces its target with it on
// Commit, as ReplacingFile does: a character without a code fails the write, naming it,
// before the file is touched.
class TextFileWriter {
public:
    explicit TextFileWriter(const QString& path, qsizetype expectedSize = 0);

    void Write(QStringView text);
    // Bytes that are in the code page already, such as digits.
    void WriteBytes(QByteArrayView bytes);
    // The text, then CR LF.
    void WriteLine(QStringView text);
    void Commit();

private:
    QString Path;
    // The whole file as formed so far.
    QByteArray Content;
};
