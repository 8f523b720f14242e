#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Every file of the system is Windows-1251, one byte per character. These convert
// between the bytes of a file and the 16-bit characters held in memory.

// Bytes to characters: every one of the 256 byte values has a character.
QString FromCodePage(QByteArrayView bytes);

// Characters to bytes. A character that has no code in Windows-1251 fails, naming it;
// nothing is replaced by a substitute.
QByteArray ToCodePage(QStringView text);

// The one-character string whose code is `code` (0 to 255).
QString CharFromCode(int code);

// The code of the first character of `text`; fails for an empty text or a character
// that has no code.
int CodeFromChar(QStringView text);

// How a character is named in messages: the character itself and its Unicode number.
QString DescribeChar(char32_t codePoint);
