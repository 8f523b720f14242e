// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each program, as it is installed, answers --help with its usage and --version with its name
// and version, on standard output and with status 0, in a folder where no file has that name.
class TestPrograms : public QObject {
    Q_OBJECT

private slots:
    void eachProgramAnswersHelpAndVersion_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("start");
        for (const auto& [name, path] :
             {std::pair{"velmora", VELMORA_PATH}, {"trasko", TRASKO_PATH}, {"linjo", LINJO_PATH}}) {
            QTest::addRow("%s --help", name) << QString(path) << "--help" << QByteArray("Usage: ");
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
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QByteArray said = process.readAllStandardOutput();
#ifdef Q_OS_WIN
        // Standard output is text on Windows: each line ends in CR LF there.
        QVERIFY2(!said.contains("\n") || said.contains("\r\n"), said.constData());
        said.replace("\r\n", "\n");
#endif
        QVERIFY2(said.startsWith(start), said.constData());
        QVERIFY2(option != "--help" ||
                     said.contains(QFileInfo(program).completeBaseName().toLatin1()),
                 said.constData());
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    // Velmora without a display says so in one line and ends with status 1, instead of an
    // abort with Qt's advice to reinstall it.
    void velmoraWithoutADisplaySaysSo() {
#ifdef Q_OS_WIN
        QSKIP("Windows always has its display");
#endif
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
        QCOMPARE(process.readAllStandardError(),
                 QByteArray("velmora: cannot open the display (DISPLAY is not set)\n"));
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
        QByteArray identity;
        for (int i = 0; i < 256; ++i)
            identity.append(char(i));
        QFile table(dir.filePath("config/velmora/Table.dec"));
        QVERIFY(table.open(QIODevice::WriteOnly) && table.write(identity) == 256);
        table.close();
        QFile project(dir.filePath("my book.vlp"));
        QVERIFY(project.open(QIODevice::WriteOnly) && project.write("0\r\n00000Text\r\nName\r\n"));
        project.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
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
        QCOMPARE(run({"--compile", "my", "book.vlp"}, out, errors), 0);
        QCOMPARE(out + errors, QByteArray());
        QFile image(dir.filePath("my book.bin"));
        QVERIFY(image.open(QIODevice::ReadOnly));
        // One entry named "Name": its text "Text" at byte 8.
        QCOMPARE(image.readAll(), QByteArray("\xFD\x00\x08Name Text \r\n", 15));
        QCOMPARE(run({"--show", "my", "book.bin"}, out, errors), 0);
        QVERIFY2(out.startsWith("my book.bin: 15 bytes, table of contents 8 bytes, 1 sections") &&
                     out.contains("#1 at 8: Name\n  Text\n"),
                 out.constData());
        QCOMPARE(run({"--compile", "missing.vlp"}, out, errors), 1);
        QVERIFY2(errors.startsWith("velmora: missing.vlp: ") && errors.count('\n') == 1,
                 errors.constData());
        QCOMPARE(run({"--show", "my", "book.vlp"}, out, errors), 1);
        QCOMPARE(errors, QByteArray("velmora: my book.vlp: Not an image of the notebook: no entry "
                                    "marker at byte 0\n"));
    }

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
        const QString left = cache + "/.velmora-tmp-k2x9q1", recent = cache + "/.velmora-tmp-a1",
                      other = cache + "/.velmora-tmp-notes.txt";
        for (const QString& path : {left, recent, other}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("partial") == 7 && file.flush());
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
        QTRY_VERIFY_WITH_TIMEOUT((said += process.readAllStandardError(),
                                  said.startsWith(QFileInfo(program).baseName().toLatin1() + ": ")),
                                 20000);
        process.kill();
        process.waitForFinished();
        QVERIFY(!QFile::exists(left));
        QVERIFY(QFile::exists(recent));
        QVERIFY(QFile::exists(other));
    }
};

QTEST_GUILESS_MAIN(TestPrograms)
#include "tst_programs.moc"
