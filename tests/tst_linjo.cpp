// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"
#include "linejoiner.h"

#include <QProcess>
#include <QTemporaryDir>

#include <QTest>
#include <cstdio>
#include <random>

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QSignalSpy>
#include <QVariantMap>
#endif

namespace {

struct Run {
    int ExitCode = -1;
    QByteArray StandardError;
};

Run RunLinjo(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(LINJO_PATH), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError()};
}

#ifndef Q_OS_WIN
// The desktop's notification service, as the session's bus offers it: what it was asked to
// show, in order.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString Program, Icon, Summary, Body;
    };
    QList<Notice> Shown;

public slots:
    uint Notify(const QString& program, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        Shown.append({program, icon, summary, body});
        return uint(Shown.size());
    }
};

// A session bus of the test's own, its daemon ended with the fixture.
class SessionBus {
public:
    explicit SessionBus(const QString& folder) {
        const QString config = folder + QStringLiteral("/session.conf");
        WriteBytes(config, "<busconfig><type>session</type><listen>unix:dir=" + folder.toUtf8() +
                               "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                               "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                               "</busconfig>\n");
        Daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                      QStringLiteral("--config-file=") + config});
        if (Daemon.waitForStarted() && Daemon.waitForReadyRead(10000))
            Address = QString::fromUtf8(Daemon.readLine().trimmed());
    }
    ~SessionBus() {
        QDBusConnection::disconnectFromBus(QStringLiteral("test's session"));
        Daemon.kill();
        Daemon.waitForFinished();
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    QDBusConnection Connect() const {
        return QDBusConnection::connectToBus(Address, QStringLiteral("test's session"));
    }
    QString Address;

private:
    QProcess Daemon;
};
#endif

} // namespace

