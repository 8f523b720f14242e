// Velmora: keeps a project of named sections of text and compiles it into the image that
// goes to the notebook.

#include "frmbrowse.h"
#include "support.h"
#include "textfile.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Taken before Qt sees the arguments: the whole string is the project's path.
    const QString argument = CommandLineArgument(argc, argv);
    // Qt sees the program's name only: no argument is taken for one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    LoadTranslations();

    Support support;
    support.ProgramFolder = ProgramFolder();
    FrmBrowse browse(support);
    if (browse.Load(argument) == BrowseState::Ended)
        return 1;
    browse.show();
    return QApplication::exec();
}
