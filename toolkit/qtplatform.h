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
// Before a file dialog of Qt's is made: where it keeps its history (the folders and the
// view last used). Not in the system's settings, which an uninstall would leave and a kill
// while the dialog is up would leave half made (on Windows Qt makes its registry key as the
// dialog opens): on Windows in a file of the program's own beside its other state.
void KeepDialogHistoryOwn();

// After: whether a display was found. Without one, Qt's notices (a display it could not
// open, a runtime folder it had to guess) are dropped, then and for the rest of the run, so
// that standard error holds the program's own words only; with one, they are passed on.
DisplayState DisplayFound();
