// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands.h"

#include "russian.h"

#include <algorithm>
#include <utility>

namespace {

qsizetype BytesOf(const QString& text) {
    return text.capacity() * qsizetype(sizeof(QChar));
}

qsizetype BytesOf(const Section& section) {
    return qsizetype(sizeof(Section)) + BytesOf(section.Text) + BytesOf(section.Name);
}

} // namespace

LinesChange AddCommand::Redo(Sections& sections) {
    AppendSection(sections, Name);
    const int added = sections.HighestIndex();
    return LinesChange::Inserted(added, 1, added);
}

LinesChange AddCommand::Undo(Sections& sections) {
    const int added = sections.HighestIndex();
    DeleteSection(sections, added);
    return LinesChange::Removed(added, 1, added - 1);
}

QString AddCommand::Text() const {
    return QStringLiteral("добавление ") + Quoted(Name);
}

qsizetype AddCommand::Bytes() const {
    return qsizetype(sizeof *this) + BytesOf(Name);
}

LinesChange DeleteCommand::Redo(Sections& sections) {
    Deleted = sections[Index];
    WasOnly = sections.HighestIndex() == 0;
    DeleteSection(sections, Index);
    // The only section leaves one empty section in its place: one line relabelled.
    if (WasOnly)
        return LinesChange::Relabelled(0, 0);
    return LinesChange::Removed(Index, 1, std::min(Index, sections.HighestIndex()));
}

LinesChange DeleteCommand::Undo(Sections& sections) {
    if (WasOnly) {
        sections[0] = Deleted;
        return LinesChange::Relabelled(0, 0);
    }
    InsertSection(sections, Index, Deleted);
    return LinesChange::Inserted(Index, 1, Index);
}

QString DeleteCommand::Text() const {
    return QStringLiteral("удаление ") + Quoted(Deleted.Name);
}

qsizetype DeleteCommand::Bytes() const {
    return qsizetype(sizeof *this) + BytesOf(Deleted);
}

LinesChange MoveCommand::Redo(Sections& sections) {
    Name = sections[From].Name;
    MoveSection(sections, From, To);
    return LinesChange::Moved(From, To);
}

LinesChange MoveCommand::Undo(Sections& sections) {
    MoveSection(sections, To, From);
    return LinesChange::Moved(To, From);
}

QString MoveCommand::Text() const {
    return QStringLiteral("перемещение ") + Quoted(Name);
}

qsizetype MoveCommand::Bytes() const {
    return qsizetype(sizeof *this) + BytesOf(Name);
}

LinesChange RenameCommand::Redo(Sections& sections) {
    NameBefore = std::exchange(sections[Index].Name, NameAfter);
    return LinesChange::Relabelled(Index, Index);
}

LinesChange RenameCommand::Undo(Sections& sections) {
    sections[Index].Name = NameBefore;
    return LinesChange::Relabelled(Index, Index);
}

QString RenameCommand::Text() const {
    return QStringLiteral("переименование ") + Quoted(NameBefore) + QStringLiteral(" в ") +
           Quoted(NameAfter);
}

qsizetype RenameCommand::Bytes() const {
    return qsizetype(sizeof *this) + BytesOf(NameBefore) + BytesOf(NameAfter);
}

LinesChange DropCommand::Redo(Sections& sections) {
    First = sections.HighestIndex() + 1;
    // Each shows the offset its text will have, counted as the recomputation counts it; the
    // sections before keep theirs.
    qint64 total = 0;
    for (int i = 0; i < First; ++i)
        total += sections[i].Text.size();
    for (Section& section : Added) {
        section.Offset = OffsetAfter(total);
        total += section.Text.size();
        AppendSection(sections, section);
    }
    return LinesChange::Inserted(First, int(Added.size()), First);
}

LinesChange DropCommand::Undo(Sections& sections) {
    for (size_t i = 0; i < Added.size(); ++i)
        DeleteSection(sections, sections.HighestIndex());
    return LinesChange::Removed(First, int(Added.size()), std::max(0, First - 1));
}

QString DropCommand::Text() const {
    return Added.size() == 1 ? QStringLiteral("добавление ") + Quoted(Added.front().Name)
                             : QStringLiteral("добавление %1 из файлов")
                                   .arg(RussianIn(qint64(Added.size()), "раздела", "разделов"));
}

qsizetype DropCommand::Bytes() const {
    qsizetype bytes = sizeof *this;
    for (const Section& section : Added)
        bytes += BytesOf(section);
    return bytes;
}

EditCommand::EditCommand(int index, const Section& before, const Section& after)
    : Index(index), Renamed(before.Name != after.Name),
      NameBefore(Renamed ? before.Name : QString()), NameAfter(after.Name) {
    const QString& a = before.Text;
    const QString& b = after.Text;
    const qsizetype shorter = std::min(a.size(), b.size());
    while (Start < shorter && a[Start] == b[Start])
        ++Start;
    qsizetype end = 0;
    while (end < shorter - Start && a[a.size() - 1 - end] == b[b.size() - 1 - end])
        ++end;
    MiddleBefore = a.mid(Start, a.size() - Start - end);
    MiddleAfter = b.mid(Start, b.size() - Start - end);
}

LinesChange EditCommand::Put(Sections& sections, const QString& name, const QString& from,
                             const QString& to) const {
    Section& section = sections[Index];
    if (Renamed)
        section.Name = name;
    section.Text.replace(Start, from.size(), to);
    // Once the offsets are recomputed, any line's label may change.
    return LinesChange::Relabelled(0, Index, true);
}

LinesChange EditCommand::Redo(Sections& sections) {
    return Put(sections, NameAfter, MiddleBefore, MiddleAfter);
}

LinesChange EditCommand::Undo(Sections& sections) {
    return Put(sections, NameBefore, MiddleAfter, MiddleBefore);
}

QString EditCommand::Text() const {
    return QStringLiteral("правка ") + Quoted(NameAfter);
}

qsizetype EditCommand::Bytes() const {
    return qsizetype(sizeof *this) + BytesOf(NameBefore) + BytesOf(NameAfter) +
           BytesOf(MiddleBefore) + BytesOf(MiddleAfter);
}

LinesChange ReplaceCommand::Redo(Sections& sections) {
    for (EditCommand& edit : Edits)
        edit.Redo(sections);
    return LinesChange::Relabelled(0, Changed.front(), true);
}

LinesChange ReplaceCommand::Undo(Sections& sections) {
    for (auto edit = Edits.rbegin(); edit != Edits.rend(); ++edit)
        edit->Undo(sections);
    return LinesChange::Relabelled(0, Changed.front(), true);
}

QString ReplaceCommand::Text() const {
    return Name;
}

qsizetype ReplaceCommand::Bytes() const {
    qsizetype bytes =
        qsizetype(sizeof *this) + BytesOf(Name) + qsizetype(Changed.size() * sizeof(int));
    for (const EditCommand& edit : Edits)
        bytes += edit.Bytes();
    return bytes;
}
