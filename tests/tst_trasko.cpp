// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileerrorbox.h"
#include "fixtures.h"
#include "scriptedtoolkit.h"
#include "support.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <string>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#if !defined(Q_OS_WIN) && !defined(__SANITIZE_ADDRESS__)
// The bytes of address space the process holds now (Linux's VmSize).
qint64 AddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string key;
    qint64 kilobytes = 0;
    std::string rest;
    while (status >> key) {
        if (key == "VmSize:" && status >> kilobytes)
            return kilobytes * 1024;
        std::getline(status, rest);
    }
    return 0;
}
#endif

// A progress window that records, in order, what the run did to it, as does the toolkit.
class ScriptedInfo : public InfoWindow, public Label {
public:
    QStringList Log;
    QString Text;

    void Show() override { Log.append("show"); }
    ::Label& LblInfo() override { return *this; }
    void SetText(const QString& text) override { Text = text; }
    void Repaint() override { Log.append("paint " + Text); }
    void Close() override { Log.append("close"); }
};

class LoggingToolkit : public ScriptedToolkit {
public:
    explicit LoggingToolkit(QStringList& log) : Log(log) {}
    void MessageBox(const QString& text, const QString& title, Icon icon,
                    const QString& detail) override {
        Log.append("message " + text);
        ScriptedToolkit::MessageBox(text, title, icon, detail);
    }

private:
    QStringList& Log;
};

// A run of Trasko's job on files in a temporary folder, with the reversed code table.
struct TraskoFixture {
    QTemporaryDir Dir;
    QString Program = Dir.filePath("program");
    ScriptedInfo Info;
    LoggingToolkit Ui{Info.Log};
    QBuffer Errors;
    trasko::Support Job;

    TraskoFixture() {
        QDir(Dir.path()).mkdir("program");
        WriteCodeTable(Program, ReversedTable());
        Errors.open(QIODevice::WriteOnly);
    }
    int Run(const QString& input) { return Job.Main(input, Program, Info, Ui, Errors); }
};

// Spoils one thing a run needs in the fixture; gives the input to run on.
using TraskoSetup = QString (*)(TraskoFixture&);

} // namespace

Q_DECLARE_METATYPE(TraskoSetup)