class TestLinjo : public QObject {
    Q_OBJECT

private slots:
    void joinsEveryLine_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("empty") << QByteArray() << QByteArray("\r\n");
        QTest::newRow("three lines") << QByteArray("a\r\nb\r\nc\r\n") << QByteArray(" a b c\r\n");
        QTest::newRow("empty line") << QByteArray("a\r\n\r\nb\r\n") << QByteArray(" a  b\r\n");
        QTest::newRow("no final end") << QByteArray("a\r\nb") << QByteArray(" a b\r\n");
        QTest::newRow("empty last line") << QByteArray("a\r\n\r\n") << QByteArray(" a \r\n");
        QTest::newRow("lf and lone cr") << QByteArray("a\rb\nc\r") << QByteArray(" a\rb c\r\r\n");
        QTest::newRow("blanks kept") << QByteArray(" \tx \r\n") << QByteArray("  \tx \r\n");
        QByteArray every = AllBytes();
        every.remove(13, 1).remove(10, 1);
        QTest::newRow("every byte") << every + "\r\n" + every << " " + every + " " + every + "\r\n";
    }
    void joinsEveryLine() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        WriteBytes(path, input);
        WriteBytes(path + ".bin", "an earlier output that is longer");
        const Run run = RunLinjo({path});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.StandardError, QByteArray());
        QCOMPARE(ReadBytes(dir.filePath("a.txt.bin")), output);
        QCOMPARE(FolderEntries(dir.path()), QStringList({"a.txt", "a.txt.bin"}));
    }

    // Every split of the input into blocks gives the plain loop's output of the whole, for
    // every scan the processor runs: inputs longer than the widest scan takes, fed in blocks
    // of every size from 1 to 160, so that CR LF halves and line ends fall on every edge.
    void blockEdgesChangeNothing_data() {
        QTest::addColumn<LineJoiner::Scan>("scan");
        const char* const names[] = {"plain", "sse2", "ssse3", "avx2"};
        for (int scan = 0; scan <= int(LineJoiner::Widest()); ++scan)
            QTest::newRow(names[scan]) << LineJoiner::Scan(scan);
    }
    void blockEdgesChangeNothing() {
        QFETCH(LineJoiner::Scan, scan);
        const QByteArray small("x\r\n\r\ny\rz\r\r\n\n\r");
        QCOMPARE(LineJoiner::Join(small), QByteArray(" x  y\rz\r  \r\r\n"));
        std::mt19937 random(5);
        QList<QByteArray> inputs{small.repeated(12)};
        // Lines of 0 to 40 bytes with CR LF, and the same with every kind of end mixed in.
        for (const bool mixed : {false, true}) {
            QByteArray input;
            const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
            while (input.size() < 400)
                input += QByteArray(int(random() % 41), 'a') + ends[mixed ? random() % 5 : 0];
            inputs.append(input);
        }
        for (const QByteArray& input : inputs) {
            const QByteArray whole = LineJoiner::Join(input, LineJoiner::Scan::Plain);
            for (qsizetype block = 1; block <= 160; ++block) {
                QByteArray split(input.size() * 2 + 2 * LineJoiner::Growth + 64, '?');
                LineJoiner joiner(scan);
                qsizetype size = 0;
                for (qsizetype at = 0; at < input.size(); at += block) {
                    // Each block alone in a buffer, an LF just past its end: a scan that looks
                    // beyond its block would take a CR there for half of a CR LF.
                    QByteArray own = input.sliced(at, std::min(block, input.size() - at));
                    const qsizetype length = own.size();
                    own += '\n';
                    size += joiner.Feed(QByteArrayView(own).first(length), split.data() + size);
                }
                size += joiner.Finish(split.data() + size);
                QVERIFY2(split.first(size) == whole,
                         qPrintable(QStringLiteral("blocks of %1").arg(block)));
            }
        }
    }

    // Each vector scan the processor runs gives the plain loop's bytes, with line ends at
    // every place of a block and in runs of every length.
    void everyScanJoinsAlike_data() {
        QTest::addColumn<LineJoiner::Scan>("scan");
        const char* const names[] = {"plain", "sse2", "ssse3", "avx2"};
        for (int scan = 1; scan <= int(LineJoiner::Widest()); ++scan)
            QTest::newRow(names[scan]) << LineJoiner::Scan(scan);
    }
    void everyScanJoinsAlike() {
        QFETCH(LineJoiner::Scan, scan);
        std::mt19937 random(11);
        // CR LF, LF, or any mix of ends, the mix at once or only after 5,000 bytes of LF.
        const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
        for (int longest = 0; longest < 80; ++longest) {
            const int kind = longest % 4;
            QByteArray input;
            while (input.size() < 8000) {
                input +=
                    QByteArray(int(random() % unsigned(longest + 1)), char('a' + longest % 26));
                const bool mixed = kind == 2 || (kind == 3 && input.size() > 5000);
                input += ends[mixed ? random() % 5 : kind == 0 ? 0 : 1];
            }
            QCOMPARE(LineJoiner::Join(input, scan),
                     LineJoiner::Join(input, LineJoiner::Scan::Plain));
        }
    }

    void theWholeArgumentIsThePath() {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("my notes"), "one\r\ntwo\r\n");
        const QStringList halves = dir.filePath("my notes").split(u' ');
        QCOMPARE(RunLinjo(halves).ExitCode, 0);
        QCOMPARE(ReadBytes(dir.filePath("my notes.bin")), QByteArray(" one two\r\n"));
    }

    // A name that is not UTF-8 is the path unchanged: read, written with ".bin" and, when
    // missing, named on standard error in its own bytes.
    void aNameThatIsNotUtf8IsUsedUnchanged() {
#ifdef Q_OS_WIN
        QSKIP("Windows holds names in UTF-16: no name is made of other bytes");
#endif
        QTemporaryDir dir;
        const RemovesRawNames cleanup{dir.path()};
        QString octal;
        for (const char c : NotUtf8Name)
            octal += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
        auto run = [&](const QString& name) {
            QProcess process;
            process.setWorkingDirectory(dir.path());
            // The shell hands the bytes over as they are; a QProcess argument would be UTF-8.
            process.start("/bin/sh", {"-c", "exec \"$0\" \"$(printf '" + name + "')\"",
                                      QStringLiteral(LINJO_PATH)});
            process.waitForFinished(60000);
            return Run{process.exitCode(), process.readAllStandardError()};
        };
        QFile input(dir.path() + '/' + PathFromBytes(NotUtf8Name));
        WriteBytes(dir.filePath("seed"), "one\r\ntwo\r\n");
        QVERIFY(::rename(PathBytes(dir.filePath("seed")).constData(),
                         PathBytes(input.fileName()).constData()) == 0);
        QCOMPARE(run(octal).ExitCode, 0);
        QCOMPARE(RawEntries(dir.path()), (QList<QByteArray>{NotUtf8Name, NotUtf8Name + ".bin"}));
        QCOMPARE(ReadRaw(PathBytes(dir.path()) + '/' + NotUtf8Name + ".bin"),
                 QByteArray(" one two\r\n"));
        const Run missing = run("\\377" + octal);
        QCOMPARE(missing.ExitCode, 1);
        QVERIFY2(missing.StandardError.startsWith("linjo: \xff" + NotUtf8Name + ": "),
                 missing.StandardError.constData());
    }

    void withoutArgumentNothingHappens() {
        QTemporaryDir dir;
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(LINJO_PATH), {});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAll(), QByteArray());
        QVERIFY(FolderEntries(dir.path()).isEmpty());
    }

    void aStoppedRunReportsAndWritesNothing_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("concerned");
        QTest::newRow("missing input") << "missing.txt"
                                       << "missing.txt";
        QTest::newRow("output cannot be made") << "in.txt"
                                               << "in.txt.bin";
    }
    void aStoppedRunReportsAndWritesNothing() {
        QFETCH(QString, input);
        QFETCH(QString, concerned);
        QTemporaryDir dir;
        WriteBytes(dir.filePath("in.txt"), "text\r\n");
        // A folder standing where the output goes: no file can replace it.
        QVERIFY(QDir(dir.path()).mkdir("in.txt.bin"));
        const QStringList before = FolderEntries(dir.path());
        const Run run = RunLinjo({dir.filePath(input)});
        QCOMPARE(run.ExitCode, 1);
        const QByteArray prefix =
            "linjo: " + QDir::toNativeSeparators(dir.filePath(concerned)).toUtf8() + ": ";
        QVERIFY2(run.StandardError.startsWith(prefix), run.StandardError.constData());
        QCOMPARE(run.StandardError.count('\n'), 1);
        QCOMPARE(FolderEntries(dir.path()), before);
        QVERIFY(QFileInfo(dir.filePath("in.txt.bin")).isDir());
    }

    // Started from a desktop's entry or a file manager's action, where nobody reads its
    // standard error, Linjo tells a failure as a notification too, the name shown as it is;
    // a terminal's, a file's or a script's run is left to its standard error.
    void aFailureNobodyReadsIsANotification_data() {
        QTest::addColumn<bool>("fromDesktop");
        QTest::addColumn<QString>("errorsTo");
        QTest::addColumn<bool>("notified");
        QTest::newRow("from the desktop, to nowhere") << true << "nowhere" << true;
        QTest::newRow("from the desktop, to a pipe") << true << "pipe" << true;
        QTest::newRow("from the desktop, to the user's file") << true << "file" << false;
        QTest::newRow("from a script, to nowhere") << false << "nowhere" << false;
    }
    void aFailureNobodyReadsIsANotification() {
#ifdef Q_OS_WIN
        QSKIP("On Windows the line is a box of its own, in tst_winfiles");
#else
        QFETCH(bool, fromDesktop);
        QFETCH(QString, errorsTo);
        QFETCH(bool, notified);
        QTemporaryDir dir;
        SessionBus bus(dir.path());
        QVERIFY2(!bus.Address.isEmpty(), "dbus-daemon gave no address");
        QDBusConnection connection = bus.Connect();
        NotificationService service;
        QVERIFY(connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                          &service, QDBusConnection::ExportAllSlots));
        QVERIFY(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));

        const QString missing = dir.filePath("a <b>&amp; c.txt");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.Address);
        environment.remove("VELMORA_FROM_DESKTOP");
        if (fromDesktop)
            environment.insert("VELMORA_FROM_DESKTOP", "1");
        QProcess linjo;
        linjo.setProcessEnvironment(environment);
        const QString errors = dir.filePath("errors.txt");
        if (errorsTo == "nowhere")
            linjo.setStandardErrorFile(QProcess::nullDevice());
        else if (errorsTo == "file")
            linjo.setStandardErrorFile(errors);
        QSignalSpy finished(&linjo, &QProcess::finished);
        linjo.start(QStringLiteral(LINJO_PATH), {missing});
        // The service answers from this test's event loop, so the run is waited for in it.
        QVERIFY(finished.wait(20000));
        QCOMPARE(linjo.exitCode(), 1);
        const QByteArray line = "linjo: " + missing.toUtf8() + ": ";
        if (errorsTo == "pipe")
            QVERIFY(linjo.readAllStandardError().startsWith(line));
        if (errorsTo == "file")
            QVERIFY(ReadBytes(errors).startsWith(line));
        QCOMPARE(service.Shown.size(), notified ? 1 : 0);
        if (notified) {
            const NotificationService::Notice& notice = service.Shown.constFirst();
            QCOMPARE(notice.Program, QStringLiteral("Linjo"));
            QCOMPARE(notice.Summary, QStringLiteral("Linjo"));
            QCOMPARE(notice.Icon, QStringLiteral("linjo"));
            QVERIFY2(notice.Body.startsWith(QString::fromUtf8(line).toHtmlEscaped()),
                     qPrintable(notice.Body));
        }
#endif
    }
};

QTEST_GUILESS_MAIN(TestLinjo)
#include "tst_linjo.moc"
