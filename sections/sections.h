// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// One section of a project.
struct Section {
    QString Text;
    // Where the text starts, counted in characters of the texts of all earlier sections.
    qint16 Offset = 0;
    QString Name;

    bool operator==(const Section&) const = default;
};

// The project's ordered sections, indices 0 to HighestIndex(). From the start of the
// browse window on it holds at least one entry, and no Text or Name holds CR or LF.

// The memory a table announced by a file may take: a quarter of what is available now
// (Linux's MemAvailable), so that a few bytes of a file cannot take the machine's memory.
qint64 TableMemoryBudget();

class Sections {
public:
    Sections() = default;

    int HighestIndex() const { return static_cast<int>(Entries.size()) - 1; }
    Section& operator[](int index) { return Entries.at(static_cast<size_t>(index)); }
    const Section& operator[](int index) const { return Entries.at(static_cast<size_t>(index)); }

    // The table becomes `count` empty entries; fails, before allocating, when they would take
    // more than `memoryBudget` bytes (0 for no budget, as for the one entry of a reset).
    void Resize(qint64 count, qint64 memoryBudget = 0);

private:
    // Unchecked: the operations below check the indices and keep the table's rules.
    friend void AppendSection(Sections& sections, Section section);
    friend void DeleteSection(Sections& sections, int index);
    friend void InsertSection(Sections& sections, int index, Section section);
    friend void MoveSection(Sections& sections, int from, int to);
    void Append(Section section) { Entries.push_back(std::move(section)); }
    void Remove(int index) { Entries.erase(Entries.begin() + index); }
    void Insert(int index, Section section) {
        Entries.insert(Entries.begin() + index, std::move(section));
    }
    // The entry at `from` goes to `to`; those between shift by one place towards `from`.
    void Move(int from, int to);

    std::vector<Section> Entries;
};

// The table becomes exactly one empty entry.
void ResetSections(Sections& sections);

// Adds an entry with `name`, an empty text and offset 0 after the last one.
void AppendSection(Sections& sections, const QString& name);
// Adds `section` after the last entry, as it is; its text and name hold no line break.
void AppendSection(Sections& sections, Section section);

// Removes the entry at `index`; later entries move down by one and keep their fields.
// Deleting the only entry leaves one empty entry; an index outside the table changes nothing.
void DeleteSection(Sections& sections, int index);

// Puts `section` in at `index`, the entries from there on moving up by one; `index` may be
// one past the last entry. An index outside that changes nothing.
void InsertSection(Sections& sections, int index, Section section);

// Moves the entry at `from` to the place `to`, as a line is dragged in the list: the entries
// between shift by one and every entry keeps its fields, offsets included. An index outside
// the table changes nothing.
void MoveSection(Sections& sections, int from, int to);

// Sets every entry's offset to the number of text characters of all entries before it.
// Where that total passes what the field holds (32767), that entry and every later one get
// 32767, and it returns true: the caller then warns "Error compiling", once.
[[nodiscard]] bool RecalcOffsets(Sections& sections);
// Sets the offsets of the entries `first` to `last` alone, counting on from the entry before
// them: what a move between those two places changes, every other offset staying right.
void RecalcOffsetsBetween(Sections& sections, int first, int last);
// The offset of a section after texts of `total` characters, cut at what its field holds.
qint16 OffsetAfter(qint64 total);

// The text with every CR, then every LF, turned into one space, so that it holds no line
// break: a typed break (CR LF) becomes two spaces, a lone CR or LF one.
QString WithoutLineBreaks(QString text);

// The entry's name, " (", its offset in decimal, ")".
QString SectionLabel(const Sections& sections, int index);
