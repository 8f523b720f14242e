// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history.h"

#include <QString>
#include <QStringList>

namespace velmora {
struct Support;
}
class Toolkit;
class ListBox;
class ModalWindow;
class PushButton;

// What the load step led to.
enum class BrowseState { Ready, ReadyWithoutProject, Ended };

// The browse window's handlers: plain logic over the program's data and the toolkit.
class BrowseHandlers {
public:
    // `editor` is the section editor; it stores the section it was opened for when it closes.
    BrowseHandlers(velmora::Support& support, Toolkit& toolkit, ListBox& topList,
                   PushButton& command2, ModalWindow& editor);

    // The load step, before the window is first shown. `argument` is the command line's.
    BrowseState Load(const QString& argument);
    // Refills the list from the sections, with no line selected.
    void Reload();

    void Command1Click(); // add a section
    void Command2Click(); // delete the selected section
    void Command3Click(); // About
    void Command4Click(); // save
    void Command5Click(); // compile
    void TopListClick();
    void TopListDblClick();

    // Moving the selected section one place up or down (Ctrl+Up, Ctrl+Down), or the section
    // whose line is dragged to just before the line `before` (the line count for the end).
    // The moved line stays selected; nothing is saved.
    void MoveUp();
    void MoveDown();
    void TopListDrop(int from, int before);
    // Text files dropped onto the list: each appends a section, in order, until one fails.
    void TopListDropFiles(const QStringList& paths);

    // Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y): every change of the table taken back, or made
    // again, one at a time; the list shows it as the change itself did, and nothing is saved.
    void Undo();
    void Redo();
    // What Undo and Redo would take, as the context menu names it; empty where nothing.
    QString UndoName() const;
    QString RedoName() const;

    // Ctrl+F asks for a text and finds the next section whose name or text holds it, in any
    // case, from the line after the current one and round; F3 and Shift+F3 find the same text
    // again, forwards and backwards.
    void Find();
    void FindNext();
    void FindPrevious();

    // Ctrl+O: another project in place of the open one, as if the program had been started
    // with it; changes not yet saved are offered to be saved first. A project that cannot be
    // read is reported and leaves the open one as it was.
    void OpenProject();

    // The image's room, without writing anything: sections, bytes of the table of contents,
    // of the texts and of the whole image, and the room left before the format's limit, or
    // by how much the project is past it and from which section on.
    void ImageRoom();
    // A line's tooltip: its section's characters and the byte where its text begins.
    QString LineToolTip(int line) const;

    // Which of the list's actions would do something now, for its context menu.
    struct Actions {
        bool Edit, Add, Delete, MoveUp, MoveDown;
    };
    Actions Available() const;

private:
    // Reads the project at `path` into `sections`, first offering to bring back the old
    // content of a save there that did not end; fails as LoadProject does.
    void ReadProject(Sections& sections, const QString& path);
    // Asks for a project path in the save dialog; empty when cancelled.
    QString AskProjectPath();
    // Records the open project in the desktop's list of recent files.
    void RememberProject();
    // Refills the list and makes `current` the keyboard's line, with no line selected.
    void ReloadAt(int current);
    // Saves to the project path, or to one asked for where there is none yet.
    void SaveOrAsk();
    // Saves to the project path, reporting a failure; the program goes on.
    void Save();
    // Moves the section at `from` to `to` and selects its line there.
    void Move(int from, int to);
    // Takes `change` back or makes it again through `step`, and shows the list as it did.
    void Step(const TableChange& change, int (History::*step)(Sections&));
    // Shows the line of the next section, `step` lines on at a time, that holds the text.
    void Search(int step);

    velmora::Support& Data;
    Toolkit& Dialogs;
    ListBox& TopList;
    PushButton& Command2;
    ModalWindow& Editor;
    History Changes;
    QString Sought;
};
