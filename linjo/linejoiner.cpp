#include "linejoiner.h"

#include "failure.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Each line preceded by a space is the same as one space, then the input with every
// line end turned into a space, less the space of a line end that closes the input.
qsizetype LineJoiner::Feed(QByteArrayView block, char* out) {
    const char* p = block.data();
    const char* const end = p + block.size();
    char* w = out;
    if (p == end)
        return 0;
    if (!Started) {
        *w++ = ' ';
        Started = true;
    }
    // One byte through the line-end rules.
    auto step = [&](char c) {
        if (PendingCr) {
            PendingCr = false;
            if (c == '\n') {
                PendingSpace = true;
                return;
            }
            *w++ = '\r';
        }
        if (PendingSpace) {
            *w++ = ' ';
            PendingSpace = false;
        }
        if (c == '\n')
            PendingSpace = true;
        else if (c == '\r')
            PendingCr = true;
        else
            *w++ = c;
    };
#ifdef __SSE2__
    // Most of a text holds no line end: copy it sixteen bytes at a time and take only the
    // bytes at line ends one by one.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        if (PendingCr) {
            step(*p++);
            continue;
        }
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int ends =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (PendingSpace && (ends & 1) == 0) {
            *w++ = ' ';
            PendingSpace = false;
        }
        // Writing no further than the input read so far plus the two bytes of Growth.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
        if (ends == 0) {
            w += 16;
            p += 16;
            continue;
        }
        const int plain = __builtin_ctz(unsigned(ends));
        w += plain;
        p += plain;
        if (p[0] == '\r' && end - p > 1 && p[1] == '\n') {
            // The usual line end, taken whole.
            if (PendingSpace)
                *w++ = ' ';
            PendingSpace = true;
            p += 2;
        } else {
            step(*p++);
        }
    }
#endif
    while (p < end)
        step(*p++);
    return w - out;
}

qsizetype LineJoiner::Finish(char* out) {
    char* w = out;
    if (PendingCr)
        *w++ = '\r';
    PendingCr = PendingSpace = false;
    *w++ = '\r';
    *w++ = '\n';
    return w - out;
}

QByteArray LineJoiner::Join(QByteArrayView input) {
    QByteArray out(input.size() + Growth + 3, Qt::Uninitialized);
    LineJoiner joiner;
    qsizetype size = joiner.Feed(input, out.data());
    size += joiner.Finish(out.data() + size);
    out.truncate(size);
    return out;
}

void JoinLines(const QString& inputPath, const QString& outputPath) {
    QFile input(inputPath);
    OpenForReading(input, QIODevice::Unbuffered);
    ReplacingFile output(outputPath);
    auto write = [&](const char* bytes, qsizetype size) {
        output.Write(QByteArrayView(bytes, size));
    };

    constexpr qsizetype BlockSize = 1 << 17;
    QByteArray block(BlockSize, Qt::Uninitialized);
    QByteArray joined(BlockSize + LineJoiner::Growth, Qt::Uninitialized);
    LineJoiner joiner;
    for (;;) {
        const qint64 got = input.read(block.data(), BlockSize);
        if (got < 0)
            throw Failure(
                QCoreApplication::translate("Failure", "Cannot read: %1").arg(input.errorString()),
                inputPath);
        if (got == 0)
            break;
        write(joined.constData(),
              joiner.Feed(QByteArrayView(block.constData(), got), joined.data()));
    }
    input.close();
    write(joined.constData(), joiner.Finish(joined.data()));
    output.Commit();
}
