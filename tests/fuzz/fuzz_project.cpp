// SPDX-License-Identifier: GPL-3.0-or-later
// LoadProject on arbitrary bytes, against the loader's rules worked out on the raw lines:
// it loads exactly when the rules say so; a failed load leaves the table as the rules say
// (as it was before the first line was taken, else the announced entries with the sections
// read so far); and a table that loads is saved and loaded again unchanged. Tables are held
// to a small budget, so that a first line announcing millions of sections goes through the
// same rule as on a real machine without taking its memory.

#include "codepage.h"
#include "failure.h"
#include "projectfile.h"
#include "reference.h"
#include "scratch.h"
#include "sections.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

constexpr qint64 Budget = 4 << 20;

bool Same(const Sections& a, const Sections& b) {
    if (a.HighestIndex() != b.HighestIndex())
        return false;
    for (int i = 0; i <= a.HighestIndex(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// A whole number with blanks around it and one sign, as the loader reads numbers.
std::optional<qint64> Number(QByteArray text) {
    while (text.startsWith(' '))
        text.remove(0, 1);
    while (text.endsWith(' '))
        text.chop(1);
    bool negative = false;
    if (text.startsWith('-') || text.startsWith('+')) {
        negative = text[0] == '-';
        text.remove(0, 1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Past any table or offset: how far past does not matter to the rules.
        value = std::min<qint64>(value * 10 + (c - '0'), qint64(1) << 40);
    }
    return negative ? -value : value;
}

// What the rules say the load leaves: the table, and whether it fails.
struct Expected {
    bool Fails = false;
    bool Untouched = false;
    Sections Table;
};

Expected ByTheRules(const QByteArray& bytes) {
    Expected result;
    const QList<QByteArray> lines = ReferenceLines(bytes);
    if (lines.isEmpty()) {
        result.Fails = result.Untouched = true;
        return result;
    }
    const std::optional<qint64> highest = Number(lines[0]);
    if (!highest || *highest < 0 || *highest >= std::numeric_limits<int>::max() ||
        *highest + 1 > Budget / qint64(sizeof(Section))) {
        result.Fails = result.Untouched = true;
        return result;
    }
    result.Table.Resize(*highest + 1);
    QStringDecoder decoder = CodePageDecoder();
    for (qsizetype k = 0; 1 + 2 * k < lines.size(); ++k) {
        const QByteArray& line = lines[1 + 2 * k];
        const std::optional<qint64> offset =
            Number(line.first(std::min<qsizetype>(line.size(), 5)));
        if (k > *highest || !offset || *offset < std::numeric_limits<qint16>::min() ||
            *offset > std::numeric_limits<qint16>::max()) {
            result.Fails = true;
            return result;
        }
        Section& entry = result.Table[int(k)];
        entry.Offset = qint16(*offset);
        entry.Text = decoder.decode(line.sliced(std::min<qsizetype>(line.size(), 5)));
        if (2 + 2 * k >= lines.size()) {
            result.Fails = true;
            return result;
        }
        entry.Name = decoder.decode(lines[2 + 2 * k]);
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = ScratchFile("project.vlp", bytes);
    Sections earlier;
    AppendSection(earlier, Section{QStringLiteral("kept"), 7, QStringLiteral("earlier")});
    Sections loaded = earlier;
    bool failed = false;
    try {
        LoadProject(loaded, path, Budget);
    } catch (const Failure& failure) {
        if (failure.reason().isEmpty())
            Wrong("a failed load gave no reason");
        failed = true;
    }
    const Expected expected = ByTheRules(bytes);
    if (failed != expected.Fails)
        Wrong(failed ? "the load failed where the rules accept the file"
                     : "the load succeeded where the rules refuse the file");
    if (!Same(loaded, expected.Untouched ? earlier : expected.Table))
        Wrong("the load left another table than the rules say");
    if (failed)
        return 0;
    const QString again = ScratchFile("again.vlp", {});
    SaveProject(loaded, again);
    Sections reloaded;
    LoadProject(reloaded, again, Budget);
    if (!Same(loaded, reloaded))
        Wrong("saving and loading again changed the table");
    return 0;
}
