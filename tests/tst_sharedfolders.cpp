// SPDX-License-Identifier: GPL-3.0-or-later
#include "asuser.h"
#include "bigproject.h"
#include "fixtures.h"
#include "linejoiner.h"
#include "projectfile.h"
#include "replacingfile.h"
#include "textwriter.h"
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

// Another user of the machine, with a name of its own, and a group the user and that user
// share.
constexpr uid_t Daemon = 1;
constexpr gid_t SharedGroup = 1;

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
        QTest::newRow("the user's own pipe") << 0777 << "own pipe";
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
            if (planted == "own pipe")
                QVERIFY(::mkfifo(QFile::encodeName(copy).constData(), 0600) == 0);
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

    // Root is offered a copy only where it is root's own or the file owner's: another user's
    // file under the copy's name of a user's project is not that user's old content. And a
    // copy swapped for another user's file after it was offered is neither written into the
    // project nor removed.
    void rootIsOfferedOnlyTheOwnersCopy() {
        SharedFolder f(01777);
        const QString project = f.File("book.vlp"), copy = f.File(".book.vlp.velmora-backup");
        f.Plant(project, "0\r\n00000Mix\r\nMix\r\n", Nobody);
        f.Plant(copy, "0\r\n00000Theirs\r\nTheirs\r\n", Daemon);
        QCOMPARE(LeftCopyOf(project), QString());

        QVERIFY(::chown(QFile::encodeName(copy).constData(), Nobody, NoGroup) == 0);
        QCOMPARE(LeftCopyOf(project), copy);
        // Swapped after the offer for a file of another user, with content of its own.
        const QString theirs = f.File("theirs");
        f.Plant(theirs, "0\r\n00000Secret\r\nSecret\r\n", Daemon);
        QVERIFY(::rename(QFile::encodeName(theirs).constData(),
                         QFile::encodeName(copy).constData()) == 0);
        QVERIFY(Caught([&] { RestoreLeftCopy(project, copy); }));
        QCOMPARE(ReadBytes(project), QByteArray("0\r\n00000Mix\r\nMix\r\n"));
        QVERIFY(Caught([&] { DropLeftCopy(project, copy); }));
        QCOMPARE(ReadBytes(copy), QByteArray("0\r\n00000Secret\r\nSecret\r\n"));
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

    // An output's path that is a link is followed only where the link is the user's own
    // (for root, root's own), whatever the folder: a link of anyone else, the folder's owner
    // too, leads where they chose, and is refused, named with its owner; nothing is written.
    void aLinkIsFollowedOnlyWhereItIsTheUsersOwn_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<uint>("folderOwner");
        QTest::addColumn<uint>("linkOwner");
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<bool>("followed");
        const uint user = Nobody;
        QTest::newRow("sticky, another user's link")
            << 01777 << 0u << uint(Daemon) << false << false;
        QTest::newRow("sticky, the user's own link") << 01777 << 0u << user << false << true;
        QTest::newRow("sticky, the folder owner's link") << 01777 << 0u << 0u << false << false;
        QTest::newRow("sticky of another user, their link")
            << 01777 << uint(Daemon) << uint(Daemon) << false << false;
        QTest::newRow("open to all, another user's link")
            << 0777 << 0u << uint(Daemon) << false << false;
        QTest::newRow("open to all, the user's own link") << 0777 << 0u << user << false << true;
        QTest::newRow("a group's folder, another member's link")
            << 02775 << uint(Daemon) << uint(Daemon) << false << false;
        QTest::newRow("a group's sticky folder, another member's link")
            << 03775 << uint(Daemon) << uint(Daemon) << false << false;
        QTest::newRow("a group's folder, the user's own link")
            << 02775 << uint(Daemon) << user << false << true;
        QTest::newRow("root, another user's link") << 01777 << 0u << uint(Daemon) << true << false;
        QTest::newRow("root, the folder of a user, that user's link")
            << 0755 << uint(Daemon) << uint(Daemon) << true << false;
        QTest::newRow("root, root's own link") << 01777 << 0u << 0u << true << true;
    }
    void aLinkIsFollowedOnlyWhereItIsTheUsersOwn() {
        QFETCH(int, folderMode);
        QFETCH(uint, folderOwner);
        QFETCH(uint, linkOwner);
        QFETCH(bool, asRoot);
        QFETCH(bool, followed);
        SharedFolder f{mode_t(folderMode)};
        QVERIFY(::chown(QFile::encodeName(f.Shared).constData(), folderOwner, SharedGroup) == 0);
        QVERIFY(::chmod(QFile::encodeName(f.Shared).constData(), mode_t(folderMode)) == 0);
        const QString input = f.File("notes.txt"), output = f.File("notes.txt.bin");
        const QString important = f.Home + "/important";
        WriteBytes(input, "one\r\ntwo\r\n");
        WriteBytes(important, "mine\r\n");
        if (!asRoot)
            for (const QString& path : {input, important})
                QVERIFY(::chown(QFile::encodeName(path).constData(), Nobody, NoGroup) == 0);
        QVERIFY(QFile::link(important, output));
        QVERIFY(::lchown(QFile::encodeName(output).constData(), linkOwner, linkOwner) == 0);

        std::optional<AsUser> user;
        if (!asRoot)
            user.emplace(Nobody, NoGroup, QList<gid_t>{SharedGroup});
        const std::optional<Failure> failure = Caught([&] { JoinLines(input, output); });
        QVERIFY(QFileInfo(output).isSymLink());
        if (followed) {
            QVERIFY2(!failure, failure ? failure->what() : "");
            QCOMPARE(ReadBytes(important), QByteArray(" one two\r\n"));
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->path(), output);
        QVERIFY2(failure->reason().contains(output) &&
                     failure->reason().contains(linkOwner == 0 ? "root" : "daemon"),
                 failure->what());
        QCOMPARE(ReadBytes(important), QByteArray("mine\r\n"));
        QCOMPARE(FolderEntries(f.Shared), (QStringList{"notes.txt", "notes.txt.bin"}));
    }

    // Another user who shares the folder swaps the output's name, between the moment the
    // save looks at it and the moment it uses the name, for a link or a second name of a
    // file only the user (or root) may write, and maybe back again: the save works on the
    // file it looked at, and the other file keeps every byte, its owner and its mode.
    void aNameSwappedBetweenTheLookAndTheUseLeavesTheOtherFileAlone_data() {
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<bool>("theirsOutput");
        QTest::addColumn<QString>("swapAt");
        QTest::addColumn<QString>("swapTo");
        QTest::addColumn<bool>("back");
        for (const bool asRoot : {true, false})
            for (const bool theirs : {true, false})
                for (const char* at : {"Reopen", "Replace"})
                    for (const char* to : {"link", "second name"})
                        for (const bool back : {false, true}) {
                            if (back && QByteArray(at) == "Replace")
                                continue;
                            QTest::addRow("%s, %s output, at %s, %s%s", asRoot ? "root" : "a user",
                                          theirs ? "another user's" : "the user's own", at, to,
                                          back ? ", and back" : "")
                                << asRoot << theirs << QString(at) << QString(to) << back;
                        }
    }
    void aNameSwappedBetweenTheLookAndTheUseLeavesTheOtherFileAlone() {
        QFETCH(bool, asRoot);
        QFETCH(bool, theirsOutput);
        QFETCH(QString, swapAt);
        QFETCH(QString, swapTo);
        QFETCH(bool, back);
        SharedFolder f(01777);
        const QString input = f.File("in.txt"), output = f.File("in.txt.bin");
        const QString parked = f.File("parked");
        // The file the other user aims at: root's own, or the user's.
        const QString victim = f.Home + "/important";
        const uid_t user = asRoot ? 0 : Nobody;
        WriteBytes(victim, "mine\r\n");
        QVERIFY(::chown(QFile::encodeName(victim).constData(), user, asRoot ? 0 : NoGroup) == 0);
        QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0600) == 0);
        f.Plant(input, "one\r\ntwo\r\n", Daemon);
        f.Plant(output, "earlier\r\n", theirsOutput ? Daemon : user);
        QVERIFY(::chmod(QFile::encodeName(output).constData(), 0666) == 0);
        const struct stat before = LinkStatus(victim);

        bool swapped = false, returned = false;
        WriteFaults faults;
        faults.Between = [&](const char* call, const QByteArray& name) {
            if (name != QFile::encodeName(output))
                return;
            // Done as the other user could, with root's hands in the test.
            const uid_t acting = ::geteuid();
            QVERIFY(::seteuid(0) == 0);
            if (!swapped && swapAt == call) {
                QVERIFY(::rename(name.constData(), QFile::encodeName(parked).constData()) == 0);
                if (swapTo == "link") {
                    QVERIFY(::symlink(QFile::encodeName(victim).constData(), name.constData()) ==
                            0);
                    QVERIFY(::lchown(name.constData(), Daemon, Daemon) == 0);
                } else {
                    QVERIFY(::link(QFile::encodeName(victim).constData(), name.constData()) == 0);
                }
                swapped = true;
            } else if (swapped && back && !returned) {
                QVERIFY(::rename(QFile::encodeName(parked).constData(), name.constData()) == 0);
                returned = true;
            }
            QVERIFY(::seteuid(acting) == 0);
        };
        std::optional<AsUser> acting;
        if (!asRoot)
            acting.emplace(Nobody, NoGroup, QList<gid_t>{});
        const std::optional<Failure> failure = Caught([&] {
            const InjectedWriteFaults injected(faults);
            JoinLines(input, output);
        });
        acting.reset();
        // A save refused before it came to the name (another user's file, not written over)
        // has nothing to swap.
        QVERIFY(swapped || failure);
        const struct stat after = LinkStatus(victim);
        QCOMPARE(ReadBytes(victim), QByteArray("mine\r\n"));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
        // Whatever became of the save, nothing of the victim's was read into a file of theirs.
        for (const QString& name : FolderEntries(f.Shared)) {
            const struct stat there = LinkStatus(f.File(name));
            QVERIFY2(S_ISLNK(there.st_mode) || there.st_ino == before.st_ino ||
                         ReadBytes(f.File(name)) != "mine\r\n",
                     qPrintable(name));
        }
        if (failure)
            QVERIFY2(!failure->reason().isEmpty(), failure->what());
    }

    // The copy of a file written in place goes to the cache folder only where that folder is
    // the user's own real folder, closed to others: one another user made first (who could
    // remove the only whole old content during a killed save), or a link, is not used, and
    // with no other place for the copy nothing is written.
    void theCacheFolderIsUsedOnlyWhereItIsTheUsersOwn_data() {
        QTest::addColumn<QString>("cache");
        QTest::addColumn<bool>("used");
        QTest::newRow("the user's own, open to all") << "own, open" << true;
        QTest::newRow("another user's, open to all") << "another user's" << false;
        QTest::newRow("a link of the user's") << "link" << false;
    }
    void theCacheFolderIsUsedOnlyWhereItIsTheUsersOwn() {
        QFETCH(QString, cache);
        QFETCH(bool, used);
        SharedFolder f(01777);
        // The user's file in a folder the user may not write: written in place, and its
        // copy can go nowhere but the cache folder.
        const QString closed = f.Home + "/closed", file = closed + "/book.vlp";
        const QString velmora = f.Shared + "/cache/velmora";
        QVERIFY(QDir().mkpath(closed));
        QVERIFY(QDir().mkpath(f.Shared + "/cache"));
        QVERIFY(::chmod(QFile::encodeName(f.Shared + "/cache").constData(), 01777) == 0);
        WriteBytes(file, "0\r\n00000Old\r\nOld\r\n");
        QVERIFY(::chown(QFile::encodeName(file).constData(), Nobody, NoGroup) == 0);
        QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0555) == 0);
        if (cache == "link") {
            QVERIFY(QDir().mkpath(f.Home + "/elsewhere"));
            QVERIFY(::chown(QFile::encodeName(f.Home + "/elsewhere").constData(), Nobody,
                            NoGroup) == 0);
            QVERIFY(QFile::link(f.Home + "/elsewhere", velmora));
            QVERIFY(::lchown(QFile::encodeName(velmora).constData(), Nobody, NoGroup) == 0);
        } else {
            QVERIFY(QDir().mkdir(velmora));
            QVERIFY(::chmod(QFile::encodeName(velmora).constData(), 0777) == 0);
            const uid_t owner = cache == "another user's" ? Daemon : Nobody;
            QVERIFY(::chown(QFile::encodeName(velmora).constData(), owner, owner) == 0);
        }
        qputenv("XDG_CACHE_HOME", QFile::encodeName(f.Shared + "/cache"));

        AsUser user(Nobody, NoGroup, {});
        Sections sections;
        AppendSection(sections, Section{"New text", 0, "New"});
        const std::optional<Failure> failure = Caught([&] { SaveProject(sections, file); });
        if (used) {
            QVERIFY2(!failure, failure ? failure->what() : "");
            QCOMPARE(ReadBytes(file), QByteArray("0\r\n00000New text\r\nNew\r\n"));
            QCOMPARE(LinkStatus(velmora).st_mode & 07777, 0700u);
            return;
        }
        QVERIFY(failure);
        QVERIFY2(failure->reason().contains("left as it was"), failure->what());
        QCOMPARE(ReadBytes(file), QByteArray("0\r\n00000Old\r\nOld\r\n"));
        const QString into = cache == "link" ? f.Home + "/elsewhere" : velmora;
        QCOMPARE(FolderEntries(into), QStringList());
    }

    // Another user's file in a folder open to everyone is never written over, even where its
    // owner left it open to all: its owner would read what the user wrote. Refused, naming
    // the owner, with the file as it was; the export's question names such files first.
    void anotherUsersFileInAFolderOpenToAllIsNotWrittenOver_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("refused");
        QTest::newRow("sticky, as /tmp") << 01777 << true;
        QTest::newRow("open to all") << 0777 << true;
        QTest::newRow("a group's folder") << 02775 << false;
    }
    void anotherUsersFileInAFolderOpenToAllIsNotWrittenOver() {
        QFETCH(int, folderMode);
        QFETCH(bool, refused);
        SharedFolder f{mode_t(folderMode)};
        QVERIFY(::chown(QFile::encodeName(f.Shared).constData(), 0, SharedGroup) == 0);
        const QString theirs = f.File("Глава.txt");
        f.Plant(theirs, "theirs\r\n", Daemon);
        QVERIFY(::chmod(QFile::encodeName(theirs).constData(), 0666) == 0);
        AsUser user(Nobody, NoGroup, QList<gid_t>{SharedGroup});
        QCOMPARE(ForeignOwnerOf(theirs), refused ? QStringLiteral("daemon") : QString());
        const std::optional<Failure> failure = Caught([&] {
            TextFileWriter file(theirs);
            file.WriteLine(QStringLiteral("секрет"));
            file.Commit();
        });
        if (!refused) {
            QVERIFY2(!failure, failure ? failure->what() : "");
            QCOMPARE(LinkStatus(theirs).st_uid, Daemon);
            return;
        }
        QVERIFY(failure);
        QVERIFY2(failure->reason().contains("daemon"), failure->what());
        QCOMPARE(ReadBytes(theirs), QByteArray("theirs\r\n"));
        QCOMPARE(FolderEntries(f.Shared), QStringList{"Глава.txt"});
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
