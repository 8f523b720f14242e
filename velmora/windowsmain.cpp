// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora's windows: the browse window over a project, for the program's arguments, in a
// library that the program loads only when a window is to open.

#include "frmbrowse.h"
#include "leftcopies.h"
#include "platform.h"
#include "program.h"
#include "qtplatform.h"
#include "qttranslations.h"
#include "support.h"
#include "textfile.h"
#include "windowsmodule.h"

#include <QApplication>

#include <cstdio>

extern "C" Q_DECL_EXPORT int VelmoraWindows(int argc, char** argv) {
    // The same whole string as the program took: the project's path.
    const QString argument = CommandLineArgument(argc, argv);
    PrepareForNoDisplay();
    // Qt sees the program's name only: no argument is taken for one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The offscreen platform asked for (tests, pictures) shows the windows nowhere; found
    // without being asked, no display could be opened.
    if (DisplayFound() == DisplayState::None) {
        const bool wayland = qgetenv("XDG_SESSION_TYPE") == "wayland";
        const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
        const QByteArray value = qgetenv(variable);
        std::fprintf(stderr, "velmora: cannot open the display (%s %s)\n", variable,
                     value.isEmpty() ? "is not set" : ("is " + value).constData());
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // The window names its desktop entry, so that docks and task bars join the two.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));
    LoadTranslations();
    // What saves killed part way left in the cache folder goes, whichever program starts.
    RemoveLeftPartialCopies();

    StandardStream errors(platform::Standard::Error);
    velmora::Support support;
    support.ProgramFolder = ProgramFolder();
    support.RecentList = platform::DesktopRecentList();
    support.Errors = &errors;
    FrmBrowse browse(support);
    if (browse.Load(ProjectFromArgument(argument)) == BrowseState::Ended)
        return 1;
    browse.show();
    return QApplication::exec();
}
