// SPDX-License-Identifier: GPL-3.0-or-later
#include "projectfiles.h"

#include "failure.h"
#include "fileboxes.h"
#include "filename.h"
#include "journal.h"
#include "platform.h"
#include "projectfile.h"
#include "recentlist.h"
#include "repairs.h"
#include "replacingfile.h"
#include "russian.h"
#include "support.h"
#include "tableedits.h"
#include "textsection.h"
#include "textwriter.h"
#include "toolkit.h"

#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>

#include <vector>

void ProjectFiles::Reload() {
    TopList.Refill(Data.ProjectSections.HighestIndex() + 1);
    Edits.ListShowsTable(true);
}

BrowseState ProjectFiles::Load(const QString& argument) {
    TopList.Refill(0);
    Edits.ListShowsTable(false);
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
        OfferJournal();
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

bool ProjectFiles::ChangesKept() {
    if (!Edits.Unsaved())
        return true;
    const QString name =
        Data.ProjectPath.isEmpty() ? QStringLiteral("новый проект") : LastPartOf(Data.ProjectPath);
    switch (Dialogs.AskToSave(QStringLiteral("Сохранить изменения в «") + name +
                              QStringLiteral("»?"))) {
    case Toolkit::SaveAnswer::Cancel:
        return false;
    case Toolkit::SaveAnswer::Save:
        SaveOrAsk();
        // A save that failed or was cancelled keeps the project open.
        return !Edits.Unsaved();
    case Toolkit::SaveAnswer::Discard:
        break;
    }
    return true;
}

void ProjectFiles::OpenProject(const QString& path) {
    if (!ChangesKept())
        return;
    const QString chosen =
        !path.isEmpty()
            ? path
            : FileToOpen(Dialogs, ProjectFilesFolder(Data.ProjectPath, Data.ProgramFolder),
                         QStringLiteral("Проекты"), QStringLiteral("*.vlp"));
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
    Edits.StartAnew();
    Reload();
    OfferJournal();
    RememberProject();
}

void ProjectFiles::OfferJournal() {
    const std::optional<LeftJournal> left = LeftJournalOf(Data.ProjectPath);
    if (!left)
        return;
    // The section it was typed into: where it stood, else the first of that name.
    const Sections& sections = Data.ProjectSections;
    int index = -1;
    if (left->Section <= sections.HighestIndex() &&
        sections[left->Section].Name == left->NameBefore)
        index = left->Section;
    for (int i = 0; index < 0 && i <= sections.HighestIndex(); ++i)
        if (sections[i].Name == left->NameBefore)
            index = i;
    if (index < 0)
        return;
    // Saved after all: nothing was lost.
    if (sections[index].Name == left->Name && sections[index].Text == left->Text) {
        DropJournalOf(Data.ProjectPath);
        return;
    }
    const QDateTime written = left->Written.toLocalTime();
    const qsizetype count = left->Text.size();
    const QString characters =
        QLocale(QLocale::Russian).toString(qint64(count)) + QLatin1Char(' ') +
        RussianCount(count, "знак", "знака", "знаков").section(QLatin1Char(' '), 1);
    switch (Dialogs.Choose(
        QStringLiteral("Текст раздела ") + Quoted(left->Name) + QStringLiteral(", набранный ") +
            written.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" в ") +
            written.toString(QStringLiteral("HH:mm")) + QStringLiteral(", не был сохранён (") +
            characters + QStringLiteral("). Вернуть его?"),
        QStringLiteral("Вернуть"), QStringLiteral("Не возвращать"))) {
    case Toolkit::Choice::First:
        Edits.PutBack(index, left->Name, left->Text);
        DropJournalOf(Data.ProjectPath);
        break;
    case Toolkit::Choice::Second:
        DropJournalOf(Data.ProjectPath);
        break;
    case Toolkit::Choice::None:
        // Asked again at the next opening.
        break;
    }
}

