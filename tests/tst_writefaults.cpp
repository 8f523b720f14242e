#include "bigproject.h"
#include "failure.h"
#include "fixtures.h"
#include "image.h"
#include "linejoiner.h"
#include "projectfile.h"
#include "scriptedtoolkit.h"
#include "support.h"
#include "textfile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

namespace {

class SilentInfo : public InfoWindow, public Label {
public:
    void Show() override {}
    ::Label& LblInfo() override { return *this; }
    void SetText(const QString&) override {}
    void Repaint() override {}
    void Close() override {}
};

const QByteArray Earlier = "an earlier file\r\n";

// The four outputs of the system, each written into `folder` as its program writes it,
// with the code table in `program`; returns what was reported, empty when nothing was.
QString WriteOutput(const QString& kind, const QString& folder, const QString& program) {
    const QString input = folder + "/in.txt";
    if (kind == "project") {
        try {
            SaveProject(BigProject(2000), folder + "/book.vlp");
        } catch (const Failure& failure) {
            return failure.message();
        }
        return {};
    }
    if (kind == "image") {
        Sections sections = BigProject(600);
        ScriptedToolkit ui;
        CompileImage(sections, folder + "/book.vlp", program, ui);
        return ui.Messages.isEmpty() ? QString() : ui.Messages[0].Detail;
    }
    if (kind == "linjo") {
        try {
            JoinLines(input, input + ".bin");
        } catch (const Failure& failure) {
            return failure.message();
        }
        return {};
    }
    SilentInfo info;
    ScriptedToolkit ui;
    QBuffer errors;
    errors.open(QIODevice::WriteOnly);
    Support job;
    return job.Main(input, program, info, ui, errors) == 1 ? QString::fromUtf8(errors.data())
                                                           : QString();
}

QString TargetOf(const QString& kind) {
    return kind == "project" ? "book.vlp" : kind == "image" ? "book.bin" : "in.txt.bin";
}

// The folders of one run: the output's, with its input and an earlier output, and the
// program's, with the code table.
struct Folders {
    QTemporaryDir Work, Program;
    QString Target;
    explicit Folders(const QString& kind) : Target(Work.filePath(TargetOf(kind))) {
        WriteBytes(Program.filePath("Table.dec"), AllBytes());
        WriteBytes(Work.filePath("in.txt"), QByteArray(30000, 'x') + "\r\nsecond\r\n");
        WriteBytes(Target, Earlier);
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
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("shortWrites");
        QTest::addColumn<qint64>("fullAt");
        QTest::addColumn<bool>("failingSync");
        for (const char* kind : {"project", "image", "linjo", "trasko"}) {
            QTest::addRow("%s, short writes", kind)
                << QString(kind) << qint64(7) << qint64(-1) << false;
            QTest::addRow("%s, full at once", kind)
                << QString(kind) << qint64(0) << qint64(0) << false;
            QTest::addRow("%s, full after a byte", kind)
                << QString(kind) << qint64(0) << qint64(1) << false;
            QTest::addRow("%s, full midway", kind)
                << QString(kind) << qint64(0) << qint64(9000) << false;
            QTest::addRow("%s, short writes, then full", kind)
                << QString(kind) << qint64(3) << qint64(20) << false;
            QTest::addRow("%s, failing sync", kind)
                << QString(kind) << qint64(0) << qint64(-1) << true;
        }
    }
    void faultsInEveryOutput() {
        QFETCH(QString, kind);
        QFETCH(qint64, shortWrites);
        QFETCH(qint64, fullAt);
        QFETCH(bool, failingSync);

        // What the output is without faults, to compare a run of short writes with.
        Folders clean(kind);
        QCOMPARE(WriteOutput(kind, clean.Work.path(), clean.Program.path()), QString());
        const QByteArray whole = ReadBytes(clean.Target);
        QVERIFY(whole.size() > 9000);

        Folders f(kind);
        const QStringList before = FolderEntries(f.Work.path());
        QString reported;
        {
            const ReplacingFile::Faults faults{shortWrites, fullAt, failingSync};
            const ReplacingFile::InjectedFaults injected(faults);
            reported = WriteOutput(kind, f.Work.path(), f.Program.path());
        }
        if (fullAt < 0 && !failingSync) {
            QCOMPARE(reported, QString());
            QCOMPARE(ReadBytes(f.Target), whole);
            return;
        }
        QVERIFY2(!reported.isEmpty(), "the failure went unreported");
        QVERIFY2(reported.contains(failingSync ? "Input/output error" : "No space left on device"),
                 qPrintable(reported));
        QCOMPARE(ReadBytes(f.Target), Earlier);
        QCOMPARE(FolderEntries(f.Work.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
