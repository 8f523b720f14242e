// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"
#include "outputs.h"
#include "textfile.h"

#include <QTemporaryDir>
#include <QTest>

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
// user: a short write changes nothing, and a failure is reported and leaves the earlier
// file whole with no temporary file beside it.
class TestWriteFaults : public QObject {
    Q_OBJECT

private slots:
    void faultsInEveryOutput_data() {
        QTest::addColumn<Output>("output");
        QTest::addColumn<qint64>("shortWrites");
        QTest::addColumn<qint64>("fullAt");
        QTest::addColumn<bool>("failingSync");
        for (const Output& output : Outputs) {
            const char* const kind = output.Name;
            QTest::addRow("%s, short writes", kind) << output << qint64(7) << qint64(-1) << false;
            QTest::addRow("%s, full at once", kind) << output << qint64(0) << qint64(0) << false;
            QTest::addRow("%s, full after a byte", kind)
                << output << qint64(0) << qint64(1) << false;
            QTest::addRow("%s, full midway", kind) << output << qint64(0) << qint64(9000) << false;
            QTest::addRow("%s, short writes, then full", kind)
                << output << qint64(3) << qint64(20) << false;
            QTest::addRow("%s, failing sync", kind) << output << qint64(0) << qint64(-1) << true;
        }
    }
    void faultsInEveryOutput() {
        QFETCH(Output, output);
        QFETCH(qint64, shortWrites);
        QFETCH(qint64, fullAt);
        QFETCH(bool, failingSync);

        // What the output is without faults, to compare a run of short writes with.
        Folders clean(output);
        QCOMPARE(output.Write(clean.Work.path(), clean.Program.path(), {}), QString());
        const QByteArray whole = ReadBytes(clean.Target);
        QVERIFY(whole.size() > 9000);

        Folders f(output);
        const QStringList before = FolderEntries(f.Work.path());
        QString reported;
        {
            const ReplacingFile::Faults faults{shortWrites, fullAt, failingSync};
            const ReplacingFile::InjectedFaults injected(faults);
            reported = output.Write(f.Work.path(), f.Program.path(), {});
        }
        if (fullAt < 0 && !failingSync) {
            QCOMPARE(reported, QString());
            QCOMPARE(ReadBytes(f.Target), whole);
            return;
        }
        QVERIFY2(!reported.isEmpty(), "the failure went unreported");
        QVERIFY2(reported.contains(failingSync ? "Input/output error" : "No space left on device"),
                 qPrintable(reported));
        QCOMPARE(ReadBytes(f.Target), EarlierOutput);
        QCOMPARE(FolderEntries(f.Work.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
