// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "filename.h"

#include "platform.h"

#include <QCoreApplication>

QString ProgramFolder() {
    // The executable itself, links resolved, so that a link to the program elsewhere
    // still finds the files that travel with it.
    const QString self = platform::ProgramFile();
    if (!self.isEmpty())
        return PathFromBytes(FolderOf(PathBytes(self)));
    return QCoreApplication::applicationDirPath();
}

QString CommandLineArgument(int argc, char** argv) {
    return platform::JoinedArguments(argc, argv);
}

QByteArray CommandLineAnswer(const QString& argument, const char* program, const char* usage) {
    const bool help = argument == QLatin1String("--help");
    if (!help && argument != QLatin1String("--version"))
        return {};
    if (platform::NameTaken(argument))
        return {};
    if (help)
        return QByteArray(usage);
    return QByteArray(program) + " (Velmora) " VELMORA_VERSION "\n";
}
