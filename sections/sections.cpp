// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections.h"

#include "failure.h"
#include "textfile.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

[[noreturn]] void TooLarge(qint64 count) {
    throw Failure(QCoreApplication::translate(
                      "Failure", "%1 sections: so large that a table of that size cannot be made")
                      .arg(count));
}

} // namespace

qint64 TableMemoryBudget() {
    return MemoryBudget();
}

void Sections::Resize(qint64 count, qint64 memoryBudget) {
    // The index of an entry is a signed 32-bit number, and a table announced by a few bytes
    // of a file must not take the machine's memory. Both are refused before anything is
    // allocated.
    if (count > std::numeric_limits<int>::max() ||
        (memoryBudget > 0 && count > memoryBudget / qint64(sizeof(Section))))
        TooLarge(count);
    try {
        std::vector<Section> fresh(static_cast<size_t>(count));
        Entries.swap(fresh);
    } catch (const std::bad_alloc&) {
        TooLarge(count);
    }
}

void ResetSections(Sections& sections) {
    sections.Resize(1);
}

void AppendSection(Sections& sections, const QString& name) {
    AppendSection(sections, Section{QString(), 0, name});
}

void AppendSection(Sections& sections, Section section) {
    sections.Append(std::move(section));
}

void DeleteSection(Sections& sections, int index) {
    if (index < 0 || index > sections.HighestIndex())
        return;
    if (sections.HighestIndex() == 0) {
        ResetSections(sections);
        return;
    }
    sections.Remove(index);
}

void InsertSection(Sections& sections, int index, Section section) {
    if (index < 0 || index > sections.HighestIndex() + 1)
        return;
    sections.Insert(index, std::move(section));
}

void Sections::Move(int from, int to) {
    const auto at = [this](int index) { return Entries.begin() + index; };
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else
        std::rotate(at(to), at(from), at(from + 1));
}

void MoveSection(Sections& sections, int from, int to) {
    const int highest = sections.HighestIndex();
    if (from < 0 || to < 0 || from > highest || to > highest)
        return;
    sections.Move(from, to);
}

qint16 OffsetAfter(qint64 total) {
    return static_cast<qint16>(std::min<qint64>(total, std::numeric_limits<qint16>::max()));
}

bool RecalcOffsets(Sections& sections) {
    qint64 total = 0;
    bool cut = false;
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        Section& entry = sections[i];
        cut = cut || total > std::numeric_limits<qint16>::max();
        entry.Offset = OffsetAfter(total);
        total += entry.Text.size();
    }
    return cut;
}

void RecalcOffsetsBetween(Sections& sections, int first, int last) {
    // An offset cut at what the field holds stays cut: every later text begins further on.
    qint64 total =
        first == 0 ? 0 : qint64(sections[first - 1].Offset) + sections[first - 1].Text.size();
    for (int i = first; i <= last && i <= sections.HighestIndex(); ++i) {
        sections[i].Offset = OffsetAfter(total);
        total += sections[i].Text.size();
    }
}

QString WithoutLineBreaks(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString SectionLabel(const Sections& sections, int index) {
    const Section& entry = sections[index];
    return entry.Name + QStringLiteral(" (") + QString::number(entry.Offset) + QLatin1Char(')');
}
