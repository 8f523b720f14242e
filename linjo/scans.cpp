// SPDX-License-Identifier: GPL-3.0-or-later
#include "scans.h"

#ifdef __SSE2__

#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>

namespace LineScans {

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

static char* WithoutDropped(__m128i bytes, unsigned drop, char* w, bool shuffles) {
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

} // namespace LineScans

#endif
