// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora: keeps a project of named sections of text and compiles it into the image that
// goes to the notebook.

#include "commandline.h"
#include "leftcopies.h"
#include "platform.h"
#include "program.h"
#include "windowsmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {
const char Usage[] =
    "Usage: velmora [PROJECT]\n"
    "       velmora --compile PROJECT [--output IMAGE]\n"
    "       velmora --show [--json] IMAGE\n"
    "       velmora --help | --version\n"
    "Opens the project file PROJECT (.vlp) in the browse window, where its sections\n"
    "are edited, saved and compiled into the notebook's image. Without PROJECT it\n"
    "asks for the name of a new project file. All arguments are joined by single\n"
    "spaces into one path. A project that cannot be read at the start is reported\n"
    "in a message and on standard error as \"velmora: PATH: REASON\", with status 1.\n"
    "--compile writes the image of PROJECT (beside it, or IMAGE) without a window,\n"
    "as the compile button does, and prints nothing on success.\n"
    "--show prints IMAGE read back through the code table, in UTF-8 (as JSON with\n"
    "--json): each entry's number, offset, name and text, with the bytes that no\n"
    "character or several characters have marked.\n"
    "Both print \"velmora: PATH: REASON\" on standard error and exit with 1 on\n"
    "failure; without their file, this usage, and 2.\n"
    "--help prints this, and --version the program's version.\n";

// The windows, from their library in the program's folder; a library that cannot be loaded is
// reported as any file the program cannot read.
int RunWindows(int argc, char** argv) {
    const QString path = ProgramFolder() + QStringLiteral("/" VELMORA_WINDOWS_MODULE);
    QLibrary library(path);
    const auto entry = reinterpret_cast<WindowsEntry>(library.resolve(WindowsEntryName));
    if (!entry) {
        platform::WriteStandard(platform::Standard::Error,
                                "velmora: " + QDir::toNativeSeparators(path).toUtf8() + ": " +
                                    library.errorString().toUtf8() + '\n');
        return 1;
    }
    return entry(argc, argv);
}
} // namespace

int main(int argc, char** argv) {
    platform::MarkRunning();
    // Taken before Qt sees the arguments: the whole string is the project's path.
    const QString argument = CommandLineArgument(argc, argv);
    if (const QByteArray answer = CommandLineAnswer(argument, "velmora", Usage);
        !answer.isEmpty()) {
        platform::AnswerOnParentConsole();
        return Answered("velmora", answer);
    }
    // A compile or a look at an image for a script: no window, and no display needed.
    if (const CommandLineRun run = RunAskedFor(platform::Arguments(argc, argv));
        run.What != CommandLineRun::Kind::None) {
        platform::AnswerOnParentConsole();
        // An option without its file: the usage, as any option error gives it, with no
        // display needed.
        if (run.What == CommandLineRun::Kind::Usage) {
            platform::WriteStandard(platform::Standard::Error, QByteArrayView(Usage));
            return 2;
        }
        int qtArgc = 1;
        QCoreApplication app(qtArgc, argv);
        RemoveLeftPartialCopies();
        StandardStream out(platform::Standard::Output), errors(platform::Standard::Error);
        if (run.What == CommandLineRun::Kind::Compile)
            return CompileProject(run.File, run.Output, ProgramFolder(), errors);
        const int status = ShowImage(run.File, ProgramFolder(), run.Json, out, errors);
        return FinishedOutput("velmora", status, !out.Failed());
    }
    return RunWindows(argc, argv);
}
