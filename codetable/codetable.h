// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <utility>

// For each of the 256 codes of Windows-1251, the byte the notebook shows in its place.
struct CodeTable {
    std::array<unsigned char, 256> Entries{};
};

// The table that gives every code its own byte: where no table of the device's is had.
CodeTable IdentityTable();

// The name of the code table file in the program folder.
inline const QString CodeTableFileName = QStringLiteral("Table.dec");

// The folder where each user keeps a device's table of their own: "velmora" in the user's
// configuration folder ($XDG_CONFIG_HOME, by default ~/.config; on Windows
// %APPDATA%\Velmora). "Сохранить как…" of the code table window saves there first.
QString UserCodeTableFolder();

// Where LoadCodeTable looks for Table.dec, in this order: the user's own folder, so that a
// table the user saved is the one the device gets; beside the programs in `programFolder`,
// as a portable copy keeps it; and, for programs the system's packages installed, the
// system's configuration (/etc/velmora).
QStringList CodeTablePlaces(const QString& programFolder);

// The first place of CodeTablePlaces that has a table. Fails, naming the place beside the
// programs and the others in its reason, where none has.
QString CodeTablePath(const QString& programFolder);

// Reads the code table from CodeTablePath(programFolder): its first 256 bytes, the rest
// ignored. Fails, naming the file, when it is unreadable or shorter than 256 bytes, and
// naming every place when none has one.
CodeTable LoadCodeTable(const QString& programFolder);

// Writes `table` as the 256 bytes of a code table file at `path`, replacing what is there
// as every output is replaced. Fails, naming the file.
void SaveCodeTable(const QString& path, const CodeTable& table);

// Each byte b becomes entry b of the table; the result has the same length.
QByteArray RecodeBytes(const CodeTable& table, QByteArrayView bytes);

// The text in the notebook's code, one byte per character. Fails, naming the character,
// when a character has no code in Windows-1251.
QByteArray RecodeText(const CodeTable& table, QStringView text);

// The same, appended to `bytes`; on a failure `bytes` may hold part of the text.
void AppendRecoded(QByteArray& bytes, const CodeTable& table, QStringView text);

// The way back from the notebook's bytes: for each byte, the Windows-1251 codes that the
// table gives it, in ascending order; none where no character becomes that byte, several
// where characters share it.
struct InverseTable {
    std::array<QByteArray, 256> Codes;
    // The character each byte reads back as, as the notebook shows it: the one character the
    // table gives it; for a byte several share, the one at home there (whose own code is the
    // byte, and that the table keeps on it), else the first of them by code; a null
    // character where no character becomes the byte.
    std::array<QChar, 256> Character{};
};
InverseTable InverseOf(const CodeTable& table);

// The mark of a byte that no character becomes, "⟨0xA8⟩", which the notebook shows for no
// character of the user's.
QString NoCharacterMark(unsigned char byte);

// The notebook's bytes read back as text: each byte as its character; a byte of none as its
// mark. `marked`, where it is given, counts the bytes that several characters share or
// that none has.
QString ReadBack(const InverseTable& inverse, QByteArrayView bytes, qsizetype* marked = nullptr);
// The same, with where each mark lies in the text, its start and its length: with `typed`
// (the characters the bytes were made from, one each), each byte that reads back as another
// character than was typed; without it, each byte that several characters share; and each
// byte of none.
struct ReadBackText {
    QString Text;
    QList<std::pair<qsizetype, qsizetype>> Marks;
};
ReadBackText ReadBackMarked(const InverseTable& inverse, QByteArrayView bytes,
                            const QString* typed = nullptr);
