// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "filename.h"

#include "failure.h"
#include "platform.h"

#include <cerrno>

#include <QCoreApplication>

// Finds the program's folder, joins its arguments and settles how a run ends on standard output.
// Text from CommandLineAnswer can go to Answered, which writes it and passes the outcome to
// FinishedOutput. That closes the stream, so nothing may be printed there afterwards.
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

int FinishedOutput(const char* program, int status, bool written) {
    // Closed even when `written` is false; a failure of either replaces `status`, so 0 or 3 alike
    // becomes 1.
    const bool closed = platform::CloseStandardOutput();
    if (written && closed)
        return status;
    // Taken before the translation and string calls below, which may change errno.
    const int error = errno;
    const QString reason =
        QCoreApplication::translate("Failure", "Cannot write: %1")
            .arg(error != 0
                     ? qt_error_string(error)
                     : platform::SystemError::Of(platform::SystemError::Kind::Other).Reason());
    platform::WriteStandard(platform::Standard::Error,
                            Failure(reason, QStringLiteral("standard output")).line(program));
    return 1;
}

int Answered(const char* program, QByteArrayView answer) {
    // The write, being an argument, is over before FinishedOutput closes the stream.
    return FinishedOutput(program, 0, platform::WriteStandard(platform::Standard::Output, answer));
}

QByteArray CommandLineAnswer(const QString& argument, const char* program, const char* usage) {
    const bool help = argument == QLatin1String("--help");
    // The whole joined argument must match: "--help me" gets an empty answer.
    if (!help && argument != QLatin1String("--version"))
        return {};
    if (platform::NameTaken(argument))
        return {};
    if (help)
        return QByteArray(usage);
    return QByteArray(program) + " (Velmora) " VELMORA_VERSION "\n";
}
