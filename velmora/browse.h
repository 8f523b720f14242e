// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codetableview.h"
#include "finder.h"
#include "imageroom.h"
#include "imageview.h"
#include "projectfiles.h"
#include "recentlist.h"
#include "tableedits.h"

#include <QString>
#include <QStringList>

namespace velmora {
struct Support;
}
class Toolkit;
class Views;
class ListBox;
class ModalWindow;
class PushButton;
class SessionEnd;

// The browse window's handlers: plain logic over the program's data and the toolkit. The
// window's own steps live here; the table's edits, the find, the image's room and the
// project's files are parts of their own, which these steps call.
class BrowseHandlers {
public:
    // `editor` is the section editor; it stores the section it was opened for when it closes.
    // `views` shows the image and the code table.
    BrowseHandlers(velmora::Support& support, Toolkit& toolkit, Views& views, ListBox& topList,
                   PushButton& command2, ModalWindow& editor);

    // The load step, before the window is first shown. `argument` is the command line's.
    BrowseState Load(const QString& argument) { return Files.Load(argument); }
    // Refills the list from the sections, with no line selected.
    void Reload() { Files.Reload(); }

    void Command1Click(); // add a section
    void Command2Click(); // delete the selected section
    void Command3Click(); // About
    void Command4Click(); // save
    void Command5Click(); // compile
    void TopListClick();
    void TopListDblClick();
    // F2: the selected section's name asked for anew, its old name filled in.
    void Rename();

    // Moving the selected section one place up or down (Ctrl+Up, Ctrl+Down), or the section
    // whose line is dragged to just before the line `before` (the line count for the end).
    // The moved line stays selected; nothing is saved.
    void MoveUp();
    void MoveDown();
    void TopListDrop(int from, int before);
    // Text files dropped onto the list: each good one appends a section, in order.
    void TopListDropFiles(const QStringList& paths) { Files.DropFiles(paths); }
    // Text files chosen in a dialog, added as a drop adds them; and each section written
    // out as a text file of its own, into a folder chosen in a dialog.
    void AddFiles() { Files.AddFiles(); }
    void ExportSections() { Files.ExportSections(); }

    // Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y): every change of the table taken back, or made
    // again, one at a time; the list shows it as the change itself did, and nothing is saved.
    void Undo() { Edits.Undo(); }
    void Redo() { Edits.Redo(); }
    // What Undo and Redo would take, as the context menu names it; empty where nothing.
    QString UndoName() const { return Edits.UndoName(); }
    QString RedoName() const { return Edits.RedoName(); }

    // Ctrl+H: a text replaced in every section's name and text as one change, matched as
    // find matches unless the dialog asks for exact letters; says how many it replaced.
    void Replace();

    // "Исправить знаки…": the characters without a Windows-1251 code in the whole project put
    // in their place as the user agrees, as one change.
    void RepairCharacters();

    // Ctrl+F, F3 and Shift+F3.
    void Find();
    void FindNext();
    void FindPrevious();

    // Ctrl+O: another project in place of the open one.
    void OpenProject() { Files.OpenProject(); }
    // "Недавние проекты": the last ten projects of the desktop's recent list, newest first;
    // one chosen is opened as Ctrl+O opens one, asking first where changes are not saved.
    QList<RecentProject> RecentProjects() const;
    void OpenRecent(const QString& path) { Files.OpenProject(path); }
    // The window is to close: changes the file does not hold are offered to be saved first;
    // false where the window is to stay open.
    bool MayClose() { return Files.ChangesKept(); }
    // The desktop session is to end: where the user may be asked, asked as closing the window
    // does; Cancel, or a save that failed, keeps the session from ending. Once agreed, the
    // window closes without asking again.
    void SessionEnds(SessionEnd& session);
    // The window's close: true where the session's end agreed to it, or MayClose does.
    bool MayCloseWindow();

    // The image's room, and a line's tooltip.
    void ImageRoom() { Room.Show(); }
    // "Образ…": the image as the notebook will get it, read back.
    void ShowImage() { Viewer.Show(); }
    // "Кодовая таблица…": the code table as a grid, edited and saved.
    void ShowCodeTable() { Table.Show(); }
    QString LineToolTip(int line) const { return Room.LineToolTip(line); }

    // Which of the list's actions would do something now, for its context menu.
    struct Actions {
        bool Edit, Add, Delete, MoveUp, MoveDown;
    };
    Actions Available() const;

private:
    // A line the handlers selected themselves is selected as a click selects it.
    void SelectedByHandlers();
    // Moves the section at `from` to `to` and selects its line there.
    void Move(int from, int to);

    velmora::Support& Data;
    Toolkit& Dialogs;
    ListBox& TopList;
    PushButton& Command2;
    ModalWindow& Editor;
    TableEdits Edits;
    Finder Search;
    class ImageRoom Room;
    ImageViewer Viewer;
    CodeTableWindow Table;
    ProjectFiles Files;
    bool CloseAgreed = false;
    Toolkit::ReplaceRequest LastReplace;
};
