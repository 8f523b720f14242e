// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {
struct Support;
}
class ListBox;
class Sections;
class TableEdits;
class Toolkit;

// What the load step led to.
enum class BrowseState { Ready, ReadyWithoutProject, Ended };

// The project's files: the load step, Ctrl+O, the saves, the desktop's recent list, and the
// text files dropped onto the list.
class ProjectFiles {
public:
    ProjectFiles(velmora::Support& support, Toolkit& toolkit, ListBox& topList, TableEdits& edits)
        : Data(support), Dialogs(toolkit), TopList(topList), Edits(edits) {}

    // The load step, before the window is first shown. `argument` is the command line's.
    BrowseState Load(const QString& argument);
    // Another project in place of the open one; changes not yet saved are offered to be
    // saved first. A project that cannot be read is reported and leaves the open one.
    // With `path`, that project without the dialog, as a recent project is opened.
    void OpenProject(const QString& path = {});
    // Saves to the project path, or to one asked for where there is none yet.
    void SaveOrAsk();
    // Before the project is left (another opened, the window closed): where the table holds
    // changes the file does not, asks whether to save them. False where the user cancelled,
    // or the save failed or was cancelled: the project stays open.
    bool ChangesKept();
    // Each dropped file appends a section, in order, as one change; the files refused are
    // named together afterwards.
    void DropFiles(const QStringList& paths);
    // Text files chosen in a dialog, added as dropped files are.
    void AddFiles();
    // Each section written as a text file of its own into a folder chosen in a dialog,
    // named after the section; asked once before files of those names are replaced.
    void ExportSections();
    // Refills the list from the sections, with no line selected.
    void Reload();

private:
    // Reads the project at `path` into `sections`, first offering to bring back the old
    // content of a save there that did not end; fails as LoadProject does.
    void ReadProject(Sections& sections, const QString& path);
    // Offers back what the editor's journal of the open project holds, where an editor was
    // killed while it was open: put into its section as one change, unsaved.
    void OfferJournal();
    // Asks for a project path in the save dialog; empty when cancelled.
    QString AskProjectPath();
    // Records the open project in the desktop's list of recent files.
    void RememberProject();
    // Saves to the project path, reporting a failure; the program goes on.
    void Save();
    // Shows the failures of a step over `of` files, each named with its reason, as one
    // message that says what became of the others too.
    struct RefusedWords {
        // "не добавлен", "добавлен", "добавлены", "не добавлено".
        QString NotDoneOne, DoneOne, DoneMany, NotDoneCount;
    };
    void ShowRefused(const std::vector<Failure>& refused, qsizetype of, const RefusedWords& words);

    velmora::Support& Data;
    Toolkit& Dialogs;
    ListBox& TopList;
    TableEdits& Edits;
};
