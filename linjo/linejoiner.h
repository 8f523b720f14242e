#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Joins lines into one: each line preceded by one space, line ends dropped, and CR LF
// at the end. Works on a stream of blocks, so that input of any size takes constant
// memory. Bytes are passed through unchanged.
class LineJoiner {
public:
    // Appends to `out` the joined form of the next block of input.
    void Feed(QByteArrayView block, QByteArray& out);
    // Appends what ends the output once the input is exhausted.
    void Finish(QByteArray& out);

private:
    // A line has begun and its leading space is written.
    bool InLine = false;
    // The last block ended with a CR that may be the first half of a CR LF.
    bool PendingCr = false;
};

// Writes the joined lines of the file at `inputPath` to `outputPath`. The output replaces
// its target only once the whole input has been read and closed; on a failure the target
// is left as it was.
void JoinLines(const QString& inputPath, const QString& outputPath);
