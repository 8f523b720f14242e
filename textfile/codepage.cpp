// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"

#include "failure.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr const char* CodePageName = "windows-1251";

void RequireConverter(const QStringConverter& converter) {
    if (!converter.isValid())
        throw Failure(
            QCoreApplication::translate("Failure", "This Qt has no converter for the code page %1")
                .arg(QLatin1String(CodePageName)));
}

// The characters of the bytes 80 to BF of Windows-1251 (the letters А to я follow from
// C0): built in, so that every system, whatever its own code page and whatever converters its
// Qt has, writes the notebook's bytes. Byte 98, which the code page leaves unassigned, is the
// control character of its number, as Windows and ICU read it.
constexpr std::array<char16_t, 64> HighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// For each 16-bit character its code, or -1 where it has none, and for each byte its
// character, so that the bytes written are exactly those that read back as the text.
struct Tables {
    std::array<short, 0x10000> Codes;
    std::array<char16_t, 256> Characters;
    // Bytes below 80 are ASCII and the letters А to я, bytes C0 to FF, follow each other
    // from U+0410, as in Windows-1251: such bytes decode without the table.
    bool Runs = false;
    Tables() {
        Codes.fill(-1);
        for (int code = 0; code < 256; ++code) {
            const char16_t c = code < 0x80   ? char16_t(code)
                               : code < 0xC0 ? HighHalf[size_t(code - 0x80)]
                                             : char16_t(0x410 + code - 0xC0);
            Characters[size_t(code)] = c;
            Codes[c] = short(code);
        }
        Runs = true;
        for (int code = 0; code < 256; ++code)
            if ((code < 0x80 && Characters[size_t(code)] != code) ||
                (code >= 0xC0 && Characters[size_t(code)] != 0x410 + code - 0xC0))
                Runs = false;
    }
};

const Tables& CodePage() {
    static const Tables tables;
    return tables;
}

// Decodes `size` bytes into `out`. Sixteen bytes at a time where they hold none of the
// bytes 80 to BF, whose characters lie scattered: most of a Russian text.
void DecodeInto(const unsigned char* in, qsizetype size, char16_t* out) {
    const Tables& tables = CodePage();
    qsizetype i = 0;
#ifdef __SSE2__
    if (tables.Runs) {
        const __m128i top = _mm_set1_epi8(char(0xC0)), scattered = _mm_set1_epi8(char(0x80));
        const __m128i letters = _mm_set1_epi16(0xBF), shift = _mm_set1_epi16(0x410 - 0xC0);
        for (; i + 16 <= size; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, top), scattered)) != 0) {
                for (qsizetype k = i; k < i + 16; ++k)
                    out[k] = tables.Characters[in[k]];
                continue;
            }
            const __m128i low = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
            const __m128i high = _mm_unpackhi_epi8(bytes, _mm_setzero_si128());
            // A letter moves up to its place; a byte below 80 is its own character.
            const auto character = [&](__m128i wide) {
                return _mm_add_epi16(wide, _mm_and_si128(_mm_cmpgt_epi16(wide, letters), shift));
            };
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), character(low));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), character(high));
        }
    }
#endif
    for (; i < size; ++i)
        out[i] = tables.Characters[in[i]];
}

// How a character is named in messages: the character itself and its Unicode number; a
// lone half of a surrogate pair cannot be shown, so it is named by its number alone.
QString DescribeChar(char32_t codePoint) {
    const QString number =
        QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(4, u'0');
    if (QChar::isSurrogate(codePoint))
        return QCoreApplication::translate("Failure", "U+%1 (half of a surrogate pair, alone)")
            .arg(number);
    return QStringLiteral("\u00AB%1\u00BB (U+%2)").arg(QString::fromUcs4(&codePoint, 1), number);
}

// Fails, naming the character at `text[i]`, which has no code.
[[noreturn]] void CharacterWithoutCode(QStringView text, qsizetype i) {
    throw Failure(
        QCoreApplication::translate("Failure", "The character %1 has no code in Windows-1251")
            .arg(CharacterAt(text, i)));
}

} // namespace

QString CharacterAt(QStringView text, qsizetype i) {
    // Every character of the code page is a single 16-bit one: a pair names a character
    // without a code, and a lone half is named as it is.
    const char16_t c = text[i].unicode();
    char32_t codePoint = c;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        codePoint = QChar::surrogateToUcs4(c, text[i + 1].unicode());
    return DescribeChar(codePoint);
}

QString DecodedText(QByteArrayView bytes) {
    QByteArrayView utf8 = bytes;
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);
    // Stateless, so that a sequence cut short at the end counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(utf8);
    return decoder.hasError() ? FromCodePage(bytes) : text;
}

QStringDecoder CodePageDecoder() {
    QStringDecoder decoder(CodePageName);
    RequireConverter(decoder);
    return decoder;
}

char* CodePageInto(char* out, QStringView text) {
    const short* codes = CodePage().Codes.data();
    const QChar* in = text.data();
    // Every character goes through the table without a branch; a character without a code
    // (-1) leaves its mark in `missing`, and the first one is looked for only then.
    int missing = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const short code = codes[in[i].unicode()];
        missing |= code;
        out[i] = static_cast<char>(code);
    }
    if (missing < 0)
        CharacterWithoutCode(text, FirstWithoutCode(text));
    return out + text.size();
}

void AppendCodePage(QByteArray& bytes, QStringView text) {
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    CodePageInto(bytes.data() + start, text);
}

qsizetype FirstWithoutCode(QStringView text) {
    const short* codes = CodePage().Codes.data();
    const auto found =
        std::find_if(text.begin(), text.end(), [codes](QChar c) { return codes[c.unicode()] < 0; });
    return found == text.end() ? -1 : found - text.begin();
}

bool InCodePage(QStringView text) {
    return FirstWithoutCode(text) < 0;
}

QByteArray ToCodePage(QStringView text) {
    QByteArray bytes;
    AppendCodePage(bytes, text);
    return bytes;
}

QString FromCodePage(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    DecodeInto(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
               reinterpret_cast<char16_t*>(text.data()));
    return text;
}
