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

// How a character is named in messages: the character itself and its Unicode number.
QString DescribeChar(char32_t codePoint) {
    return QStringLiteral("\u00AB%1\u00BB (U+%2)")
        .arg(QString::fromUcs4(&codePoint, 1))
        .arg(QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(4, u'0'));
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

QStringDecoder CodePageDecoder() {
    QStringDecoder decoder(CodePageName);
    RequireConverter(decoder);
    return decoder;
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
