// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse.h"

#include "compile.h"
#include "journal.h"
#include "repairs.h"
#include "russian.h"
#include "sections.h"
#include "support.h"
#include "toolkit.h"

#include <optional>
#include <utility>

// Turns what the user does in the browse window into changes of the section table, dialogs and
// saves. A handler reads the selected line from the list, uses that line number as the section's
// index, and passes the change to Edits, which works on the same support data and list as the
// handlers. Edits is also handed to Files, so saving and closing see the same record of unsaved
// changes. After a handler selects a line itself, it runs the click step too, which keeps the
// delete button in line with the selection.
BrowseHandlers::BrowseHandlers(velmora::Support& support, Toolkit& toolkit, Views& views,
                               ListBox& topList, PushButton& command2, ModalWindow& editor)
    : Data(support), Dialogs(toolkit), TopList(topList), Command2(command2), Editor(editor),
      Edits(support, toolkit, topList), Search(support.ProjectSections, toolkit, topList),
      Room(support.ProjectSections, toolkit), Viewer(support, toolkit, views),
      Table(support, toolkit, views), Files(support, toolkit, topList, Edits) {
    // Both callbacks capture this and run later, when a line or its tooltip is shown, so the
    // handlers must outlive the list's use of them.
    TopList.SetLabels([this](int line) { return SectionLabel(Data.ProjectSections, line); });
    TopList.SetToolTips([this](int line) { return LineToolTip(line); });
}

void BrowseHandlers::SessionEnds(SessionEnd& session) {
    if (!session.MayAsk())
        return;
    // The answer is kept for the window close that follows. A refusal also overwrites an earlier
    // agreement.
    CloseAgreed = MayClose();
    if (!CloseAgreed)
        session.Cancel();
}

bool BrowseHandlers::MayCloseWindow() {
    // Reads the agreement and clears it in one step, so it covers a single close; the next one
    // asks through MayClose again.
    return std::exchange(CloseAgreed, false) || MayClose();
}

QList<RecentProject> BrowseHandlers::RecentProjects() const {
    // The leading :: picks the free function, since this method has the same name.
    return Data.RecentList.isEmpty() ? QList<RecentProject>()
                                     : ::RecentProjects(Data.RecentList, 10);
}

void BrowseHandlers::Replace() {
    const std::optional<Toolkit::ReplaceRequest> asked = Dialogs.AskReplace(LastReplace);
    if (!asked || asked->Sought.isEmpty())
        return;
    // Stored only past the check above, so a cancelled dialog or an empty search text leaves the
    // earlier request as the next starting point.
    LastReplace = *asked;
    const TableEdits::Replaced replaced =
        Edits.ReplaceAll(asked->Sought, asked->With, asked->Exact);
    const QString title = QStringLiteral("Заменить");
    if (!replaced.Refused.isEmpty())
        Dialogs.MessageBox(replaced.Refused, title, Icon::Critical);
    else if (replaced.Places == 0)
        Dialogs.MessageBox(QStringLiteral("Не найдено: ") + Quoted(asked->Sought), title,
                           Icon::Information);
    else
        Dialogs.MessageBox(
            QStringLiteral("Заменено ") + RussianCount(replaced.Places, "раз", "раза", "раз") +
                QStringLiteral(" в ") + RussianIn(replaced.InSections, "разделе", "разделах"),
            title, Icon::Information);
}

void BrowseHandlers::RepairCharacters() {
    QStringList texts;
    // HighestIndex is the last valid index, not a count, hence <=.
    for (int i = 0; i <= Data.ProjectSections.HighestIndex(); ++i)
        texts << Data.ProjectSections[i].Name << Data.ProjectSections[i].Text;
    const QString title = QStringLiteral("Исправить знаки");
    const QList<Toolkit::Repair> proposed = RepairsFor(texts);
    if (proposed.isEmpty()) {
        Dialogs.MessageBox(QStringLiteral("Все знаки проекта есть в Windows-1251"), title,
                           Icon::Information);
        return;
    }
    const std::optional<QList<Toolkit::Repair>> repairs = Dialogs.AskRepairs(
        QStringLiteral("В проекте есть знаки, которых нет в Windows-1251: книжка их не покажет, "
                       "а проект их не сохранит. Заменить их так:"),
        proposed, QStringLiteral("Заменить"));
    if (!repairs)
        return;
    const TableEdits::Replaced repaired = Edits.RepairAll(*repairs);
    if (!repaired.Refused.isEmpty())
        Dialogs.MessageBox(repaired.Refused, title, Icon::Critical);
}

