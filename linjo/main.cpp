// Linjo: joins all lines of a text file into one line, each preceded by a space, in the
// file named after it with ".bin".

#include "failure.h"
#include "linejoiner.h"
#include "textfile.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    const QString path = CommandLineArgument(argc, argv);
    if (path.isEmpty())
        return 0;
    try {
        JoinLines(path, path + QStringLiteral(".bin"));
    } catch (const Failure& failure) {
        std::fputs(failure.line("linjo").constData(), stderr);
        return 1;
    }
    return 0;
}
