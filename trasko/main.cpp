// Trasko: recodes the first line of a text file through Table.dec into the file named
// after it with ".bin", showing its progress, and reports "Ok".

#include "frminfo.h"
#include "support.h"
#include "textfile.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    const QString argument = CommandLineArgument(argc, argv);
    // Without an argument nothing is shown, so no window system is needed either.
    if (argument.isEmpty())
        return 0;
    // The progress window is tiny and repainted after every character: a plain flush of it
    // to the X server costs less than setting up shared memory for each one.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Qt sees the program's name only: no argument is taken for one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Trasko"));
    LoadTranslations();
    // Neither the progress window nor the messages carry an icon of their own.
    QApplication::setWindowIcon(NoIcon());

    QFile errors;
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QtInfoWindow info;
    QtToolkit toolkit;
    Support support;
    return support.Main(argument, ProgramFolder(), info, toolkit, errors);
}
