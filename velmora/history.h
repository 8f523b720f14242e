// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections.h"

#include <QString>

#include <vector>

// One change of the table, holding what it changed (never a copy of the table), so that it
// can be taken back and made again.
struct TableChange {
    enum class Kind { Add, Delete, Move, Drop, Edit };
    Kind What = Kind::Add;
    // The entry it concerns: the one added, deleted, moved or edited, the first one dropped.
    int Index = 0;
    // Where a move took the entry.
    int To = 0;
    // The entries added or the one deleted; for an edit, the entry before and after it.
    std::vector<Section> Entries;
    // A delete of the only entry, which left one empty entry in its place.
    bool WasOnly = false;
};

// What the context menu says a change is: "удаление «Глава 3»".
QString Described(const TableChange& change);

// The changes of the table since the program started, to be undone and redone in order.
class History {
public:
    // A new change: what was undone before it can no longer be redone.
    void Record(TableChange change);

    bool CanUndo() const { return Position > 0; }
    bool CanRedo() const { return Position < Changes.size(); }
    // The change an undo or a redo would take; only where there is one.
    const TableChange& NextUndo() const { return Changes[Position - 1]; }
    const TableChange& NextRedo() const { return Changes[Position]; }

    // Takes the last change back, or makes the next undone one again, in `sections`; returns
    // the entry it concerns. Only where there is one.
    int Undo(Sections& sections);
    int Redo(Sections& sections);

    // The table as it stands is what the project file holds: just saved or loaded.
    void MarkSaved() { SavedAt = Position; }
    // Whether the table holds changes that the project file does not.
    bool Unsaved() const { return SavedAt != Position; }

private:
    std::vector<TableChange> Changes;
    // How many of them are in force; those after it were undone.
    size_t Position = 0;
    // Where the project file was last written; past every change when that state can no
    // longer be reached.
    size_t SavedAt = 0;
};
