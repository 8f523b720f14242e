// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableedits.h"

#include "codepage.h"
#include "image.h"
#include "repairs.h"
#include "russian.h"
#include "textmatch.h"

#include "support.h"
#include "toolkit.h"

#include <algorithm>

void RecalcOffsetsAndWarn(Sections& sections, Toolkit& toolkit) {
    if (RecalcOffsets(sections))
        toolkit.MessageBox(QStringLiteral("Error compiling"), QString(), Icon::None);
}

void TableEdits::Add(const QString& name) {
    Do(std::make_unique<AddCommand>(name));
}

void TableEdits::Delete(int index) {
    // The only section, already empty, stays as it is: no step that changes nothing.
    if (Data.ProjectSections.HighestIndex() == 0 && Data.ProjectSections[0] == Section{}) {
        Show(LinesChange::Relabelled(0, 0));
        return;
    }
    Do(std::make_unique<DeleteCommand>(index));
}

void TableEdits::Rename(int index, const QString& name) {
    if (Data.ProjectSections[index].Name != name)
        Do(std::make_unique<RenameCommand>(index, name));
}

void TableEdits::Move(int from, int to) {
    Do(std::make_unique<MoveCommand>(from, to));
}

void TableEdits::AddDropped(std::vector<Section> added) {
    Do(std::make_unique<DropCommand>(std::move(added)));
}

void TableEdits::PutBack(int index, const QString& name, const QString& text) {
    const Section before = Data.ProjectSections[index];
    Data.ProjectSections[index].Name = name;
    Data.ProjectSections[index].Text = text;
    Edited(index, before);
}

void TableEdits::Edited(int index, const Section& before) {
    Section& section = Data.ProjectSections[index];
    if (section.Name != before.Name || section.Text != before.Text) {
        auto edit = std::make_unique<EditCommand>(index, before, section);
        // The section as it was, for the command to make the change itself.
        section.Name = before.Name;
        section.Text = before.Text;
        Changes.Do(std::move(edit), Data.ProjectSections);
    }
    RecalcOffsetsAndWarn(Data.ProjectSections, Dialogs);
    Show(LinesChange::Relabelled(0, index));
}

TableEdits::Replaced TableEdits::ReplaceAll(const QString& sought, const QString& with,
                                            bool exact) {
    qsizetype places = 0;
    return ChangeAll(
        QStringLiteral("замена ") + Quoted(sought) + QStringLiteral(" на ") + Quoted(with),
        [&](const QString& text) { return ReplacedAll(text, sought, with, exact, places); },
        places);
}

TableEdits::Replaced TableEdits::RepairAll(const QList<Toolkit::Repair>& repairs) {
    // The sections changed are counted; the places are not, which nobody is told.
    const qsizetype places = 0;
    return ChangeAll(
        QStringLiteral("исправление знаков"),
        [&](const QString& text) { return Repaired(text, repairs); }, places);
}

TableEdits::Replaced TableEdits::ChangeAll(const QString& name,
                                           const std::function<QString(const QString&)>& change,
                                           const qsizetype& places) {
    Replaced replaced;
    std::vector<EditCommand> edits;
    std::vector<int> changed;
    const Sections& sections = Data.ProjectSections;
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        const qsizetype before = places;
        Section after = sections[i];
        after.Name = change(sections[i].Name);
        after.Text = change(sections[i].Text);
        if (after.Name == sections[i].Name && after.Text == sections[i].Text)
            continue;
        // A name that the project file can hold stays so.
        if (const qsizetype without = FirstWithoutCode(after.Name);
            without >= 0 && InCodePage(sections[i].Name)) {
            replaced.Refused = QStringLiteral("В имя раздела ") + Quoted(sections[i].Name) +
                               QStringLiteral(" попал бы знак без кода в Windows-1251: ") +
                               CharacterAt(after.Name, without) +
                               QStringLiteral("; такое имя не сохранить. Ничего не заменено.");
            return replaced;
        }
        if (after.Text.size() > ImageLimit) {
            replaced.Refused = QStringLiteral("Текст раздела ") + Quoted(sections[i].Name) +
                               QStringLiteral(" стал бы длиннее %1 знаков, которые вмещает "
                                              "образ. Ничего не заменено.")
                                   .arg(ImageLimit);
            return replaced;
        }
        replaced.Places += places - before;
        ++replaced.InSections;
        edits.emplace_back(i, sections[i], after);
        changed.push_back(i);
    }
    if (changed.empty())
        return replaced;
    Do(std::make_unique<ReplaceCommand>(name, std::move(edits), std::move(changed)));
    RecalcOffsetsAndWarn(Data.ProjectSections, Dialogs);
    return replaced;
}

void TableEdits::Undo() {
    if (Changes.CanUndo())
        Step(&History::Undo);
}

void TableEdits::Redo() {
    if (Changes.CanRedo())
        Step(&History::Redo);
}

void TableEdits::Step(LinesChange (History::*step)(Sections&)) {
    const LinesChange change = (Changes.*step)(Data.ProjectSections);
    // An edit's offsets are recomputed as its closing of the editor did, and a move's as
    // the move did.
    if (change.TextChanged)
        RecalcOffsetsAndWarn(Data.ProjectSections, Dialogs);
    else if (change.What == LinesChange::Kind::Moved)
        MovedOffsets(change);
    Show(change);
}

QString TableEdits::UndoName() const {
    return Changes.CanUndo() ? Changes.NextUndo().Text() : QString();
}

QString TableEdits::RedoName() const {
    return Changes.CanRedo() ? Changes.NextRedo().Text() : QString();
}

void TableEdits::Do(std::unique_ptr<TableCommand> command) {
    const LinesChange change = Changes.Do(std::move(command), Data.ProjectSections);
    if (change.What == LinesChange::Kind::Moved)
        MovedOffsets(change);
    Show(change);
}

void TableEdits::MovedOffsets(const LinesChange& change) {
    // A move changes where every text between its two places begins, and no other: the list
    // and the project show the offsets it gives, as an edit's close does. It changes no text,
    // so it says nothing of the image's room: the compile does, and the image's room box.
    RecalcOffsetsBetween(Data.ProjectSections, std::min(change.First, change.To),
                         std::max(change.First, change.To));
}

void TableEdits::Show(const LinesChange& change) {
    if (!Showing) {
        TopList.Refill(Data.ProjectSections.HighestIndex() + 1);
        Showing = true;
    } else
        switch (change.What) {
        case LinesChange::Kind::Inserted:
            TopList.Inserted(change.First, change.Count);
            break;
        case LinesChange::Kind::Removed:
            TopList.Removed(change.First, change.Count);
            break;
        case LinesChange::Kind::Moved:
            TopList.Moved(change.First, change.To);
            TopList.RelabelledBetween(std::min(change.First, change.To),
                                      std::max(change.First, change.To));
            break;
        case LinesChange::Kind::Relabelled:
            TopList.Relabelled(change.First);
            break;
        }
    // The keyboard goes on from the line the change concerns, or its neighbour where it is
    // gone.
    TopList.SetCurrent(std::clamp(change.Current, 0, Data.ProjectSections.HighestIndex()));
}
