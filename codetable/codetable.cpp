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
    for (int byte = 0; byte < 256; ++byte)
        if (inverse.Codes[size_t(byte)].size() == 1)
            inverse.Character[size_t(byte)] = FromCodePage(inverse.Codes[size_t(byte)]).at(0);
    return inverse;
}

QString ReadBack(const InverseTable& inverse, QByteArrayView bytes, qsizetype* marked) {
    ReadBackText back = ReadBackMarked(inverse, bytes);
    if (marked)
        *marked += back.Marks.size();
    return back.Text;
}

ReadBackText ReadBackMarked(const InverseTable& inverse, QByteArrayView bytes) {
    ReadBackText back;
    back.Text.reserve(bytes.size());
    for (const char b : bytes) {
        const QByteArray& codes = inverse.Codes[static_cast<unsigned char>(b)];
        if (codes.size() == 1) {
            back.Text += inverse.Character[static_cast<unsigned char>(b)];
            continue;
        }
        // What the notebook cannot tell apart, or shows for no character of the user's.
        QString mark =
            QStringLiteral("⟨0x") +
            QString::number(static_cast<unsigned char>(b), 16).toUpper().rightJustified(2, u'0');
        if (!codes.isEmpty()) {
            QStringList characters;
            for (const char code : codes)
                characters.append(FromCodePage(QByteArrayView(&code, 1)));
            mark += QStringLiteral(": ") + characters.join(QLatin1Char('|'));
        }
        mark += QStringLiteral("⟩");
        back.Marks.append({back.Text.size(), mark.size()});
        back.Text += mark;
    }
    return back;
}
