// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codetable.h"

#include <QByteArray>
#include <QString>

class Label;
class Toolkit;
class QIODevice;

// What Trasko does with its progress window.
class InfoWindow {
public:
    virtual ~InfoWindow() = default;
    // Shows the window and returns once it is on the screen, so that repaints show.
    virtual void Show() = 0;
    virtual Label& LblInfo() = 0;
    // Paints the window at once.
    virtual void Repaint() = 0;
    // Closes and destroys the window; nothing happens when it is not open.
    virtual void Close() = 0;
};

// Trasko without a display, over ssh or in a script: no window and no message, so that the
// run reports only on standard error and by its exit status, as Linjo does.
class NoInfoWindow : public InfoWindow {
public:
    void Show() override {}
    Label& LblInfo() override;
    void Repaint() override {}
    void Close() override {}
};

namespace trasko {

// Trasko's data for its one run, and the procedures that work on it.
struct Support {
    CodeTable Codes;
    // The input's first line, without its line end, in Windows-1251.
    QByteArray SourceText;
    // The first line in the notebook's code.
    QByteArray RecodedText;
    // The memory the run may take for the line and its recoded copy; 0 for a quarter of what
    // can be had now (MemoryBudget).
    qint64 Budget = 0;

    // Recodes SourceText into RecodedText, showing each character's number as it goes.
    void RecodeSource(InfoWindow& info);

    // The whole run for the program's argument: the first line of the file recoded into
    // the file named after it with ".bin", then "Ok". A run that stops is reported in a
    // message box and as one line on `errors`. Returns the program's exit status.
    int Main(const QString& argument, const QString& programFolder, InfoWindow& info,
             Toolkit& toolkit, QIODevice& errors);
};

} // namespace trasko
