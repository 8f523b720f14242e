// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"
#include "heldfiles.h"
#include "outputs.h"
#include "platform.h"
#include "powerloss.h"
#include "replacingfile.h"
#include "textfile.h"
#include "textwriter.h"
#include "writefaults.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(WriteFaults)

namespace {

// The folders of one run: the output's, with its input and an earlier output, and the
// program's, with the code table; and, for a target written in place, its second name.
struct Folders {
    QTemporaryDir Work, Program;
    QString Target, Other;
    Folders(const Output& output, bool inPlace)
        : Target(Work.filePath(output.Target)), Other(Work.filePath("other name")) {
        WriteCodeTable(Program.path(), AllBytes());
        WriteBytes(Work.filePath("in.txt"), QByteArray(30000, 'x') + "\r\nsecond\r\n");
        WriteBytes(Target, EarlierOutput);
        if (inPlace)
            QVERIFY(HardLink(Target, Other));
    }
    // Where a write in place keeps the old content while it writes.
    QString Copy(const Output& output) const {
        return Work.filePath(QStringLiteral(".%1.velmora-backup").arg(output.Target));
    }
};

// Where a child of this test finds the write it is to make until the faults kill it.
constexpr char KilledWriteJob[] = "VELMORA_TEST_KILLED_WRITE";

// Writes the output in a child process that the faults kill part way; true when it was
// killed.
bool KilledWhileWriting(const Output& output, const Folders& f, const WriteFaults& faults) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(KilledWriteJob,
                       QStringList{output.Name, f.Work.path(), f.Program.path(),
                                   QString::number(faults.KillAt), faults.KillAtSync ? "1" : "0",
                                   faults.NoAnonymousFiles ? "1" : "0"}
                           .join('\n'));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(120000))
        return false;
#ifdef Q_OS_WIN
    // Windows ends a process killed from inside with the status it is given.
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 137;
#else
    return child.exitStatus() == QProcess::CrashExit;
#endif
}

// The child's side: the write that `job` names, under its faults; a status of 0 where it
// was not killed.
int WriteUntilKilled(const QString& job) {
    const QStringList parts = job.split('\n');
    WriteFaults faults;
    faults.KillAt = parts[3].toLongLong();
    faults.KillAtSync = parts[4] == "1";
    faults.NoAnonymousFiles = parts[5] == "1";
    for (const Output& output : Outputs)
        if (parts[0] == output.Name) {
            const InjectedWriteFaults injected(faults);
            (void)output.Write(parts[1], parts[2], {});
        }
    return 0;
}

// Runs the output once more as its program does after a kill: Linjo as the program itself,
// Trasko's job as its program runs it; what it reported as a failure, and in `told`, the
// lines it wrote on standard error besides.
QString NextRun(const Output& output, const Folders& f, QString& told) {
    if (QByteArray(output.Name) == "linjo") {
        QProcess linjo;
        linjo.start(LINJO_PATH, {f.Work.filePath("in.txt")});
        linjo.waitForFinished();
        told = QString::fromLocal8Bit(linjo.readAllStandardError());
        return linjo.exitCode() == 0 ? QString() : told;
    }
    NoInfoWindow info;
    ScriptedToolkit ui;
    QBuffer errors;
    errors.open(QIODevice::WriteOnly);
    trasko::Support job;
    const int status = job.Main(f.Work.filePath("in.txt"), f.Program.path(), info, ui, errors);
    told = QString::fromLocal8Bit(errors.data());
    return status == 0 ? QString() : told;
}

// The system's words for a full disk and for a failing one, as a failure gives them.
QString SystemWords(platform::SystemError::Kind kind) {
    return platform::SystemError::Of(kind).Reason();
}
const QString FullDisk = SystemWords(platform::SystemError::Kind::NoSpace);
const QString FailingDisk = SystemWords(platform::SystemError::Kind::Other);

} // namespace

