// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

// One message box as the logic asked for it.
struct ShownMessage {
    QString Text;
    QString Title;
    Icon Kind = Icon::None;
    QString Detail;
};

// Stands in for the windows: records every message box and answers the input box and
// the save-file dialog from scripted answers, in order (an empty text once they run out,
// as a cancel would give).
class ScriptedToolkit : public Toolkit {
public:
    QList<ShownMessage> Messages;
    QStringList InputAnswers;
    QStringList DialogAnswers;
    QStringList InputPrompts;
    QStringList DialogFolders;

    void MessageBox(const QString& text, const QString& title, Icon icon,
                    const QString& detail) override {
        Messages.append({text, title, icon, detail});
    }

    QString InputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override {
        InputPrompts.append(prompt + QLatin1Char('|') + title + QLatin1Char('|') + defaultText);
        return InputAnswers.isEmpty() ? QString() : InputAnswers.takeFirst();
    }

    QString SaveFileDialog(const QString& initialFolder, const QString& filterDescription,
                           const QString& filterPattern) override {
        DialogFolders.append(initialFolder + QLatin1Char('|') + filterDescription +
                             QLatin1Char('|') + filterPattern);
        return DialogAnswers.isEmpty() ? QString() : DialogAnswers.takeFirst();
    }

    // The open-file dialog's answers, and the questions to save with their answers.
    QStringList OpenAnswers;
    QStringList OpenFolders;
    QList<SaveAnswer> SaveAnswers;
    QStringList SaveQuestions;

    QString OpenFileDialog(const QString& initialFolder, const QString& filterDescription,
                           const QString& filterPattern) override {
        OpenFolders.append(initialFolder + QLatin1Char('|') + filterDescription + QLatin1Char('|') +
                           filterPattern);
        return OpenAnswers.isEmpty() ? QString() : OpenAnswers.takeFirst();
    }

    // The dialogs for several files and for a folder: where each opened, and its answers.
    QList<QStringList> FilesAnswers;
    QStringList FolderAnswers, FilesFolders, FolderFolders, FolderTitles;
    QStringList OpenFilesDialog(const QString& initialFolder, const QString& filterDescription,
                                const QString& filterPattern) override {
        FilesFolders.append(initialFolder + QLatin1Char('|') + filterDescription +
                            QLatin1Char('|') + filterPattern);
        return FilesAnswers.isEmpty() ? QStringList() : FilesAnswers.takeFirst();
    }
    QString FolderDialog(const QString& initialFolder, const QString& title) override {
        FolderFolders.append(initialFolder);
        FolderTitles.append(title);
        return FolderAnswers.isEmpty() ? QString() : FolderAnswers.takeFirst();
    }

    // The repairs proposed, each list as asked, and the answers: the list as answered, taken
    // as proposed where the answer is empty, or none for a cancel.
    QList<QList<Repair>> RepairsProposed;
    QList<std::optional<QList<Repair>>> RepairAnswers;
    std::optional<QList<Repair>> AskRepairs(const QString& question, const QList<Repair>& proposed,
                                            const QString& accept) override {
        RepairsProposed.append(proposed);
        RepairQuestions.append(question + QLatin1Char('|') + accept);
        if (RepairAnswers.isEmpty())
            return std::nullopt;
        const std::optional<QList<Repair>> answer = RepairAnswers.takeFirst();
        return answer && answer->isEmpty() ? proposed : answer;
    }
    QStringList RepairQuestions;

    // The replace dialogs asked, as each started, and their answers.
    QList<ReplaceRequest> ReplaceAsked;
    QList<std::optional<ReplaceRequest>> ReplaceAnswers;
    std::optional<ReplaceRequest> AskReplace(const ReplaceRequest& last) override {
        ReplaceAsked.append(last);
        return ReplaceAnswers.isEmpty() ? std::nullopt : ReplaceAnswers.takeFirst();
    }

    SaveAnswer AskToSave(const QString& question) override {
        SaveQuestions.append(question);
        return SaveAnswers.isEmpty() ? SaveAnswer::Cancel : SaveAnswers.takeFirst();
    }

    // The two-button questions with their buttons, and their answers.
    QList<Choice> Choices;
    QStringList ChoiceQuestions;

    Choice Choose(const QString& question, const QString& first, const QString& second) override {
        ChoiceQuestions.append(question + QLatin1Char('|') + first + QLatin1Char('|') + second);
        return Choices.isEmpty() ? Choice::None : Choices.takeFirst();
    }
};
