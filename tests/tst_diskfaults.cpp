// SPDX-License-Identifier: GPL-3.0-or-later
#include "asuser.h"
#include "fixtures.h"
#include "outputs.h"
#include "projectfile.h"
#include "replacingfile.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tells CTest that the test could not run here.
constexpr int SkippedStatus = 77;

// A small tmpfs of its own, mounted for one test; only root can mount one.
struct SmallDisk {
    QTemporaryDir Base;
    QString Path;
    bool Mounted = false;

    explicit SmallDisk(const QString& size) : Path(Base.filePath("disk")) {
        chmod(QFile::encodeName(Base.path()).constData(), 0755);
        QDir(Base.path()).mkdir("disk");
        if (geteuid() != 0)
            return;
        Mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + size + ",mode=0777",
                                              "tmpfs", Path}) == 0;
    }
    ~SmallDisk() {
        if (Mounted)
            QProcess::execute("umount", {Path});
    }
    QString File(const QString& name) const { return Path + '/' + name; }

    // Fills the disk until only `room` bytes are left.
    void FillUpTo(qint64 room) {
        QFile filler(File("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (QStorageInfo(Path).bytesFree() > room)
            QVERIFY(filler.write(block) == block.size() && filler.flush());
    }
};

// Acts as the unprivileged user `nobody` while it lives, so that permissions count; root
// is kept only as the saved user, to come back to.
struct AsNobody {
    AsNobody() {
        QVERIFY(setresgid(65534, 65534, 0) == 0);
        QVERIFY(setresuid(65534, 65534, 0) == 0);
    }
    ~AsNobody() {
        QVERIFY(setresuid(0, 0, 0) == 0);
        QVERIFY(setresgid(0, 0, 0) == 0);
    }
};

struct stat StatusOf(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// A program folder of its own, with the code table and a copy of Linjo, that every user can
// reach: the build folder may lie where another user cannot even start a program.
struct ReachableProgram {
    QTemporaryDir Dir;
    ReachableProgram() {
        chmod(QFile::encodeName(Dir.path()).constData(), 0755);
        WriteCodeTable(Dir.path(), AllBytes());
        const QString linjo = Dir.filePath("linjo");
        QVERIFY(QFile::copy(QStringLiteral(LINJO_PATH), linjo));
        chmod(QFile::encodeName(linjo).constData(), 0755);
    }
    QString path() const { return Dir.path(); }
};

} // namespace

class TestDiskFaults : public QObject {
    Q_OBJECT

private slots:
    // A full disk leaves the earlier file byte for byte: renamed, and written in place where
    // it has a second name, whether the copy of its old content finds no room (the save is
    // refused) or the write over it does (the copy is written back).
    void aFullDiskLeavesTheEarlierFile_data() {
        QTest::addColumn<Output>("output");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<qint64>("room");
        for (const Output& output : Outputs)
            for (const bool inPlace : {false, true})
                for (const qint64 room : {8192, 28672})
                    QTest::addRow("%s%s, %lld bytes left", output.Name, inPlace ? ", in place" : "",
                                  room)
                        << output << inPlace << room;
    }
    void aFullDiskLeavesTheEarlierFile() {
        QFETCH(Output, output);
        QFETCH(bool, inPlace);
        QFETCH(qint64, room);
        SmallDisk disk("1m");
        QVERIFY2(disk.Mounted, "the tmpfs could not be mounted");
        const ReachableProgram program;
        WriteBytes(disk.File("in.txt"), QByteArray(120000, 'x') + "\r\nsecond\r\n");
        const QByteArray earlier = QByteArray(20000, 'e') + "\r\n";
        WriteBytes(disk.File(output.Target), earlier);
        if (inPlace)
            QVERIFY(::link(QFile::encodeName(disk.File(output.Target)).constData(),
                           QFile::encodeName(disk.File("other name")).constData()) == 0);
        disk.FillUpTo(room);
        const QStringList before = FolderEntries(disk.Path);

        const QString reported = output.Write(disk.Path, program.path(), program.path() + "/linjo");
        QVERIFY2(!reported.isEmpty(), "the failure went unreported");
        qInfo("%s: %s", output.Name, qPrintable(reported.trimmed()));
        QVERIFY2(reported.contains("No space left on device"), qPrintable(reported));
        QCOMPARE(ReadBytes(disk.File(output.Target)), earlier);
        if (inPlace)
            QCOMPARE(ReadBytes(disk.File("other name")), earlier);
        QCOMPARE(FolderEntries(disk.Path), before);
    }

    // A file closed to writing in a closed folder, and one closed to writing in an open
    // folder, are no one's to replace.
    void aTargetThatCannotBeReplacedIsLeftAlone_data() {
        QTest::addColumn<Output>("output");
        QTest::addColumn<bool>("closedFolder");
        for (const Output& output : Outputs) {
            QTest::addRow("%s, read-only file", output.Name) << output << false;
            QTest::addRow("%s, read-only file in a closed folder", output.Name) << output << true;
        }
    }
    void aTargetThatCannotBeReplacedIsLeftAlone() {
        QFETCH(Output, output);
        QFETCH(bool, closedFolder);
        SmallDisk disk("4m");
        QVERIFY2(disk.Mounted, "the tmpfs could not be mounted");
        const ReachableProgram program;
        QDir(disk.Path).mkdir("work");
        const QString folder = disk.File("work");
        WriteBytes(folder + "/in.txt", "line\r\n");
        const QString target = folder + '/' + output.Target;
        WriteBytes(target, EarlierOutput);
        chmod(QFile::encodeName(target).constData(), 0444);
        chmod(QFile::encodeName(folder).constData(), closedFolder ? 0555 : 0777);
        const QStringList before = FolderEntries(folder);

        QString reported;
        {
            AsNobody nobody;
            reported = output.Write(folder, program.path(), program.path() + "/linjo");
        }
        QVERIFY2(!reported.isEmpty(), "the failure went unreported");
        QCOMPARE(ReadBytes(target), EarlierOutput);
        QCOMPARE(FolderEntries(folder), before);
    }

    // A replaced file stays its owner's: root rewriting another user's file gives it back
    // to that user and group with its mode (a set-user-ID bit too, never to root); a file
    // that cannot be given back, or lies in a folder the user cannot write, is written over
    // in place. Each time the file holds exactly the new output, cut to its length, and no
    // other file is left beside it.
    void aReplacedFileStaysItsOwners_data() {
        QTest::addColumn<Output>("output");
        QTest::addColumn<int>("situation");
        for (const Output& output : Outputs) {
            QTest::addRow("%s, another user's file, as root", output.Name) << output << 0;
            QTest::addRow("%s, a user's set-user-ID file, as root", output.Name) << output << 1;
            QTest::addRow("%s, another member's file in a shared folder", output.Name)
                << output << 2;
            QTest::addRow("%s, a writable file in a closed folder", output.Name) << output << 3;
        }
    }
    void aReplacedFileStaysItsOwners() {
        QFETCH(Output, output);
        QFETCH(int, situation);
        SmallDisk disk("16m");
        QVERIFY2(disk.Mounted, "the tmpfs could not be mounted");
        const ReachableProgram program;
        const QByteArray input = "line\r\nsecond\r\n";
        // The output as it is, written as root into a folder of its own.
        QDir(disk.Path).mkdir("clean");
        WriteBytes(disk.File("clean/in.txt"), input);
        QCOMPARE(output.Write(disk.File("clean"), program.path(), program.path() + "/linjo"),
                 QString());
        const QByteArray expected = ReadBytes(disk.File("clean/") + output.Target);

        struct Setting {
            uid_t Owner;
            gid_t Group;
            mode_t Mode, FolderMode;
            gid_t FolderGroup;
            bool AsRoot;
        };
        const Setting settings[] = {{65534, 1, 0640, 0755, 0, true},
                                    {65534, 65534, 04755, 0755, 0, true},
                                    {1, 100, 0664, 02775, 100, false},
                                    {0, 0, 0666, 0555, 0, false}};
        const Setting& setting = settings[situation];
        QDir(disk.Path).mkdir("work");
        const QString folder = disk.File("work");
        WriteBytes(folder + "/in.txt", input);
        const QString target = folder + '/' + output.Target;
        // Longer than any new output, so that a file written over must be cut to its length.
        WriteBytes(target, QByteArray(1 << 20, 'e'));
        QVERIFY(::chown(QFile::encodeName(target).constData(), setting.Owner, setting.Group) == 0);
        QVERIFY(::chmod(QFile::encodeName(target).constData(), setting.Mode) == 0);
        QVERIFY(::chown(QFile::encodeName(folder).constData(), 0, setting.FolderGroup) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), setting.FolderMode) == 0);
        const QStringList before = FolderEntries(folder);
        // The user's cache folder, where a closed folder's copy of the old content goes.
        QDir(disk.Path).mkdir("cache");
        QVERIFY(::chmod(QFile::encodeName(disk.File("cache")).constData(), 0777) == 0);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(disk.File("cache")));

        QString reported;
        if (setting.AsRoot) {
            reported = output.Write(folder, program.path(), program.path() + "/linjo");
        } else {
            AsUser nobody(65534, 65534, {100});
            reported = output.Write(folder, program.path(), program.path() + "/linjo");
        }
        QCOMPARE(reported, QString());
        QVERIFY2(ReadBytes(target) == expected, "the file does not hold the new output alone");
        const struct stat status = StatusOf(target);
        QCOMPARE(status.st_uid, setting.Owner);
        QCOMPARE(status.st_gid, setting.Group);
        QCOMPARE(status.st_mode & 07777, setting.Mode);
        QCOMPARE(FolderEntries(folder), before);
        QCOMPARE(FolderEntries(disk.File("cache/velmora")), QStringList());
        qunsetenv("XDG_CACHE_HOME");
    }

    // Killed at any moment of a save, the project file is the old one or the new one, whole;
    // written in place, it may be neither, and then its copy beside it holds the old one,
    // which brings it back.
    void aKilledSaveLeavesOldOrNew_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("renamed") << false;
        QTest::newRow("in place") << true;
    }
    void aKilledSaveLeavesOldOrNew() {
        QFETCH(bool, inPlace);
        SmallDisk disk("256m");
        QVERIFY2(disk.Mounted, "the tmpfs could not be mounted");
        const QString path = disk.File("book.vlp");
        const int count = 150000;
        SaveProject(BigProject(count), disk.File("new.vlp"));
        const QByteArray fresh = ReadBytes(disk.File("new.vlp"));
        QFile::remove(disk.File("new.vlp"));
        Sections old = BigProject(3);
        SaveProject(old, path);
        const QByteArray earlier = ReadBytes(path);

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(
            QProcess::execute(SAVEHELPER_PATH, {disk.File("timing.vlp"), QString::number(count)}),
            0);
        const qint64 span = timer.elapsed() + 5;
        QFile::remove(disk.File("timing.vlp"));

        if (inPlace)
            QVERIFY(::link(QFile::encodeName(path).constData(),
                           QFile::encodeName(disk.File("other.vlp")).constData()) == 0);
        const QString copy = disk.File(".book.vlp.velmora-backup");
        int sawOld = 0, sawNew = 0, sawCopy = 0;
        for (int run = 0; run < 50; ++run) {
            SaveProject(old, path);
            QProcess helper;
            helper.start(SAVEHELPER_PATH, {path, QString::number(count)});
            QVERIFY(helper.waitForStarted());
            QTest::qWait(int(QRandomGenerator::global()->bounded(span)));
            // Never kill(0): that would be this whole process group.
            if (helper.state() == QProcess::Running && helper.processId() > 0)
                ::kill(pid_t(helper.processId()), SIGKILL);
            helper.waitForFinished();
            if (!LeftCopyOf(path).isEmpty()) {
                QCOMPARE(LeftCopyOf(path), copy);
                QCOMPARE(KeptContent(copy), earlier);
                RestoreLeftCopy(path, copy);
                QCOMPARE(ReadBytes(path), earlier);
                ++sawCopy;
                continue;
            }
            const QByteArray now = ReadBytes(path);
            QVERIFY2(now == earlier || now == fresh,
                     qPrintable(QString("run %1: %2 bytes").arg(run).arg(now.size())));
            if (inPlace)
                QCOMPARE(ReadBytes(disk.File("other.vlp")), now);
            (now == earlier ? sawOld : sawNew)++;
        }
        qInfo("50 kills: old file %d times, new file %d times, the copy brought back %d times; "
              "left in the folder: %s",
              sawOld, sawNew, sawCopy, qPrintable(FolderEntries(disk.Path).join(' ')));
    }
};

// Filling a disk and closing a file to its owner need root and a tmpfs of the test's own;
// where they cannot be had the whole test reports itself skipped.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (geteuid() != 0) {
        std::fputs("SKIPPED: the disk tests need root\n", stdout);
        return SkippedStatus;
    }
    if (!SmallDisk("1m").Mounted) {
        std::fputs("SKIPPED: a tmpfs cannot be mounted here\n", stdout);
        return SkippedStatus;
    }
    TestDiskFaults test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_diskfaults.moc"
