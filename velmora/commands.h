// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections.h"

#include <QString>

#include <vector>

// What a change did to the list's lines, so that the list shows only those anew.
struct LinesChange {
    enum class Kind { Inserted, Removed, Moved, Relabelled };
    Kind What = Kind::Relabelled;
    // The first line inserted, removed or relabelled (every later one too), or the line moved.
    int First = 0;
    // How many were inserted or removed.
    int Count = 1;
    // Where the moved line went.
    int To = 0;
    // The line the keyboard goes on from afterwards: the one the change concerns.
    int Current = 0;
    // A text changed: the offsets are to be recomputed, as the editor's closing does.
    bool TextChanged = false;

    // `count` lines inserted from `first`.
    static LinesChange Inserted(int first, int count, int current) {
        return {Kind::Inserted, first, count, 0, current};
    }
    // `count` lines removed from `first`.
    static LinesChange Removed(int first, int count, int current) {
        return {Kind::Removed, first, count, 0, current};
    }
    // The line `from` moved to `to`, where the keyboard goes on.
    static LinesChange Moved(int from, int to) { return {Kind::Moved, from, 1, to, to}; }
    // The lines from `first` on shown anew, with `textChanged` where a text changed too.
    static LinesChange Relabelled(int first, int current, bool textChanged = false) {
        return {Kind::Relabelled, first, 1, 0, current, textChanged};
    }
};

// One change of the table that the user asked for. It makes itself and takes itself back,
// says what it is, and holds only what it changed, never a copy of the table.
class TableCommand {
public:
    virtual ~TableCommand() = default;
    // Makes the change in `sections`, the first time and again after an undo.
    virtual LinesChange Redo(Sections& sections) = 0;
    // Takes it back.
    virtual LinesChange Undo(Sections& sections) = 0;
    // What the context menu calls it: "удаление «Глава 3»".
    virtual QString Text() const = 0;
    // The bytes of memory it holds, for the history's bound.
    virtual qsizetype Bytes() const = 0;
};

// A new section of that name after the last one.
class AddCommand : public TableCommand {
public:
    explicit AddCommand(QString name) : Name(std::move(name)) {}
    LinesChange Redo(Sections& sections) override;
    LinesChange Undo(Sections& sections) override;
    QString Text() const override;
    qsizetype Bytes() const override;

private:
    QString Name;
};

// The section at an index taken out, or emptied where it is the only one.
class DeleteCommand : public TableCommand {
public:
    explicit DeleteCommand(int index) : Index(index) {}
    LinesChange Redo(Sections& sections) override;
    LinesChange Undo(Sections& sections) override;
    QString Text() const override;
    qsizetype Bytes() const override;

private:
    int Index;
    Section Deleted;
    bool WasOnly = false;
};

// The section at `from` moved to the place `to`.
class MoveCommand : public TableCommand {
public:
    MoveCommand(int from, int to) : From(from), To(to) {}
    LinesChange Redo(Sections& sections) override;
    LinesChange Undo(Sections& sections) override;
    QString Text() const override;
    qsizetype Bytes() const override;

private:
    int From, To;
    QString Name;
};

// The section at an index given another name.
class RenameCommand : public TableCommand {
public:
    RenameCommand(int index, QString name) : Index(index), NameAfter(std::move(name)) {}
    LinesChange Redo(Sections& sections) override;
    LinesChange Undo(Sections& sections) override;
    QString Text() const override;
    qsizetype Bytes() const override;

private:
    int Index;
    QString NameBefore, NameAfter;
};

// Sections made from dropped files, added after the last one, all in one step.
class DropCommand : public TableCommand {
public:
    explicit DropCommand(std::vector<Section> added) : Added(std::move(added)) {}
    LinesChange Redo(Sections& sections) override;
    LinesChange Undo(Sections& sections) override;
    QString Text() const override;
    qsizetype Bytes() const override;

private:
    std::vector<Section> Added;
    int First = 0;
};

// An editor's closing that changed a section's name or text. It holds the name before and
// after only where it changed, and of the text the part between what the two versions
// share at their start and at their end, so that a one-letter change of a long text costs
// a few bytes.
class EditCommand : public TableCommand {
public:
    EditCommand(int index, const Section& before, const Section& after);
    LinesChange Redo(Sections& sections) override;
    LinesChange Undo(Sections& sections) override;
    QString Text() const override;
    qsizetype Bytes() const override;

private:
    // Puts one side in place: its name, where the names differ, and its middle of the text
    // in place of the other's.
    LinesChange Put(Sections& sections, const QString& name, const QString& from,
                    const QString& to) const;

    int Index;
    bool Renamed;
    // The name before is kept only where it changed; the name after names the change.
    QString NameBefore, NameAfter;
    // Where the texts start to differ, and the differing middles of each.
    qsizetype Start = 0;
    QString MiddleBefore, MiddleAfter;
};

// Changes of several sections' names and texts at once (a text replaced everywhere,
// characters repaired): one editor's change for each section it changed, made and taken
// back together, named `name`.
class ReplaceCommand : public TableCommand {
public:
    ReplaceCommand(QString name, std::vector<EditCommand> edits, std::vector<int> changed)
        : Name(std::move(name)), Edits(std::move(edits)), Changed(std::move(changed)) {}
    LinesChange Redo(Sections& sections) override;
    LinesChange Undo(Sections& sections) override;
    QString Text() const override;
    qsizetype Bytes() const override;

private:
    QString Name;
    std::vector<EditCommand> Edits;
    // The sections it changed, in order.
    std::vector<int> Changed;
};
