// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

// Each program, as it is installed, answers --help with its usage and --version with its name
// and version, on standard output and with status 0, in a folder where no file has that name.
class TestPrograms : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a _data slot before the test of the same name and then runs that test once for
    // each row. With three programs and two options, the loop makes six rows, each a separate run
    // of a program.
    void eachProgramAnswersHelpAndVersion_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("start");
        // Only the first element spells out std::pair. It fixes the element type of the list, and
        // the bare braces after it convert to that type, so it has to stay first and typed.
        for (const auto& [name, path] :
             {std::pair{"velmora", VELMORA_PATH}, {"trasko", TRASKO_PATH}, {"linjo", LINJO_PATH}}) {
            QTest::addRow("%s --help", name) << QString(path) << "--help" << QByteArray("Usage: ");
            // The expected start is the whole first line with its line end, such as "linjo
            // (Velmora) ", the version and "\n". Extra text after the version number therefore
            // fails the row. The QByteArray around name makes + join bytes instead of adding to a
            // pointer.
            QTest::addRow("%s --version", name)
                << QString(path) << "--version"
                << QByteArray(name) + " (Velmora) " + VELMORA_VERSION + "\n";
        }
    }
    void eachProgramAnswersHelpAndVersion() {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(program, {option});
        // This is also false when the program could not be started, so a wrong path fails here.
        // The exit status is compared before the exit code because the code means something only
        // after a normal exit.
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QByteArray said = process.readAllStandardOutput();
#ifdef Q_OS_WIN
        // Standard output is text on Windows: each line ends in CR LF there.
        QVERIFY2(!said.contains("\n") || said.contains("\r\n"), said.constData());
        // The expected version line ends in a bare "\n", so the line ends are folded here for one
        // comparison to serve all systems. It also keeps a "\r" from being counted in the 80
        // columns below.
        said.replace("\r\n", "\n");
#endif
        QVERIFY2(said.startsWith(start), said.constData());
        // Each line fits a console of 80 columns, and the usage names both options.
        for (const QByteArray& line : said.split('\n'))
            QVERIFY2(QString::fromUtf8(line).size() <= 80, line.constData());
        // These checks are implications written with ||: a --version row passes at the first
        // operand, and only a --help row goes on to the search in the text.
        QVERIFY2(option != "--help" || (said.contains("--help") && said.contains("--version")) ||
                     !program.contains("velmora"),
                 said.constData());
        // completeBaseName drops the last suffix, so velmora.exe has to appear in its usage as
        // "velmora".
        QVERIFY2(option != "--help" ||
                     said.contains(QFileInfo(program).completeBaseName().toLatin1()),
                 said.constData());
        // The answers belong on standard output alone, so a warning on standard error fails the
        // row even when the text and the status are right.
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    // Velmora without a display says so in one line and ends with status 1, instead of an
    // abort with Qt's advice to reinstall it.
    // --compile or --show without the file it needs is an option error: the usage on
    // standard error and status 2, without a display, and no window.
    void anOptionWithoutItsFileGivesTheUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--compile") << QStringList{"--compile"};
        // Here --compile has its file but --output ends the line, so the rule covers the second
        // option's file too.
        QTest::newRow("--compile, --output without an image")
            << QStringList{"--compile", "book.vlp", "--output"};
        QTest::newRow("--show") << QStringList{"--show"};
        // --json after --show is an option and must not be taken for the name of the image.
        QTest::newRow("--show --json") << QStringList{"--show", "--json"};
    }
    void anOptionWithoutItsFileGivesTheUsage() {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no display to reach, a run that tried to open a window would end with status 1, as
        // velmoraWithoutADisplaySaysSo checks. Status 2 below therefore shows that the arguments
        // were refused first. QT_QPA_PLATFORM goes too, since a value such as "offscreen" would
        // let a window start without a display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(VELMORA_PATH, arguments);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        // A script that captures standard output must not take the usage for a result, so nothing
        // may arrive there.
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(errors.startsWith("Usage: velmora"), errors.constData());
    }

    // Output that does not reach its file fails the run, as coreutils' tools do: standard
    // output into a full disk ends with status 1 and one line on standard error that says so.
    void aLostStandardOutputFailsTheRun_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        for (const auto& [name, path] :
             {std::pair{"velmora", VELMORA_PATH}, {"trasko", TRASKO_PATH}, {"linjo", LINJO_PATH}})
            for (const char* option : {"--help", "--version"})
                QTest::addRow("%s %s", name, option) << QString(path) << QStringList{option};
        // The name b.bin is relative and is found through the working directory, where the test
        // writes the image before it starts the program.
        QTest::newRow("velmora --show") << QString(VELMORA_PATH) << QStringList{"--show", "b.bin"};
        QTest::newRow("velmora --show --json")
            << QString(VELMORA_PATH) << QStringList{"--show", "--json", "b.bin"};
    }
    void aLostStandardOutputFailsTheRun() {
#ifdef Q_OS_WIN
        // QSKIP returns from the function, and the #else keeps the rest, with its /dev/full, out
        // of a Windows build.
        QSKIP("Windows has no device of a full disk");
#else
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        // XDG_CONFIG_HOME points at this config folder below, so the run takes its settings from
        // here and not from those of the person who runs the tests.
        QDir(dir.path()).mkpath("config/velmora");
        WriteBytes(dir.filePath("config/velmora/Table.dec"), AllBytes());
        // One entry named "Name", its text "Text".
        WriteBytes(dir.filePath("b.bin"), QByteArray("\xFD\x00\x08Name Text \r\n", 15));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        // Each write to /dev/full fails with ENOSPC. The program sees the error only when its
        // buffered output is really written, so it has to flush and check before it chooses its
        // exit status.
        process.setStandardOutputFile("/dev/full");
        process.start(program, arguments);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QByteArray errors = process.readAllStandardError();
        QCOMPARE(process.exitCode(), 1);
        // The text of the error comes from the system, so the expected line is built from the same
        // error number. Only the end is compared, because the line starts differently for each
        // program, and the count of line ends rules out a second message.
        QVERIFY2(errors.endsWith(": standard output: Cannot write: " +
                                 qt_error_string(ENOSPC).toUtf8() + "\n") &&
                     errors.count('\n') == 1,
                 errors.constData());
#endif
    }

    void velmoraWithoutADisplaySaysSo() {
#ifdef Q_OS_WIN
        QSKIP("Windows always has its display");
#endif
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing WAYLAND_DISPLAY is not enough: a Wayland client then tries the default socket
        // in XDG_RUNTIME_DIR. Qt also looks at XDG_SESSION_TYPE when it picks its platform, so
        // both are removed as well.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"})
            environment.remove(name);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(VELMORA_PATH, {dir.filePath("book.vlp")});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        // The whole of standard error is compared, so one more line from Qt about its platform
        // plugins would fail the test.
        QCOMPARE(process.readAllStandardError(),
                 QByteArray("velmora: cannot open the display (DISPLAY is not set)\n"));
        // The project named on the command line did not exist before, and a start that fails must
        // not leave an empty one behind.
        QVERIFY(!QFile::exists(dir.filePath("book.vlp")));
    }

    // Velmora compiles a project and shows an image for a script, with no display at all:
    // nothing printed and status 0 on success, one line and status 1 on a failure.
    void velmoraCompilesAndShowsWithoutADisplay() {
#ifdef Q_OS_WIN
        QSKIP("Windows always has its display");
#endif
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("config/velmora");
        // Byte i of the table is i, so each byte stands for itself and the images below can be
        // written as plain text.
        QByteArray identity;
        for (int i = 0; i < 256; ++i)
            identity.append(char(i));
        QFile table(dir.filePath("config/velmora/Table.dec"));
        QVERIFY(table.open(QIODevice::WriteOnly) && table.write(identity) == 256);
        // Closing writes out what QFile still buffers. Without it the program, a separate process,
        // could read an empty or partial table; the same holds for the project below.
        table.close();
        QFile project(dir.filePath("my book.vlp"));
        QVERIFY(project.open(QIODevice::WriteOnly) && project.write("0\r\n00000Text\r\nName\r\n"));
        project.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        // Runs Velmora once in the test's folder and returns its exit code. Both output arguments
        // are overwritten on each call, so what a run printed has to be checked before the next
        // one.
        const auto run = [&](const QStringList& arguments, QByteArray& out, QByteArray& errors) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(dir.path());
            process.start(VELMORA_PATH, arguments);
            process.waitForFinished();
            out = process.readAllStandardOutput();
            errors = process.readAllStandardError();
            return process.exitCode();
        };
        QByteArray out, errors;
        // The name "my book.vlp" comes as two arguments, as from a command line without quotes,
        // and the program has to join them with a space. The image then takes the project's name
        // with .bin in place of .vlp.
        QCOMPARE(run({"--compile", "my", "book.vlp"}, out, errors), 0);
        QCOMPARE(out + errors, QByteArray());
        QFile image(dir.filePath("my book.bin"));
        QVERIFY(image.open(QIODevice::ReadOnly));
        // One entry named "Name": its text "Text" at byte 8.
        QCOMPARE(image.readAll(), QByteArray("\xFD\x00\x08Name Text \r\n", 15));
        QCOMPARE(run({"--show", "my", "book.bin"}, out, errors), 0);
        // The numbers follow from the bytes: three at the front, four of "Name" and a space make a
        // table of contents of 8, so the text starts at byte 8. "Text", a space and the line end
        // add 7, which gives 15.
        QVERIFY2(out.startsWith("my book.bin: 15 bytes, table of contents 8 bytes, 1 sections") &&
                     out.contains("#1 at 8: Name\n  Text\n"),
                 out.constData());
        QCOMPARE(run({"--compile", "missing.vlp"}, out, errors), 1);
        QVERIFY2(errors.startsWith("velmora: missing.vlp: ") && errors.count('\n') == 1,
                 errors.constData());
        // The project starts with the character "0" and not with the byte 0xFD that opens the
        // image above, so the refusal has to name byte 0.
        QCOMPARE(run({"--show", "my", "book.vlp"}, out, errors), 1);
        QCOMPARE(errors, QByteArray("velmora: my book.vlp: Not an image of the notebook: no entry "
                                    "marker at byte 0\n"));
        // An output that is a file the run reads, the project or its table, is refused and
        // left as it was.
        const QByteArray kept = "0\r\n00000Text\r\nName\r\n";
        // The content is read just before each run and compared just after it, so a file cut short
        // or rewritten before the refusal is noticed. The table's path is absolute, while the
        // project is given to --compile by its relative name.
        for (const QString& read : {dir.filePath("my book.vlp"), table.fileName()}) {
            const QByteArray before = ReadBytes(read);
            QCOMPARE(run({"--compile", "my book.vlp", "--output", read}, out, errors), 1);
            QVERIFY2(errors.contains("which this run reads") && errors.count('\n') == 1,
                     errors.constData());
            QCOMPARE(ReadBytes(read), before);
        }
        // The loop compares each file only with its state at the start of that pass. This compares
        // the project with the text first written, so it covers all the runs of the test.
        QCOMPARE(ReadBytes(dir.filePath("my book.vlp")), kept);
    }

    // The command line runs on Qt Core alone: the program loads no window system's library,
    // and compiles without its windows' library beside it, whose absence a window's start
    // reports by its place.
    void velmorasCommandLineNeedsNoWindows() {
#ifdef Q_OS_LINUX
        QProcess trace;
        QProcessEnvironment traced = QProcessEnvironment::systemEnvironment();
        // With this variable set, the Linux loader lists the shared libraries it would load and
        // exits without running the program, as ldd does. The list includes libraries needed by
        // other libraries, so a Gui dependency that comes in indirectly shows too.
        traced.insert("LD_TRACE_LOADED_OBJECTS", "1");
        trace.setProcessEnvironment(traced);
        trace.start(VELMORA_PATH, {"--version"});
        QVERIFY(trace.waitForFinished());
        const QByteArray loaded = trace.readAllStandardOutput();
        QVERIFY2(loaded.contains("libQt6Core") && !loaded.contains("libQt6Gui") &&
                     !loaded.contains("libQt6Widgets"),
                 loaded.constData());
#endif
        QTemporaryDir dir;
        // The program is copied by itself into an empty folder, so a library that it expects
        // beside it is not there.
        const QString alone = dir.filePath(QFileInfo(VELMORA_PATH).fileName());
        QVERIFY(QFile::copy(VELMORA_PATH, alone));
        WriteCodeTable(dir.path(), AllBytes());
        WriteBytes(dir.filePath("book.vlp"), "0\r\n00000Text\r\nName\r\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        // The offscreen platform needs no display, so the failure of the second run can be put
        // down to the library and not to a missing screen.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess compile;
        compile.setProcessEnvironment(environment);
        // No working directory is set for this process, so the project is given by its full path,
        // and the image appears beside it.
        compile.start(alone, {"--compile", dir.filePath("book.vlp")});
        QVERIFY(compile.waitForFinished());
        QCOMPARE(compile.readAllStandardError(), QByteArray());
        QCOMPARE(compile.exitCode(), 0);
        // The length is given because the second byte is zero: without it, QByteArray would stop
        // there and hold one byte in place of 15.
        QCOMPARE(ReadBytes(dir.filePath("book.bin")), QByteArray("\xFD\x00\x08Name Text \r\n", 15));
        QProcess window;
        window.setProcessEnvironment(environment);
        // The same copy, table and project as in the run that succeeded, but without --compile, so
        // this start needs a window and has to fail.
        window.start(alone, {dir.filePath("book.vlp")});
        QVERIFY(window.waitForFinished());
        const QByteArray errors = window.readAllStandardError();
        QCOMPARE(window.exitCode(), 1);
        const QByteArray folder = QDir::toNativeSeparators(dir.path()).toUtf8();
        // The line has to name the folder of the copy, in the system's own separators, so a reader
        // learns where the library was looked for.
        QVERIFY2(errors.startsWith("velmora: " + folder) && errors.contains("velmora-ui") &&
                     errors.count('\n') == 1,
                 errors.constData());
    }

    // A failure's line names the file with the system's own separators, in UTF-8 through a
    // pipe whatever the system's code page: a script reads the same bytes on every system.
    void aFailureLineIsUtf8ThroughAPipe_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // Cyrillic letters lie outside ASCII and Latin-1, so a line written in some other encoding
        // gives different bytes. The slash lets the test see the separators too: the expected line
        // has a backslash on Windows and a slash elsewhere.
        const QString missing = QStringLiteral("папка/нет.txt");
        QTest::newRow("linjo") << QString(LINJO_PATH) << QStringList{missing};
        QTest::newRow("velmora --compile")
            << QString(VELMORA_PATH) << QStringList{"--compile", missing};
    }
    void aFailureLineIsUtf8ThroughAPipe() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(program, arguments);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 1);
        QByteArray said = process.readAllStandardError();
        // Folding the line ends lets the count and the last character be checked alike on all
        // systems.
        said.replace("\r\n", "\n");
        const QByteArray start =
            QFileInfo(program).baseName().toUtf8() + ": " +
            QDir::toNativeSeparators(QStringLiteral("папка/нет.txt")).toUtf8() + ": ";
        QVERIFY2(said.startsWith(start) && said.count('\n') == 1 && said.endsWith('\n'),
                 said.constData());
        // A byte sequence that is not UTF-8 decodes to the replacement character, which encodes to
        // other bytes, so the round trip would not give the same line. This covers the system's
        // error text after the name, which the check of the start does not reach.
        QVERIFY2(QString::fromUtf8(said).toUtf8() == said, said.constData());
    }

