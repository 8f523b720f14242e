// SPDX-License-Identifier: GPL-3.0-or-later
#include "history.h"

namespace {

QString Quoted(const QString& name) {
    return QStringLiteral("«") + name + QStringLiteral("»");
}

// Puts the entries of an edit's side in place.
void SetEdited(Sections& sections, int index, const Section& side) {
    sections[index].Name = side.Name;
    sections[index].Text = side.Text;
}

} // namespace

QString Described(const TableChange& change) {
    switch (change.What) {
    case TableChange::Kind::Add:
        return QStringLiteral("добавление ") + Quoted(change.Entries.front().Name);
    case TableChange::Kind::Delete:
        return QStringLiteral("удаление ") + Quoted(change.Entries.front().Name);
    case TableChange::Kind::Move:
        return QStringLiteral("перемещение ") + Quoted(change.Entries.front().Name);
    case TableChange::Kind::Drop:
        return change.Entries.size() == 1
                   ? QStringLiteral("добавление ") + Quoted(change.Entries.front().Name)
                   : QStringLiteral("добавление %1 разделов из файлов").arg(change.Entries.size());
    case TableChange::Kind::Edit:
        return QStringLiteral("правка ") + Quoted(change.Entries.back().Name);
    }
    return {};
}

void History::Record(TableChange change) {
    // The saved state lay among the changes dropped: it can be reached no more.
    if (SavedAt > Position)
        SavedAt = size_t(-1);
    Changes.resize(Position);
    Changes.push_back(std::move(change));
    Position = Changes.size();
}

int History::Undo(Sections& sections) {
    const TableChange& change = Changes[--Position];
    switch (change.What) {
    case TableChange::Kind::Add:
    case TableChange::Kind::Drop:
        for (size_t i = 0; i < change.Entries.size(); ++i)
            DeleteSection(sections, sections.HighestIndex());
        return std::max(0, change.Index - 1);
    case TableChange::Kind::Delete:
        if (change.WasOnly)
            sections[0] = change.Entries.front();
        else
            InsertSection(sections, change.Index, change.Entries.front());
        return change.Index;
    case TableChange::Kind::Move:
        MoveSection(sections, change.To, change.Index);
        return change.Index;
    case TableChange::Kind::Edit:
        SetEdited(sections, change.Index, change.Entries.front());
        return change.Index;
    }
    return 0;
}

int History::Redo(Sections& sections) {
    const TableChange& change = Changes[Position++];
    switch (change.What) {
    case TableChange::Kind::Add:
    case TableChange::Kind::Drop:
        for (const Section& entry : change.Entries)
            AppendSection(sections, entry);
        return change.Index;
    case TableChange::Kind::Delete:
        DeleteSection(sections, change.Index);
        return change.Index;
    case TableChange::Kind::Move:
        MoveSection(sections, change.Index, change.To);
        return change.To;
    case TableChange::Kind::Edit:
        SetEdited(sections, change.Index, change.Entries.back());
        return change.Index;
    }
    return 0;
}
