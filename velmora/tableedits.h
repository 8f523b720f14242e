// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history.h"
#include "toolkit.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {
struct Support;
}
class ListBox;
class Sections;
class Toolkit;

// Recomputes the offsets; where one had to be cut at what its field holds, warns "Error
// compiling" once, as the browse window does after an edit and before a compile.
void RecalcOffsetsAndWarn(Sections& sections, Toolkit& toolkit);

// The table's edits with their history: each change the user asks for becomes a command,
// handed to the history once, and the list is told which of its lines the change touched.
class TableEdits {
public:
    TableEdits(velmora::Support& support, Toolkit& toolkit, ListBox& topList)
        : Data(support), Dialogs(toolkit), TopList(topList) {}

    void Add(const QString& name);
    void Delete(int index);
    // Gives the section at `index` the name `name`, where it has another.
    void Rename(int index, const QString& name);
    // Moves the section at `from` to the place `to`; the line stays where the keyboard is.
    void Move(int from, int to);
    // Sections made from dropped files, added after the last one as one change.
    void AddDropped(std::vector<Section> added);
    // The editor closed over the section at `index`, which was `before`: a change where its
    // name or text differs. The offsets are recomputed and every label shown anew.
    void Edited(int index, const Section& before);
    // A name and text typed into the section at `index` brought back from the editor's
    // journal, as one change, unsaved.
    void PutBack(int index, const QString& name, const QString& text);
    // Every place that holds `sought` in every section's name and text replaced by `with`,
    // as one change: matched as find matches, or letter for letter where `exact`. Nothing
    // changes where no place holds it, or where a text would grow past what an image holds
    // or a name would take a character without a code, and the refusal says why.
    struct Replaced {
        qsizetype Places = 0;
        int InSections = 0;
        QString Refused;
    };
    Replaced ReplaceAll(const QString& sought, const QString& with, bool exact);
    // Every character of `repairs` in every section's name and text put in its place, as
    // one change, refused as a replace is; its `Places` stay 0.
    Replaced RepairAll(const QList<Toolkit::Repair>& repairs);

    // Every change taken back, or made again, one at a time; nothing is saved.
    void Undo();
    void Redo();
    // What Undo and Redo would take, as the context menu names it; empty where nothing.
    QString UndoName() const;
    QString RedoName() const;

    bool Unsaved() const { return Changes.Unsaved(); }
    void MarkSaved() { Changes.MarkSaved(); }
    // Another project is open: its history starts anew.
    void StartAnew() { Changes = History(); }
    // Whether the list shows the table's lines, as after a refill; a cancelled start shows
    // none, and the first change then shows them all.
    void ListShowsTable(bool shows) { Showing = shows; }

private:
    // Takes a change back or makes it again through `step`, and shows what it did.
    void Step(LinesChange (History::*step)(Sections&));
    // Hands `command` to the history and shows what it changed.
    void Do(std::unique_ptr<TableCommand> command);
    // Shows on the list what a change did, and makes its line the keyboard's.
    void Show(const LinesChange& change);
    // The offsets a move leaves, between its two places.
    void MovedOffsets(const LinesChange& change);
    // Every section's name and text put through `change`, as one change named `name`, where
    // it changes any; `places` counts what it changed as it goes.
    Replaced ChangeAll(const QString& name, const std::function<QString(const QString&)>& change,
                       const qsizetype& places);

    velmora::Support& Data;
    Toolkit& Dialogs;
    ListBox& TopList;
    History Changes;
    bool Showing = false;
};
