// SPDX-License-Identifier: GPL-3.0-or-later
#include "codetable.h"

#include "codepage.h"
#include "failure.h"
#include "filename.h"
#include "platform.h"
#include "replacingfile.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

CodeTable IdentityTable() {
    CodeTable table;
    for (int code = 0; code < 256; ++code)
        table.Entries[size_t(code)] = static_cast<unsigned char>(code);
    return table;
}

void SaveCodeTable(const QString& path, const CodeTable& table) {
    WriteFileAtomically(path, QByteArrayView(reinterpret_cast<const char*>(table.Entries.data()),
                                             qsizetype(table.Entries.size())));
}

QString UserCodeTableFolder() {
    return platform::UserConfigFolder();
}

QStringList CodeTablePlaces(const QString& programFolder) {
    QStringList places{UserCodeTableFolder() + QLatin1Char('/') + CodeTableFileName,
                       programFolder + QLatin1Char('/') + CodeTableFileName};
    if (const QString system = platform::SystemConfigFolder();
        !system.isEmpty() && platform::InstalledProgramsFolder(programFolder))
        places.append(system + QLatin1Char('/') + CodeTableFileName);
    return places;
}

QString CodeTablePath(const QString& programFolder) {
    const QStringList places = CodeTablePlaces(programFolder);
    for (const QString& place : places)
        if (platform::PathExists(place))
            return place;
    // Named by the place beside the programs, where a table travels with them.
    const QString beside = places[1];
    QStringList others;
    for (const QString& place : places)
        if (place != beside)
            others.append(ShownPath(place));
    throw Failure(QCoreApplication::translate("Failure", "There is no code table here, nor in %1")
                      .arg(others.join(QStringLiteral(", "))),
                  beside);
}

CodeTable LoadCodeTable(const QString& programFolder) {
    const QString path = CodeTablePath(programFolder);
    QFile file(path);
    OpenRegularForReading(file);
    CodeTable table;
    const qint64 got =
        file.read(reinterpret_cast<char*>(table.Entries.data()), qint64(table.Entries.size()));
    if (got < 0)
        throw Failure(QCoreApplication::translate("Failure", "Cannot read the code table: %1")
                          .arg(file.errorString()),
                      path);
    if (got < qint64(table.Entries.size()))
        throw Failure(
            QCoreApplication::translate("Failure", "The code table holds %1 bytes; it needs 256")
                .arg(got),
            path);
    return table;
}

QByteArray RecodeBytes(const CodeTable& table, QByteArrayView bytes) {
    QByteArray recoded(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        recoded[i] = static_cast<char>(table.Entries[static_cast<unsigned char>(bytes[i])]);
    return recoded;
}

void AppendRecoded(QByteArray& bytes, const CodeTable& table, QStringView text) {
    const qsizetype start = bytes.size();
    AppendCodePage(bytes, text);
    for (qsizetype i = start; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(table.Entries[static_cast<unsigned char>(bytes[i])]);
}

QByteArray RecodeText(const CodeTable& table, QStringView text) {
    QByteArray bytes;
    AppendRecoded(bytes, table, text);
    return bytes;
}

InverseTable InverseOf(const CodeTable& table) {
    InverseTable inverse;
    for (int code = 0; code < 256; ++code)
        inverse.Codes[table.Entries[size_t(code)]].append(char(code));
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray& codes = inverse.Codes[size_t(byte)];
        if (codes.isEmpty())
            continue;
        // A byte that a character keeps as its own code is that character's, whoever else
        // shares it: "е" on the byte of "е", with "ё" put there too.
        const char home = char(byte);
        const char shown = codes.contains(home) ? home : codes.front();
        inverse.Character[size_t(byte)] = FromCodePage(QByteArrayView(&shown, 1)).at(0);
    }
    return inverse;
}

QString NoCharacterMark(unsigned char byte) {
    return QStringLiteral("⟨0x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0') +
           QStringLiteral("⟩");
}

QString ReadBack(const InverseTable& inverse, QByteArrayView bytes, qsizetype* marked) {
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        const qsizetype sharing = inverse.Codes[byte].size();
        if (marked && sharing != 1)
            ++*marked;
        text += sharing == 0 ? NoCharacterMark(byte) : QString(inverse.Character[byte]);
    }
    return text;
}

ReadBackText ReadBackMarked(const InverseTable& inverse, QByteArrayView bytes,
                            const QString* typed) {
    ReadBackText back;
    back.Text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const qsizetype sharing = inverse.Codes[byte].size();
        if (sharing == 0) {
            const QString mark = NoCharacterMark(byte);
            back.Marks.append({back.Text.size(), mark.size()});
            back.Text += mark;
            continue;
        }
        const QChar shown = inverse.Character[byte];
        // What the notebook shows otherwise than it was typed; without the typed text, what
        // it cannot tell apart.
        const bool otherwise = typed ? i < typed->size() && typed->at(i) != shown : sharing > 1;
        if (otherwise)
            back.Marks.append({back.Text.size(), 1});
        back.Text += shown;
    }
    return back;
}
