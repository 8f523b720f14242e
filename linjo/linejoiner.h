// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Joins lines into one: each line preceded by one space, line ends dropped, and CR LF
// at the end. Works on a stream of blocks, so that input of any size takes constant
// memory. Bytes are passed through unchanged.
class LineJoiner {
public:
    // Room beyond the block's size that Feed needs in its output.
    static constexpr qsizetype Growth = 2;

    // The widest of the vector scans that Feed may use, each a step further; every one gives
    // the same bytes. Tests try each that the processor runs.
    enum class Scan { Plain, Sse2, Ssse3, Avx2 };
    // The widest this processor runs.
    static Scan Widest();

    explicit LineJoiner(Scan widest = Widest()) : WidestScan(widest) {}

    // Writes the joined form of the next block of input to `out`, which has room for the
    // block's size plus Growth bytes; returns the number of bytes written.
    qsizetype Feed(QByteArrayView block, char* out);
    // Writes what ends the output once the input is exhausted (at most 3 bytes).
    qsizetype Finish(char* out);

    // Convenience for whole inputs held in memory.
    static QByteArray Join(QByteArrayView input, Scan widest = Widest());

private:
    Scan WidestScan;
    // Some input has come, so the first line's leading space is written.
    bool Started = false;
    // A line end was read; its space is written only once more input follows, since the
    // last line end of the input adds nothing.
    bool PendingSpace = false;
    // The last block ended with a CR that may be the first half of a CR LF.
    bool PendingCr = false;
};

// Writes the joined lines of the file at `inputPath` to `outputPath`. The output replaces
// its target only once the whole input has been read and closed; on a failure the target
// is left as it was.
void JoinLines(const QString& inputPath, const QString& outputPath);
