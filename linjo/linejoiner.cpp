#include "linejoiner.h"

#include "failure.h"
#include "textfile.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

void LineJoiner::Feed(QByteArrayView block, QByteArray& out) {
    const char* p = block.data();
    const char* const end = p + block.size();
    while (p < end) {
        if (PendingCr) {
            PendingCr = false;
            if (*p == '\n') {
                InLine = false;
                ++p;
                continue;
            }
            out.append('\r');
        }
        if (!InLine) {
            out.append(' ');
            InLine = true;
        }
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* const stop = lf ? lf : end;
        qsizetype length = stop - p;
        if (length > 0 && stop[-1] == '\r') {
            --length;
            PendingCr = !lf;
        }
        out.append(p, length);
        if (lf)
            InLine = false;
        p = lf ? lf + 1 : end;
    }
}

void LineJoiner::Finish(QByteArray& out) {
    if (PendingCr)
        out.append('\r');
    PendingCr = false;
    out.append(LineEnd);
}

void JoinLines(const QString& inputPath, const QString& outputPath) {
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Failure(QStringLiteral("Cannot open for reading: %1").arg(input.errorString()),
                      inputPath);
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("Cannot open for writing: %1").arg(output.errorString()),
                      outputPath);
    auto write = [&](const QByteArray& bytes) {
        if (output.write(bytes) != bytes.size())
            throw Failure(QStringLiteral("Cannot write: %1").arg(output.errorString()), outputPath);
    };

    constexpr qsizetype BlockSize = 1 << 20;
    QByteArray block(BlockSize, Qt::Uninitialized);
    QByteArray joined;
    joined.reserve(BlockSize + 2);
    LineJoiner joiner;
    for (;;) {
        const qint64 got = input.read(block.data(), BlockSize);
        if (got < 0)
            throw Failure(QStringLiteral("Cannot read: %1").arg(input.errorString()), inputPath);
        if (got == 0)
            break;
        joined.resize(0);
        joiner.Feed(QByteArrayView(block.constData(), got), joined);
        write(joined);
    }
    input.close();
    joined.resize(0);
    joiner.Finish(joined);
    write(joined);
    if (!output.commit())
        throw Failure(QStringLiteral("Cannot write: %1").arg(output.errorString()), outputPath);
}
