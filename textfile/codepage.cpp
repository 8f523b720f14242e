#include "codepage.h"

#include "failure.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <array>

namespace {

constexpr const char* CodePageName = "windows-1251";

void RequireConverter(const QStringConverter& converter) {
    if (!converter.isValid())
        throw Failure(
            QCoreApplication::translate("Failure", "This Qt has no converter for the code page %1")
                .arg(QLatin1String(CodePageName)));
}

// For each 16-bit character its code, or -1 where it has none. Made once from Qt's own
// converter, so that the bytes written are exactly those that read back as the text.
using EncodingTable = std::array<short, 0x10000>;

const EncodingTable& Encoding() {
    static const EncodingTable table = [] {
        EncodingTable codes;
        codes.fill(-1);
        QStringDecoder decoder = CodePageDecoder();
        for (int code = 0; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            const QString c = decoder.decode(QByteArrayView(&byte, 1));
            if (c.size() == 1 && c[0] != QChar::ReplacementCharacter && !c[0].isSurrogate())
                codes[c[0].unicode()] = short(code);
        }
        return codes;
    }();
    return table;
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

[[noreturn]] void NoCode(char32_t codePoint) {
    throw Failure(
        QCoreApplication::translate("Failure", "The character %1 has no code in Windows-1251")
            .arg(DescribeChar(codePoint)));
}

} // namespace

QStringDecoder CodePageDecoder() {
    QStringDecoder decoder(CodePageName);
    RequireConverter(decoder);
    return decoder;
}

QByteArray ToCodePage(QStringView text) {
    const EncodingTable& codes = Encoding();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const short code = codes[c];
        if (code < 0) {
            // Every character of the code page is a single 16-bit one: a pair names a
            // character without a code, and a lone half is named as it is.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                NoCode(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            NoCode(c);
        }
        out[i] = static_cast<char>(code);
    }
    return bytes;
}
