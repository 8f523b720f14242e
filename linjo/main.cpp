// SPDX-License-Identifier: GPL-3.0-or-later
// Linjo: joins all lines of a text file into one line, each preceded by a space, in the
// file named after it with ".bin".

#include "failure.h"
#include "linejoiner.h"
#include "program.h"
#include "replacingfile.h"
#include "textfile.h"

namespace {

// Says `line` where the user sees it: on standard error, and, started from a desktop's menu
// or a file manager with nobody reading that, in a box or a notification of its own too.
void Tell(const QByteArray& line) {
    if (line.isEmpty())
        return;
    platform::WriteStandard(platform::Standard::Error, line);
    if (!platform::HasStandardError())
        platform::ShowNotice(QStringLiteral("Linjo"), QString::fromUtf8(line).trimmed());
}

const char Usage[] =
    "Usage: linjo FILE\n"
    "       linjo --help | --version\n"
    "Joins all lines of FILE into one line, each preceded by a space, and writes it\n"
    "with CR LF to FILE.bin. All arguments are joined by single spaces into one path.\n"
    "Prints \"linjo: PATH: REASON\" on standard error and exits with 1 on failure.\n";

} // namespace

int main(int argc, char** argv) {
    platform::MarkRunning();
    const QString path = CommandLineArgument(argc, argv);
    if (path.isEmpty())
        return 0;
    if (const QByteArray answer = CommandLineAnswer(path, "linjo", Usage); !answer.isEmpty())
        return Answered("linjo", answer);
    RemoveLeftPartialCopies();
    try {
        const QString output = path + QStringLiteral(".bin");
        Tell(BringBackLeftCopy(output, "linjo"));
        JoinLines(path, output);
    } catch (...) {
        const Failure failure = CaughtFailure(path);
        Tell(failure.line("linjo"));
        return 1;
    }
    return 0;
}
