// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse.h"

#include "compile.h"
#include "failure.h"
#include "filename.h"
#include "image.h"
#include "projectfile.h"
#include "recentlist.h"
#include "replacingfile.h"
#include "support.h"
#include "textsection.h"
#include "toolkit.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <vector>

BrowseHandlers::BrowseHandlers(velmora::Support& support, Toolkit& toolkit, ListBox& topList,
                               PushButton& command2, ModalWindow& editor)
    : Data(support), Dialogs(toolkit), TopList(topList), Command2(command2), Editor(editor) {
    TopList.SetToolTips([this](int line) { return LineToolTip(line); });
}

BrowseState BrowseHandlers::Load(const QString& argument) {
    TopList.Clear();
    ResetSections(Data.ProjectSections);
    try {
        if (!argument.isEmpty()) {
            Data.ProjectPath = argument;
            ReadProject(Data.ProjectSections, Data.ProjectPath);
        } else {
            const QString chosen = AskProjectPath();
            if (chosen.isEmpty())
                return BrowseState::ReadyWithoutProject;
            Data.ProjectPath = chosen;
            SaveProject(Data.ProjectSections, Data.ProjectPath);
            ReadProject(Data.ProjectSections, Data.ProjectPath);
        }
        Reload();
    } catch (...) {
        const Failure failure = CaughtFailure(Data.ProjectPath);
        // Started from a terminal or a script, the reason is read there too.
        if (Data.Errors)
            Data.Errors->write(Failure(failure.reason(), Data.ProjectPath).line("velmora"));
        ShowFileError(Dialogs, Data.ProjectPath, failure.reason());
        return BrowseState::Ended;
    }
    RememberProject();
    return BrowseState::Ready;
}

void BrowseHandlers::Reload() {
    TopList.Clear();
    const int highest = Data.ProjectSections.HighestIndex();
    for (int i = 0; i <= highest; ++i)
        TopList.AddItem(SectionLabel(Data.ProjectSections, i));
}

void BrowseHandlers::ReloadAt(int current) {
    Reload();
    // The keyboard goes on from the line the user was at, or its neighbour where it is gone.
    TopList.SetCurrent(std::clamp(current, 0, Data.ProjectSections.HighestIndex()));
}

void BrowseHandlers::Command1Click() {
    const QString name =
        Dialogs.InputBox(QStringLiteral("Новый раздел"), QStringLiteral("Введите имя раздела"),
                         QStringLiteral("Раздел1"));
    if (name.isEmpty())
        return;
    AppendSection(Data.ProjectSections, name);
    const int added = Data.ProjectSections.HighestIndex();
    Changes.Record({TableChange::Kind::Add, added, 0, {Data.ProjectSections[added]}, false});
    ReloadAt(added);
}

void BrowseHandlers::Command2Click() {
    Command2.SetEnabled(false);
    const int selected = TopList.ListIndex();
    if (selected < 0)
        return;
    Changes.Record({TableChange::Kind::Delete,
                    selected,
                    0,
                    {Data.ProjectSections[selected]},
                    Data.ProjectSections.HighestIndex() == 0});
    DeleteSection(Data.ProjectSections, selected);
    ReloadAt(selected);
}

void BrowseHandlers::Command3Click() {
    Dialogs.MessageBox(QStringLiteral("Програма подготовки текстов для записной книжки."),
                       QStringLiteral("О программе..."), Icon::Information);
}

void BrowseHandlers::Command4Click() {
    SaveOrAsk();
}

void BrowseHandlers::Command5Click() {
    CompileImage(Data.ProjectSections, Data.ProjectPath, Data.ProgramFolder, Dialogs);
}

void BrowseHandlers::TopListClick() {
    Command2.SetEnabled(true);
}

void BrowseHandlers::TopListDblClick() {
    const int selected = TopList.ListIndex();
    if (selected < 0)
        return;
    const Section before = Data.ProjectSections[selected];
    Editor.ShowModal(selected);
    const Section& after = Data.ProjectSections[selected];
    if (after.Name != before.Name || after.Text != before.Text)
        Changes.Record({TableChange::Kind::Edit, selected, 0, {before, after}, false});
    RecalcOffsetsAndWarn(Data.ProjectSections, Dialogs);
    ReloadAt(selected);
    SaveOrAsk();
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
    Changes.Record({TableChange::Kind::Move, from, to, {Data.ProjectSections[from]}, false});
    MoveSection(Data.ProjectSections, from, to);
    Reload();
    TopList.Select(to);
    TopListClick();
}

