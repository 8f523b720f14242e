// SPDX-License-Identifier: GPL-3.0-or-later
#include "asuser.h"
#include "bigproject.h"
#include "fixtures.h"
#include "linejoiner.h"
#include "projectfile.h"
#include "replacingfile.h"
#include "writefaults.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tells CTest that the test could not run here.
constexpr int SkippedStatus = 77;

// Another user of the machine, with a name of its own.
constexpr uid_t Daemon = 1;

struct stat LinkStatus(const QString& path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// A folder that others may write too, as root makes it (mode `mode`: sticky as /tmp, or
// open to all), beside the user's own home, where the user's cache folder is; the user is
// nobody.
struct SharedFolder {
    QTemporaryDir Base;
    QString Shared, Home;

    explicit SharedFolder(mode_t mode)
        : Shared(Base.filePath("shared")), Home(Base.filePath("home")) {
        ::chmod(QFile::encodeName(Base.path()).constData(), 0755);
        QDir(Base.path()).mkdir("shared");
        QDir(Base.path()).mkdir("home");
        ::chmod(QFile::encodeName(Shared).constData(), mode);
        QVERIFY(::chown(QFile::encodeName(Home).constData(), Nobody, NoGroup) == 0);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(Home + "/.cache"));
    }
    ~SharedFolder() { qunsetenv("XDG_CACHE_HOME"); }

    QString File(const QString& name) const { return Shared + '/' + name; }

    // A file another user put there.
    void Plant(const QString& path, const QByteArray& bytes, uid_t owner) {
        WriteBytes(path, bytes);
        QVERIFY(::chown(QFile::encodeName(path).constData(), owner, owner) == 0);
    }
};

// Sets a file's times back, as of a file left there a while ago.
void Age(const QString& path, int seconds) {
    const timespec back[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), back, AT_SYMLINK_NOFOLLOW) ==
            0);
}

} // namespace