class TestTrasko : public QObject {
    Q_OBJECT

private slots:
    void recodesTheFirstLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("several lines")
            << "a.txt" << QByteArray("ab\r\ncd\r\n") << QByteArray("\x9E\x9D\r\n");
        QTest::newRow("no line end") << "a" << QByteArray("ab") << QByteArray("\x9E\x9D\r\n");
        QTest::newRow("empty first line")
            << "a.txt" << QByteArray("\r\nrest") << QByteArray("\r\n");
        QTest::newRow("lf only") << "a.txt" << QByteArray("\xFD\x00\n", 3)
                                 << QByteArray("\x02\xFF\r\n");
    }
    void recodesTheFirstLine() {
        QFETCH(QString, name);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        TraskoFixture f;
        const QString path = f.Dir.filePath(name);
        WriteBytes(path, input);
        WriteBytes(path + ".bin", "an earlier, longer output");
        QCOMPARE(f.Run(path), 0);
        QCOMPARE(ReadBytes(path + ".bin"), output);
        QCOMPARE(f.Info.Log.last(), QStringLiteral("message Ok"));
        QCOMPARE(f.Ui.Messages.last().Title, QStringLiteral("Message"));
        QCOMPARE(f.Ui.Messages.last().Kind, Icon::None);
        QCOMPARE(FolderEntries(f.Dir.path()), QStringList({name, name + ".bin", "program"}));
    }

    // The first line is read as Velmora's import reads a text file: UTF-8 where its bytes
    // are valid UTF-8 (a byte-order mark dropped), else Windows-1251; recoded from
    // Windows-1251. A character without a code there fails, naming it and its place, and
    // writes nothing.
    void theFirstLineIsReadAsTheImportReadsIt_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("reported");
        // "Привет" in Windows-1251.
        const QByteArray privet = "\xCF\xF0\xE8\xE2\xE5\xF2";
        QTest::newRow("UTF-8") << QByteArray("Привет\n") << privet + "\r\n" << QString();
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBFПривет\r\n") << privet + "\r\n"
            << QString();
        QTest::newRow("Windows-1251") << privet + "\r\n" << privet + "\r\n" << QString();
        QTest::newRow("ASCII") << QByteArray("plain\r\n") << QByteArray("plain\r\n") << QString();
        QTest::newRow("a character without a code")
            << QByteArray("Привет ☺\n") << QByteArray()
            << QStringLiteral("«☺» (U+263A), character 8 of the first line");
    }
    void theFirstLineIsReadAsTheImportReadsIt() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QFETCH(QString, reported);
        TraskoFixture f;
        WriteCodeTable(f.Program, AllBytes());
        const QString path = f.Dir.filePath("a.txt");
        WriteBytes(path, input);
        QCOMPARE(f.Run(path), reported.isEmpty() ? 0 : 1);
        if (reported.isEmpty()) {
            QCOMPARE(ReadBytes(path + ".bin"), output);
            return;
        }
        const QString said = QString::fromUtf8(f.Errors.data());
        QVERIFY2(said.contains(reported), qPrintable(said));
        QVERIFY(!QFile::exists(path + ".bin"));
    }

    void theLineEndNeverGoesThroughTheTable() {
        TraskoFixture f;
        QByteArray table = AllBytes();
        table[13] = 'R';
        table[10] = 'N';
        WriteCodeTable(f.Program, table);
        WriteBytes(f.Dir.filePath("a.txt"), "x\ry\r\nz");
        QCOMPARE(f.Run(f.Dir.filePath("a.txt")), 0);
        QCOMPARE(ReadBytes(f.Dir.filePath("a.txt.bin")), QByteArray("xRy\r\n"));
    }

    void showsEveryCharacterThenClosesBeforeOk() {
        TraskoFixture f;
        WriteBytes(f.Dir.filePath("a.txt"), "abc\r\n");
        QCOMPARE(f.Run(f.Dir.filePath("a.txt")), 0);
        QCOMPARE(f.Info.Log, QStringList({"show", "paint Processing 1/3", "paint Processing 2/3",
                                          "paint Processing 3/3", "close", "message Ok"}));
    }

    void aStoppedRunIsReportedAndWritesNothing_data() {
        QTest::addColumn<TraskoSetup>("setup");
        QTest::addColumn<QString>("concerned");
        QTest::newRow("input missing")
            << TraskoSetup([](TraskoFixture& f) { return f.Dir.filePath("missing.txt"); })
            << "missing.txt";
        QTest::newRow("input empty") << TraskoSetup([](TraskoFixture& f) {
            WriteBytes(f.Dir.filePath("a.txt"), QByteArray());
            return f.Dir.filePath("a.txt");
        }) << "a.txt";
        QTest::newRow("table missing") << TraskoSetup([](TraskoFixture& f) {
            QFile::remove(f.Program + "/Table.dec");
            return f.Dir.filePath("a.txt");
        }) << "program/Table.dec";
        QTest::newRow("table short") << TraskoSetup([](TraskoFixture& f) {
            WriteCodeTable(f.Program, QByteArray(255, 'x'));
            return f.Dir.filePath("a.txt");
        }) << "program/Table.dec";
        QTest::newRow("output not writable") << TraskoSetup([](TraskoFixture& f) {
            QDir(f.Dir.path()).mkdir("a.txt.bin");
            return f.Dir.filePath("a.txt");
        }) << "a.txt.bin";
    }
    void aStoppedRunIsReportedAndWritesNothing() {
        QFETCH(TraskoSetup, setup);
        QFETCH(QString, concerned);
        TraskoFixture f;
        WriteBytes(f.Dir.filePath("a.txt"), "text\r\n");
        const QString input = setup(f);
        const QStringList before = FolderEntries(f.Dir.path());

        QCOMPARE(f.Run(input), 1);
        const QString path = f.Dir.filePath(concerned);
        CheckFileErrorBox(f.Ui.Messages, path);
        QCOMPARE(
            f.Info.Log.mid(f.Info.Log.size() - 2),
            QStringList({"close", "message Ошибка в файле " + QDir::toNativeSeparators(path)}));
        const QByteArray errors = f.Errors.data();
        QVERIFY2(errors.startsWith("trasko: " + PathBytes(QDir::toNativeSeparators(path)) + ": "),
                 errors.constData());
        QCOMPARE(errors.count('\n'), 1);
        QCOMPARE(FolderEntries(f.Dir.path()), before);
    }

    // A name that is not UTF-8 is read, and written with ".bin", under its own bytes.
    void aNameThatIsNotUtf8IsUsedUnchanged() {
#ifdef Q_OS_WIN
        QSKIP("a Windows name is UTF-16: no name is in other bytes");
#endif
        TraskoFixture f;
        const RemovesRawNames cleanup{f.Dir.path()};
        const QString input = f.Dir.path() + '/' + PathFromBytes(NotUtf8Name);
        WriteBytes(f.Dir.filePath("seed"), "ab\r\n");
        QVERIFY(::rename(PathBytes(f.Dir.filePath("seed")).constData(),
                         PathBytes(input).constData()) == 0);
        QCOMPARE(f.Run(input), 0);
        QCOMPARE(ReadRaw(PathBytes(input) + ".bin"), QByteArray("\x9E\x9D\r\n"));
        QCOMPARE(RawEntries(f.Dir.path()),
                 (QList<QByteArray>{"program", NotUtf8Name, NotUtf8Name + ".bin"}));
    }

    void withoutArgumentNothingHappens() {
        TraskoFixture f;
        QCOMPARE(f.Run(QString()), 0);
        QVERIFY(f.Info.Log.isEmpty());

#ifdef TRASKO_PATH // the program itself is built only with its window
        QProcess process;
        process.setWorkingDirectory(f.Dir.path());
        process.start(QStringLiteral(TRASKO_PATH), {});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAll(), QByteArray());
        QCOMPARE(FolderEntries(f.Dir.path()), QStringList{"program"});
