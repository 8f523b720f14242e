#include "linejoiner.h"

#include "failure.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

#ifdef __SSE2__
namespace {

// Sixteen bytes with each LF turned into a space.
inline __m128i LfAsSpace(__m128i bytes) {
    const __m128i isLf = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
    return _mm_or_si128(_mm_andnot_si128(isLf, bytes), _mm_and_si128(isLf, _mm_set1_epi8(' ')));
}

// For each set of bytes to drop from eight, the byte shuffle that keeps the others in order.
struct KeepShuffles {
    alignas(16) unsigned char Order[256][8];
    unsigned char Kept[256];
    KeepShuffles() {
        for (int drop = 0; drop < 256; ++drop) {
            int kept = 0;
            for (int i = 0; i < 8; ++i)
                if (!((drop >> i) & 1))
                    Order[drop][kept++] = static_cast<unsigned char>(i);
            Kept[drop] = static_cast<unsigned char>(kept);
            while (kept < 8)
                Order[drop][kept++] = 0x80;
        }
    }
};
const KeepShuffles Shuffles;

// Writes the sixteen bytes less those marked in `drop` at `w`; returns where the next go.
__attribute__((target("ssse3"))) char* ShuffledWithout(__m128i bytes, unsigned drop, char* w) {
    for (int half = 0; half < 2; ++half) {
        const unsigned marked = (drop >> (8 * half)) & 0xFF;
        const __m128i order =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Shuffles.Order[marked]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_shuffle_epi8(bytes, order));
        w += Shuffles.Kept[marked];
        bytes = _mm_srli_si128(bytes, 8);
    }
    return w;
}

// Text with CR LFs, sixteen bytes at a time: every LF turned into a space and every CR of a
// CR LF shuffled out, the same steps for every block of sixteen, so that no branch depends on
// where the lines end. Leaves `p` where fewer than seventeen bytes are left.
__attribute__((target("ssse3"))) char* JoinedWithCrLf(const char*& p, const char* end, char* w) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p > 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        __m128i joined = LfAsSpace(v);
        const unsigned drop = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(next, lf))));
        for (int half = 0; half < 2; ++half) {
            const unsigned marked = (drop >> (8 * half)) & 0xFF;
            const __m128i order =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Shuffles.Order[marked]));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_shuffle_epi8(joined, order));
            w += Shuffles.Kept[marked];
            joined = _mm_srli_si128(joined, 8);
        }
        p += 16;
    }
    return w;
}

bool HasShuffles() {
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    return shuffles;
}

char* WithoutDropped(__m128i bytes, unsigned drop, char* w) {
    if (HasShuffles())
        return ShuffledWithout(bytes, drop, w);
    // Each byte is written, and kept by moving on.
    alignas(16) char each[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(each), bytes);
    for (int i = 0; i < 16; ++i) {
        *w = each[i];
        w += 1 - ((drop >> i) & 1);
    }
    return w;
}

// Any text, sixteen bytes at a time, with the byte after them at hand to tell a CR LF.
// Leaves `p` where fewer than seventeen bytes are left.
char* JoinedWide(const char*& p, const char* end, char* w) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p > 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i joined = LfAsSpace(v);
        const __m128i isCr = _mm_cmpeq_epi8(v, cr);
        // Writing no further than the input read so far plus the two bytes of Growth.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), joined);
        if (_mm_movemask_epi8(isCr) == 0) {
            p += 16;
            w += 16;
            continue;
        }
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const unsigned drop =
            unsigned(_mm_movemask_epi8(_mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf))));
        if (drop == 0) {
            p += 16;
            w += 16;
            continue;
        }
        if ((drop & (drop - 1)) == 0 && end - p >= 33) {
            // One CR LF, as in lines of ordinary length: the bytes after its CR are written
            // again one place earlier, straight from the input.
            const int k = __builtin_ctz(drop);
            const __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w + k), LfAsSpace(rest));
            p += 16;
            w += 15;
            continue;
        }
        // Several CR LFs, as in very short lines.
        w = WithoutDropped(joined, drop, w);
        p += 16;
    }
    return w;
}

} // namespace
#endif

// Each line preceded by a space is the same as one space, then the input with every LF
// turned into a space and the CR of each CR LF dropped, less the space of a line end that
// closes the input. So every byte but a CR goes through one rule without a branch; only a
// CR is looked at on its own, and the state between blocks is a CR or a space held back.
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
    if (PendingSpace) {
        *w++ = ' ';
        PendingSpace = false;
    }
    if (PendingCr) {
        PendingCr = false;
        if (*p != '\n')
            *w++ = '\r';
    }
#ifdef __SSE2__
    // The wide scans, same rule as the loop below; most of a block goes through one of them.
    // A text whose start holds a CR has CR LFs all through, as a rule: it takes the path that
    // is the same for every block. Either path gives the same bytes for any input.
    if (HasShuffles() && std::memchr(p, '\r', size_t(std::min<qsizetype>(end - p, 4096))))
        w = JoinedWithCrLf(p, end, w);
    w = JoinedWide(p, end, w);
#endif
    while (p < end) {
        const char c = *p++;
        if (c == '\r') {
            if (p == end) {
                PendingCr = true;
                break;
            }
            if (*p != '\n')
                *w++ = '\r';
        } else {
            *w++ = c == '\n' ? ' ' : c;
        }
    }
    // The space of a line end that closes the block waits: it is written only once more
    // input follows.
    if (end[-1] == '\n') {
        --w;
        PendingSpace = true;
    }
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
