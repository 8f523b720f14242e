// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QWidget;

// The window system's own calls: one file of them for each system (qtplatform_unix.cpp,
// qtplatform_win.cpp), with what every system shares in qtplatform.cpp.

// Where a program's windows go, found once its application is made.
enum class DisplayState { Found, OffscreenAsked, None };
// Before the application is made: Qt's own choice of platform followed by the offscreen one,
// unless one was asked for, so that a run without a display goes on instead of ending in an
// abort; Qt's notices are held back until DisplayFound says what becomes of them.
void PrepareForNoDisplay();
// The platforms that show windows on this system, in the order Qt is to try them.
QByteArray NativePlatforms();
// Whether Qt's own notices about the windows reach standard error: on Windows they would
// reach only the console a twin was started from, where a script reads the program's own
// lines, and they speak of the system's calls, not of the user's files.
bool QtNoticesShown();
// Out of the task bar, as a progress window is; before the window is shown.
void KeepOutOfTheTaskBar(QWidget* window);
// While it lives, a file dialog of Qt's may keep its history in the system's settings; when
// it goes, what was not there before it goes too, so that the programs keep no state of their
// own anywhere (on Windows Qt keeps it in the registry, which an uninstall would leave).
// Made before the dialog, so that it outlives the dialog's own last save.
class NoSettingsLeft {
public:
    NoSettingsLeft();
    ~NoSettingsLeft();
    NoSettingsLeft(const NoSettingsLeft&) = delete;
    NoSettingsLeft& operator=(const NoSettingsLeft&) = delete;

private:
    unsigned Found = 0;
};
// Where the program was started from a console, lets what it writes to standard output and
// standard error reach it: a program with windows has none of its own on Windows.
void AnswerOnParentConsole();

// After: whether a display was found. Without one, Qt's notices (a display it could not
// open, a runtime folder it had to guess) are dropped, then and for the rest of the run, so
// that standard error holds the program's own words only; with one, they are passed on.
DisplayState DisplayFound();