// Short writes, a full disk at any byte, a failing sync, no room for the copy of the old
// content and a copy that cannot be written back, for every output, as a normal user, on
// both ways of replacing a file: by a new file renamed over it, and over the file itself
// where it has a second name. A short write changes nothing; a failure is reported, the
// file (by every name) holds its old bytes, and nothing is left beside it, except the copy
// that could not be written back, which the message names.
class TestWriteFaults : public QObject {
    Q_OBJECT

private slots:
    void faultsInEveryOutput_data() {
        QTest::addColumn<Output>("output");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<WriteFaults>("faults");
        for (const Output& output : Outputs) {
            for (const bool inPlace : {false, true}) {
                const QByteArray kind = QByteArray(output.Name) + (inPlace ? ", in place" : "");
                const char* const name = kind.constData();
                WriteFaults faults;
                faults.ShortWrites = 7;
                QTest::addRow("%s, short writes", name) << output << inPlace << faults;
                faults = {};
                faults.FullAt = 0;
                QTest::addRow("%s, full at once", name) << output << inPlace << faults;
                faults.FullAt = 1;
                QTest::addRow("%s, full after a byte", name) << output << inPlace << faults;
                faults.FullAt = 9000;
                QTest::addRow("%s, full midway", name) << output << inPlace << faults;
                faults.ShortWrites = 3;
                faults.FullAt = 20;
                QTest::addRow("%s, short writes, then full", name) << output << inPlace << faults;
                faults = {};
                faults.FailingSync = true;
                QTest::addRow("%s, failing sync", name) << output << inPlace << faults;
                faults = {};
                faults.NoRoomForCopy = true;
                QTest::addRow("%s, no room for the copy", name) << output << inPlace << faults;
                faults.NoRoomForCopy = false;
                faults.FullAt = 9000;
                faults.FailingRestore = true;
                QTest::addRow("%s, full midway, the copy not written back", name)
                    << output << inPlace << faults;
            }
        }
    }
    void faultsInEveryOutput() {
        QVERIFY(!FullDisk.isEmpty() && !FailingDisk.isEmpty() && FullDisk != FailingDisk);
        QFETCH(Output, output);
        QFETCH(bool, inPlace);
        QFETCH(WriteFaults, faults);

        // What the output is without faults, to compare a run of short writes with.
        Folders clean(output, false);
        QCOMPARE(output.Write(clean.Work.path(), clean.Program.path(), {}), QString());
        const QByteArray whole = ReadBytes(clean.Target);
        QVERIFY(whole.size() > 9000);

        Folders f(output, inPlace);
        const QStringList before = FolderEntries(f.Work.path());
        QString reported;
        {
            const InjectedWriteFaults injected(faults);
            reported = output.Write(f.Work.path(), f.Program.path(), {});
        }
        // The copy is made only for a write in place, and written back only after a failure.
        const bool fails =
            faults.FullAt >= 0 || faults.FailingSync || (inPlace && faults.NoRoomForCopy);
        if (!fails) {
            QCOMPARE(reported, QString());
            QCOMPARE(ReadBytes(f.Target), whole);
            if (inPlace)
                QCOMPARE(ReadBytes(f.Other), whole);
            QCOMPARE(FolderEntries(f.Work.path()), before);
            return;
        }
        QVERIFY2(!reported.isEmpty(), "the failure went unreported");
        if (inPlace && faults.FailingRestore) {
            QVERIFY2(reported.contains(FullDisk) && reported.contains(ShownPath(f.Copy(output))),
                     qPrintable(reported));
            QCOMPARE(KeptContent(f.Copy(output)), EarlierOutput);
            QCOMPARE(LeftCopyOf(f.Target), f.Copy(output));
            RestoreLeftCopy(f.Target, f.Copy(output));
        } else if (inPlace && faults.NoRoomForCopy) {
            QVERIFY2(reported.contains(FullDisk) && reported.contains("left as it was"),
                     qPrintable(reported));
        } else {
            QVERIFY2(reported.contains(faults.FailingSync ? FailingDisk : FullDisk),
                     qPrintable(reported));
            if (inPlace)
                QVERIFY2(reported.contains("as it was"), qPrintable(reported));
        }
        QCOMPARE(ReadBytes(f.Target), EarlierOutput);
        if (inPlace)
            QCOMPARE(ReadBytes(f.Other), EarlierOutput);
        QCOMPARE(FolderEntries(f.Work.path()), before);
    }