#endif
    }

#ifdef TRASKO_PATH
    // Over ssh or in a script there is no display: the job is done all the same, without a
    // window, and reported as Linjo reports, on standard error and by the exit status.
    // Whether the platform is asked for (as the desktop's settings may) or not at all (as
    // over ssh).
    void withoutADisplayTheJobIsDoneWithoutAWindow_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("errors");
        QTest::addColumn<QByteArray>("platform");
        // The offscreen platform asked for, as scripts and headless jobs do, shows no box
        // that nobody could close either.
        for (const QByteArray& platform :
             {QByteArray("xcb"), QByteArray(), QByteArray("offscreen")}) {
            const QByteArray asked = platform.isEmpty() ? "no platform asked" : platform + " asked";
            QTest::addRow("recoded, %s", asked.constData())
                << QByteArray("\x01\x02\r\nrest\r\n") << 0 << QByteArray("\xFE\xFD\r\n")
                << QByteArray() << platform;
            QTest::addRow("missing input, %s", asked.constData())
                << QByteArray() << 1 << QByteArray("<missing>")
                << QByteArray(": Cannot open for reading") << platform;
        }
    }
    void withoutADisplayTheJobIsDoneWithoutAWindow() {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, errors);
#ifdef Q_OS_WIN
        if (platform.isEmpty())
            QSKIP("Windows always has its display");
#endif
        TraskoFixture f;
        // A copy of the program beside the fixture's table, which it finds first.
        const QString program = f.Dir.filePath("program/trasko");
        QVERIFY(QFile::copy(QStringLiteral(TRASKO_PATH), program));
        const QString path = f.Dir.filePath("in.txt");
        if (!input.isEmpty())
            WriteBytes(path, input);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        if (platform.isEmpty())
            environment.remove("QT_QPA_PLATFORM");
        else
            environment.insert("QT_QPA_PLATFORM", QString::fromLatin1(platform));
        // As under su or cron: Qt's notice of the runtime folder it guesses stays off
        // standard error too.
        environment.remove("XDG_RUNTIME_DIR");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {path});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        QCOMPARE(ReadBytes(path + ".bin"), output);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        const QByteArray said = process.readAllStandardError();
        if (errors.isEmpty())
            QCOMPARE(said, QByteArray());
        else
            QVERIFY2(
                said.startsWith("trasko: " + PathBytes(QDir::toNativeSeparators(path)) + errors),
                said.constData());
    }
#endif

    // A run takes no more memory than its budget for the line and its recoded copy, growth
    // of the line's buffer included: in a child whose address space is held to what it had
    // plus the budget (and a little for the program's own needs), a line that fits the
    // budget is recoded, and one that never ends fails with the budget's words, not by
    // running out of memory.
    void theFirstLineStaysWithinItsBudget_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("reported");
        QTest::newRow("a line that fits") << "fits.txt" << QString();
        QTest::newRow("a line that never ends") << "/dev/zero"
                                                << "without ending";
    }
    void theFirstLineStaysWithinItsBudget() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's shadow memory leaves no address space to hold a run to");
#elif defined(Q_OS_WIN)
        QSKIP("the run is held to its budget by a limit of its address space, which Windows "
              "sets for a job of processes only");
#else
        QFETCH(QString, input);
        QFETCH(QString, reported);
        TraskoFixture f;
        constexpr qint64 Budget = 48 << 20;
        // Recoded, the line and its copy take 40 MiB of the 48.
        WriteBytes(f.Dir.filePath("fits.txt"), QByteArray(20 << 20, 'a') + "\r\n");
        const QString path = input.startsWith('/') ? input : f.Dir.filePath(input);
        const QString errors = f.Dir.filePath("errors");
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(AddressSpace() + Budget + (16 << 20));
            ::setrlimit(RLIMIT_AS, &limit);
            NoInfoWindow info;
            ScriptedToolkit ui;
            QFile out(errors);
            out.open(QIODevice::WriteOnly);
            trasko::Support job;
            job.Budget = Budget;
            const int status = job.Main(path, f.Program, info, ui, out);
            out.close();
            ::_exit(status);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const QString said = QString::fromLocal8Bit(ReadBytes(errors));
        QVERIFY2(WIFEXITED(status), "the run ended by a signal");
        QCOMPARE(WEXITSTATUS(status), reported.isEmpty() ? 0 : 1);
        if (reported.isEmpty())
            QCOMPARE(ReadBytes(path + ".bin").size(), (20 << 20) + 2);
        else
            QVERIFY2(said.contains(reported), qPrintable(said));
#endif
    }
};

QTEST_GUILESS_MAIN(TestTrasko)
#include "tst_trasko.moc"
