// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

// Every file of the system is Windows-1251, one byte per character. These convert
// between the bytes of a file and the 16-bit characters held in memory, through tables of
// their own: whatever the system's code page, and whatever converters its Qt has.

// Qt's own converter for the code page, which the tables are checked against; fails when
// this Qt has none (as a Qt without ICU on Windows).
QStringDecoder CodePageDecoder();

// Characters to bytes. A character that has no code in Windows-1251 fails, naming it;
// nothing is replaced by a substitute.
QByteArray ToCodePage(QStringView text);

// Whether every character of `text` has a code in Windows-1251.
bool InCodePage(QStringView text);

// Where the first character of `text` without a code in Windows-1251 is, or -1.
qsizetype FirstWithoutCode(QStringView text);

// The same, appended to `bytes`; on a failure `bytes` may hold part of the text.
void AppendCodePage(QByteArray& bytes, QStringView text);

// The same, written at `out`, one byte a character; returns where the bytes end. On a
// failure the bytes at `out` may hold part of the text.
char* CodePageInto(char* out, QStringView text);

// Bytes to characters: every one of the 256 bytes has its character.
QString FromCodePage(QByteArrayView bytes);

// A text file's bytes as characters, as a file from another program is read: UTF-8 where
// the bytes are valid UTF-8 (a leading byte-order mark dropped), else Windows-1251, in which
// every byte is valid.
QString DecodedText(QByteArrayView bytes);

// The character at `text[i]` as a message names it: itself and its Unicode number.
QString CharacterAt(QStringView text, qsizetype i);