    // A project with a character that has no code fails before its file is touched, on both
    // paths, however far into the project the character lies.
    void aCharacterWithoutACodeTouchesNothing_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("renamed") << false;
        QTest::newRow("in place") << true;
    }
    void aCharacterWithoutACodeTouchesNothing() {
        QFETCH(bool, inPlace);
        Folders f(Outputs[0], inPlace);
        Sections sections = BigProject(5000);
        sections[4999].Text += QStringLiteral("→");
        const std::optional<Failure> failure = Caught([&] { SaveProject(sections, f.Target); });
        QVERIFY(failure);
        QVERIFY2(failure->reason().contains("U+2192"), qPrintable(failure->reason()));
        QCOMPARE(ReadBytes(f.Target), EarlierOutput);
        const QStringList expected = inPlace ? QStringList{"book.vlp", "in.txt", "other name"}
                                             : QStringList{"book.vlp", "in.txt"};
        QCOMPARE(FolderEntries(f.Work.path()), expected);
    }

    // Killed part way through a write in place, an output leaves its copy of the old
    // content beside it, under a name that says what it is; the copy brings the old bytes
    // back, by every name of the file, and goes. The next save of a project or an image
    // keeps its hands off the file while the copy is there; Linjo and Trasko, which make
    // their output whole anew anyway, bring the copy back first, say so, and go on.
    void aKilledWriteInPlaceLeavesTheCopy_data() { EveryOutput(); }
    void aKilledWriteInPlaceLeavesTheCopy() {
        QFETCH(Output, output);
        Folders f(output, true);
        WriteFaults faults;
        faults.KillAt = 9000;
        QVERIFY(KilledWhileWriting(output, f, faults));
        QVERIFY(ReadBytes(f.Target) != EarlierOutput);
        QCOMPARE(LeftCopyOf(f.Target), f.Copy(output));
        QCOMPARE(KeptContent(f.Copy(output)), EarlierOutput);
        QVERIFY(!FileIsWhatTheSaveMeant(f.Target, f.Copy(output)));

        const QByteArray spliced = ReadBytes(f.Target);
        const bool converter =
            QByteArray(output.Name) == "linjo" || QByteArray(output.Name) == "trasko";
        QString told;
        const QString reported = converter ? NextRun(output, f, told)
                                           : output.Write(f.Work.path(), f.Program.path(), {});
        if (converter) {
            QCOMPARE(reported, QString());
            QVERIFY2(
                told.startsWith(QStringLiteral("%1: %2: ").arg(output.Name, ShownPath(f.Target))) &&
                    told.contains(ShownPath(f.Copy(output))) && told.endsWith('\n') &&
                    told.count('\n') == 1,
                qPrintable(told));
            Folders clean(output, false);
            QCOMPARE(output.Write(clean.Work.path(), clean.Program.path(), {}), QString());
            QCOMPARE(ReadBytes(f.Target), ReadBytes(clean.Target));
            QCOMPARE(ReadBytes(f.Other), ReadBytes(clean.Target));
            QVERIFY(!QFile::exists(f.Copy(output)));
            return;
        }
        QVERIFY2(reported.contains(ShownPath(f.Copy(output))), qPrintable(reported));
        QCOMPARE(ReadBytes(f.Target), spliced);

        RestoreLeftCopy(f.Target, f.Copy(output));
        QCOMPARE(ReadBytes(f.Target), EarlierOutput);
        QCOMPARE(ReadBytes(f.Other), EarlierOutput);
        QCOMPARE(LeftCopyOf(f.Target), QString());
        QVERIFY(!QFile::exists(f.Copy(output)));
    }

    // Killed at the final sync of a write in place, once the new content is whole: the
    // file holds all of it, and the copy the old content, for the next start to offer.
    void aKillAtTheFinalSyncLeavesTheWholeFile_data() { EveryOutput(); }
    void aKillAtTheFinalSyncLeavesTheWholeFile() {
        QFETCH(Output, output);
        Folders clean(output, false);
        QCOMPARE(output.Write(clean.Work.path(), clean.Program.path(), {}), QString());
        Folders f(output, true);
        WriteFaults faults;
        faults.KillAtSync = true;
        QVERIFY(KilledWhileWriting(output, f, faults));
        QCOMPARE(ReadBytes(f.Target), ReadBytes(clean.Target));
        QCOMPARE(LeftCopyOf(f.Target), f.Copy(output));
        // The copy holds the old content, and records the new one, which the file holds.
        QCOMPARE(OldContentSize(f.Copy(output)), EarlierOutput.size());
        QVERIFY(ReadBytes(f.Copy(output)).startsWith(EarlierOutput));
        QVERIFY(FileIsWhatTheSaveMeant(f.Target, f.Copy(output)));
        RestoreLeftCopy(f.Target, f.Copy(output));
        QCOMPARE(ReadBytes(f.Target), EarlierOutput);
    }

    // The file being written is never more open than the file it replaces, nor a new one
    // than the umask lets it be: looked at after every step that makes it, gives it an owner
    // or a mode, or writes to it; on a file system that makes files without names and on
    // one that does not.
    void theNewContentIsNeverMoreOpenThanTheFile_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("anonymous");
        for (const bool anonymous : {true, false}) {
            const char* const kind = anonymous ? "without a name" : "named";
            QTest::addRow("0600, %s", kind) << 0600 << anonymous;
            QTest::addRow("0640, %s", kind) << 0640 << anonymous;
            QTest::addRow("a new file, %s", kind) << -1 << anonymous;
        }
    }
    void theNewContentIsNeverMoreOpenThanTheFile() {
#ifdef Q_OS_WIN
        QSKIP("Windows files have no mode: a new file takes its folder's security");
#else
        QFETCH(int, mode);
        QFETCH(bool, anonymous);
        QTemporaryDir dir;
        const QString target = dir.filePath("secret.txt");
        if (mode >= 0) {
            WriteBytes(target, "old secret\r\n");
            QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(mode)) == 0);
        }
        const mode_t mask = ::umask(022);
        ::umask(mask);
        const uint allowed = mode >= 0 ? uint(mode) : 0666 & ~uint(mask);
        QList<uint> seen;
        WriteFaults faults;
        faults.NoAnonymousFiles = !anonymous;
        faults.ShortWrites = 4;
        faults.Watch = [&](qintptr file) {
            struct stat status;
            QVERIFY(::fstat(int(file), &status) == 0);
            seen.append(status.st_mode & 07777);
        };
        {
            const InjectedWriteFaults injected(faults);
            WriteFileAtomically(target, "a new secret line\r\n");
        }
        QVERIFY(seen.size() > 5);
        for (const uint step : seen)
            QVERIFY2((step & ~allowed) == 0,
                     qPrintable(QStringLiteral("%1 beside %2").arg(step, 4, 8).arg(allowed, 4, 8)));
        QCOMPARE(seen.last(), allowed);
        QCOMPARE(ReadBytes(target), QByteArray("a new secret line\r\n"));
