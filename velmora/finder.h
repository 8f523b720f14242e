// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit.h"

#include <QString>

class ListBox;
class Sections;
class Toolkit;

// Ctrl+F, F3 and Shift+F3: a text sought in the sections' names and texts, in any case, from
// the line after the current one and round. The line found is selected; what a selection
// enables is the browse handlers' to say.
class Finder {
public:
    Finder(const Sections& sections, Toolkit& toolkit, ListBox& topList)
        : ProjectSections(sections), Dialogs(toolkit), TopList(topList) {}

    // Asks for the text, then finds it forwards.
    void Find();
    // The same text again, forwards and backwards; asked for first where there is none yet.
    void FindNext();
    void FindPrevious();
    // Where in the text of the section at `line` the text sought was found last, while that
    // section is as it was found; nothing otherwise.
    ModalWindow::Span FoundIn(int line) const;

private:
    // Selects the line of the next section, `step` lines on at a time, that holds the text;
    // from the current line itself where `again` and that line is no longer the one found
    // last (a delete put another in its place, the user moved on).
    void Search(int step, bool again);

    const Sections& ProjectSections;
    Toolkit& Dialogs;
    ListBox& TopList;
    QString Sought;
    // The line found last, and its section as it was then.
    int FoundAt = -1;
    QString FoundName, FoundText;
    // Where in its text the text sought was found, or -1 where only in its name.
    qsizetype FoundInText = -1;
};
