#pragma once

#include "toolkit.h"

#include <QList>
#include <QStringList>
#include <QTest>

// One message box as the logic asked for it.
struct ShownMessage {
    QString Text;
    QString Title;
    Icon Kind = Icon::None;
    QString Detail;
};

// Checks that the one message shown is the box of a failure in the file at `path`, with a
// reason that holds `reason`.
inline void CheckFileErrorBox(const QList<ShownMessage>& messages, const QString& path,
                              const QString& reason = {}) {
    QCOMPARE(messages.size(), 1);
    const ShownMessage& shown = messages.constFirst();
    QCOMPARE(shown.Text, QStringLiteral("Ошибка в файле ") + path);
    QCOMPARE(shown.Title, QStringLiteral("Ошибка..."));
    QCOMPARE(shown.Kind, Icon::Critical);
    QVERIFY2(!shown.Detail.isEmpty() && shown.Detail.contains(reason), qPrintable(shown.Detail));
}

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
};