#ifdef Q_OS_WIN
    // At a console the line shows in the console's own characters, whatever its code page:
    // read back from the screen, as a person sees it.
    void aFailureLineShowsRightAtAConsole_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<uint>("codePage");
        // Code page 437 has no Cyrillic letters, 866 has them as single bytes, and 65001 is UTF-8.
        // The first row can pass only if the text reaches the console as characters and not as
        // bytes of its code page.
        for (const uint codePage : {437u, 866u, 65001u}) {
            QTest::addRow("linjo.com, code page %u", codePage)
                << QString(LINJO_CONSOLE_PATH) << QStringLiteral("папка\\нет.txt") << codePage;
            QTest::addRow("velmora.com --compile, code page %u", codePage)
                << QString(VELMORA_CONSOLE_PATH) << QStringLiteral("--compile папка\\нет.txt")
                << codePage;
        }
    }
    void aFailureLineShowsRightAtAConsole() {
        QFETCH(QString, program);
        QFETCH(QString, arguments);
        QFETCH(uint, codePage);
        QTemporaryDir dir;
        // A process can be attached to only one console, and AllocConsole fails while it has one,
        // so the console it may have inherited is let go first.
        FreeConsole();
        QVERIFY(AllocConsole());
        // A failed QVERIFY returns from the function at once, so the console is released by a
        // guard and not by a last line that might not be reached.
        const auto done = qScopeGuard([] { FreeConsole(); });
        QVERIFY(SetConsoleOutputCP(codePage));
        // The TRUE makes the screen handle inheritable. Together with the TRUE passed to
        // CreateProcessW it lets the program write through this very handle.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        // CONOUT$ opens the console's active screen buffer even when the test's own standard
        // output is redirected. Read access is needed as well, to read the text back later.
        const HANDLE screen =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
        QVERIFY(screen != INVALID_HANDLE_VALUE);
        const auto closed = qScopeGuard([screen] { CloseHandle(screen); });
        CONSOLE_SCREEN_BUFFER_INFO buffer{};
        QVERIFY(GetConsoleScreenBufferInfo(screen, &buffer));
        const DWORD cells = DWORD(buffer.dwSize.X) * DWORD(buffer.dwSize.Y);
        DWORD count = 0;
        // The whole buffer is blanked and the cursor set to its first cell, so what is read later
        // comes from the program and not from earlier text. A buffer of 120 by 30, for example,
        // has 3600 cells.
        QVERIFY(FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &count));
        QVERIFY(SetConsoleCursorPosition(screen, COORD{0, 0}));

        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = nullptr;
        start.hStdOutput = start.hStdError = screen;
        // The program's path is quoted because it may hold spaces. The command lives in a
        // std::wstring of its own because CreateProcessW may write into the buffer it is given, so
        // a literal or a constant string would not do.
        std::wstring command = L"\"" + QDir::toNativeSeparators(program).toStdWString() + L"\" " +
                               arguments.toStdWString();
        PROCESS_INFORMATION process{};
        QVERIFY(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               QDir::toNativeSeparators(dir.path()).toStdWString().c_str(), &start,
                               &process));
        // The thread's handle has no further use. The process handle is kept until the guard
        // closes it, since the wait and the exit code both need it.
        CloseHandle(process.hThread);
        const auto ended = qScopeGuard([&] { CloseHandle(process.hProcess); });
        QCOMPARE(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        DWORD status = 0;
        QVERIFY(GetExitCodeProcess(process.hProcess, &status));
        QCOMPARE(status, DWORD(1));

        std::wstring shown(cells, L' ');
        // The cells come back row after row with no line ends between them, so a message that
        // wraps at the right edge can still be found as one piece.
        QVERIFY(ReadConsoleOutputCharacterW(screen, shown.data(), cells, COORD{0, 0}, &count));
        const QString screenText = QString::fromStdWString(shown.substr(0, count));
        const QString line = QFileInfo(program).baseName() + QStringLiteral(": папка\\нет.txt: ");
        // On failure the message shows the screen with its runs of blanks collapsed and cut to 300
        // characters, since a buffer is mostly spaces.
        QVERIFY2(screenText.contains(line), qPrintable(screenText.simplified().left(300)));
    }
