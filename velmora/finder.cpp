// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder.h"

#include "sections.h"
#include "toolkit.h"

void Finder::Find() {
    const QString text = Dialogs.InputBox(QStringLiteral("Найти в именах и текстах разделов:"),
                                          QStringLiteral("Найти"), Sought);
    if (text.isEmpty())
        return;
    Sought = text;
    Search(1);
}

void Finder::FindNext() {
    Sought.isEmpty() ? Find() : Search(1);
}

void Finder::FindPrevious() {
    Sought.isEmpty() ? Find() : Search(-1);
}

void Finder::Search(int step) {
    const qint64 count = qint64(ProjectSections.HighestIndex()) + 1;
    // With no current line, forwards from the first, backwards from the last.
    const qint64 from = TopList.CurrentLine() >= 0 ? TopList.CurrentLine() : step > 0 ? -1 : 0;
    for (qint64 k = 1; k <= count; ++k) {
        const int i = int(((from + step * k) % count + count) % count);
        if (ProjectSections[i].Name.contains(Sought, Qt::CaseInsensitive) ||
            ProjectSections[i].Text.contains(Sought, Qt::CaseInsensitive)) {
            TopList.Select(i);
            Command2.SetEnabled(true);
            return;
        }
    }
    Dialogs.MessageBox(QStringLiteral("Не найдено: «") + Sought + QStringLiteral("»"),
                       QStringLiteral("Найти"), Icon::Information);
}