namespace {

// A size and the time a file was last written, for the offer of a left copy.
QString SizeAndTime(qint64 size, const QString& path) {
    const FileStamp stamp = platform::StampOf(path);
    return RussianCount(size, "байт", "байта", "байтов") + QStringLiteral(", ") +
           QDateTime::fromSecsSinceEpoch(stamp.ChangedSeconds)
               .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

void ProjectFiles::ReadProject(Sections& sections, const QString& path) {
    const QString copy = LeftCopyOf(path);
    if (!copy.isEmpty()) {
        // A save killed once the new content was whole leaves the file the save meant, and
        // bringing the copy back would throw that save away: keeping the file is then what
        // Return does. Anything else, a file cut part way or new sections followed by old
        // ones, even one that reads as a project, is brought back by Return.
        const bool whole = FileIsWhatTheSaveMeant(path, copy);
        const QString name = LastPartOf(path);
        const QString restore = QStringLiteral("Вернуть прежнее");
        const QString keep = QStringLiteral("Оставить как есть");
        const QString file = SizeAndTime(platform::StampOf(path).Size, path);
        const QString where = QStringLiteral("«") + ShownPath(copy) + QStringLiteral("» (") +
                              SizeAndTime(OldContentSize(copy), copy) + QStringLiteral(")");
        // The button Return presses comes first.
        const Toolkit::Choice answer =
            whole ? Dialogs.Choose(QStringLiteral("Сохранение файла «") + name +
                                       QStringLiteral("» было прервано в самом конце, но в "
                                                      "файле записано всё, что сохранялось (") +
                                       file + QStringLiteral("). Прежнее содержимое осталось в ") +
                                       where + QStringLiteral(". Оставить файл как есть?"),
                                   keep, restore)
                  : Dialogs.Choose(QStringLiteral("Сохранение файла «") + name +
                                       QStringLiteral("» было прервано, и в файле записано не "
                                                      "всё, что сохранялось (") +
                                       file +
                                       QStringLiteral("). Его прежнее содержимое осталось в ") +
                                       where + QStringLiteral(". Вернуть прежнее содержимое?"),
                                   restore, keep);
        if (answer != Toolkit::Choice::None) {
            if ((answer == Toolkit::Choice::First) != whole)
                RestoreLeftCopy(path, copy);
            else
                DropLeftCopy(path, copy);
        }
        // Neither: asked again at the next opening.
    }
    // Taken before the read, so that a change made meanwhile counts as another program's.
    Data.ProjectStamp = platform::StampOf(path);
    LoadProject(sections, path);
}

QString ProjectFiles::AskProjectPath() {
    return Dialogs.SaveFileDialog(ProjectDialogFolder(Data.ProgramFolder),
                                  QStringLiteral("Проекты"), QStringLiteral("*.vlp"));
}

void ProjectFiles::RememberProject() {
    // A project whose first save failed was not created.
    if (!platform::PathExists(Data.ProjectPath))
        return;
    platform::AddToRecentDocuments(Data.ProjectPath);
    if (Data.RecentList.isEmpty())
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

void ProjectFiles::SaveOrAsk() {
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

void ProjectFiles::Save() {
    // Another program (another window of this one too) may have saved the file since this
    // window read or wrote it: its work is not lost without a word.
    const FileStamp now = platform::StampOf(Data.ProjectPath);
    if (Data.ProjectStamp.Exists && now.Exists && now != Data.ProjectStamp &&
        Dialogs.Choose(QStringLiteral("Файл «") + LastPartOf(Data.ProjectPath) +
                           QStringLiteral("» изменён другой программой. Заменить его?"),
                       QStringLiteral("Заменить"),
                       QStringLiteral("Отмена")) != Toolkit::Choice::First)
        return;
    try {
        SaveProject(Data.ProjectSections, Data.ProjectPath);
        Data.ProjectStamp = platform::StampOf(Data.ProjectPath);
        Edits.MarkSaved();
    } catch (...) {
        // A file written in place and brought back is this window's still, newer in time.
        if (now == Data.ProjectStamp)
            Data.ProjectStamp = platform::StampOf(Data.ProjectPath);
        const Failure failure = CaughtFailure(Data.ProjectPath);
        ShowFileError(Dialogs, Data.ProjectPath, failure.reason());
    }
}

void ProjectFiles::DropFiles(const QStringList& paths) {
    // Every good file is added, in order; the files refused are named together afterwards,
    // so that none is skipped without a word.
    std::vector<Failure> refused;
    std::vector<std::pair<QString, Section>> read;
    for (const QString& path : paths) {
        try {
            read.emplace_back(path, SectionFromTextFile(path, TableMemoryBudget(), false));
        } catch (...) {
            // Named by the path dropped, whatever file the reason speaks of.
            refused.push_back(Failure(CaughtFailure(path).reason(), path));
        }
    }
    // Characters the device lacks, as texts from the web bring them: asked once for all the
    // files what to put in their place; cancelled, nothing is added.
    QStringList texts;
    for (const auto& [path, section] : read)
        texts << section.Name << section.Text;
    if (const QList<Toolkit::Repair> proposed = RepairsFor(texts); !proposed.isEmpty()) {
        const std::optional<QList<Toolkit::Repair>> repairs = Dialogs.AskRepairs(
            QStringLiteral("В добавляемых файлах есть знаки, которых нет в Windows-1251: книжка "
                           "их не покажет, а проект их не сохранит. Заменить их так:"),
            proposed, QStringLiteral("Заменить и добавить"));
        if (!repairs)
            return;
        for (auto& [path, section] : read) {
            section.Name = Repaired(section.Name, *repairs);
            section.Text = Repaired(section.Text, *repairs);
        }
    }
    std::vector<Section> added;
    for (auto& [path, section] : read) {
        try {
            RequireImportable(section, path);
            added.push_back(std::move(section));
        } catch (...) {
            refused.push_back(Failure(CaughtFailure(path).reason(), path));
        }
    }
    if (!added.empty())
        Edits.AddDropped(std::move(added));
    ShowRefused(refused, paths.size(),
                {QStringLiteral("не добавлен"), QStringLiteral("добавлен"),
                 QStringLiteral("добавлены"), QStringLiteral("не добавлено")});
}

void ProjectFiles::ShowRefused(const std::vector<Failure>& refused, qsizetype of,
                               const RefusedWords& words) {
    if (refused.empty())
        return;
    const qsizetype count = qsizetype(refused.size());
    if (count == 1) {
        // What became of the others too, so that nobody takes the whole step for undone.
        const QString rest = of == 1   ? QString()
                             : of == 2 ? QStringLiteral(". Этот файл ") + words.NotDoneOne +
                                             QStringLiteral(", второй ") + words.DoneOne
                                       : QStringLiteral(". Этот файл ") + words.NotDoneOne +
                                             QStringLiteral(", остальные ") + words.DoneMany;
        ShowFileError(Dialogs, refused.front().path(), refused.front().reason() + rest);
        return;
    }
    // Several: how many in the headline, each with its reason below.
    QStringList reasons;
    for (const Failure& failure : refused)
        reasons.append(failure.message());
    const bool oneOf = of % 10 == 1 && of % 100 != 11;
    QString headline = QStringLiteral("Из %1 %2: %3")
                           .arg(of)
                           .arg(oneOf ? QStringLiteral("файла") : QStringLiteral("файлов"))
                           .arg(words.NotDoneCount) +
                       QStringLiteral(" ") + QString::number(count);
    if (count < of)
        headline += QStringLiteral("; остальные ") + words.DoneMany;
    Dialogs.MessageBox(headline, QStringLiteral("Ошибка..."), Icon::Critical,
                       reasons.join(QLatin1Char('\n')));
}

void ProjectFiles::AddFiles() {
    const QStringList paths =
        Dialogs.OpenFilesDialog(ProjectFilesFolder(Data.ProjectPath, Data.ProgramFolder),
                                QStringLiteral("Тексты"), QStringLiteral("*.txt"));
    if (!paths.isEmpty())
        DropFiles(paths);
}

namespace {

// A file name that every system takes for a section's name: the characters no file name
// of Windows may hold, and control characters, as "_"; no dot or space at its end; a
// device's name of Windows (CON, NUL, COM1, ...) given a "_"; an empty name as "Раздел".
QString FileNameFor(const QString& name) {
    QString file;
    for (const QChar c : name)
        file += c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c) ? QChar(u'_') : c;
    while (file.endsWith(QLatin1Char('.')) || file.endsWith(QLatin1Char(' ')))
        file.chop(1);
    if (file.isEmpty())
        file = QStringLiteral("Раздел");
    static const QRegularExpression device(
        QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (device.match(file).hasMatch())
        file += QLatin1Char('_');
    return file;
}

// `base` and `ending`, the base cut short enough that the whole name fits the file system's
// limit as it counts a name (bytes, or UTF-16 units on Windows), never inside a character,
// and again with no dot or space at its end.
QString FittingName(QString base, const QString& ending) {
    while (platform::NameSize(base + ending) > platform::MostNameSize && !base.isEmpty()) {
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
        while (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' ')))
            base.chop(1);
    }
    return base + ending;
}

} // namespace

void ProjectFiles::ExportSections() {
    const QString folder =
        Dialogs.FolderDialog(ProjectFilesFolder(Data.ProjectPath, Data.ProgramFolder),
                             QStringLiteral("Сохранить разделы в папку"));
    if (folder.isEmpty())
        return;
    // Each name once, whatever its letters' case, as Windows and a stick's file system see
    // names: the second of a name is "Имя (2).txt".
    const Sections& sections = Data.ProjectSections;
    QStringList names, taken;
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        const QString base = FileNameFor(sections[i].Name);
        QString name = FittingName(base, QStringLiteral(".txt"));
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
            name = FittingName(base, QStringLiteral(" (%1).txt").arg(n));
        taken.append(name.toCaseFolded());
        names.append(name);
    }
    int existing = 0, foreign = 0;
    QStringList owners;
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!platform::PathExists(path))
            continue;
        ++existing;
        // Another user's file in a folder open to everyone is never written over: said here,
        // and refused with its reason when the others are written.
        if (const QString owner = ForeignOwnerOf(path); !owner.isEmpty()) {
            ++foreign;
            if (!owners.contains(owner))
                owners.append(owner);
        }
    }
    if (existing > 0) {
        QString question =
            QStringLiteral("В папке «") + LastPartOf(folder) + QStringLiteral("» уже есть ") +
            RussianCount(existing, "файл", "файла", "файлов") +
            (existing % 10 == 1 && existing % 100 != 11 ? QStringLiteral(" с таким именем")
                                                        : QStringLiteral(" с такими именами"));
        if (foreign > 0)
            question += QStringLiteral(", ") + QString::number(foreign) +
                        QStringLiteral(" из них — другого пользователя (") +
                        owners.join(QStringLiteral(", ")) + QStringLiteral(")");
        // The answer that keeps is what Return gives; closing the question keeps too.
        if (Dialogs.Choose(question + QStringLiteral(". Заменить их?"), QStringLiteral("Отмена"),
                           QStringLiteral("Заменить")) != Toolkit::Choice::Second)
            return;
    }
    std::vector<Failure> refused;
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        const QString path = folder + QLatin1Char('/') + names[i];
        try {
            TextFileWriter file(path, sections[i].Text.size() + 2);
            file.WriteLine(sections[i].Text);
            file.Commit();
        } catch (...) {
            refused.push_back(CaughtFailure(path));
        }
    }
    ShowRefused(refused, names.size(),
                {QStringLiteral("не записан"), QStringLiteral("записан"),
                 QStringLiteral("записаны"), QStringLiteral("не записано")});
}
