// SPDX-License-Identifier: GPL-3.0-or-later
#include "projectfile.h"

#include "codepage.h"
#include "failure.h"
#include "sections.h"
#include "textfile.h"
#include "textreader.h"
#include "textwriter.h"

#include <limits>
#include <optional>

namespace {

// A whole decimal number with blanks around it, leading zeros and one sign allowed.
// Nothing when the text holds anything else; a value past the 64-bit range saturates.
template <typename View> std::optional<qint64> ParseWholeNumber(View text) {
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        value = value > (Max - digit) / 10 ? Max : value * 10 + digit;
    }
    return negative ? -value : value;
}

// The offset field: five characters, a minus sign and four digits for a negative value.
// Formed straight in the file's bytes in `field`, since digits and the sign are the same
// there; a value below -9999 takes six characters.
QByteArrayView FormatOffset(qint16 offset, char (&field)[6]) {
    int value = offset < 0 ? -int(offset) : int(offset);
    const int width = offset < 0 ? (value > 9999 ? 6 : 5) : 5;
    for (int i = width - 1; i >= (offset < 0 ? 1 : 0); --i, value /= 10)
        field[i] = char('0' + value % 10);
    if (offset < 0)
        field[0] = '-';
    return QByteArrayView(field, width);
}

// A line as shown in a message: cut short, since a file that is no project may hold
// one line of any length.
QString Quoted(QStringView text) {
    constexpr qsizetype Shown = 40;
    if (text.size() > Shown)
        return QStringLiteral("\u00AB%1\u2026\u00BB").arg(text.first(Shown));
    return QStringLiteral("\u00AB%1\u00BB").arg(text);
}

} // namespace

void SaveProject(const Sections& sections, const QString& path) {
    // Formed whole before the file is touched, one byte a character.
    qsizetype size = 16;
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        size += 10 + sections[i].Text.size() + sections[i].Name.size();
    TextFileWriter file(path, size);
    file.WriteLine(QString::number(sections.HighestIndex()));
    char field[6];
    // A character without a code is named where the user finds it: the section, its name or
    // its text, and the character's place there, as the editor shows it.
    const auto write = [&](const QString& text, const Section& entry, bool isName,
                           QByteArrayView before) {
        try {
            file.WriteLine(text, before);
        } catch (const Failure& failure) {
            // Every character before it has a code, so none is half of a pair.
            const qsizetype at = FirstWithoutCode(text);
            if (at < 0)
                throw;
            const QString where =
                isName ? QCoreApplication::translate(
                             "Failure", "In the name of the section %1, character %2: %3")
                       : QCoreApplication::translate(
                             "Failure", "In the text of the section %1, character %2: %3");
            throw Failure(where.arg(Quoted(entry.Name)).arg(at + 1).arg(failure.reason()), path);
        }
    };
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        const Section& entry = sections[i];
        // The offset and the text on one line, then the name's, each formed in one step.
        write(entry.Text, entry, false, FormatOffset(entry.Offset, field));
        write(entry.Name, entry, true, {});
    }
    file.Commit();
}

void LoadProject(Sections& sections, const QString& path, qint64 memoryBudget) {
    TextReader lines(path);
    auto fail = [&](const QString& reason) {
        throw Failure(QCoreApplication::translate("Failure", "Line %1: %2")
                          .arg(lines.LinesRead())
                          .arg(reason),
                      path);
    };

    if (lines.AtEnd())
        throw Failure(
            QCoreApplication::translate("Failure", "The file is empty: it has no first line"),
            path);
    const QString first = lines.ReadLine();
    const std::optional<qint64> highest = ParseWholeNumber(first);
    if (!highest)
        fail(QCoreApplication::translate("Failure", "%1 is not a whole number of sections")
                 .arg(Quoted(first)));
    if (*highest < 0)
        fail(QCoreApplication::translate("Failure", "the highest index %1 is below 0")
                 .arg(*highest));
    if (*highest == std::numeric_limits<qint64>::max())
        fail(QCoreApplication::translate("Failure", "the highest index %1 is too large")
                 .arg(first.trimmed()));
    try {
        sections.Resize(*highest + 1, memoryBudget);
    } catch (const Failure& failure) {
        fail(failure.reason());
    }

    for (qint64 k = 0; !lines.AtEnd(); ++k) {
        const QByteArrayView line = lines.ReadRawLine();
        if (k > *highest)
            fail(QCoreApplication::translate(
                     "Failure", "the file holds more sections than its first line announces (%1)")
                     .arg(*highest + 1));
        // The field is read from the bytes: digits, blanks and signs are the same there.
        const QByteArrayView field = line.first(std::min<qsizetype>(line.size(), 5));
        const std::optional<qint64> offset = ParseWholeNumber(QLatin1StringView(field));
        if (!offset)
            fail(QCoreApplication::translate("Failure", "the offset field %1 holds no number")
                     .arg(Quoted(FromCodePage(field))));
        if (*offset < std::numeric_limits<qint16>::min() ||
            *offset > std::numeric_limits<qint16>::max())
            fail(
                QCoreApplication::translate("Failure", "the offset %1 lies outside -32768 to 32767")
                    .arg(*offset));
        Section& entry = sections[static_cast<int>(k)];
        entry.Offset = static_cast<qint16>(*offset);
        entry.Text = FromCodePage(line.sliced(field.size()));
        if (lines.AtEnd())
            throw Failure(QCoreApplication::translate(
                              "Failure", "Line %1: the file ends before the name of this section")
                              .arg(lines.LinesRead() + 1),
                          path);
        entry.Name = lines.ReadLine();
    }
}