void BrowseHandlers::Command1Click() {
    const QString name =
        Dialogs.InputBox(QStringLiteral("Новый раздел"), QStringLiteral("Введите имя раздела"),
                         QStringLiteral("Раздел1"));
    if (!name.isEmpty())
        Edits.Add(name);
}

void BrowseHandlers::Command2Click() {
    // Disabled before the delete, as the list has no selected line after a removal; TopListClick
    // enables it again.
    Command2.SetEnabled(false);
    const int selected = TopList.ListIndex();
    if (selected >= 0)
        Edits.Delete(selected);
}

void BrowseHandlers::Command3Click() {
    Dialogs.MessageBox(QStringLiteral("Програма подготовки текстов для записной книжки."),
                       QStringLiteral("О программе..."), Icon::Information);
}

void BrowseHandlers::Command4Click() {
    Files.SaveOrAsk();
}

void BrowseHandlers::Command5Click() {
    CompileImage(Data.ProjectSections, Data.ProjectPath, Data.ProgramFolder, Dialogs);
}

void BrowseHandlers::TopListClick() {
    Command2.SetEnabled(true);
}

void BrowseHandlers::SelectedByHandlers() {
    // A search may end with no line selected; the button then stays as it was.
    if (TopList.ListIndex() >= 0)
        TopListClick();
}

void BrowseHandlers::Find() {
    Search.Find();
    SelectedByHandlers();
}

void BrowseHandlers::FindNext() {
    Search.FindNext();
    SelectedByHandlers();
}

void BrowseHandlers::FindPrevious() {
    Search.FindPrevious();
    SelectedByHandlers();
}

void BrowseHandlers::TopListDblClick() {
    const int selected = TopList.ListIndex();
    if (selected < 0)
        return;
    // A copy, because the editor stores its result into this same section on closing and Edited
    // needs the old state.
    const Section before = Data.ProjectSections[selected];
    // What is typed is kept in a journal while the editor is open, against a crash.
    std::optional<Journal> journal;
    if (!Data.ProjectPath.isEmpty())
        journal.emplace(Data.ProjectPath, selected, before.Name);
    ModalWindow::Opening opening{Search.FoundIn(selected), {}};
    // Capturing the local journal by reference works because ShowModal returns only once the
    // editor has closed.
    if (journal)
        opening.Typed = [&](const QString& name, const QString& text) {
            journal->Write(name, text);
        };
    Editor.ShowModal(selected, opening);
    // The edit is recorded before the save, and Unsaved is read after it, so the journal's fate
    // depends on the save's outcome.
    Edits.Edited(selected, before);
    Files.SaveOrAsk();
    // Once the file holds what was typed, the journal goes; a save that failed keeps it.
    if (journal && !Edits.Unsaved())
        journal->Discard();
}

void BrowseHandlers::Rename() {
    const int selected = TopList.ListIndex();
    if (selected < 0)
        return;
    const QString name = Dialogs.InputBox(QStringLiteral("Новое имя раздела"),
                                          QStringLiteral("Переименовать раздел"),
                                          Data.ProjectSections[selected].Name);
    // Cancelled or emptied: nothing changes.
    if (name.isEmpty())
        return;
    Edits.Rename(selected, name);
    // Changes to the list's lines leave none selected, so the renamed one is selected again.
    TopList.Select(selected);
    SelectedByHandlers();
}

void BrowseHandlers::MoveUp() {
    const int selected = TopList.ListIndex();
    if (selected > 0)
        Move(selected, selected - 1);
}

void BrowseHandlers::MoveDown() {
    const int selected = TopList.ListIndex();
    if (selected >= 0 && selected < Data.ProjectSections.HighestIndex())
        Move(selected, selected + 1);
}

void BrowseHandlers::TopListDrop(int from, int before) {
    // Taken out first, the line lands one place earlier when it goes further down.
    Move(from, before > from ? before - 1 : before);
}

void BrowseHandlers::Move(int from, int to) {
    const int highest = Data.ProjectSections.HighestIndex();
    if (from < 0 || from > highest || to < 0 || to > highest || from == to)
        return;
    Edits.Move(from, to);
    TopList.Select(to);
    SelectedByHandlers();
}

BrowseHandlers::Actions BrowseHandlers::Available() const {
    const int selected = TopList.ListIndex();
    return {selected >= 0, true, selected >= 0, selected > 0,
            selected >= 0 && selected < Data.ProjectSections.HighestIndex()};
}
