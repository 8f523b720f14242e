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

    // The text, then CR LF; after `before`, bytes in the code page already (digits).
    void WriteLine(QStringView text, QByteArrayView before = {});
    void Commit();

private:
    // `size` bytes more at the end of the file, to be written at the place returned.
    char* Room(qsizetype size);

    QString Path;
    // The whole file as formed so far: its first `Used` bytes.
    QByteArray Content;
    qsizetype Used = 0;
};
