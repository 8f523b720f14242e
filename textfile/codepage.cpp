#include "codepage.h"

#include "failure.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char* CodePageName = "windows-1251";

void RequireConverter(const QStringConverter& converter) {
    if (!converter.isValid())
        throw Failure(QStringLiteral("This Qt has no converter for the code page %1")
                          .arg(QLatin1String(CodePageName)));
}

// The first character of `text` that the code page cannot hold.
char32_t FirstCharWithoutCode(QStringView text) {
    for (char32_t codePoint : text.toUcs4()) {
        QStringEncoder single(CodePageName);
        const QString one = QString::fromUcs4(&codePoint, 1);
        const QByteArray bytes = single.encode(one);
        if (single.hasError())
            return codePoint;
    }
    return 0xFFFD;
}

} // namespace

QString FromCodePage(QByteArrayView bytes) {
    QStringDecoder decoder(CodePageName);
    RequireConverter(decoder);
    return decoder.decode(bytes);
}

QByteArray ToCodePage(QStringView text) {
    QStringEncoder encoder(CodePageName);
    RequireConverter(encoder);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw Failure(QStringLiteral("The character %1 has no code in Windows-1251")
                          .arg(DescribeChar(FirstCharWithoutCode(text))));
    return bytes;
}

QString CharFromCode(int code) {
    const char byte = static_cast<char>(code);
    return FromCodePage(QByteArrayView(&byte, 1));
}

int CodeFromChar(QStringView text) {
    if (text.isEmpty())
        throw Failure(QStringLiteral("There is no character to take the code of"));
    // A character outside the 16-bit range takes two units; it has no code either way.
    const bool pair = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate();
    const QByteArray bytes = ToCodePage(text.first(pair ? 2 : 1));
    return static_cast<unsigned char>(bytes.at(0));
}

QString DescribeChar(char32_t codePoint) {
    return QStringLiteral("\u00AB%1\u00BB (U+%2)")
        .arg(QString::fromUcs4(&codePoint, 1))
        .arg(QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(4, u'0'));
}
