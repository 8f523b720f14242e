// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands.h"

#include <deque>
#include <memory>

// The changes of the table, to be undone and redone in order. Each is a command that holds
// what it changed; the history alone drops the undone ones when a new change comes, keeps
// the mark of the saved state, and stays within a bound of memory by dropping its oldest
// changes first, as editors do.
class History {
public:
    // Enough for tens of thousands of ordinary changes.
    static constexpr qsizetype DefaultLimit = qsizetype(64) << 20;
    explicit History(qsizetype limit = DefaultLimit) : Limit(limit) {}

    // Makes the change in `sections` and keeps it: what was undone before it can no longer
    // be redone. Returns what it did to the list's lines.
    LinesChange Do(std::unique_ptr<TableCommand> command, Sections& sections);

    bool CanUndo() const { return Position > 0; }
    bool CanRedo() const { return Position < Commands.size(); }
    // The change an undo or a redo would take; only where there is one.
    const TableCommand& NextUndo() const { return *Commands[Position - 1].Command; }
    const TableCommand& NextRedo() const { return *Commands[Position].Command; }

    // Takes the last change back, or makes the next undone one again, in `sections`. Only
    // where there is one.
    LinesChange Undo(Sections& sections);
    LinesChange Redo(Sections& sections);

    // The table as it stands is what the project file holds: just saved or loaded.
    void MarkSaved() { SavedAt = Position; }
    // Whether the table holds changes that the project file does not.
    bool Unsaved() const { return SavedAt != Position; }

    // The changes kept, and the bytes they hold.
    size_t Count() const { return Commands.size(); }
    qsizetype Bytes() const { return Held; }

private:
    // Where the saved state lies once it can be reached no more.
    static constexpr size_t Unreachable = size_t(-1);

    // Each change with the bytes it held when it was kept.
    struct Kept {
        std::unique_ptr<TableCommand> Command;
        qsizetype Bytes;
    };
    std::deque<Kept> Commands;
    // How many of them are in force; those after it were undone.
    size_t Position = 0;
    // Where the project file was last written, or Unreachable.
    size_t SavedAt = 0;
    qsizetype Held = 0;
    qsizetype Limit;
};