// Folders shared with other users (a group's folder, a sticky folder as /tmp) and root
// repairing another user's file: what another user leaves beside the user's file is never
// taken for the system's own, a link that another user planted is not followed, and a copy
// that root keeps is the file owner's. Run as root, acting as the user nobody where the case
// is an ordinary user's.
class TestSharedFolders : public QObject {
    Q_OBJECT

private slots:
    // Whatever lies under the copy's name that is not a copy of the user's own is never
    // offered back nor touched; a save that needs a copy keeps it in the cache folder.
    void aFileUnderTheCopysNameThatIsNotTheUsersIsLeftAlone_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("planted");
        QTest::newRow("another user's file, sticky folder") << 01777 << "file";
        QTest::newRow("another user's file, folder open to all") << 0777 << "file";
        QTest::newRow("another user's link to the user's file") << 01777 << "link";
        QTest::newRow("another user's pipe") << 0777 << "pipe";
        QTest::newRow("a file of the user's with a second name") << 0777 << "second name";
    }
    void aFileUnderTheCopysNameThatIsNotTheUsersIsLeftAlone() {
        QFETCH(int, folderMode);
        QFETCH(QString, planted);
        SharedFolder f{mode_t(folderMode)};
        const QString project = f.File("book.vlp"), second = f.File("book again.vlp");
        const QString copy = f.File(".book.vlp.velmora-backup");
        const QString important = f.Home + "/important";
        {
            AsUser user(Nobody, NoGroup, {});
            WriteBytes(project, "0\r\n00000Old\r\nOld\r\n");
            // A second name: the save writes in place and needs its copy.
            QVERIFY(::link(QFile::encodeName(project).constData(),
                           QFile::encodeName(second).constData()) == 0);
            WriteBytes(important, "mine\r\n");
            if (planted == "second name") {
                WriteBytes(copy, "planted\r\n");
                QVERIFY(::link(QFile::encodeName(copy).constData(),
                               QFile::encodeName(f.Home + "/kept").constData()) == 0);
            }
        }
        if (planted == "file")
            f.Plant(copy, "planted\r\n", Daemon);
        else if (planted == "link") {
            QVERIFY(QFile::link(important, copy));
            QVERIFY(::lchown(QFile::encodeName(copy).constData(), Daemon, Daemon) == 0);
        } else if (planted == "pipe") {
            QVERIFY(::mkfifo(QFile::encodeName(copy).constData(), 0666) == 0);
            QVERIFY(::chown(QFile::encodeName(copy).constData(), Daemon, Daemon) == 0);
        }
        const struct stat before = LinkStatus(copy);

        AsUser user(Nobody, NoGroup, {});
        QCOMPARE(LeftCopyOf(project), QString());
        Sections sections;
        AppendSection(sections, Section{"New text", 0, "New"});
        const std::optional<Failure> failure = Caught([&] { SaveProject(sections, project); });
        QVERIFY2(!failure, failure ? failure->what() : "");
        const QByteArray saved = "0\r\n00000New text\r\nNew\r\n";
        QCOMPARE(ReadBytes(project), saved);
        QCOMPARE(ReadBytes(second), saved);
        const struct stat after = LinkStatus(copy);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
        if (planted == "file" || planted == "second name")
            QCOMPARE(ReadBytes(copy), QByteArray("planted\r\n"));
        QCOMPARE(ReadBytes(important), QByteArray("mine\r\n"));
        // The copy kept in the cache folder went once the save was whole.
        QCOMPARE(FolderEntries(f.Home + "/.cache/velmora"), QStringList());
    }

    // Root writing another user's file in place gives the copy of the old content to the
    // file's owner and group, open to the owner alone, so that after a kill the owner's own
    // runs find it, bring it back, and are not refused from then on.
    void rootsCopyOfAnotherUsersFileIsTheOwners() {
        SharedFolder f(0755);
        const QString project = f.Home + "/book.vlp", second = f.Home + "/book again.vlp";
        const QString copy = f.Home + "/.book.vlp.velmora-backup";
        {
            AsUser user(Nobody, NoGroup, {});
            WriteBytes(project, "0\r\n00000Old\r\nOld\r\n");
            QVERIFY(::link(QFile::encodeName(project).constData(),
                           QFile::encodeName(second).constData()) == 0);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            WriteFaults faults;
            faults.KillAt = 9000;
            const InjectedWriteFaults injected(faults);
            SaveProject(BigProject(2000), project);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const struct stat kept = LinkStatus(copy);
        QCOMPARE(kept.st_uid, Nobody);
        QCOMPARE(kept.st_gid, NoGroup);
        QCOMPARE(kept.st_mode & 07777, 0600u);
        QCOMPARE(LeftCopyOf(project), copy);

        AsUser user(Nobody, NoGroup, {});
        QCOMPARE(LeftCopyOf(project), copy);
        RestoreLeftCopy(project, copy);
        QCOMPARE(ReadBytes(second), QByteArray("0\r\n00000Old\r\nOld\r\n"));
        QVERIFY(!QFile::exists(copy));
        SaveProject(BigProject(3), project);
        QCOMPARE(ReadBytes(second), ReadBytes(project));
    }

    // An output's path that is a link is followed only where the kernel's own guard would
    // follow it: in a sticky folder open to everyone, only a link of the user's or of the
    // folder's owner. Another user's link there is refused, named with its owner, and
    // nothing is written; in a folder without the sticky bit, a link is the folder's users'.
    void aLinkInAFolderOpenToEveryone_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<uint>("linkOwner");
        QTest::addColumn<bool>("followed");
        QTest::newRow("sticky, another user's link") << 01777 << uint(Daemon) << false;
        QTest::newRow("sticky, the user's own link") << 01777 << uint(Nobody) << true;
        QTest::newRow("sticky, the folder owner's link") << 01777 << 0u << true;
        QTest::newRow("open to all, another user's link") << 0777 << uint(Daemon) << true;
    }
    void aLinkInAFolderOpenToEveryone() {
        QFETCH(int, folderMode);
        QFETCH(uint, linkOwner);
        QFETCH(bool, followed);
        SharedFolder f{mode_t(folderMode)};
        const QString input = f.File("notes.txt"), output = f.File("notes.txt.bin");
        const QString important = f.Home + "/important";
        {
            AsUser user(Nobody, NoGroup, {});
            WriteBytes(input, "one\r\ntwo\r\n");
            WriteBytes(important, "mine\r\n");
        }
        QVERIFY(QFile::link(important, output));
        QVERIFY(::lchown(QFile::encodeName(output).constData(), linkOwner, linkOwner) == 0);

        AsUser user(Nobody, NoGroup, {});
        const std::optional<Failure> failure = Caught([&] { JoinLines(input, output); });
        QVERIFY(QFileInfo(output).isSymLink());
        if (followed) {
            QVERIFY2(!failure, failure ? failure->what() : "");
            QCOMPARE(ReadBytes(important), QByteArray(" one two\r\n"));
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->path(), output);
        QVERIFY2(failure->reason().contains(output) && failure->reason().contains("daemon"),
                 failure->what());
        QCOMPARE(ReadBytes(important), QByteArray("mine\r\n"));
        QCOMPARE(FolderEntries(f.Shared), (QStringList{"notes.txt", "notes.txt.bin"}));
    }

    // A file the user made read-only, in a folder the user may write, is refused and never
    // replaced: its content, its mode and the folder stay as they were.
    void aFileTheUserMadeReadOnlyIsKept() {
        SharedFolder f(0755);
        const QString file = f.Home + "/notes.txt";
        AsUser user(Nobody, NoGroup, {});
        WriteBytes(file, "kept\r\n");
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
        const std::optional<Failure> failure =
            Caught([&] { WriteFileAtomically(file, "new\r\n"); });
        QVERIFY(failure);
        QVERIFY2(failure->reason().contains(qt_error_string(EACCES)), failure->what());
        QCOMPARE(ReadBytes(file), QByteArray("kept\r\n"));
        QCOMPARE(LinkStatus(file).st_mode & 07777, 0444u);
        QCOMPARE(FolderEntries(f.Home), QStringList{"notes.txt"});
    }

    // The tidying of what killed saves left takes only the user's own: another user's file
    // of the same name stays, beside the file and in the cache folder alike.
    void anotherUsersLeftoverIsKept() {
        SharedFolder f(0777);
        const QString cache = f.Home + "/.cache/velmora";
        QVERIFY(QDir().mkpath(cache));
        for (const QString& folder : {f.Home + "/.cache", cache})
            QVERIFY(::chown(QFile::encodeName(folder).constData(), Nobody, NoGroup) == 0);
        const QString theirs = f.File(".velmora-tmp-mal1"), mine = f.File(".velmora-tmp-mine1");
        const QString theirsCached = cache + "/.velmora-tmp-mal2",
                      mineCached = cache + "/.velmora-tmp-mine2";
        f.Plant(theirs, "theirs", Daemon);
        f.Plant(theirsCached, "theirs", Daemon);
        f.Plant(mine, "left", Nobody);
        f.Plant(mineCached, "left", Nobody);
        for (const QString& path : {theirs, mine, theirsCached, mineCached})
            Age(path, 120);

        AsUser user(Nobody, NoGroup, {});
        WriteFileAtomically(f.File("out.txt"), "new\r\n");
        RemoveLeftPartialCopies();
        QVERIFY(QFile::exists(theirs));
        QVERIFY(QFile::exists(theirsCached));
        QVERIFY(!QFile::exists(mine));
        QVERIFY(!QFile::exists(mineCached));
    }
};

// Acting as other users needs root; without it the whole test reports itself skipped.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (geteuid() != 0) {
        std::fputs("SKIPPED: acting as other users needs root\n", stdout);
        return SkippedStatus;
    }
    TestSharedFolders test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sharedfolders.moc"