void BrowseHandlers::TopListDropFiles(const QStringList& paths) {
    // Every good file is added, in order; the files refused are named together afterwards,
    // so that none is skipped without a word.
    std::vector<Failure> refused;
    const int firstAdded = Data.ProjectSections.HighestIndex() + 1;
    for (const QString& path : paths) {
        try {
            AppendSection(Data.ProjectSections, SectionFromTextFile(path));
        } catch (...) {
            // Named by the path dropped, whatever file the reason speaks of.
            refused.push_back(Failure(CaughtFailure(path).reason(), path));
        }
    }
    if (Data.ProjectSections.HighestIndex() >= firstAdded) {
        TableChange dropped{TableChange::Kind::Drop, firstAdded, 0, {}, false};
        for (int i = firstAdded; i <= Data.ProjectSections.HighestIndex(); ++i)
            dropped.Entries.push_back(Data.ProjectSections[i]);
        Changes.Record(std::move(dropped));
        ReloadAt(firstAdded);
    }
    if (refused.empty())
        return;
    QStringList reasons;
    for (const Failure& failure : refused)
        reasons.append(failure.message());
    ShowFileError(Dialogs, refused.front().path(),
                  refused.size() == 1 ? refused.front().reason() : reasons.join(QLatin1Char('\n')));
}

void BrowseHandlers::Undo() {
    if (Changes.CanUndo())
        Step(Changes.NextUndo(), &History::Undo);
}

void BrowseHandlers::Redo() {
    if (Changes.CanRedo())
        Step(Changes.NextRedo(), &History::Redo);
}

void BrowseHandlers::Step(const TableChange& change, int (History::*step)(Sections&)) {
    // An edit's offsets are recomputed as its closing of the editor did.
    const bool edit = change.What == TableChange::Kind::Edit;
    const int line = (Changes.*step)(Data.ProjectSections);
    if (edit)
        RecalcOffsetsAndWarn(Data.ProjectSections, Dialogs);
    ReloadAt(line);
}

QString BrowseHandlers::UndoName() const {
    return Changes.CanUndo() ? Described(Changes.NextUndo()) : QString();
}

QString BrowseHandlers::RedoName() const {
    return Changes.CanRedo() ? Described(Changes.NextRedo()) : QString();
}

void BrowseHandlers::Find() {
    const QString text = Dialogs.InputBox(QStringLiteral("Найти в именах и текстах разделов:"),
                                          QStringLiteral("Найти"), Sought);
    if (text.isEmpty())
        return;
    Sought = text;
    Search(1);
}

void BrowseHandlers::FindNext() {
    Sought.isEmpty() ? Find() : Search(1);
}

void BrowseHandlers::FindPrevious() {
    Sought.isEmpty() ? Find() : Search(-1);
}

void BrowseHandlers::Search(int step) {
    const Sections& sections = Data.ProjectSections;
    const qint64 count = qint64(sections.HighestIndex()) + 1;
    // With no current line, forwards from the first, backwards from the last.
    const qint64 from = TopList.CurrentLine() >= 0 ? TopList.CurrentLine() : step > 0 ? -1 : 0;
    for (qint64 k = 1; k <= count; ++k) {
        const int i = int(((from + step * k) % count + count) % count);
        if (sections[i].Name.contains(Sought, Qt::CaseInsensitive) ||
            sections[i].Text.contains(Sought, Qt::CaseInsensitive)) {
            TopList.Select(i);
            TopListClick();
            return;
        }
    }
    Dialogs.MessageBox(QStringLiteral("Не найдено: «") + Sought + QStringLiteral("»"),
                       QStringLiteral("Найти"), Icon::Information);
}

QString BrowseHandlers::LineToolTip(int line) const {
    if (line < 0 || line > Data.ProjectSections.HighestIndex())
        return {};
    const ImageLayout layout = LayoutOf(Data.ProjectSections);
    return QStringLiteral("%1 символов текста, с байта %2 образа")
        .arg(Data.ProjectSections[line].Text.size())
        .arg(layout.Starts[size_t(line)]);
}

void BrowseHandlers::ImageRoom() {
    const Sections& sections = Data.ProjectSections;
    const ImageLayout layout = LayoutOf(sections);
    // What must fit: the table of contents and every text's start.
    const qint64 reach = std::max(layout.TableOfContents, layout.Starts.back());
    QString text =
        QStringLiteral("Разделов: %1\nОглавление: %2 байт\nТексты: %3 байт\nОбраз: %4 байт\n")
            .arg(sections.HighestIndex() + 1)
            .arg(layout.TableOfContents)
            .arg(layout.Texts)
            .arg(layout.Total);
    if (reach <= ImageLimit)
        text += QStringLiteral("Свободно до предела %1: %2 байт")
                    .arg(ImageLimit)
                    .arg(ImageLimit - reach);
    else
        text += QStringLiteral("Больше предела %1 на %2 байт; первый раздел за пределом: %3 «%4»")
                    .arg(ImageLimit)
                    .arg(reach - ImageLimit)
                    .arg(layout.FirstPast + 1)
                    .arg(sections[layout.FirstPast].Name);
    Dialogs.MessageBox(text, QStringLiteral("Размер образа"), Icon::Information);
}

