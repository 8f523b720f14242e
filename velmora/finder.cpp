// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder.h"

#include "sections.h"
#include "textmatch.h"
#include "toolkit.h"

void Finder::Find() {
    const QString text = Dialogs.InputBox(QStringLiteral("Найти в именах и текстах разделов:"),
                                          QStringLiteral("Найти"), Sought);
    if (text.isEmpty())
        return;
    Sought = text;
    Search(1, false);
}

void Finder::FindNext() {
    Sought.isEmpty() ? Find() : Search(1, true);
}

void Finder::FindPrevious() {
    Sought.isEmpty() ? Find() : Search(-1, true);
}

ModalWindow::Span Finder::FoundIn(int line) const {
    if (line != FoundAt || FoundInText < 0 || line > ProjectSections.HighestIndex() ||
        ProjectSections[line].Name != FoundName || ProjectSections[line].Text != FoundText)
        return {};
    return {FoundInText, Sought.size()};
}

void Finder::Search(int step, bool again) {
    const qint64 count = qint64(ProjectSections.HighestIndex()) + 1;
    const int current = TopList.CurrentLine();
    // With no current line, forwards from the first, backwards from the last.
    const qint64 from = current >= 0 ? current : step > 0 ? -1 : 0;
    const bool onFound =
        current >= 0 && current == FoundAt && current <= ProjectSections.HighestIndex() &&
        ProjectSections[current].Name == FoundName && ProjectSections[current].Text == FoundText;
    const qint64 first = again && current >= 0 && !onFound ? 0 : 1;
    for (qint64 k = first; k < first + count; ++k) {
        const int i = int(((from + step * k) % count + count) % count);
        const qsizetype inText = IndexOf(ProjectSections[i].Text, Sought, 0);
        if (inText >= 0 || IndexOf(ProjectSections[i].Name, Sought, 0) >= 0) {
            FoundInText = inText;
            TopList.Select(i);
            FoundAt = i;
            FoundName = ProjectSections[i].Name;
            FoundText = ProjectSections[i].Text;
            return;
        }
    }
    Dialogs.MessageBox(QStringLiteral("Не найдено: «") + Sought + QStringLiteral("»"),
                       QStringLiteral("Найти"), Icon::Information);
}