#endif
    }

    // A write in place dropped without a commit, whose old content cannot be written back,
    // keeps the copy of the old content, where the next start finds it.
    void aDroppedWriteThatCannotBeBroughtBackKeepsTheCopy() {
        Folders f(Outputs[0], true);
        {
            WriteFaults faults;
            faults.FailingRestore = true;
            const InjectedWriteFaults injected(faults);
            ReplacingFile file(f.Target);
            file.Write(QByteArray(9000, 'n'));
        }
        QCOMPARE(LeftCopyOf(f.Target), f.Copy(Outputs[0]));
        QCOMPARE(KeptContent(f.Copy(Outputs[0])), EarlierOutput);
        RestoreLeftCopy(f.Target, f.Copy(Outputs[0]));
        QCOMPARE(ReadBytes(f.Other), EarlierOutput);
    }

    // The copy of a file written in place lies beside it wherever its name fits the folder
    // (255 bytes, the dot and the ending with it), and goes to the cache folder only past
    // that.
    void theCopyLiesBesideTheFileWhereverItsNameFits_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("beside");
        const int fits = 255 - 1 - int(QByteArrayView(".velmora-backup").size());
        QTest::newRow("the longest that fits") << fits << true;
        QTest::newRow("one byte more") << fits + 1 << false;
    }
    void theCopyLiesBesideTheFileWhereverItsNameFits() {
        QFETCH(int, length);
        QFETCH(bool, beside);
        QTemporaryDir dir;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache")));
        const QString name = QString(length - 4, QChar(u'b')) + ".vlp";
        const QString target = dir.filePath(name);
        WriteBytes(target, EarlierOutput);
        QVERIFY(HardLink(target, dir.filePath("second")));
        // The user's cache folder as the system names it: XDG_CACHE_HOME's, or on Windows the
        // user's local application data, where other runs may have left copies.
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/velmora";
        const qsizetype earlier = FolderEntries(cache).size();
        {
            ReplacingFile file(target);
            file.Write("new\r\n");
            // The copy is kept while the file is written.
            QCOMPARE(FolderEntries(dir.path()).contains("." + name + ".velmora-backup"), beside);
            QCOMPARE(FolderEntries(cache).size() - earlier, beside ? 0 : 1);
            file.Commit();
        }
        qunsetenv("XDG_CACHE_HOME");
        QCOMPARE(ReadBytes(dir.filePath("second")), QByteArray("new\r\n"));
    }

    // A file that appears under the copy's name between the save's look and its rename is
    // never replaced: the copy is renamed only where the name is still free.
    void theCopyNeverReplacesAFileThatTookItsName() {
        Folders f(Outputs[0], true);
        const QString copy = f.Copy(Outputs[0]);
        WriteFaults faults;
        bool planted = false;
        faults.Between = [&](const char* call, const QByteArray& name) {
            if (QByteArray(call) == "RenameNoReplace" && name == PathBytes(copy) && !planted) {
                WriteBytes(copy, "appeared\r\n");
                planted = true;
            }
        };
        QString reported;
        {
            const InjectedWriteFaults injected(faults);
            reported = Outputs[0].Write(f.Work.path(), f.Program.path(), {});
        }
        QVERIFY(planted);
        QVERIFY2(reported.contains(ShownPath(copy)) && reported.contains("as it was"),
                 qPrintable(reported));
        QCOMPARE(ReadBytes(copy), QByteArray("appeared\r\n"));
        QCOMPARE(ReadBytes(f.Target), EarlierOutput);
        QCOMPARE(ReadBytes(f.Other), EarlierOutput);
    }

    // A copy that a running save holds is not left over: it is not offered back.
    void aHeldCopyIsNotLeftOver() {
        Folders f(Outputs[0], true);
        WriteBytes(f.Copy(Outputs[0]), EarlierOutput);
        HeldFile held(f.Copy(Outputs[0]));
        QCOMPARE(LeftCopyOf(f.Target), QString());
        held.Release();
        QCOMPARE(LeftCopyOf(f.Target), f.Copy(Outputs[0]));
    }

    // On a file system that makes no file without a name, a save killed part way leaves
    // its temporary file; the next save in that folder removes it once it is clearly left,
    // and keeps one that a running save still holds.
    void aLeftTemporaryGoesWithTheNextSave() {
        Folders f(Outputs[0], false);
        const QStringList before = FolderEntries(f.Work.path());
        WriteFaults faults;
        faults.NoAnonymousFiles = true;
        faults.KillAt = 9000;
        QVERIFY(KilledWhileWriting(Outputs[0], f, faults));
        QCOMPARE(ReadBytes(f.Target), EarlierOutput);
        QStringList left = FolderEntries(f.Work.path());
        for (const QString& name : before)
            left.removeOne(name);
        QCOMPARE(left.size(), 1);
        QVERIFY2(left[0].startsWith(".velmora-tmp-"), qPrintable(left[0]));
        const QString leftPath = f.Work.filePath(left[0]);
        Age(leftPath, 3600);

        // Another save's temporary file, as old but still held.
        const QString heldPath = f.Work.filePath(".velmora-tmp-held01");
        WriteBytes(heldPath, "being written");
        Age(heldPath, 3600);
        HeldFile held(heldPath);
        // And a file of the user's that only looks alike.
        const QString mine = f.Work.filePath(".velmora-tmp-notes.txt");
        WriteBytes(mine, "mine");
        Age(mine, 3600);

        QCOMPARE(Outputs[0].Write(f.Work.path(), f.Program.path(), {}), QString());
        held.Release();
        QVERIFY(!QFile::exists(leftPath));
        QVERIFY(QFile::exists(heldPath));
        QVERIFY(QFile::exists(mine));
    }

    // A power cut at any moment of a save, on a disk that keeps only what was put on it,
    // leaves each file it writes with its old content or its new one whole, or the copy of
    // its old content beside it for the next start to bring back; once the save returned,
    // the new content whole, even where only what was synced survived. Every way a file is
    // written: a new file, by rename (with a temporary that has no name, and with one that
    // has), in place with its copy, the copy brought back, the files of the export, the
    // code table.
    void aPowerCutLeavesTheOldContentOrTheNew_data() {
        QTest::addColumn<QString>("way");
        for (const char* way :
             {"a new file", "by rename", "by rename, a named temporary", "in place",
              "the copy brought back", "the export", "the code table"})
            QTest::newRow(way) << QString(way);
    }
    void aPowerCutLeavesTheOldContentOrTheNew() {
#ifdef Q_OS_WIN
        QSKIP("The model is of a POSIX file system's syncs; Windows gives its names with "
              "write-through");
#else
        QFETCH(QString, way);
        QTemporaryDir dir;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache")));
        const QString project = dir.filePath("book.vlp");
        const QString copy = dir.filePath(".book.vlp.velmora-backup");
        const QByteArray old = "0\r\n00000Old\r\nOld\r\n";
        // Each file the save writes, what it holds before (none where it is new) and after.
        struct Written {
            QString Path;
            std::optional<QByteArray> Before;
            QByteArray After;
        };
        QList<Written> files;
        std::function<void()> save;
        WriteFaults faults;
        const Sections sections = BigProject(40);
        QByteArray saved;
        {
            QTemporaryDir clean;
            SaveProject(sections, clean.filePath("book.vlp"));
            saved = ReadBytes(clean.filePath("book.vlp"));
        }
        if (way == "the export") {
            WriteBytes(dir.filePath("Первая.txt"), "old first\r\n");
            files = {{dir.filePath("Первая.txt"), "old first\r\n", "new first\r\n"},
                     {dir.filePath("Вторая.txt"), std::nullopt, "new second\r\n"}};
            save = [&] {
                for (const Written& file : files) {
                    TextFileWriter writer(file.Path);
                    writer.WriteLine(QString::fromLatin1(file.After.chopped(2)));
                    writer.Commit();
                }
            };
        } else if (way == "the code table") {
            const QString table = dir.filePath("Table.dec");
            WriteBytes(table, AllBytes());
            CodeTable changed = IdentityTable();
            std::swap(changed.Entries[0xE5], changed.Entries[0xB8]);
            files = {{table, AllBytes(),
                      QByteArray(reinterpret_cast<const char*>(changed.Entries.data()), 256)}};
            save = [table, changed] { SaveCodeTable(table, changed); };
        } else if (way == "the copy brought back") {
            WriteBytes(project, saved.left(90) + old);
            WriteBytes(copy, old);
            files = {{project, saved.left(90) + old, old}};
            save = [&] { RestoreLeftCopy(project, copy); };
        } else {
            if (way != "a new file")
                WriteBytes(project, old);
            if (way == "in place")
                QVERIFY(HardLink(project, dir.filePath("second name")));
            faults.NoAnonymousFiles = way == "by rename, a named temporary";
            files = {{project, way == "a new file" ? std::optional<QByteArray>() : old, saved}};
            save = [&] { SaveProject(sections, project); };
        }
        PowerLossModel disk({dir.path(), dir.filePath("cache/velmora")});
        std::vector<SavedCall> calls;
        faults.Record = &calls;
        {
            const InjectedWriteFaults injected(faults);
            save();
        }
        qunsetenv("XDG_CACHE_HOME");
        for (const Written& file : files)
            QCOMPARE(ReadBytes(file.Path), file.After);
        // The copy beside the file, where one is kept, holds the content it keeps (the old
        // one, or the one it brings back), and maybe the record of the new.
        const auto copyHolds = [&](const PowerLossModel::Disk& state, const Written& file) {
            const QString kept = QFileInfo(file.Path).path() + "/." +
                                 QFileInfo(file.Path).fileName() + ".velmora-backup";
            const std::optional<QByteArray> held = state(PathBytes(kept));
            const QByteArray keeps =
                way == "the copy brought back" ? file.After : file.Before.value_or(QByteArray());
            return held && held->startsWith(keeps) &&
                   (held->size() == keeps.size() ||
                    held->size() == keeps.size() + CopyRecord::Size);
        };
        const QString refused = disk.Check(
            calls,
            [&](const PowerLossModel::Disk& state) {
                for (const Written& file : files) {
                    const std::optional<QByteArray> now = state(PathBytes(file.Path));
                    if (now != file.Before && now != file.After && !copyHolds(state, file))
                        return false;
                }
                return true;
            },
            [&](const PowerLossModel::Disk& state) {
                for (const Written& file : files)
                    if (state(PathBytes(file.Path)) != file.After)
                        return false;
                return true;
            });
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
#endif
    }
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (const QString job = qEnvironmentVariable(KilledWriteJob); !job.isEmpty())
        return WriteUntilKilled(job);
    TestWriteFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_writefaults.moc"
