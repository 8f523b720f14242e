// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"
#include "outputs.h"
#include "textfile.h"
#include "writefaults.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The folders of one run: the output's, with its input and an earlier output, and the
// program's, with the code table.
struct Folders {
    QTemporaryDir Work, Program;
    QString Target;
    explicit Folders(const Output& output) : Target(Work.filePath(output.Target)) {
        WriteCodeTable(Program.path(), AllBytes());
        WriteBytes(Work.filePath("in.txt"), QByteArray(30000, 'x') + "\r\nsecond\r\n");
        WriteBytes(Target, EarlierOutput);
    }
};

} // namespace

// Short writes, a full disk at any byte and a failing sync, for every output, as a normal
// user, on both ways of replacing a file: by a new file renamed over it, and over the file
// itself where it has a second name. A short write changes nothing, and a failure is
// reported and leaves no temporary file beside it; a renamed file leaves the earlier file
// whole, while one written in place keeps its other name the same file.
class TestWriteFaults : public QObject {
    Q_OBJECT

private slots:
    void faultsInEveryOutput_data() {
        QTest::addColumn<Output>("output");
        QTest::addColumn<qint64>("shortWrites");
        QTest::addColumn<qint64>("fullAt");
        QTest::addColumn<bool>("failingSync");
        QTest::addColumn<bool>("inPlace");
        for (const Output& output : Outputs) {
            for (const bool inPlace : {false, true}) {
                const QByteArray kind = QByteArray(output.Name) + (inPlace ? ", in place" : "");
                const char* const name = kind.constData();
                QTest::addRow("%s, short writes", name)
                    << output << qint64(7) << qint64(-1) << false << inPlace;
                QTest::addRow("%s, full at once", name)
                    << output << qint64(0) << qint64(0) << false << inPlace;
                QTest::addRow("%s, full after a byte", name)
                    << output << qint64(0) << qint64(1) << false << inPlace;
                QTest::addRow("%s, full midway", name)
                    << output << qint64(0) << qint64(9000) << false << inPlace;
                QTest::addRow("%s, short writes, then full", name)
                    << output << qint64(3) << qint64(20) << false << inPlace;
                QTest::addRow("%s, failing sync", name)
                    << output << qint64(0) << qint64(-1) << true << inPlace;
            }
        }
    }
    void faultsInEveryOutput() {
        QFETCH(Output, output);
        QFETCH(qint64, shortWrites);
        QFETCH(qint64, fullAt);
        QFETCH(bool, failingSync);
        QFETCH(bool, inPlace);

        // What the output is without faults, to compare a run of short writes with.
        Folders clean(output);
        QCOMPARE(output.Write(clean.Work.path(), clean.Program.path(), {}), QString());
        const QByteArray whole = ReadBytes(clean.Target);
        QVERIFY(whole.size() > 9000);

        Folders f(output);
        const QString other = f.Work.filePath("other name");
        if (inPlace)
            QVERIFY(::link(QFile::encodeName(f.Target).constData(),
                           QFile::encodeName(other).constData()) == 0);
        const QStringList before = FolderEntries(f.Work.path());
        QString reported;
        {
            const WriteFaults faults{shortWrites, fullAt, failingSync};
            const InjectedWriteFaults injected(faults);
            reported = output.Write(f.Work.path(), f.Program.path(), {});
        }
        if (fullAt < 0 && !failingSync) {
            QCOMPARE(reported, QString());
            QCOMPARE(ReadBytes(f.Target), whole);
            if (inPlace)
                QCOMPARE(ReadBytes(other), whole);
            QCOMPARE(FolderEntries(f.Work.path()), before);
            return;
        }
        QVERIFY2(!reported.isEmpty(), "the failure went unreported");
        QVERIFY2(reported.contains(failingSync ? "Input/output error" : "No space left on device"),
                 qPrintable(reported));
        if (inPlace)
            QCOMPARE(ReadBytes(other), ReadBytes(f.Target));
        else
            QCOMPARE(ReadBytes(f.Target), EarlierOutput);
        QCOMPARE(FolderEntries(f.Work.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
