// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "filename.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

QString ProgramFolder() {
    // The executable itself, links resolved, so that a link to the program elsewhere
    // still finds the files that travel with it.
    char self[4096];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self);
    if (size > 0 && size < qsizetype(sizeof self)) {
        const QByteArray path(self, size);
        return PathFromBytes(FolderOf(path));
    }
    return QCoreApplication::applicationDirPath();
}

QString CommandLineArgument(int argc, char** argv) {
    QByteArray joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined.append(' ');
        joined.append(argv[i]);
    }
    return PathFromBytes(joined);
}

QByteArray CommandLineAnswer(const QString& argument, const char* program, const char* usage) {
    const bool help = argument == QLatin1String("--help");
    if (!help && argument != QLatin1String("--version"))
        return {};
    struct stat status;
    if (::lstat(PathBytes(argument).constData(), &status) == 0)
        return {};
    if (help)
        return QByteArray(usage);
    return QByteArray(program) + " (Velmora) " VELMORA_VERSION "\n";
}
