// SPDX-License-Identifier: GPL-3.0-or-later
#include "history.h"

LinesChange History::Do(std::unique_ptr<TableCommand> command, Sections& sections) {
    const LinesChange change = command->Redo(sections);
    // The saved state lay among the changes dropped: it can be reached no more.
    if (SavedAt != Unreachable && SavedAt > Position)
        SavedAt = Unreachable;
    while (Commands.size() > Position) {
        Held -= Commands.back().Bytes;
        Commands.pop_back();
    }
    const qsizetype bytes = command->Bytes();
    Held += bytes;
    Commands.push_back({std::move(command), bytes});
    Position = Commands.size();
    // The oldest changes go first; the newest one always stays.
    while (Held > Limit && Commands.size() > 1) {
        Held -= Commands.front().Bytes;
        Commands.pop_front();
        --Position;
        if (SavedAt != Unreachable)
            SavedAt = SavedAt == 0 ? Unreachable : SavedAt - 1;
    }
    return change;
}

LinesChange History::Undo(Sections& sections) {
    return Commands[--Position].Command->Undo(sections);
}

LinesChange History::Redo(Sections& sections) {
    return Commands[Position++].Command->Redo(sections);
}