void BrowseHandlers::OpenProject() {
    if (Changes.Unsaved()) {
        const QString name = Data.ProjectPath.isEmpty()
                                 ? QStringLiteral("новый проект")
                                 : Data.ProjectPath.section(QLatin1Char('/'), -1);
        switch (Dialogs.AskToSave(QStringLiteral("Сохранить изменения в «") + name +
                                  QStringLiteral("»?"))) {
        case Toolkit::SaveAnswer::Cancel:
            return;
        case Toolkit::SaveAnswer::Save:
            SaveOrAsk();
            // A save that failed or was cancelled keeps the project open.
            if (Changes.Unsaved())
                return;
            break;
        case Toolkit::SaveAnswer::Discard:
            break;
        }
    }
    const QString folder = Data.ProjectPath.isEmpty()
                               ? ProjectDialogFolder(Data.ProgramFolder)
                               : PathFromBytes(FolderOf(PathBytes(Data.ProjectPath)));
    const QString chosen =
        Dialogs.OpenFileDialog(folder, QStringLiteral("Проекты"), QStringLiteral("*.vlp"));
    if (chosen.isEmpty())
        return;
    Sections opened;
    const FileStamp earlier = Data.ProjectStamp;
    try {
        ReadProject(opened, chosen);
    } catch (...) {
        Data.ProjectStamp = earlier;
        const Failure failure = CaughtFailure(chosen);
        ShowFileError(Dialogs, chosen, failure.reason());
        return;
    }
    Data.ProjectSections = std::move(opened);
    Data.ProjectPath = chosen;
    Changes = History();
    Reload();
    RememberProject();
}

BrowseHandlers::Actions BrowseHandlers::Available() const {
    const int selected = TopList.ListIndex();
    return {selected >= 0, true, selected >= 0, selected > 0,
            selected >= 0 && selected < Data.ProjectSections.HighestIndex()};
}

void BrowseHandlers::ReadProject(Sections& sections, const QString& path) {
    const QString copy = LeftCopyOf(path);
    if (!copy.isEmpty()) {
        const QString name = path.section(QLatin1Char('/'), -1);
        switch (Dialogs.Choose(QStringLiteral("Сохранение файла «") + name +
                                   QStringLiteral("» было прервано, и его прежнее содержимое "
                                                  "осталось в «") +
                                   copy + QStringLiteral("». Вернуть прежнее содержимое?"),
                               QStringLiteral("Вернуть прежнее"),
                               QStringLiteral("Оставить как есть"))) {
        case Toolkit::Choice::First:
            RestoreLeftCopy(path, copy);
            break;
        case Toolkit::Choice::Second:
            DropLeftCopy(copy);
            break;
        case Toolkit::Choice::None:
            // Asked again at the next opening.
            break;
        }
    }
    // Taken before the read, so that a change made meanwhile counts as another program's.
    Data.ProjectStamp = StampOf(path);
    LoadProject(sections, path);
}

QString BrowseHandlers::AskProjectPath() {
    return Dialogs.SaveFileDialog(ProjectDialogFolder(Data.ProgramFolder),
                                  QStringLiteral("Проекты"), QStringLiteral("*.vlp"));
}

void BrowseHandlers::RememberProject() {
    // A project whose first save failed was not created.
    if (Data.RecentList.isEmpty() || !QFileInfo::exists(Data.ProjectPath))
        return;
    // The desktop's list is a convenience: a list that cannot be kept stops nothing.
    try {
        RecordRecentProject(Data.RecentList, Data.ProjectPath, QDateTime::currentDateTimeUtc());
    } catch (...) {
        const Failure failure = CaughtFailure(Data.RecentList);
        if (Data.Errors)
            Data.Errors->write(failure.line("velmora"));
    }
}

void BrowseHandlers::SaveOrAsk() {
    if (Data.ProjectPath.isEmpty()) {
        // No project yet (the start-up dialog was cancelled): ask for one, as at the start;
        // cancelled, the table stays as it is.
        const QString chosen = AskProjectPath();
        if (chosen.isEmpty())
            return;
        Data.ProjectPath = chosen;
        // The save dialog asked before a file there is replaced.
        Data.ProjectStamp = {};
        Save();
        RememberProject();
        return;
    }
    Save();
}

void BrowseHandlers::Save() {
    // Another program (another window of this one too) may have saved the file since this
    // window read or wrote it: its work is not lost without a word.
    const FileStamp now = StampOf(Data.ProjectPath);
    if (Data.ProjectStamp.Exists && now.Exists && now != Data.ProjectStamp &&
        Dialogs.Choose(QStringLiteral("Файл «") + Data.ProjectPath.section(QLatin1Char('/'), -1) +
                           QStringLiteral("» изменён другой программой. Заменить его?"),
                       QStringLiteral("Заменить"),
                       QStringLiteral("Отмена")) != Toolkit::Choice::First)
        return;
    try {
        SaveProject(Data.ProjectSections, Data.ProjectPath);
        Data.ProjectStamp = StampOf(Data.ProjectPath);
        Changes.MarkSaved();
    } catch (...) {
        // A file written in place and brought back is this window's still, newer in time.
        if (now == Data.ProjectStamp)
            Data.ProjectStamp = StampOf(Data.ProjectPath);
        const Failure failure = CaughtFailure(Data.ProjectPath);
        ShowFileError(Dialogs, Data.ProjectPath, failure.reason());
    }
}
