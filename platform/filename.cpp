// SPDX-License-Identifier: GPL-3.0-or-later
#include "filename.h"

#include "platform.h"

#include <QDir>
#include <QStringList>

namespace {

constexpr char16_t EscapeBase = 0xDC00;
constexpr char16_t FirstEscape = 0xDC80;
constexpr char16_t LastEscape = 0xDCFF;

// The length of the well-formed UTF-8 sequence at `i` and its code point; 0 when the byte
// there starts none.
int Sequence(const unsigned char* b, qsizetype i, qsizetype n, char32_t& codePoint) {
    const unsigned char lead = b[i];
    int length = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > n)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((b[i + k] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (b[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and numbers past Unicode are not valid UTF-8.
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(QByteArray& bytes, char32_t c) {
    if (c < 0x80) {
        bytes += char(c);
    } else if (c < 0x800) {
        bytes += char(0xC0 | (c >> 6));
        bytes += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += char(0xE0 | (c >> 12));
        bytes += char(0x80 | ((c >> 6) & 0x3F));
        bytes += char(0x80 | (c & 0x3F));
    } else {
        bytes += char(0xF0 | (c >> 18));
        bytes += char(0x80 | ((c >> 12) & 0x3F));
        bytes += char(0x80 | ((c >> 6) & 0x3F));
        bytes += char(0x80 | (c & 0x3F));
    }
}

} // namespace

QString PathFromBytes(QByteArrayView bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString path;
    path.reserve(n);
    for (qsizetype i = 0; i < n;) {
        char32_t codePoint = 0;
        if (b[i] < 0x80) {
            path += QChar(char16_t(b[i++]));
        } else if (const int length = Sequence(b, i, n, codePoint)) {
            if (codePoint >= 0x10000) {
                path += QChar(QChar::highSurrogate(codePoint));
                path += QChar(QChar::lowSurrogate(codePoint));
            } else {
                path += QChar(char16_t(codePoint));
            }
            i += length;
        } else {
            path += QChar(char16_t(EscapeBase + b[i++]));
        }
    }
    return path;
}

QByteArray PathBytes(QStringView path) {
    QByteArray bytes;
    bytes.reserve(path.size() * 2);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(u, path[++i].unicode()));
        } else if (u >= FirstEscape && u <= LastEscape) {
            bytes += char(u - EscapeBase);
        } else if (QChar::isSurrogate(u)) {
            AppendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(bytes, u);
        }
    }
    return bytes;
}

QString ShownText(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(u))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString ShownPath(const QString& path) {
    return ShownText(QDir::toNativeSeparators(path));
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray LastPartOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QString LastPartOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