#endif

#ifdef Q_OS_WIN
    // Trasko with its progress window, started as a script starts it, prints nothing: no
    // notice of Qt's about the system's calls reaches the console.
    void traskoWithAWindowSaysNothingOfQts() {
        QTemporaryDir dir;
        // The program gets a folder of its own, with the table and the input beside it, and the
        // same folder is its working directory.
        const QString program = dir.filePath("trasko.com");
        QVERIFY(QFile::copy(TRASKO_CONSOLE_PATH, program));
        QByteArray identity;
        for (int i = 0; i < 256; ++i)
            identity.append(char(i));
        for (const auto& [name, bytes] : {std::pair{"Table.dec", identity},
                                          { "line.txt",
                                            QByteArray("строка\r\n") }}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        // From a console, where Qt writes its notices to standard error, as from cmd.
        FreeConsole();
        QVERIFY(AllocConsole());
        const auto done = qScopeGuard([] { FreeConsole(); });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The real Windows platform is forced, since a setting inherited from the environment,
        // such as offscreen, would give no system window for EnumWindows to find.
        environment.insert("QT_QPA_PLATFORM", "windows");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(program, {"line.txt"});
        // The process id is known only once the program has started, and the search below compares
        // windows by that id.
        QVERIFY(process.waitForStarted());
        // Its closing message, "Ok", waits for a person: closed as the window's close box does.
        struct Search {
            DWORD Process;
            HWND Found;
        } search{DWORD(process.processId()), nullptr};
        // EnumWindows calls this for each top-level window; TRUE goes on and FALSE stops. It
        // captures nothing, so that it converts to a plain function pointer, and its state travels
        // through the LPARAM. Owner, visibility and title must all match, so another program's
        // window titled "Message" is passed over.
        const auto find = [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t title[16] = {};
            GetWindowTextW(window, title, 16);
            if (owner != search->Process || !IsWindowVisible(window) ||
                std::wstring(title) != L"Message")
                return TRUE;
            search->Found = window;
            return FALSE;
        };
        // The search is repeated until the message appears or 60 seconds pass. The result of
        // EnumWindows is dropped on purpose: it is also FALSE when the callback stops at a match,
        // so only the handle found counts.
        QTRY_VERIFY_WITH_TIMEOUT(
            (EnumWindows(find, reinterpret_cast<LPARAM>(&search)), search.Found != nullptr), 60000);
        // The message is posted and not sent, so the test does not wait inside the call for the
        // program to handle it.
        PostMessageW(search.Found, WM_CLOSE, 0, 0);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        // The output file shows that the silent run did its work and did not just end early with
        // status 0.
        QVERIFY(QFile::exists(dir.filePath("line.txt.bin")));
    }

    // Each program file's version resource names the file it is, a console twin too.
    void eachProgramFileNamesItself_data() {
        QTest::addColumn<QString>("program");
        for (const char* path : {VELMORA_PATH, TRASKO_PATH, LINJO_PATH, VELMORA_CONSOLE_PATH,
                                 TRASKO_CONSOLE_PATH, LINJO_CONSOLE_PATH})
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << QString(path);
    }
    void eachProgramFileNamesItself() {
        QFETCH(QString, program);
        const std::wstring file = QDir::toNativeSeparators(program).toStdWString();
        // A size of 0 means the file has no version information at all, which is reported apart
        // from a wrong name.
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
        QVERIFY(size > 0);
        std::string info(size, '\0');
        QVERIFY(GetFileVersionInfoW(file.c_str(), 0, size, info.data()));
        // Looks up one string of the version resource. The pointer it gets back points into info,
        // so it is copied into a QString and not freed. A value that is absent gives an empty
        // string, which then fails the comparison with the file's name.
        const auto value = [&](const wchar_t* name) {
            void* text = nullptr;
            UINT length = 0;
            const std::wstring key = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
            if (!VerQueryValueW(info.data(), key.c_str(), &text, &length) || length == 0)
                return QString();
            return QString::fromWCharArray(static_cast<const wchar_t*>(text)).trimmed();
        };
        QCOMPARE(value(L"OriginalFilename"), QFileInfo(program).fileName());
        // A program and its console twin differ only in the suffix, so for linjo.com the internal
        // name is "linjo" while the original name keeps ".com".
        QCOMPARE(value(L"InternalName"), QFileInfo(program).completeBaseName());
    }
#endif

    // What saves killed part way left in the user's cache folder goes at the next start of
    // any of the three programs, whatever that run then does; one just made, or one that is
    // not a save's (its name says), stays.
    void aStartRemovesWhatKilledSavesLeft_data() {
        QTest::addColumn<QString>("program");
        for (const auto& [name, path] :
             {std::pair{"velmora", VELMORA_PATH}, {"trasko", TRASKO_PATH}, {"linjo", LINJO_PATH}})
            QTest::newRow(name) << QString(path);
    }
    void aStartRemovesWhatKilledSavesLeft() {
        QFETCH(QString, program);
#ifdef Q_OS_WIN
        QSKIP("the cache folder is Windows' own, which a test cannot move");
#endif
        QTemporaryDir dir;
        const QString cache = dir.filePath("cache/velmora");
        QVERIFY(QDir().mkpath(cache));
        // The three files part the rules: left is old and named as a save's, recent has such a
        // name but is new, and other is old but its name does not fit. Only left may go.
        const QString left = cache + "/.velmora-tmp-k2x9q1", recent = cache + "/.velmora-tmp-a1",
                      other = cache + "/.velmora-tmp-notes.txt";
        for (const QString& path : {left, recent, other}) {
            QFile file(path);
            // The flush has to come before the time is set: bytes still in the buffer would be
            // written at close and make the file new again.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("partial") == 7 && file.flush());
            // Two of the files are set back 600 seconds, ten minutes, while recent keeps the time
            // of its creation.
            if (path != recent)
                QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                                         QFileDevice::FileModificationTime));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        // A file that is not there: each program fails at once, Velmora with its message
        // too, which nobody closes here.
        process.start(program, {dir.filePath("none/missing.txt")});
        QVERIFY(process.waitForStarted());
        QByteArray said;
        // Each read takes away what has arrived, and the line may come in pieces, so the pieces
        // are gathered in said. The failure line is the signal to go on, so a program has to clean
        // the folder before it prints that line.
        QTRY_VERIFY_WITH_TIMEOUT((said += process.readAllStandardError(),
                                  said.startsWith(QFileInfo(program).baseName().toLatin1() + ": ")),
                                 20000);
        // This ends the run that still waits with its message open; for a program that has already
        // ended it does nothing. The files are looked at only after the process is gone.
        process.kill();
        process.waitForFinished();
        QVERIFY(!QFile::exists(left));
        QVERIFY(QFile::exists(recent));
        QVERIFY(QFile::exists(other));
    }
};

// The guiless main makes a QCoreApplication, so the tests themselves need no display and can take
// it away from the programs they start.
QTEST_GUILESS_MAIN(TestPrograms)
#include "tst_programs.moc"
