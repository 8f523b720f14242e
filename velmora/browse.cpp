#include "browse.h"

#include "failure.h"
#include "image.h"
#include "projectfile.h"
#include "support.h"
#include "toolkit.h"

BrowseHandlers::BrowseHandlers(Support& support, Toolkit& toolkit, ListBox& topList,
                               PushButton& command2, ModalWindow& editor, int& editorTopNum)
    : Data(support), Ui(toolkit), TopList(topList), Command2(command2), Editor(editor),
      EditorTopNum(editorTopNum) {}

BrowseState BrowseHandlers::Load(const QString& argument) {
    TopList.Clear();
    ResetSections(Data.Table);
    try {
        if (!argument.isEmpty()) {
            Data.ProjectPath = argument;
            LoadProject(Data.Table, Data.ProjectPath);
        } else {
            const QString chosen = AskProjectPath();
            if (chosen.isEmpty())
                return BrowseState::ReadyWithoutProject;
            Data.ProjectPath = chosen;
            SaveProject(Data.Table, Data.ProjectPath);
            LoadProject(Data.Table, Data.ProjectPath);
        }
        Reload();
    } catch (const Failure& failure) {
        ShowFileError(Ui, Data.ProjectPath, failure.reason());
        return BrowseState::Ended;
    }
    return BrowseState::Ready;
}

void BrowseHandlers::Reload() {
    TopList.Clear();
    const int highest = Data.Table.HighestIndex();
    for (int i = 0; i <= highest; ++i)
        TopList.AddItem(SectionLabel(Data.Table, i));
}

void BrowseHandlers::Command1Click() {
    const QString name =
        Ui.InputBox(QStringLiteral("Новый раздел"), QStringLiteral("Введите имя раздела"),
                    QStringLiteral("Раздел1"));
    if (name.isEmpty())
        return;
    AppendSection(Data.Table, name);
    Reload();
}

void BrowseHandlers::Command2Click() {
    Command2.SetEnabled(false);
    const int selected = TopList.ListIndex();
    if (selected < 0)
        return;
    DeleteSection(Data.Table, selected);
    Reload();
}

void BrowseHandlers::Command3Click() {
    Ui.MessageBox(QStringLiteral("Програма подготовки текстов для записной книжки."),
                  QStringLiteral("О программе..."), Icon::Information);
}

void BrowseHandlers::Command4Click() {
    if (Data.ProjectPath.isEmpty()) {
        // No project yet (the start-up dialog was cancelled): ask for one, as at the start.
        const QString chosen = AskProjectPath();
        if (chosen.isEmpty())
            return;
        Data.ProjectPath = chosen;
    }
    Save();
}

void BrowseHandlers::Command5Click() {
    CompileImage(Data.Table, Data.ProjectPath, Data.ProgramFolder, Ui);
}

void BrowseHandlers::TopListClick() {
    Command2.SetEnabled(true);
}

void BrowseHandlers::TopListDblClick() {
    const int selected = TopList.ListIndex();
    if (selected < 0)
        return;
    EditorTopNum = selected;
    Editor.ShowModal();
    RecalcOffsets(Data.Table, Ui);
    Reload();
    if (!Data.ProjectPath.isEmpty())
        Save();
}

QString BrowseHandlers::AskProjectPath() {
    return Ui.SaveFileDialog(Data.ProgramFolder, QStringLiteral("Проекты"),
                             QStringLiteral("*.vlp"));
}

void BrowseHandlers::Save() {
    try {
        SaveProject(Data.Table, Data.ProjectPath);
    } catch (const Failure& failure) {
        ShowFileError(Ui, Data.ProjectPath, failure.reason());
    }
}
