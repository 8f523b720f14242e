// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Reads a Windows-1251 text file line by line, holding only a block of it at a time.
// CR LF and a lone LF each end a line; a lone CR is an ordinary character. A line end
// at the very end of the file starts no further line, and an empty file has no line.
// Only a regular file is read: a FIFO or a device fails at once, where it could wait for ever.
class TextReader {
public:
    // The size of the blocks the file is read in, unless told.
    static constexpr qint64 DefaultBlockSize = 1 << 20;

    // Opens the file for reading; fails, naming it, when it cannot be opened. A small
    // `blockSize` lets tests and the fuzzer put line ends across the blocks' edges.
    explicit TextReader(const QString& path, qint64 blockSize = DefaultBlockSize);

    // True when no further line can be read.
    bool AtEnd();
    // The next line without its line end.
    QString ReadLine();
    // The same in the file's bytes, valid until the next read.
    QByteArrayView ReadRawLine();
    // Number of lines read so far, the first counted as 1.
    qsizetype LinesRead() const { return LineCount; }

private:
    // Reads on until a whole line is held or the file has ended.
    void Fill();

    QFile File;
    qint64 BlockSize;
    // The bytes read and not yet taken as lines.
    QByteArray Held;
    qsizetype Pos = 0;
    // Where the line end after Pos lies in Held; below Pos when not yet looked for, and
    // -1 when Held holds none.
    qsizetype Lf = -2;
    bool Ended = false;
    qsizetype LineCount = 0;
};
