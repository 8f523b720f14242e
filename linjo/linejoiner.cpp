#include "linejoiner.h"

#include "failure.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#include <immintrin.h>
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
__attribute__((target("ssse3"))) inline char* ShuffledWithout(__m128i bytes, unsigned drop,
                                                              char* w) {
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
        const unsigned drop = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(next, lf))));
        w = ShuffledWithout(LfAsSpace(v), drop, w);
        p += 16;
    }
    return w;
}

char* WithoutDropped(__m128i bytes, unsigned drop, char* w, bool shuffles) {
    if (shuffles)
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
char* JoinedWide(const char*& p, const char* end, char* w, bool shuffles) {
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
        w = WithoutDropped(joined, drop, w, shuffles);
        p += 16;
    }
    return w;
}

// Thirty-two bytes with each LF turned into a space.
__attribute__((target("avx2"))) inline __m256i LfAsSpace(__m256i bytes) {
    const __m256i isLf = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
    return _mm256_blendv_epi8(bytes, _mm256_set1_epi8(' '), isLf);
}

// The marks of the CRs of CR LFs among the thirty-two bytes at `p`.
__attribute__((target("avx2"))) inline unsigned CrsOfCrLfs(__m256i bytes, const char* p) {
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    return unsigned(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')),
                                              _mm256_cmpeq_epi8(next, _mm256_set1_epi8('\n')))));
}

// Several CR LFs among thirty-two bytes, as in very short lines, shuffled out.
__attribute__((target("avx2"))) inline char* Without(__m256i joined, unsigned drop, char* w) {
    w = ShuffledWithout(_mm256_castsi256_si128(joined), drop & 0xFFFF, w);
    return ShuffledWithout(_mm256_extracti128_si256(joined, 1), drop >> 16, w);
}

// JoinedWide thirty-two bytes at a time, for text with few CRs. Leaves `p` where 64 bytes or
// fewer are left, since a block's one CR LF is mended from the 32 bytes after its CR.
__attribute__((target("avx2"))) char* JoinedWider(const char*& p, const char* end, char* w) {
    const __m256i cr = _mm256_set1_epi8('\r');
    while (end - p > 64) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i joined = LfAsSpace(v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(w), joined);
        const unsigned drop =
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr)) == 0 ? 0 : CrsOfCrLfs(v, p);
        if (drop == 0) {
            w += 32;
        } else if ((drop & (drop - 1)) == 0) {
            // One CR LF: the bytes after its CR are written again one place earlier,
            // straight from the input.
            const int k = __builtin_ctz(drop);
            const __m256i rest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + k), LfAsSpace(rest));
            w += 31;
        } else {
            w = Without(joined, drop, w);
        }
        p += 32;
    }
    return w;
}

// The same for text with CR LFs, in which a CR LF falls in most blocks of thirty-two at a
// place no branch can foresee: none and one take the same steps, the bytes after the CR
// written again one place earlier. Without a CR LF they go just past the 32 bytes, where
// the next step writes over them. Leaves `p` as JoinedWider does.
__attribute__((target("avx2"))) char* JoinedWiderWithCrLf(const char*& p, const char* end,
                                                          char* w) {
    while (end - p > 64) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i joined = LfAsSpace(v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(w), joined);
        const unsigned drop = CrsOfCrLfs(v, p);
        if ((drop & (drop - 1)) == 0) {
            const int k = __builtin_ctzll(drop | (1ULL << 32));
            const __m256i rest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + k), LfAsSpace(rest));
            w += 32 - (drop != 0);
        } else {
            w = Without(joined, drop, w);
        }
        p += 32;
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
    // The first kilobyte of a block tells the kind of text, as a rule: a scan for CR LFs is
    // taken where it holds a CR, one that shuffles every sixteen bytes where the lines are
    // very short. Every path gives the same bytes for any input.
    const qsizetype sample = std::min<qsizetype>(end - p, 1024);
    const qsizetype crs = WidestScan >= Scan::Ssse3 ? std::count(p, p + sample, '\r') : 0;
    if (crs * 24 > sample)
        w = JoinedWithCrLf(p, end, w);
    else if (WidestScan == Scan::Avx2)
        w = crs > 0 ? JoinedWiderWithCrLf(p, end, w) : JoinedWider(p, end, w);
    if (WidestScan >= Scan::Sse2)
        w = JoinedWide(p, end, w, WidestScan >= Scan::Ssse3);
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

LineJoiner::Scan LineJoiner::Widest() {
#ifdef __SSE2__
    static const Scan widest = __builtin_cpu_supports("avx2")    ? Scan::Avx2
                               : __builtin_cpu_supports("ssse3") ? Scan::Ssse3
                                                                 : Scan::Sse2;
    return widest;
#else
    return Scan::Plain;
#endif
}

QByteArray LineJoiner::Join(QByteArrayView input, Scan widest) {
    QByteArray out(input.size() + Growth + 3, Qt::Uninitialized);
    LineJoiner joiner(widest);
    qsizetype size = joiner.Feed(input, out.data());
    size += joiner.Finish(out.data() + size);
    out.truncate(size);
    return out;
}

void JoinLines(const QString& inputPath, const QString& outputPath) {
    QFile input(inputPath);
    OpenForReading(input, QIODevice::Unbuffered);
    ReplacingFile output(outputPath);

    constexpr qsizetype BlockSize = 1 << 17, Page = 4096, Line = 64;
    // The kernel copies to and from a buffer fastest when it starts on a cache line, and the
    // joined bytes go slower when they start at the same place in a page as the block read.
    // The joined bytes are written in whole pages, so that no page of the output is written
    // twice; what is short of a page waits in front of the next block's.
    const std::unique_ptr<char, decltype(&std::free)> buffers(
        static_cast<char*>(std::aligned_alloc(Page, 2 * BlockSize + 2 * Page)), &std::free);
    if (!buffers)
        throw std::bad_alloc();
    char* const block = buffers.get();
    char* const joined = block + BlockSize + Line;
    qsizetype held = 0;
    LineJoiner joiner;
    for (;;) {
        const qint64 got = input.read(block, BlockSize);
        if (got < 0)
            throw Failure(
                QCoreApplication::translate("Failure", "Cannot read: %1").arg(input.errorString()),
                inputPath);
        if (got == 0)
            break;
        held += joiner.Feed(QByteArrayView(block, got), joined + held);
        const qsizetype pages = held - held % Page;
        output.Write(QByteArrayView(joined, pages));
        std::memmove(joined, joined + pages, size_t(held - pages));
        held -= pages;
    }
    input.close();
    held += joiner.Finish(joined + held);
    output.Write(QByteArrayView(joined, held));
    output.Commit();
}
