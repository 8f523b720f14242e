// SPDX-License-Identifier: GPL-3.0-or-later
// Trasko: recodes the first line of a text file through Table.dec into the file named
// after it with ".bin", showing its progress, and reports "Ok".

#include "frminfo.h"
#include "platform.h"
#include "program.h"
#include "qtdialogs.h"
#include "qtplatform.h"
#include "qttranslations.h"
#include "replacingfile.h"
#include "support.h"
#include "textfile.h"

#include <QApplication>
#include <QLocale>

namespace {

const char Usage[] =
    "Usage: trasko FILE\n"
    "       trasko --help | --version\n"
    "Recodes the first line of FILE through the notebook's code table, Table.dec,\n"
    "and writes it with CR LF to FILE.bin, showing its progress in a small window,\n"
    "then \"Ok\". All arguments are joined by single spaces into one path. Without a\n"
    "display it works without a window. A failure is shown in a message and printed\n"
    "on standard error as \"trasko: PATH: REASON\"; the exit status is then 1.\n";

} // namespace

int main(int argc, char** argv) {
    platform::MarkRunning();
    const QString argument = CommandLineArgument(argc, argv);
    // Without an argument nothing is shown, so no window system is needed either.
    if (argument.isEmpty())
        return 0;
    if (const QByteArray answer = CommandLineAnswer(argument, "trasko", Usage); !answer.isEmpty()) {
        platform::AnswerOnParentConsole();
        return Answered("trasko", answer);
    }
    // The progress window is tiny and repainted after every character: a plain flush of it
    // to the X server costs less than setting up shared memory for each one.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    PrepareForNoDisplay();
    // Qt sees the program's name only: no argument is taken for one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // What saves killed part way left in the cache folder goes, whichever program starts.
    RemoveLeftPartialCopies();
    // Without a display, whether none was found or the offscreen platform was asked for (as
    // scripts and headless jobs do), nothing is shown that someone would have to close.
    const bool windowless = DisplayFound() != DisplayState::Found;
    QApplication::setApplicationName(QStringLiteral("Trasko"));
    // The window names its desktop entry, so that docks and task bars join the two.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Trasko"));
    // The window speaks Russian as its own texts do; a windowless run's reasons, on
    // standard error, the user's language.
    LoadTranslations(windowless ? QLocale() : QLocale(QLocale::Russian, QLocale::Russia));
    // Neither the progress window nor the messages carry an icon of their own.
    QApplication::setWindowIcon(NoIcon());

    StandardStream errors(platform::Standard::Error);
    trasko::Support support;
    if (windowless) {
        NoInfoWindow info;
        NoDialogs dialogs;
        return support.Main(argument, ProgramFolder(), info, dialogs, errors);
    }
    QtInfoWindow info;
    QtToolkit toolkit;
    return support.Main(argument, ProgramFolder(), info, toolkit, errors);
}
