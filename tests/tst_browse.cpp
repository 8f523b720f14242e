// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse.h"
#include "codepage.h"
#include "codetable.h"
#include "edit.h"
#include "fileerrorbox.h"
#include "fixtures.h"
#include "heldfiles.h"
#include "journal.h"
#include "platform.h"
#include "recentlist.h"
#include "repairs.h"
#include "replacingfile.h"
#include "russian.h"
#include "scriptedtoolkit.h"
#include "scriptedwidgets.h"
#include "support.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>

#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>

#ifndef Q_OS_WIN
#include "asuser.h"
#endif

namespace {

const QByteArray ThreeSections =
    "2\r\n00000Hello\r\nIntro\r\n00005World\r\nPart\r\n00010\r\nEnd\r\n";

// An editor driven by the real editor logic over scripted boxes, opened modally for the
// section it is opened for; `Typing` stands for what the user does while it is open.
class ScriptedEditor : public ModalWindow {
public:
    explicit ScriptedEditor(Sections& sections) : ProjectSections(sections) {}

    std::function<void(ScriptedTextBox& text, ScriptedTextBox& name)> Typing;
    QList<int> Opened;
    // What the text box showed selected at each opening.
    QList<std::pair<qsizetype, qsizetype>> Selections;
    // Whether the window tells its journal what was typed, and whether the program ends
    // while the window is open, before its close stores the section.
    bool JournalTyped = true;
    QString KilledWhileOpen;

    void ShowModal(int topNum, const Opening& opening) override {
        Opened.append(topNum);
        ScriptedWindow self, browse;
        ScriptedTextBox text(0, 24, 289, 177), name(24, 0, 273, 19);
        EditHandlers editor(ProjectSections, self, browse, text, name);
        editor.TopNum = topNum;
        editor.Selected = opening.Selected;
        editor.Load();
        Selections.append({text.SelectedFrom, text.SelectedLength});
        if (Typing)
            Typing(text, name);
        // The window tells what was typed, as it does within a moment of each change.
        if (opening.Typed && JournalTyped)
            opening.Typed(name.Text(), text.Text());
        // Killed while the editor is open, once the journal is on the disk.
        if (!KilledWhileOpen.isEmpty()) {
            for (int wait = 0; wait < 500 && !QFile::exists(JournalPathOf(KilledWhileOpen)); ++wait)
                QThread::msleep(10);
            QThread::msleep(100);
            platform::KillThisProcess();
        }
        editor.Unload();
    }

private:
    Sections& ProjectSections;
};

// A browse window's logic over scripted widgets, with a project folder and a program folder.
struct BrowseFixture {
    QTemporaryDir Dir;
    velmora::Support Data;
    ScriptedToolkit Dialogs;
    ScriptedListBox List;
    ScriptedButton Command2;
    ScriptedEditor Editor{Data.ProjectSections};
    BrowseHandlers Browse{Data, Dialogs, List, Command2, Editor};

    BrowseFixture() {
        Data.ProgramFolder = Dir.filePath("program");
        QDir(Dir.path()).mkdir("program");
        WriteCodeTable(Data.ProgramFolder, AllBytes());
    }
    QString Project() const { return Dir.filePath("book.vlp"); }

    // Starts on a project of three sections.
    void Start() {
        WriteBytes(Project(), ThreeSections);
        QCOMPARE(Browse.Load(Project()), BrowseState::Ready);
    }
};

// Where a child of this test finds the project to type into until it is killed.
constexpr char TypeAndDieJob[] = "VELMORA_TEST_TYPE_AND_DIE";

// Every offset 0 again, as before a compile or an edit recomputes them.
void ResetOffsets(Sections& sections) {
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        sections[i].Offset = 0;
}

const QByteArray BookmarkNamespace = "http://www.freedesktop.org/standards/desktop-bookmarks";
const QByteArray MimeNamespace = "http://www.freedesktop.org/standards/shared-mime-info";

// An entry of a list of recent files, as a reader of that format sees it.
struct RecentEntry {
    QString Href, Type, Application;
    int Count = 0;
};
QList<RecentEntry> RecentEntries(const QByteArray& list) {
    QList<RecentEntry> entries;
    QXmlStreamReader in(list);
    while (!in.atEnd()) {
        if (in.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = in.attributes();
        if (in.name() == QLatin1String("bookmark") && in.namespaceUri().isEmpty())
            entries.append({attributes.value("href").toString(), {}, {}, 0});
        else if (in.namespaceUri() == QLatin1String(MimeNamespace) &&
                 in.name() == QLatin1String("mime-type"))
            entries.last().Type = attributes.value("type").toString();
        else if (in.namespaceUri() == QLatin1String(BookmarkNamespace) &&
                 in.name() == QLatin1String("application")) {
            entries.last().Application = attributes.value("name").toString();
            entries.last().Count = attributes.value("count").toInt();
        }
    }
    return in.hasError() ? QList<RecentEntry>() : entries;
}

// One thing a user does in the browse window, as a column of a test's data.
using BrowseAction = void (*)(BrowseFixture&);

} // namespace

Q_DECLARE_METATYPE(BrowseAction)

class TestBrowse : public QObject {
    Q_OBJECT

private slots:
    void startsOnTheProjectNamed() {
        BrowseFixture f;
        f.Start();
        QCOMPARE(f.List.Lines, QStringList({"Intro (0)", "Part (5)", "End (10)"}));
        QCOMPARE(f.Data.ProjectPath, f.Project());
        QVERIFY(f.Dialogs.Messages.isEmpty());
        QVERIFY(f.Dialogs.DialogFolders.isEmpty());
    }

    void aProjectThatCannotBeReadEndsTheProgram_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("detail");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("Cannot open");
        QTest::newRow("in a folder that is not there")
            << QByteArray() << QStringLiteral("Cannot open");
        QTest::newRow("broken") << QByteArray("0\r\nabcde\r\n\r\n") << QStringLiteral("Line 2");
    }
    void aProjectThatCannotBeReadEndsTheProgram() {
        QFETCH(QByteArray, content);
        QFETCH(QString, detail);
        BrowseFixture f;
        const QString project =
            QByteArray(QTest::currentDataTag()) == "in a folder that is not there"
                ? f.Dir.filePath("none/book.vlp")
                : f.Project();
        if (!content.isEmpty())
            WriteBytes(project, content);
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        f.Data.Errors = &errors;
        QCOMPARE(f.Browse.Load(project), BrowseState::Ended);
        QVERIFY(f.Dialogs.ChoiceQuestions.isEmpty());
        CheckFileErrorBox(f.Dialogs.Messages, project, detail);
        const QByteArray line = errors.data();
        QVERIFY2(line.startsWith("velmora: " + PathBytes(QDir::toNativeSeparators(project)) + ": " +
                                 detail.toUtf8()) &&
                     line.endsWith('\n') && line.count('\n') == 1,
                 line.constData());
    }

    // An installed program's folder takes no file of a user: the dialog offers the
    // documents folder instead, or the home folder where there is none.
    void theDialogOpensWhereTheUserMayWrite_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("documents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("program folder writable") << "program" << true << "program";
        // A checkout's build: its CMakeCache.txt above the programs.
        QTest::newRow("a checkout's build") << "build/bin" << true << "home/Documents";
        QTest::newRow("program folder missing") << "missing" << true << "home/Documents";
        QTest::newRow("closed, documents") << "closed" << true << "home/Documents";
        QTest::newRow("closed, no documents") << "closed" << false << "home";
        // Root may write there, but a package's folder takes no project.
        QTest::newRow("an installed program's folder") << "/usr/lib" << true << "home/Documents";
    }
    void theDialogOpensWhereTheUserMayWrite() {
#ifdef Q_OS_WIN
        QSKIP("The documents folder of Windows is the system's own, not the home's: the Windows "
              "tests try the dialog's folder there");
#else
        QFETCH(QString, program);
        QFETCH(bool, documents);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // Root may write into every folder: a closed folder is the ordinary user's case, run
        // as nobody.
        std::optional<AsUser> asUser;
        if (program == "closed" && ::geteuid() == 0) {
            QVERIFY(::chown(PathBytes(dir.path()).constData(), Nobody, NoGroup) == 0);
            asUser.emplace(Nobody, NoGroup, QList<gid_t>{});
        }
        QDir(dir.path()).mkpath("program");
        QDir(dir.path()).mkpath("build/bin");
        WriteBytes(dir.filePath("build/CMakeCache.txt"), "# the build\n");
        QDir(dir.path()).mkpath("closed");
        QDir(dir.path()).mkpath("config");
        QVERIFY(QFile::setPermissions(dir.filePath("closed"), QFile::ReadOwner | QFile::ExeOwner));
        if (documents)
            QDir(dir.path()).mkpath("home/Documents");
        else
            QDir(dir.path()).mkpath("home");
        const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", PathBytes(dir.filePath("home")));
        qputenv("XDG_CONFIG_HOME", PathBytes(dir.filePath("config")));
        const QString folder = ProjectDialogFolder(dir.filePath(program));
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
        QFile::setPermissions(dir.filePath("closed"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(folder, dir.filePath(expected));
#endif
    }

    // Every project opened or created reaches the desktop's list of recent files, merged
    // with what the list holds; a list that cannot be read stops nothing and stays as it is.
    void eachProjectIsRecordedAmongTheRecentFiles_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("hrefs");
        QTest::addColumn<int>("count");
        const QByteArray other =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<xbel version=\"1.0\" xmlns:bookmark=\"" +
            BookmarkNamespace + "\" xmlns:mime=\"" + MimeNamespace +
            "\">\n"
            "  <bookmark href=\"file:///tmp/note.txt\" added=\"2026-01-01T00:00:00Z\">\n"
            "    <info><metadata owner=\"http://freedesktop.org\">"
            "<mime:mime-type type=\"text/plain\"/><bookmark:applications>"
            "<bookmark:application name=\"Mousepad\" exec=\"'mousepad %u'\" count=\"3\"/>"
            "</bookmark:applications></metadata></info>\n  </bookmark>\n</xbel>\n";
        QTest::newRow("no list yet") << QByteArray() << QStringList{"book.vlp"} << 1;
        QTest::newRow("another file's entry kept")
            << other << QStringList{"/tmp/note.txt", "book.vlp"} << 1;
        QTest::newRow("ours used again") << QByteArray("ours") << QStringList{"book.vlp"} << 2;
        QTest::newRow("broken list untouched")
            << QByteArray("<xbel><bookmark") << QStringList() << 0;
        QTest::newRow("not a list") << QByteArray("<html/>") << QStringList() << 0;
    }
    void eachProjectIsRecordedAmongTheRecentFiles() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps its recent files itself: the desktops' list is POSIX systems'");
#endif
        QFETCH(QByteArray, list);
        QFETCH(QStringList, hrefs);
        QFETCH(int, count);
        BrowseFixture f;
        f.Data.RecentList = f.Dir.filePath("share/recently-used.xbel");
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        f.Data.Errors = &errors;
        WriteBytes(f.Project(), ThreeSections);
        if (list == "ours") {
            QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
            list = ReadBytes(f.Data.RecentList);
        } else if (!list.isEmpty()) {
            QDir(f.Dir.path()).mkpath("share");
            WriteBytes(f.Data.RecentList, list);
        }
        QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
        QCOMPARE(f.List.Lines.size(), 3);
        const QByteArray after = ReadBytes(f.Data.RecentList);
        if (hrefs.isEmpty()) {
            QCOMPARE(after, list);
            QVERIFY2(errors.data().startsWith("velmora: " + PathBytes(f.Data.RecentList) + ": "),
                     errors.data().constData());
            return;
        }
        QCOMPARE(errors.data(), QByteArray());
        const QList<RecentEntry> entries = RecentEntries(after);
        QStringList found;
        for (const RecentEntry& entry : entries)
            found.append(entry.Href);
        const QString ours = QUrl::fromLocalFile(f.Project()).toString(QUrl::FullyEncoded);
        hrefs.replace(hrefs.indexOf("book.vlp"), ours);
        hrefs.replaceInStrings(QRegularExpression("^/"), "file:///");
        QCOMPARE(found, hrefs);
        const RecentEntry& entry = entries.last();
        QCOMPARE(entry.Type, QStringLiteral("application/x-velmora-project"));
        QCOMPARE(entry.Application, QStringLiteral("Velmora"));
        QCOMPARE(entry.Count, count);
        if (list.contains("Mousepad")) // the other entry is copied as it was
            QVERIFY(after.contains(
                "<bookmark:application name=\"Mousepad\" exec=\"'mousepad %u'\" count=\"3\"/>"));
    }

    // A project's entry names its file whatever the name: Cyrillic letters, spaces, the
    // characters an address reserves, and bytes that are not UTF-8. Read back as a reader of
    // the list does (the address percent-decoded), it gives the file's bytes exactly.
    void theRecentEntryNamesItsFileWhateverItsName_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("Cyrillic") << QByteArray("Книга стихов.vlp");
        QTest::newRow("spaces") << QByteArray("my  book .vlp");
        QTest::newRow("reserved characters") << QByteArray("a#b%c?d&e[f];g=h+i'j.vlp");
        QTest::newRow("not UTF-8") << QByteArray("\xcf\xf0\xee\xe5\xea\xf2.vlp");
    }
    void theRecentEntryNamesItsFileWhateverItsName() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps its recent files itself: the desktops' list is POSIX systems'");
#endif
        QFETCH(QByteArray, name);
        BrowseFixture f;
        const RemovesRawNames cleanup{f.Dir.path()};
        f.Data.RecentList = f.Dir.filePath("recently-used.xbel");
        const QString folder = f.Dir.filePath("Мои проекты");
        QDir().mkpath(folder);
        const QString project = PathFromBytes(PathBytes(folder) + '/' + name);
        {
            std::ofstream file(PathBytes(project).toStdString(), std::ios::binary);
            file << "0\r\n00000\r\nOne\r\n";
        }
        QCOMPARE(f.Browse.Load(project), BrowseState::Ready);
        const QList<RecentEntry> entries = RecentEntries(ReadBytes(f.Data.RecentList));
        QCOMPARE(entries.size(), 1);
        const QString href = entries[0].Href;
        QVERIFY2(href.startsWith("file:///"), qPrintable(href));
        for (const QChar c : href)
            QVERIFY2(c.unicode() > 32 && c.unicode() < 127, qPrintable(href));
        QVERIFY(QUrl(href, QUrl::StrictMode).isValid());
        QCOMPARE(QByteArray::fromPercentEncoding(href.mid(7).toLatin1()), PathBytes(project));
        if (QString::fromUtf8(name).toUtf8() == name)
            QCOMPARE(QUrl(href).toLocalFile(), project);
    }

    // A launcher hands Velmora the project's address; a name that merely looks like one and
    // exists is taken as it is.
    void aFilesAddressNamesTheProject_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("a path") << "/tmp/book.vlp" << QByteArray("/tmp/book.vlp");
        QTest::newRow("an address") << "file:///tmp/%D0%9A%D0%BD%D0%B8%D0%B3%D0%B0%201.vlp"
                                    << QByteArray("/tmp/Книга 1.vlp");
        QTest::newRow("localhost")
            << "file://localhost/tmp/a%26b.vlp" << QByteArray("/tmp/a&b.vlp");
        QTest::newRow("bytes that are not UTF-8")
            << "file:///tmp/%CF%F0.vlp" << QByteArray("/tmp/\xcf\xf0.vlp");
        QTest::newRow("another host")
            << "file://host/tmp/a.vlp" << QByteArray("file://host/tmp/a.vlp");
    }
    void aFilesAddressNamesTheProject() {
        QFETCH(QString, argument);
        QFETCH(QByteArray, path);
#ifdef Q_OS_WIN
        if (QString::fromUtf8(path).toUtf8() != path)
            QSKIP("A Windows name is UTF-16: no name there is bytes that are not UTF-8");
#endif
        QCOMPARE(PathBytes(ProjectFromArgument(argument)), path);
    }

    // The entry recorded opens the project again: the launcher's command takes the path, and
    // the address is escaped as GLib escapes it, so that GTK programs find the same entry.
    void theRecordedEntryOpensTheProjectAgain() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps its recent files itself: the desktops' list is POSIX systems'");
#endif
        BrowseFixture f;
        f.Data.RecentList = f.Dir.filePath("recently-used.xbel");
        const QString project = f.Dir.filePath("a&b (1)+c.vlp");
        WriteBytes(project, "0\r\n00000\r\nOne\r\n");
        QCOMPARE(f.Browse.Load(project), BrowseState::Ready);
        const QByteArray list = ReadBytes(f.Data.RecentList);
        QVERIFY2(list.contains("exec=\"'velmora %f'\""), list.constData());
        const QString href = RecentEntries(list).value(0).Href;
        QVERIFY2(href.endsWith("/a&b%20(1)+c.vlp"), qPrintable(href));
        QCOMPARE(ProjectFromArgument(href), project);
    }

    // "Недавние проекты" offers the ten projects used last, newest first, another program's
    // files left out; a project that is gone is offered as gone. Choosing one opens it as
    // Ctrl+O does, asking first where changes are not saved.
    void theRecentProjectsAreTheLastTenUsed() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps its recent files itself: the desktops' list is POSIX systems'");
#endif
        BrowseFixture f;
        f.Data.RecentList = f.Dir.filePath("recently-used.xbel");
        const QDateTime start(QDate(2027, 1, 3), QTime(10, 0), Qt::UTC);
        QStringList projects;
        for (int i = 0; i < 12; ++i) {
            projects.append(f.Dir.filePath(QStringLiteral("p%1.vlp").arg(i)));
            WriteBytes(projects.last(), "0\r\n00000\r\nOne\r\n");
            RecordRecentProject(f.Data.RecentList, projects.last(), start.addSecs(60 * i));
        }
        // p3 used again last of all; p11 gone since.
        RecordRecentProject(f.Data.RecentList, projects[3], start.addSecs(3600));
        QFile::remove(projects[11]);
        const QList<RecentProject> recent = f.Browse.RecentProjects();
        QStringList shown;
        for (const RecentProject& project : recent)
            shown.append(QFileInfo(project.Path).completeBaseName() +
                         (project.Exists ? "" : " (gone)"));
        QCOMPARE(shown, (QStringList{"p3", "p11 (gone)", "p10", "p9", "p8", "p7", "p6", "p5", "p4",
                                     "p2"}));
        f.Start();
        f.Dialogs.InputAnswers = {"Новый"};
        f.Browse.Command1Click();
        f.Dialogs.SaveAnswers = {Toolkit::SaveAnswer::Discard};
        f.Browse.OpenRecent(recent[2].Path);
        QCOMPARE(f.Dialogs.SaveQuestions.size(), 1);
        QCOMPARE(f.Data.ProjectPath, projects[10]);
        QCOMPARE(f.List.Lines, QStringList{"One (0)"});
    }

    // A list that is no regular file of a sane size is left as it is, with one line on
    // standard error, at once: a FIFO would wait for a writer, a link to an endless device
    // would take the memory.
    void anOddListIsLeftAloneWithOneLine_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a link to an endless device") << "zero";
        QTest::newRow("larger than any list") << "large";
    }
    void anOddListIsLeftAloneWithOneLine() {
        QFETCH(QString, kind);
        BrowseFixture f;
        f.Data.RecentList = f.Dir.filePath("recently-used.xbel");
        const QByteArray list = QFile::encodeName(f.Data.RecentList);
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        f.Data.Errors = &errors;
        if (kind != "large") {
#ifdef Q_OS_WIN
            QSKIP("FIFOs and endless devices are POSIX's");
#else
            if (kind == "fifo")
                QCOMPARE(::mkfifo(list.constData(), 0600), 0);
            else
                QCOMPARE(::symlink("/dev/zero", list.constData()), 0);
#endif
        } else {
            QFile large(f.Data.RecentList);
            QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(qint64(17) << 20));
        }
        f.Start();
        QCOMPARE(f.List.Lines.size(), 3);
        QVERIFY2(errors.data().startsWith(
                     "velmora: " + QFile::encodeName(ShownPath(f.Data.RecentList)) + ": ") &&
                     errors.data().count('\n') == 1,
                 errors.data().constData());
#ifdef Q_OS_WIN
        QCOMPARE(QFileInfo(f.Data.RecentList).size(), qint64(17) << 20);
#else
        struct stat status;
        QCOMPARE(::lstat(list.constData(), &status), 0);
        QVERIFY(kind == "fifo"   ? S_ISFIFO(status.st_mode)
                : kind == "zero" ? S_ISLNK(status.st_mode)
                                 : status.st_size == qint64(17) << 20);
#endif
    }

    // Two programs recording at once each merge into what the other wrote: no entry is lost.
    void twoProgramsRecordingAtOnceLoseNoEntry() {
        QTemporaryDir dir;
        const QString list = dir.filePath("recently-used.xbel");
        constexpr int Each = 30;
        auto record = [&](const QString& prefix) {
            for (int i = 0; i < Each; ++i)
                RecordRecentProject(list,
                                    dir.filePath(QStringLiteral("%1 %2.vlp").arg(prefix).arg(i)),
                                    QDateTime::currentDateTimeUtc());
        };
        std::thread first(record, QStringLiteral("первый"));
        std::thread second(record, QStringLiteral("второй"));
        first.join();
        second.join();
        QCOMPARE(RecentEntries(ReadBytes(list)).size(), 2 * Each);
    }

    void aCreatedProjectIsRecordedOnceItExists() {
        BrowseFixture failed;
        failed.Data.RecentList = failed.Dir.filePath("recently-used.xbel");
        failed.Dialogs.DialogAnswers = {failed.Dir.filePath("none/book.vlp")};
        QCOMPARE(failed.Browse.Load(QString()), BrowseState::Ended);
        QVERIFY(!QFile::exists(failed.Data.RecentList));

        BrowseFixture f;
        f.Data.RecentList = f.Dir.filePath("recently-used.xbel");
        f.Dialogs.DialogAnswers = {QString(), f.Project()};
        QCOMPARE(f.Browse.Load(QString()), BrowseState::ReadyWithoutProject);
        f.Browse.Command4Click();
        QCOMPARE(RecentEntries(ReadBytes(f.Data.RecentList)).size(), 1);
    }

    void withoutArgumentTheDialogIsAsked_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("cancelled")
            << QString() << int(BrowseState::ReadyWithoutProject) << QStringList();
        QTest::newRow("new file") << QStringLiteral("book.vlp") << int(BrowseState::Ready)
                                  << QStringList{" (0)"};
        QTest::newRow("no extension added")
            << QStringLiteral("book") << int(BrowseState::Ready) << QStringList{" (0)"};
        QTest::newRow("cannot be written")
            << QStringLiteral("none/book.vlp") << int(BrowseState::Ended) << QStringList();
    }
    void withoutArgumentTheDialogIsAsked() {
        QFETCH(QString, answer);
        QFETCH(int, state);
        QFETCH(QStringList, lines);
        BrowseFixture f;
        const QString path = answer.isEmpty() ? QString() : f.Dir.filePath(answer);
        f.Dialogs.DialogAnswers = {path};
        QCOMPARE(int(f.Browse.Load(QString())), state);
        QCOMPARE(f.Dialogs.DialogFolders, QStringList{f.Data.ProgramFolder + "|Проекты|*.vlp"});
        QCOMPARE(f.List.Lines, lines);
        QCOMPARE(f.Data.ProjectPath, path);
        QCOMPARE(f.Data.ProjectSections.HighestIndex(), 0);
        if (state == int(BrowseState::Ready))
            QCOMPARE(ReadBytes(path), QByteArray("0\r\n00000\r\n\r\n"));
        if (state == int(BrowseState::Ended))
            QCOMPARE(f.Dialogs.Messages[0].Text,
                     QStringLiteral("Ошибка в файле ") + ShownPath(path));
        else
            QVERIFY(f.Dialogs.Messages.isEmpty());
    }

    // After each action: which line is selected and whether Command2 is enabled, starting
    // from line 1 selected and Command2 disabled.
    void selectionAndDeleteButtonAfterEachAction_data() {
        QTest::addColumn<BrowseAction>("action");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("click on a line") << BrowseAction([](BrowseFixture& f) {
            f.List.Selected = 2;
            f.Browse.TopListClick();
        }) << 2 << true;
        QTest::newRow("add") << BrowseAction([](BrowseFixture& f) {
            f.Dialogs.InputAnswers = {"New"};
            f.Browse.Command1Click();
        }) << -1 << false;
        QTest::newRow("add cancelled")
            << BrowseAction([](BrowseFixture& f) { f.Browse.Command1Click(); }) << 1 << false;
        QTest::newRow("delete") << BrowseAction([](BrowseFixture& f) { f.Browse.Command2Click(); })
                                << -1 << false;
        QTest::newRow("save") << BrowseAction([](BrowseFixture& f) { f.Browse.Command4Click(); })
                              << 1 << false;
        QTest::newRow("compile") << BrowseAction([](BrowseFixture& f) { f.Browse.Command5Click(); })
                                 << 1 << false;
        QTest::newRow("about") << BrowseAction([](BrowseFixture& f) { f.Browse.Command3Click(); })
                               << 1 << false;
        QTest::newRow("edit") << BrowseAction([](BrowseFixture& f) { f.Browse.TopListDblClick(); })
                              << -1 << false;
    }
    void selectionAndDeleteButtonAfterEachAction() {
        QFETCH(BrowseAction, action);
        QFETCH(int, selected);
        QFETCH(bool, enabled);
        BrowseFixture f;
        f.Start();
        QVERIFY(f.Command2.IsEnabled);
        QCOMPARE(f.List.Selected, -1);
        f.List.Selected = 1;
        f.Command2.IsEnabled = false;
        action(f);
        QCOMPARE(f.List.Selected, selected);
        QCOMPARE(f.Command2.IsEnabled, enabled);
    }

    void addAppendsANamedSection() {
        BrowseFixture f;
        f.Start();
        f.Browse.Command1Click(); // cancelled
        QCOMPARE(f.List.Lines.size(), 3);
        f.Dialogs.InputAnswers = {"Раздел1", "Раздел1", " padded "};
        f.Browse.Command1Click();
        f.Browse.Command1Click();
        f.Browse.Command1Click();
        QCOMPARE(f.Dialogs.InputPrompts.last(),
                 QStringLiteral("Новый раздел|Введите имя раздела|Раздел1"));
        QCOMPARE(f.List.Lines.mid(3), QStringList({"Раздел1 (0)", "Раздел1 (0)", " padded  (0)"}));
        QCOMPARE(ReadBytes(f.Project()), ThreeSections);
    }

    void aCancelledStartThenAddShowsTheEmptyEntry() {
        BrowseFixture f;
        QCOMPARE(f.Browse.Load(QString()), BrowseState::ReadyWithoutProject);
        f.Browse.TopListDblClick();
        QVERIFY(f.Editor.Opened.isEmpty());
        f.Dialogs.InputAnswers = {"Раздел1"};
        f.Browse.Command1Click();
        QCOMPARE(f.List.Lines, QStringList({" (0)", "Раздел1 (0)"}));
    }

    void deleteTakesOnlyTheSelectedLine() {
        BrowseFixture f;
        f.Start();
        f.Browse.Command2Click(); // nothing selected
        QCOMPARE(f.List.Lines.size(), 3);
        QVERIFY(!f.Command2.IsEnabled);
        f.List.Selected = 0;
        f.Browse.TopListClick();
        f.Browse.Command2Click();
        QCOMPARE(f.List.Lines, QStringList({"Part (5)", "End (10)"}));
        QCOMPARE(ReadBytes(f.Project()), ThreeSections);
    }

    void saveWritesTheTableAsItStands() {
        BrowseFixture f;
        f.Start();
        f.Data.ProjectSections[2].Text = "changed";
        f.Browse.Command4Click();
        QCOMPARE(ReadBytes(f.Project()),
                 QByteArray(
                     "2\r\n00000Hello\r\nIntro\r\n00005World\r\nPart\r\n00010changed\r\nEnd\r\n"));
        QVERIFY(f.Dialogs.Messages.isEmpty());
    }

    void saveWithoutProjectAsksForOne() {
        BrowseFixture f;
        QCOMPARE(f.Browse.Load(QString()), BrowseState::ReadyWithoutProject);
        f.Browse.Command4Click(); // dialog cancelled again: nothing changes
        QCOMPARE(f.Data.ProjectPath, QString());
        // Over a file that is there: the dialog asked before it is replaced, and nothing
        // takes it for another program's change.
        WriteBytes(f.Project(), ThreeSections);
        f.Dialogs.DialogAnswers = {f.Project()};
        f.Browse.Command4Click();
        QCOMPARE(f.Data.ProjectPath, f.Project());
        QVERIFY(f.Dialogs.ChoiceQuestions.isEmpty());
        QCOMPARE(ReadBytes(f.Project()), QByteArray("0\r\n00000\r\n\r\n"));
        QCOMPARE(f.Dialogs.DialogFolders.size(), 3);
    }

    void aFailedSaveIsReportedAndLosesNothing() {
        BrowseFixture f;
        f.Start();
        f.Data.ProjectSections[1].Name = QStringLiteral("имя 中");
        f.List.Selected = 1;
        f.Browse.Command4Click();
        CheckFileErrorBox(f.Dialogs.Messages, f.Project(), "U+4E2D");
        QCOMPARE(ReadBytes(f.Project()), ThreeSections);
        QCOMPARE(f.List.Selected, 1);
        QCOMPARE(f.Data.ProjectSections[1].Name, QStringLiteral("имя 中"));

        f.Browse.TopListDblClick(); // the save after an edit reports the same way
        QCOMPARE(f.Dialogs.Messages.size(), 2);
        QCOMPARE(ReadBytes(f.Project()), ThreeSections);
    }

    void compileShowsNothingAndKeepsTheLabels() {
        BrowseFixture f;
        f.Start();
        f.Dialogs.InputAnswers = {"New"};
        f.Browse.Command1Click();
        f.Browse.Command5Click();
        QVERIFY(f.Dialogs.Messages.isEmpty());
        QCOMPARE(f.List.Lines.last(), QStringLiteral("New (0)"));
        QCOMPARE(f.Data.ProjectSections[3].Offset, qint16(10));
        QVERIFY(QFile::exists(f.Dir.filePath("book.bin")));
    }

    // A project whose name is not UTF-8 loads, saves after an edit and compiles under its
    // own name, and its image under that name less ".vlp".
    void aProjectNameThatIsNotUtf8IsUsedUnchanged() {
#ifdef Q_OS_WIN
        QSKIP("A Windows name is UTF-16: no name there is bytes that are not UTF-8");
#endif
        BrowseFixture f;
        const RemovesRawNames cleanup{f.Dir.path()};
        const QByteArray name = NotUtf8Name.chopped(4) + ".vlp";
        const QString project = f.Dir.path() + '/' + PathFromBytes(name);
        WriteBytes(f.Dir.filePath("seed"), ThreeSections);
        QVERIFY(::rename(PathBytes(f.Dir.filePath("seed")).constData(),
                         PathBytes(project).constData()) == 0);
        QCOMPARE(f.Browse.Load(project), BrowseState::Ready);
        f.List.Selected = 2;
        f.Browse.TopListDblClick();
        f.Browse.Command5Click();
        QVERIFY(f.Dialogs.Messages.isEmpty());
        const QByteArray folder = PathBytes(f.Dir.path()) + '/';
        QCOMPARE(RawEntries(f.Dir.path()),
                 (QList<QByteArray>{"program", name.chopped(4) + ".bin", name}));
        QCOMPARE(ReadRaw(folder + name), ThreeSections);
        QVERIFY(ReadRaw(folder + name.chopped(4) + ".bin").endsWith("World  \r\n"));
    }

    void compileWithoutProjectReportsTheOverflowMessage() {
        BrowseFixture f;
        QCOMPARE(f.Browse.Load(QString()), BrowseState::ReadyWithoutProject);
        f.Browse.Command5Click();
        QCOMPARE(f.Dialogs.Messages.size(), 1);
        QCOMPARE(f.Dialogs.Messages[0].Text,
                 QStringLiteral("Ошибка переполнения, слишком много данных"));
        QVERIFY2(f.Dialogs.Messages[0].Detail.contains("no file yet") &&
                     f.Dialogs.Messages[0].Detail.contains("Save"),
                 qPrintable(f.Dialogs.Messages[0].Detail));
    }

    void aboutShowsTheProgramsPurpose() {
        BrowseFixture f;
        f.Browse.Command3Click();
        QCOMPARE(f.Dialogs.Messages.size(), 1);
        QCOMPARE(f.Dialogs.Messages[0].Text,
                 QStringLiteral("Програма подготовки текстов для записной книжки."));
        QCOMPARE(f.Dialogs.Messages[0].Title, QStringLiteral("О программе..."));
        QCOMPARE(f.Dialogs.Messages[0].Kind, Icon::Information);
    }

    void editingStoresRecomputesRefillsAndSaves() {
        BrowseFixture f;
        f.Start();
        f.Editor.Typing = [](ScriptedTextBox& text, ScriptedTextBox& name) {
            QCOMPARE(text.Value, QStringLiteral("Hello"));
            text.Value = "ab\r\ncd\r\n";
            name.Value = " Вступление ";
        };
        f.List.Selected = 0;
        f.Browse.TopListDblClick();
        QCOMPARE(f.Editor.Opened, QList<int>{0});
        QCOMPARE(f.List.Lines, QStringList({" Вступление  (0)", "Part (8)", "End (13)"}));
        QCOMPARE(ReadBytes(f.Project()),
                 QByteArray("2\r\n00000ab  cd  \r\n \xC2\xF1\xF2\xF3\xEF\xEB\xE5\xED\xE8\xE5 \r\n"
                            "00008World\r\nPart\r\n00013\r\nEnd\r\n"));
    }

    void editingWithoutChangeStillSaves() {
        BrowseFixture f;
        WriteBytes(f.Project(), "1\r\n00099a\r\nA\r\n00000b\r\nB\r\n");
        QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
        QCOMPARE(f.List.Lines, QStringList({"A (99)", "B (0)"}));
        f.List.Selected = 1;
        f.Browse.TopListDblClick();
        QCOMPARE(f.List.Lines, QStringList({"A (0)", "B (1)"}));
        QCOMPARE(ReadBytes(f.Project()), QByteArray("1\r\n00000a\r\nA\r\n00001b\r\nB\r\n"));
    }

    void editingWithoutProjectSavesNothing() {
        BrowseFixture f;
        QCOMPARE(f.Browse.Load(QString()), BrowseState::ReadyWithoutProject);
        f.Dialogs.InputAnswers = {"A"};
        f.Browse.Command1Click();
        f.List.Selected = 1;
        f.Browse.TopListDblClick();
        QCOMPARE(f.List.Lines, QStringList({" (0)", "A (0)"}));
        QVERIFY(f.Dialogs.Messages.isEmpty());
        QVERIFY(!QFile::exists(f.Project()));
    }

    // A move changes the table and the list only: the moved line stays selected, each
    // section keeps its offset, and nothing is saved.
    void movesKeepTheMovedLineSelected_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<BrowseAction>("action");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("selectedAfter");
        const QStringList asLoaded{"Intro (0)", "Part (5)", "End (10)"};
        const BrowseAction up = [](BrowseFixture& f) { f.Browse.MoveUp(); };
        const BrowseAction down = [](BrowseFixture& f) { f.Browse.MoveDown(); };
        // Each move recomputes the offsets, as an edit's close does.
        QTest::newRow("first down")
            << 0 << down << QStringList{"Part (0)", "Intro (5)", "End (10)"} << 1;
        QTest::newRow("last up") << 2 << up << QStringList{"Intro (0)", "End (5)", "Part (5)"} << 1;
        QTest::newRow("first up") << 0 << up << asLoaded << 0;
        QTest::newRow("last down") << 2 << down << asLoaded << 2;
        QTest::newRow("none selected") << -1 << down << asLoaded << -1;
        QTest::newRow("first dragged below the last")
            << 0 << BrowseAction([](BrowseFixture& f) { f.Browse.TopListDrop(0, 3); })
            << QStringList{"Part (0)", "End (5)", "Intro (5)"} << 2;
        QTest::newRow("last dragged above the first")
            << 2 << BrowseAction([](BrowseFixture& f) { f.Browse.TopListDrop(2, 0); })
            << QStringList{"End (0)", "Intro (0)", "Part (5)"} << 0;
        QTest::newRow("dragged just below itself")
            << 1 << BrowseAction([](BrowseFixture& f) { f.Browse.TopListDrop(1, 2); }) << asLoaded
            << 1;
        QTest::newRow("dragged from outside the list")
            << 1 << BrowseAction([](BrowseFixture& f) { f.Browse.TopListDrop(5, 0); }) << asLoaded
            << 1;
    }
    void movesKeepTheMovedLineSelected() {
        QFETCH(int, selected);
        QFETCH(BrowseAction, action);
        QFETCH(QStringList, lines);
        QFETCH(int, selectedAfter);
        BrowseFixture f;
        f.Start();
        f.List.Selected = selected;
        f.Command2.IsEnabled = false;
        action(f);
        QCOMPARE(f.List.Lines, lines);
        QCOMPARE(f.List.Selected, selectedAfter);
        QCOMPARE(f.Command2.IsEnabled, selectedAfter != selected);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(SectionLabel(f.Data.ProjectSections, i), lines[i]);
        QCOMPARE(ReadBytes(f.Project()), ThreeSections);
        QVERIFY(f.Dialogs.Messages.isEmpty());
    }

    // In a project whose texts an image cannot hold, a move, its undo and its redo recompute
    // the offsets and say nothing: no text changed; the compile tells of the room.
    void aMoveInAProjectTooLargeSaysNothing() {
        BrowseFixture f;
        const QByteArray text(20000, 'a');
        // C begins past what an image holds, wherever A and B stand.
        WriteBytes(f.Project(),
                   "2\r\n00000" + text + "\r\nA\r\n20000" + text + "\r\nB\r\n00000c\r\nC\r\n");
        QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
        f.List.Selected = 0;
        f.Browse.MoveDown();
        QCOMPARE(f.List.Lines.mid(0, 2), (QStringList{"B (0)", "A (20000)"}));
        f.Browse.Undo();
        QCOMPARE(f.List.Lines.mid(0, 2), (QStringList{"A (0)", "B (20000)"}));
        f.Browse.Redo();
        QCOMPARE(f.List.Lines.mid(0, 2), (QStringList{"B (0)", "A (20000)"}));
        QVERIFY(f.Dialogs.Messages.isEmpty());
    }

    // Dropped files append a section each, in order, as an add and an edit would; every good
    // file is added, and one box afterwards names each file refused, with its reason.
    void droppedFilesAppendSections_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("failed");
        // Each shows the offset its text will have (11 characters of "молоко хлеб").
        QTest::newRow("two") << QStringList{"Покупки.txt", "old.txt"}
                             << QStringList{"Покупки (10)", "old (21)"} << QStringList();
        QTest::newRow("a bad one between good ones")
            << QStringList{"Покупки.txt", "wide.txt", "old.txt"}
            << QStringList{"Покупки (10)", "old (21)"} << QStringList{"wide.txt"};
        QTest::newRow("two bad ones")
            << QStringList{"missing.txt", "Покупки.txt", "wide.txt"} << QStringList{"Покупки (10)"}
            << QStringList{"missing.txt", "wide.txt"};
    }
    void droppedFilesAppendSections() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, added);
        QFETCH(QStringList, failed);
        BrowseFixture f;
        f.Start();
        WriteBytes(f.Dir.filePath("Покупки.txt"), "молоко\r\nхлеб\r\n");
        WriteBytes(f.Dir.filePath("old.txt"), "\xF1\xF2\xE0\xF0\xFB\xE9\n");
        // No text file: a NUL byte in it.
        WriteBytes(f.Dir.filePath("wide.txt"), QByteArray("a\0b\r\n", 5));
        QStringList paths;
        for (const QString& file : files)
            paths.append(f.Dir.filePath(file));
        f.List.Selected = 1;
        f.Browse.TopListDropFiles(paths);
        QCOMPARE(f.List.Lines, QStringList({"Intro (0)", "Part (5)", "End (10)"}) + added);
        QCOMPARE(f.List.Selected, -1);
        if (failed.isEmpty()) {
            QVERIFY(f.Dialogs.Messages.isEmpty());
        } else {
            // Named with its reason, and the others said to be added.
            if (failed.size() == 1)
                CheckFileErrorBox(f.Dialogs.Messages, f.Dir.filePath(failed[0]),
                                  "Этот файл не добавлен, остальные добавлены");
            const QString detail = f.Dialogs.Messages.value(0).Detail;
            if (failed.size() > 1) {
                // How many in the headline, not one file's name alone.
                QCOMPARE(f.Dialogs.Messages.size(), 1);
                QCOMPARE(f.Dialogs.Messages[0].Text,
                         QStringLiteral("Из %1 файлов: не добавлено %2; остальные добавлены")
                             .arg(files.size())
                             .arg(failed.size()));
                QCOMPARE(f.Dialogs.Messages[0].Kind, Icon::Critical);
                const QStringList lines = detail.split('\n');
                QCOMPARE(lines.size(), failed.size());
                for (int i = 0; i < failed.size(); ++i)
                    QVERIFY2(lines[i].startsWith(ShownPath(f.Dir.filePath(failed[i])) + ": "),
                             qPrintable(detail));
            }
        }
        const Sections& sections = f.Data.ProjectSections;
        QCOMPARE(sections[3], (Section{"молоко хлеб", 10, "Покупки"}));
        if (added.size() > 1)
            QCOMPARE(sections[4], (Section{"старый", 21, "old"}));
        QCOMPARE(ReadBytes(f.Project()), ThreeSections);
    }

    // Each proposal of the table puts a character without a code in place of one that has
    // none; where the table has none, the compatibility decomposition gives one, an invisible
    // character goes, and anything else becomes "?".
    void eachProposalHasTheCodesItsCharacterLacks() {
        QVERIFY(ProposalTable().size() > 20);
        for (const auto& [from, to] : ProposalTable()) {
            QVERIFY2(!InCodePage(from), qPrintable(from));
            QVERIFY2(InCodePage(to), qPrintable(to));
            QCOMPARE(ProposedFor(from), to);
        }
        QCOMPARE(ProposedFor(QStringLiteral("\u200B")), QString());
        QCOMPARE(ProposedFor(QStringLiteral("\uFEFF")), QString());
        QCOMPARE(ProposedFor(QStringLiteral("ﬁ")), QStringLiteral("fi"));
        QCOMPARE(ProposedFor(QStringLiteral("é")), QStringLiteral("e"));
        QCOMPARE(ProposedFor(QStringLiteral("中")), QStringLiteral("?"));
    }

    // Files whose texts hold characters the device lacks are asked about once, for all of
    // them: each character with its count and its proposal, which the user may change;
    // "Заменить и добавить" adds them repaired, Cancel adds nothing.
    void charactersWithoutACodeAreRepairedOnTheWayIn_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("arrow");
        QTest::newRow("as proposed") << false << "->";
        QTest::newRow("as the user changed it") << false << "=>";
        QTest::newRow("cancelled") << true << "";
    }
    void charactersWithoutACodeAreRepairedOnTheWayIn() {
        QFETCH(bool, cancelled);
        QFETCH(QString, arrow);
        BrowseFixture f;
        f.Start();
        WriteBytes(f.Dir.filePath("a.txt"), QStringLiteral("x → y − z\u200B").toUtf8());
        WriteBytes(f.Dir.filePath("b.txt"), QStringLiteral("→ ok").toUtf8());
        WriteBytes(f.Dir.filePath("c.txt"), QByteArray("plain"));
        if (cancelled) {
            f.Dialogs.RepairAnswers = {std::nullopt};
        } else {
            QList<Toolkit::Repair> answer = RepairsFor({QStringLiteral("→−\u200B")});
            answer[0].With = arrow;
            f.Dialogs.RepairAnswers = {answer};
        }
        f.Browse.TopListDropFiles(
            {f.Dir.filePath("a.txt"), f.Dir.filePath("b.txt"), f.Dir.filePath("c.txt")});
        QCOMPARE(f.Dialogs.RepairsProposed.size(), 1);
        const QList<Toolkit::Repair>& asked = f.Dialogs.RepairsProposed[0];
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[0].Character, QStringLiteral("→"));
        QCOMPARE(asked[0].Count, 2);
        QCOMPARE(asked[0].With, QStringLiteral("->"));
        QCOMPARE(asked[1].With, QStringLiteral("-"));
        QCOMPARE(asked[2].With, QString());
        QVERIFY(f.Dialogs.RepairQuestions[0].endsWith("|Заменить и добавить"));
        QVERIFY(f.Dialogs.Messages.isEmpty());
        const Sections& sections = f.Data.ProjectSections;
        if (cancelled) {
            QCOMPARE(sections.HighestIndex(), 2);
            return;
        }
        QCOMPARE(sections.HighestIndex(), 5);
        QCOMPARE(sections[3].Text, "x " + arrow + " y - z");
        QCOMPARE(sections[4].Text, arrow + " ok");
        QCOMPARE(sections[5].Text, QStringLiteral("plain"));
        QCOMPARE(f.Browse.UndoName(), QStringLiteral("добавление 3 разделов из файлов"));
    }

    // "Исправить знаки…" repairs the whole project's names and texts as one change.
    void theProjectsCharactersAreRepairedInOneStep() {
        BrowseFixture f;
        f.Start();
        f.Data.ProjectSections[0].Text = QStringLiteral("a→b");
        f.Data.ProjectSections[2].Text = QStringLiteral("≠");
        f.Dialogs.RepairAnswers = {QList<Toolkit::Repair>{}};
        f.Browse.RepairCharacters();
        QCOMPARE(f.Data.ProjectSections[0].Text, QStringLiteral("a->b"));
        QCOMPARE(f.Data.ProjectSections[2].Text, QStringLiteral("!="));
        QVERIFY(f.Dialogs.RepairQuestions[0].endsWith("|Заменить"));
        QCOMPARE(f.Browse.UndoName(), QStringLiteral("исправление знаков"));
        f.Browse.Undo();
        QCOMPARE(f.Data.ProjectSections[0].Text, QStringLiteral("a→b"));
        QCOMPARE(f.Data.ProjectSections[2].Text, QStringLiteral("≠"));
        // Nothing to repair: said so.
        f.Data.ProjectSections[0].Text = QStringLiteral("ok");
        f.Data.ProjectSections[2].Text = QString();
        f.Browse.RepairCharacters();
        QCOMPARE(f.Dialogs.RepairsProposed.size(), 1);
        QCOMPARE(f.Dialogs.Messages.last().Text,
                 QStringLiteral("Все знаки проекта есть в Windows-1251"));
    }

    // The files chosen in the dialog for several files are added as a drop adds them; the
    // dialog opens in the project's folder, for text files.
    void filesChosenInTheDialogAreAdded() {
        BrowseFixture f;
        f.Start();
        WriteBytes(f.Dir.filePath("Покупки.txt"), "молоко\r\nхлеб\r\n");
        // No text file: a NUL byte in it.
        WriteBytes(f.Dir.filePath("wide.txt"), QByteArray("a\0b\r\n", 5));
        f.Dialogs.FilesAnswers = {{f.Dir.filePath("Покупки.txt"), f.Dir.filePath("wide.txt")}};
        f.Browse.AddFiles();
        QCOMPARE(f.Dialogs.FilesFolders, QStringList{f.Dir.path() + "|Тексты|*.txt"});
        QCOMPARE(f.List.Lines.last(), QStringLiteral("Покупки (10)"));
        QCOMPARE(f.Browse.UndoName(), QStringLiteral("добавление «Покупки»"));
        QCOMPARE(f.Dialogs.Messages.size(), 1);
        // Cancelled: nothing.
        f.Browse.AddFiles();
        QCOMPARE(f.List.Lines.size(), 4);
    }

    // Each section is written as a text file of its own, named after it: characters no file
    // name holds replaced, a name that no system takes changed, the same name again
    // numbered; Windows-1251 and CR LF. Asked once before files of those names are replaced,
    // and Cancel writes none. Adding the files back gives the same sections.
    void sectionsAreSavedAsFilesAndComeBack_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("plain and Cyrillic")
            << QStringList{"Intro", "Глава 1"} << QStringList{"Intro.txt", "Глава 1.txt"};
        QTest::newRow("the same name, in either case")
            << QStringList{"Глава", "Глава", "глава"}
            << QStringList{"Глава.txt", "Глава (2).txt", "глава (3).txt"};
        QTest::newRow("characters no file name holds")
            << QStringList{"a/b", "../up", "что? да: <нет>", "end. ", "", "con", "Nul.x"}
            << QStringList{"a_b.txt",    ".._up.txt", "что_ да_ _нет_.txt", "end.txt",
                           "Раздел.txt", "con_.txt",  "Nul.x_.txt"};
        // 400 bytes in UTF-8: cut to what a file system takes, with the ending and a number
        // (Windows counts in UTF-16, and takes it whole).
        const QString long200 = QString(200, QChar(u'Ж'));
        QTest::newRow("a long Cyrillic name")
            << QStringList{long200, long200}
            << QStringList{QString(125, QChar(u'Ж')) + ".txt",
                           QString(123, QChar(u'Ж')) + " (2).txt"};
    }
    void sectionsAreSavedAsFilesAndComeBack() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, files);
#ifdef Q_OS_WIN
        if (names.constFirst().size() == 200)
            QSKIP("Windows takes 255 UTF-16 units; Wine keeps them in its host's UTF-8 bytes");
#endif
        BrowseFixture f;
        f.Start();
        Sections& sections = f.Data.ProjectSections;
        ResetSections(sections);
        for (int i = 0; i < names.size(); ++i) {
            if (i > 0)
                AppendSection(sections, names[i]);
            sections[i].Name = names[i];
            sections[i].Text = QStringLiteral("Текст номер %1 ё").arg(i);
        }
        const QString out = f.Dir.filePath("out");
        QDir(f.Dir.path()).mkdir("out");
        f.Dialogs.FolderAnswers = {out};
        f.Browse.ExportSections();
        QCOMPARE(f.Dialogs.FolderFolders, QStringList{f.Dir.path()});
        QCOMPARE(f.Dialogs.FolderTitles, QStringList{"Сохранить разделы в папку"});
        QVERIFY(f.Dialogs.Messages.isEmpty());
        QVERIFY(f.Dialogs.ChoiceQuestions.isEmpty());
        QStringList sorted = files;
        sorted.sort();
        QStringList written = FolderEntries(out);
        written.sort();
        QCOMPARE(written, sorted);
        // "Текст номер 0 ё" in Windows-1251, then CR LF.
        QCOMPARE(ReadBytes(out + "/" + files[0]),
                 QByteArray("\xD2\xE5\xEA\xF1\xF2 \xED\xEE\xEC\xE5\xF0 0 \xB8\r\n"));

        // Again: asked once, and Cancel (Return's answer) or closing the question keeps every
        // file as it is.
        WriteBytes(out + "/" + files[0], "mine\r\n");
        for (const Toolkit::Choice keeps : {Toolkit::Choice::First, Toolkit::Choice::None}) {
            f.Dialogs.ChoiceQuestions.clear();
            f.Dialogs.FolderAnswers = {out};
            f.Dialogs.Choices = {keeps};
            f.Browse.ExportSections();
            QCOMPARE(f.Dialogs.ChoiceQuestions,
                     QStringList{QStringLiteral("В папке «out» уже есть %1 с такими именами. "
                                                "Заменить их?|Отмена|Заменить")
                                     .arg(RussianCount(files.size(), "файл", "файла", "файлов"))});
            QCOMPARE(ReadBytes(out + "/" + files[0]), QByteArray("mine\r\n"));
        }
        f.Dialogs.FolderAnswers = {out};
        f.Dialogs.Choices = {Toolkit::Choice::Second};
        f.Browse.ExportSections();
        QCOMPARE(ReadBytes(out + "/" + files[0]).left(4), QByteArray("\xD2\xE5\xEA\xF1"));

        // Back: the same texts, each under the name of its file.
        BrowseFixture back;
        back.Start();
        QStringList paths;
        for (const QString& file : files)
            paths.append(out + "/" + file);
        back.Browse.TopListDropFiles(paths);
        QVERIFY(back.Dialogs.Messages.isEmpty());
        for (int i = 0; i < files.size(); ++i) {
            QCOMPARE(back.Data.ProjectSections[3 + i].Text, sections[i].Text);
            QCOMPARE(back.Data.ProjectSections[3 + i].Name, QString(files[i]).chopped(4));
        }
    }

    // A section whose text has no Windows-1251 code is not written; the others are, and the
    // message names the one refused.
    void aSectionThatCannotBeWrittenIsNamed() {
        BrowseFixture f;
        f.Start();
        f.Data.ProjectSections[1].Text = QStringLiteral("стрелка →");
        const QString out = f.Dir.filePath("out");
        QDir(f.Dir.path()).mkdir("out");
        f.Dialogs.FolderAnswers = {out};
        f.Browse.ExportSections();
        QCOMPARE(FolderEntries(out), (QStringList{"End.txt", "Intro.txt"}));
        CheckFileErrorBox(f.Dialogs.Messages, out + "/Part.txt", "U+2192");
    }

    // After every refill the keyboard goes on from the line the user was at: the edited
    // line, the new one, the one that took a deleted line's place, the first dropped one;
    // no line is selected, except the moved one.
    void eachRefillKeepsTheUsersLine_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<BrowseAction>("action");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("edit") << 1
                              << BrowseAction([](BrowseFixture& f) { f.Browse.TopListDblClick(); })
                              << 1 << -1;
        QTest::newRow("add") << 0 << BrowseAction([](BrowseFixture& f) {
            f.Dialogs.InputAnswers = {"New"};
            f.Browse.Command1Click();
        }) << 3 << -1;
        QTest::newRow("delete in the middle")
            << 1 << BrowseAction([](BrowseFixture& f) { f.Browse.Command2Click(); }) << 1 << -1;
        QTest::newRow("delete the last")
            << 2 << BrowseAction([](BrowseFixture& f) { f.Browse.Command2Click(); }) << 1 << -1;
        QTest::newRow("drop") << 0 << BrowseAction([](BrowseFixture& f) {
            WriteBytes(f.Dir.filePath("a.txt"), "text\r\n");
            f.Browse.TopListDropFiles({f.Dir.filePath("a.txt")});
        }) << 3 << -1;
        QTest::newRow("move") << 1 << BrowseAction([](BrowseFixture& f) { f.Browse.MoveDown(); })
                              << 2 << 2;
    }
    void eachRefillKeepsTheUsersLine() {
        QFETCH(int, selected);
        QFETCH(BrowseAction, action);
        QFETCH(int, current);
        QFETCH(int, selectedAfter);
        BrowseFixture f;
        f.Start();
        f.List.Selected = f.List.Current = selected;
        action(f);
        QCOMPARE(f.List.Current, current);
        QCOMPARE(f.List.Selected, selectedAfter);
    }

    // An edit that pushes a later offset past what its field holds warns "Error compiling"
    // once, with no title and no icon, then saves as ever.
    void anEditPastTheOffsetsLimitWarnsOnce() {
        BrowseFixture f;
        f.Start();
        f.Editor.Typing = [](ScriptedTextBox& text, ScriptedTextBox&) {
            text.Value = QString(40000, u't');
        };
        f.List.Selected = 0;
        f.Browse.TopListDblClick();
        QCOMPARE(f.Dialogs.Messages.size(), 1);
        QCOMPARE(f.Dialogs.Messages[0].Text, QStringLiteral("Error compiling"));
        QCOMPARE(f.Dialogs.Messages[0].Title, QString());
        QCOMPARE(f.Dialogs.Messages[0].Kind, Icon::None);
        QCOMPARE(f.List.Lines, QStringList({"Intro (0)", "Part (32767)", "End (32767)"}));
        QVERIFY(ReadBytes(f.Project()).startsWith("2\r\n00000" + QByteArray(40000, 't')));
    }

    // Closing the editor with no project yet (the start-up dialog cancelled) asks for one,
    // as the save button does, and saves there; cancelled, the table stays as it is.
    void closingTheEditorWithoutProjectAsksWhereToSave() {
        BrowseFixture f;
        QCOMPARE(f.Browse.Load(QString()), BrowseState::ReadyWithoutProject);
        f.Dialogs.InputAnswers = {"Раздел1"};
        f.Browse.Command1Click();
        f.Editor.Typing = [](ScriptedTextBox& text, ScriptedTextBox&) { text.Value = "typed"; };
        f.List.Selected = 1;
        f.Dialogs.DialogAnswers = {QString()};
        f.Browse.TopListDblClick(); // cancelled
        QCOMPARE(f.Data.ProjectPath, QString());
        QCOMPARE(f.Data.ProjectSections[1].Text, QStringLiteral("typed"));
        f.List.Selected = 1;
        f.Dialogs.DialogAnswers = {f.Project()};
        f.Browse.TopListDblClick();
        QCOMPARE(f.Data.ProjectPath, f.Project());
        QCOMPARE(ReadBytes(f.Project()),
                 QByteArray("1\r\n00000\r\n\r\n00000typed\r\n\xD0\xE0\xE7\xE4\xE5\xEB"
                            "1\r\n"));
        QCOMPARE(f.Dialogs.DialogFolders.size(), 3);
        QVERIFY(f.Dialogs.Messages.isEmpty());
    }

    // Every change of the table can be undone to the table as it was before, and redone to
    // the table as the change left it, step by step, saving nothing either way.
    void everyChangeCanBeUndoneAndRedone_data() {
        QTest::addColumn<BrowseAction>("action");
        QTest::addColumn<int>("steps");
        QTest::newRow("add") << BrowseAction([](BrowseFixture& f) {
            f.Dialogs.InputAnswers = {"New"};
            f.Browse.Command1Click();
        }) << 1;
        QTest::newRow("delete") << BrowseAction([](BrowseFixture& f) {
            f.List.Selected = 1;
            f.Browse.Command2Click();
        }) << 1;
        QTest::newRow("delete every entry") << BrowseAction([](BrowseFixture& f) {
            for (int i = 0; i < 3; ++i) {
                f.List.Selected = 0;
                f.Browse.Command2Click();
            }
        }) << 3;
        QTest::newRow("move down") << BrowseAction([](BrowseFixture& f) {
            f.List.Selected = 0;
            f.Browse.MoveDown();
        }) << 1;
        QTest::newRow("drag to the end")
            << BrowseAction([](BrowseFixture& f) { f.Browse.TopListDrop(0, 3); }) << 1;
        QTest::newRow("a drop of two files") << BrowseAction([](BrowseFixture& f) {
            WriteBytes(f.Dir.filePath("a.txt"), "one\r\n");
            WriteBytes(f.Dir.filePath("b.txt"), "two\r\n");
            f.Browse.TopListDropFiles({f.Dir.filePath("a.txt"), f.Dir.filePath("b.txt")});
        }) << 1;
        QTest::newRow("an edit") << BrowseAction([](BrowseFixture& f) {
            f.Editor.Typing = [](ScriptedTextBox& text, ScriptedTextBox& name) {
                text.Value = "longer text";
                name.Value = "Renamed";
            };
            f.List.Selected = 0;
            f.Browse.TopListDblClick();
        }) << 1;
        QTest::newRow("an edit that changed nothing") << BrowseAction([](BrowseFixture& f) {
            f.List.Selected = 0;
            f.Browse.TopListDblClick();
        }) << 0;
        QTest::newRow("a chain of each") << BrowseAction([](BrowseFixture& f) {
            f.Dialogs.InputAnswers = {"New"};
            f.Browse.Command1Click();
            f.List.Selected = 3;
            f.Browse.MoveUp();
            f.Editor.Typing = [](ScriptedTextBox& text, ScriptedTextBox&) { text.Value = "x"; };
            f.List.Selected = 2;
            f.Browse.TopListDblClick();
            f.List.Selected = 0;
            f.Browse.Command2Click();
            f.Browse.TopListDrop(1, 0);
        }) << 5;
    }
    void everyChangeCanBeUndoneAndRedone() {
        QFETCH(BrowseAction, action);
        QFETCH(int, steps);
        BrowseFixture f;
        f.Start();
        const auto table = [&f] {
            QList<Section> entries;
            for (int i = 0; i <= f.Data.ProjectSections.HighestIndex(); ++i)
                entries.append(f.Data.ProjectSections[i]);
            return entries;
        };
        const QList<Section> before = table();
        action(f);
        const QList<Section> after = table();
        // The lines each change told the list of are those a refill would show.
        QCOMPARE(f.List.Lines, f.List.Refilled());
        const QByteArray saved = ReadBytes(f.Project());
        int undone = 0;
        while (!f.Browse.UndoName().isEmpty()) {
            f.Browse.Undo();
            ++undone;
        }
        QCOMPARE(undone, steps);
        QCOMPARE(table(), before);
        QCOMPARE(f.List.Lines.size(), before.size());
        QCOMPARE(f.List.Lines, f.List.Refilled());
        int redone = 0;
        while (!f.Browse.RedoName().isEmpty()) {
            f.Browse.Redo();
            ++redone;
        }
        QCOMPARE(redone, steps);
        QCOMPARE(table(), after);
        QCOMPARE(f.List.Lines, f.List.Refilled());
        QCOMPARE(ReadBytes(f.Project()), saved);
    }

    // A change after an undo drops what was undone: it cannot come back beside the new one.
    void aNewChangeAfterAnUndoDropsTheUndone() {
        BrowseFixture f;
        f.Start();
        f.List.Selected = 1;
        f.Browse.Command2Click();
        f.Browse.Undo();
        f.Dialogs.InputAnswers = {"New"};
        f.Browse.Command1Click();
        f.Browse.Undo();
        f.Browse.Undo(); // nothing left: the delete was undone before the add
        QCOMPARE(f.List.Lines, (QStringList{"Intro (0)", "Part (5)", "End (10)"}));
        QCOMPARE(f.List.Lines, f.List.Refilled());
        QCOMPARE(f.Browse.UndoName(), QString());
        f.Browse.Redo();
        QCOMPARE(f.List.Lines.last(), QStringLiteral("New (0)"));
        QCOMPARE(f.Browse.RedoName(), QString());
    }

    // The saved mark: once a change is made after an undo past a save, the saved table can no
    // longer be reached, and Ctrl+O asks; an undo and a redo back to it ask nothing.
    void theSavedMarkFollowsTheHistory_data() {
        QTest::addColumn<bool>("newChange");
        QTest::newRow("undone past the save, then a new change") << true;
        QTest::newRow("undone and redone back to the save") << false;
    }
    void theSavedMarkFollowsTheHistory() {
        QFETCH(bool, newChange);
        BrowseFixture f;
        f.Start();
        f.List.Selected = 1;
        f.Browse.Command2Click();
        f.Browse.Command4Click();
        f.Browse.Undo();
        if (newChange) {
            f.Dialogs.InputAnswers = {"New"};
            f.Browse.Command1Click();
            f.Browse.OpenProject(); // the question cancelled
            QCOMPARE(f.Dialogs.SaveQuestions.size(), 1);
            f.Browse.Undo(); // back where the history was, but not where the file is
        } else {
            f.Browse.Redo();
        }
        f.Dialogs.SaveQuestions.clear();
        f.Browse.OpenProject(); // the open dialog cancelled
        QCOMPARE(f.Dialogs.SaveQuestions.size(), newChange ? 1 : 0);
    }

    // Leaving the project (closing the window, the desktop session's end, Ctrl+O) with
    // changes the file does not hold
    // asks to save them first: Save writes them and leaves, Discard leaves without, Cancel
    // stays. A save that fails (a character without a code) or is cancelled stays too, with
    // the changes; where nothing changed, or the changes were undone back to the file,
    // nothing is asked.
    void leavingAsksToSaveChanges_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<bool>("saved");
        const int save = int(Toolkit::SaveAnswer::Save),
                  discard = int(Toolkit::SaveAnswer::Discard),
                  cancel = int(Toolkit::SaveAnswer::Cancel);
        QTest::newRow("nothing changed") << "none" << cancel << false << true << false;
        QTest::newRow("undone back to the file") << "undone" << cancel << false << true << false;
        QTest::newRow("saved") << "add" << save << true << true << true;
        QTest::newRow("not saved") << "add" << discard << true << true << false;
        QTest::newRow("cancelled") << "add" << cancel << true << false << false;
        QTest::newRow("the save fails") << "no code" << save << true << false << false;
        QTest::newRow("a new project, its save cancelled")
            << "new" << save << true << false << false;
    }
    void leavingAsksToSaveChanges() {
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, leaves);
        QFETCH(bool, saved);
        // The desktop session's end as the window system tells it, where the user may answer.
        struct Session : SessionEnd {
            bool Cancelled = false;
            bool MayAsk() const override { return true; }
            void Cancel() override { Cancelled = true; }
        };
        for (const QString way : {"closing", "the session's end", "another project"}) {
            BrowseFixture f;
            if (change == "new")
                QCOMPARE(f.Browse.Load(QString()), BrowseState::ReadyWithoutProject);
            else
                f.Start();
            f.Dialogs.InputAnswers = {change == "no code" ? "Глава →" : "Новый"};
            if (change != "none")
                f.Browse.Command1Click();
            if (change == "undone")
                f.Browse.Undo();
            f.Dialogs.SaveAnswers = {Toolkit::SaveAnswer(answer)};
            bool left = false;
            if (way == "closing") {
                left = f.Browse.MayCloseWindow();
            } else if (way == "the session's end") {
                Session session;
                f.Browse.SessionEnds(session);
                left = !session.Cancelled;
                // Agreed once: the window then closes without asking again.
                if (left) {
                    QVERIFY(f.Browse.MayCloseWindow());
                    QCOMPARE(f.Dialogs.SaveQuestions.size(), asked ? 1 : 0);
                }
            } else {
                f.Dialogs.OpenAnswers = {f.Project()};
                f.Browse.OpenProject();
                left = f.Dialogs.OpenFolders.size() == 1;
            }
            QCOMPARE(f.Dialogs.SaveQuestions,
                     asked ? QStringList{change == "new" ? "Сохранить изменения в «новый проект»?"
                                                         : "Сохранить изменения в «book.vlp»?"}
                           : QStringList());
            QCOMPARE(left, leaves);
            if (change != "new")
                // "Новый" in Windows-1251.
                QCOMPARE(ReadBytes(f.Project()).contains("\xCD\xEE\xE2\xFB\xE9"), saved);
            if (!leaves) {
                // Still there, with the change, and asked again next time.
                QCOMPARE(f.List.Lines.size(), change == "new" ? 2 : 4);
                f.Dialogs.SaveQuestions.clear();
                QCOMPARE(f.Browse.MayClose(), false);
                QCOMPARE(f.Dialogs.SaveQuestions.size(), 1);
            }
        }
    }

    // A count's noun agrees with its number as Russian has it, in every message.
    void russianCountsAgreeWithTheirNumbers_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("in");
        QTest::newRow("1") << 1 << "1 байт"
                           << "1 разделе";
        QTest::newRow("2") << 2 << "2 байта"
                           << "2 разделах";
        QTest::newRow("5") << 5 << "5 байтов"
                           << "5 разделах";
        QTest::newRow("11") << 11 << "11 байтов"
                            << "11 разделах";
        QTest::newRow("21") << 21 << "21 байт"
                            << "21 разделе";
        QTest::newRow("22") << 22 << "22 байта"
                            << "22 разделах";
        QTest::newRow("25") << 25 << "25 байтов"
                            << "25 разделах";
        QTest::newRow("111") << 111 << "111 байтов"
                             << "111 разделах";
    }
    void russianCountsAgreeWithTheirNumbers() {
        QFETCH(int, count);
        QFETCH(QString, bytes);
        QFETCH(QString, in);
        QCOMPARE(RussianCount(count, "байт", "байта", "байтов"), bytes);
        QCOMPARE(RussianIn(count, "разделе", "разделах"), in);
    }

    // What is typed in the editor survives a kill while it is open: the next start on the
    // project offers it back, with when it was typed and how long it is; "Вернуть" puts it
    // into its section as one change, unsaved, and the journal goes. A journal of another
    // project, or one that does not read whole, is never offered; a normal close leaves none.
    void theEditorsTextSurvivesAKill_data() {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<int>("answer");
        QTest::newRow("brought back") << "left" << int(Toolkit::Choice::First);
        QTest::newRow("declined") << "left" << int(Toolkit::Choice::Second);
        QTest::newRow("another project's") << "another project's" << int(Toolkit::Choice::First);
        QTest::newRow("cut short") << "cut short" << int(Toolkit::Choice::First);
        QTest::newRow("another user's") << "another user's" << int(Toolkit::Choice::First);
    }
    void theEditorsTextSurvivesAKill() {
        QFETCH(QString, journal);
        QFETCH(int, answer);
        QTemporaryDir state;
        qputenv("XDG_STATE_HOME", PathBytes(state.path()));
        const auto restore = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
        BrowseFixture f;
        WriteBytes(f.Project(), ThreeSections);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(TypeAndDieJob, f.Project());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
#ifndef Q_OS_WIN
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
#endif
        // The project as it was: the edit never reached it.
        QCOMPARE(ReadBytes(f.Project()), ThreeSections);
        const QString left = JournalPathOf(f.Project());
        QVERIFY(QFile::exists(left));
#ifndef Q_OS_WIN
        // Only its owner may read what was typed.
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup |
                                                QFile::ExeGroup | QFile::ReadOther |
                                                QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(left).permissions() & others, QFileDevice::Permissions());
#endif
        QString project = f.Project();
        if (journal == "another project's") {
            project = f.Dir.filePath("other.vlp");
            WriteBytes(project, ThreeSections);
            QVERIFY(QFile::copy(left, JournalPathOf(project)));
        } else if (journal == "cut short") {
            WriteBytes(left, ReadBytes(left).chopped(10));
        } else if (journal == "another user's") {
#ifdef Q_OS_WIN
            QSKIP("Wine gives a file no other owner");
#else
            if (::geteuid() != 0)
                QSKIP("only root can give the journal to another user");
            QVERIFY(::chown(PathBytes(left).constData(), Nobody, NoGroup) == 0);
#endif
        }
        f.Dialogs.Choices = {Toolkit::Choice(answer)};
        QCOMPARE(f.Browse.Load(project), BrowseState::Ready);
        if (journal != "left") {
            QCOMPARE(f.Dialogs.ChoiceQuestions, QStringList());
            QCOMPARE(f.Data.ProjectSections[1].Text, QStringLiteral("World"));
            // Another user's file of the journal's name is not ours to remove.
            if (journal == "another user's") {
                QVERIFY(QFile::exists(left));
                f.List.Selected = 0;
                f.Browse.TopListDblClick();
                QVERIFY(QFile::exists(left));
            }
            return;
        }
        QCOMPARE(f.Dialogs.ChoiceQuestions.size(), 1);
        const QString asked = f.Dialogs.ChoiceQuestions[0];
        QVERIFY2(asked.startsWith("Текст раздела «Глава», набранный ") &&
                     asked.endsWith(", не был сохранён (34 знака). Вернуть его?|Вернуть|Не "
                                    "возвращать"),
                 qPrintable(asked));
        const bool back = answer == int(Toolkit::Choice::First);
        QCOMPARE(f.Data.ProjectSections[1].Text,
                 back ? QStringLiteral("набранный, но не сохранённый текст")
                      : QStringLiteral("World"));
        QCOMPARE(f.Data.ProjectSections[1].Name,
                 back ? QStringLiteral("Глава") : QStringLiteral("Part"));
        QCOMPARE(f.Browse.UndoName(), back ? QStringLiteral("правка «Глава»") : QString());
        QCOMPARE(ReadBytes(f.Project()), ThreeSections);
        QVERIFY(!QFile::exists(left));
        // An editor closed normally leaves no journal.
        f.List.Selected = 0;
        f.Browse.TopListDblClick();
        QVERIFY(!QFile::exists(left));
    }

    // A session's end that gives no time to answer asks nothing and stops nothing.
    void aSessionsEndWithoutTimeToAnswerAsksNothing() {
        struct Session : SessionEnd {
            bool Cancelled = false;
            bool MayAsk() const override { return false; }
            void Cancel() override { Cancelled = true; }
        } session;
        BrowseFixture f;
        f.Start();
        f.Dialogs.InputAnswers = {"Новый"};
        f.Browse.Command1Click();
        f.Browse.SessionEnds(session);
        QVERIFY(!session.Cancelled);
        QVERIFY(f.Dialogs.SaveQuestions.isEmpty());
    }

    // F2 gives the selected section another name: asked with its name filled in, one step
    // that Ctrl+Z takes back; an empty answer, Cancel, or the same name change nothing.
    void renamingIsOneStep_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("a new name") << "Вторая" << true;
        QTest::newRow("cancelled") << "" << false;
        QTest::newRow("the same name") << "Part" << false;
    }
    void renamingIsOneStep() {
        QFETCH(QString, answer);
        QFETCH(bool, renamed);
        BrowseFixture f;
        f.Start();
        f.List.Selected = 1;
        f.Dialogs.InputAnswers = {answer};
        f.Browse.Rename();
        QCOMPARE(f.Dialogs.InputPrompts,
                 QStringList{"Новое имя раздела|Переименовать раздел|Part"});
        QCOMPARE(f.List.Lines[1], renamed ? answer + " (5)" : QStringLiteral("Part (5)"));
        QCOMPARE(f.List.Lines, f.List.Refilled());
        QCOMPARE(f.Browse.UndoName(),
                 renamed ? "переименование «Part» в «" + answer + "»" : QString());
        QCOMPARE(f.List.Selected, 1);
        f.Browse.Undo();
        QCOMPARE(f.List.Lines, (QStringList{"Intro (0)", "Part (5)", "End (10)"}));
        QCOMPARE(ReadBytes(f.Project()), ThreeSections);
        // Nothing selected: nothing asked.
        f.List.Selected = -1;
        f.Browse.Rename();
        QCOMPARE(f.Dialogs.InputPrompts.size(), 1);
    }

    // A rename alone, and a change of the text alone, are each one step that takes the
    // section back as it was.
    void anEditOfTheNameOrTheTextAloneIsOneStep_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("renamed") << "World"
                                 << "Renamed";
        QTest::newRow("the text changed") << "Word"
                                          << "Part";
        QTest::newRow("both") << "Worlds"
                              << "Parts";
    }
    void anEditOfTheNameOrTheTextAloneIsOneStep() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        BrowseFixture f;
        f.Start();
        f.Editor.Typing = [&](ScriptedTextBox& t, ScriptedTextBox& n) {
            t.Value = text;
            n.Value = name;
        };
        f.List.Selected = 1;
        f.Browse.TopListDblClick();
        QCOMPARE(f.Data.ProjectSections[1].Name, name);
        QCOMPARE(f.Data.ProjectSections[1].Text, text);
        QCOMPARE(f.Browse.UndoName(), QStringLiteral("правка «%1»").arg(name));
        f.Browse.Undo();
        QCOMPARE(f.Data.ProjectSections[1].Name, QStringLiteral("Part"));
        QCOMPARE(f.Data.ProjectSections[1].Text, QStringLiteral("World"));
        QCOMPARE(f.Browse.UndoName(), QString());
        QCOMPARE(f.List.Lines, (QStringList{"Intro (0)", "Part (5)", "End (10)"}));
        f.Browse.Redo();
        QCOMPARE(f.Data.ProjectSections[1].Name, name);
        QCOMPARE(f.Data.ProjectSections[1].Text, text);
        QCOMPARE(f.List.Lines, f.List.Refilled());
    }

    // A redo of a move makes the moved line the keyboard's, where the move put it.
    void aRedoOfAMoveMakesTheMovedLineCurrent() {
        BrowseFixture f;
        f.Start();
        f.List.Selected = 0;
        f.Browse.MoveDown();
        f.Browse.Undo();
        QCOMPARE(f.List.Current, 0);
        f.Browse.Redo();
        QCOMPARE(f.List.Current, 1);
        QCOMPARE(f.List.Lines, (QStringList{"Part (0)", "Intro (5)", "End (10)"}));
    }

    // A line dropped on its own upper or lower half stays where it was: no change is made.
    void aLineDroppedOnItselfStays_data() {
        QTest::addColumn<int>("before");
        QTest::newRow("its upper half") << 1;
        QTest::newRow("its lower half") << 2;
    }
    void aLineDroppedOnItselfStays() {
        QFETCH(int, before);
        BrowseFixture f;
        f.Start();
        f.Browse.TopListDrop(1, before);
        QCOMPARE(f.List.Lines, (QStringList{"Intro (0)", "Part (5)", "End (10)"}));
        QCOMPARE(f.Browse.UndoName(), QString());
    }

    // A project opened with Ctrl+O is recorded among the recent files, as one opened at the
    // start is.
    void aProjectOpenedWithCtrlOIsRecorded() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps its recent files itself: the desktops' list is POSIX systems'");
#endif
        BrowseFixture f;
        f.Data.RecentList = f.Dir.filePath("recently-used.xbel");
        f.Start();
        const QString other = f.Dir.filePath("другой проект.vlp");
        WriteBytes(other, "0\r\n00000\r\nOther\r\n");
        f.Dialogs.OpenAnswers = {other};
        f.Browse.OpenProject();
        QCOMPARE(f.Data.ProjectPath, other);
        const QList<RecentEntry> entries = RecentEntries(ReadBytes(f.Data.RecentList));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(QUrl(entries.last().Href).toLocalFile(), other);
    }

    // Ctrl+O reaches a project whose name is in Windows-1251 bytes, which the dialog cannot
    // list, when its name is typed in Cyrillic.
    void ctrlOFindsAProjectTypedInCyrillic() {
#ifdef Q_OS_WIN
        QSKIP("A Windows name is UTF-16: a name typed in Cyrillic is the file's own");
#endif
        BrowseFixture f;
        f.Start();
        const RemovesRawNames cleanup{f.Dir.path()};
        const QByteArray name = PathBytes(f.Dir.path()) + '/' + ToCodePage(u"Книга.vlp");
        WriteFileAtomically(PathFromBytes(name), "0\r\n00000\r\nOther\r\n");
        f.Dialogs.OpenAnswers = {f.Dir.filePath("Книга.vlp")};
        f.Browse.OpenProject();
        QCOMPARE(f.Data.ProjectPath, PathFromBytes(name));
        QCOMPARE(f.List.Lines, QStringList{"Other (0)"});
    }

    // The menu names what an undo takes back; an undo brings its line back as the current
    // one; a new change drops what could have been redone.
    void undoNamesItsChangeAndANewChangeDropsTheRedo() {
        BrowseFixture f;
        f.Start();
        QCOMPARE(f.Browse.UndoName(), QString());
        f.List.Selected = 1;
        f.Browse.Command2Click();
        QCOMPARE(f.Browse.UndoName(), QStringLiteral("удаление «Part»"));
        f.Browse.Undo();
        QCOMPARE(f.List.Lines[1], QStringLiteral("Part (5)"));
        QCOMPARE(f.List.Current, 1);
        QCOMPARE(f.List.Selected, -1);
        QCOMPARE(f.Browse.RedoName(), QStringLiteral("удаление «Part»"));
        f.Dialogs.InputAnswers = {"New"};
        f.Browse.Command1Click();
        QCOMPARE(f.Browse.RedoName(), QString());
        QCOMPARE(f.Browse.UndoName(), QStringLiteral("добавление «New»"));
    }

    // Ctrl+H replaces a text in every section's name and text as one change: in any case and
    // "ё" as "е" unless exact letters are asked for; it says how many places in how many
    // sections, recomputes the offsets, leaves the project unsaved, and one Ctrl+Z takes it
    // all back. One that would make a text longer than an image holds, or put a character
    // without a code into a name, changes nothing and says why.
    void aReplaceChangesEverySectionInOneStep_data() {
        QTest::addColumn<QString>("sought");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("said");
        const QStringList names{"Кот", "Ёлка", "Третий"}, texts{"кот и КОТ", "ёлка, елка", ""};
        QTest::newRow("in any case")
            << "кот"
            << "пёс" << false << QStringList{"пёс", "Ёлка", "Третий"}
            << QStringList{"пёс и пёс", "ёлка, елка", ""} << "Заменено 3 раза в 1 разделе";
        QTest::newRow("ё as е") << "елка"
                                << "ель" << false << QStringList{"Кот", "ель", "Третий"}
                                << QStringList{"кот и КОТ", "ель, ель", ""}
                                << "Заменено 3 раза в 1 разделе";
        QTest::newRow("exact letters")
            << "КОТ"
            << "кит" << true << names << QStringList{"кот и кит", "ёлка, елка", ""}
            << "Заменено 1 раз в 1 разделе";
        QTest::newRow("in two sections")
            << "к"
            << "К" << true << QStringList{"Кот", "ЁлКа", "Третий"}
            << QStringList{"Кот и КОТ", "ёлКа, елКа", ""} << "Заменено 4 раза в 2 разделах";
        QTest::newRow("found nowhere")
            << "собака"
            << "пёс" << false << names << texts << "Не найдено: «собака»";
        QTest::newRow("a character without a code into a name")
            << "кот"
            << "кот→" << false << names << texts
            << "В имя раздела «Кот» попал бы знак без кода в Windows-1251: «→» (U+2192); такое "
               "имя не сохранить. Ничего не заменено.";
        QTest::newRow("a text past what an image holds")
            << "к" << QString(20000, QChar(u'к')) << false << names << texts
            << "Текст раздела «Кот» стал бы длиннее 32767 знаков, которые вмещает образ. Ничего "
               "не заменено.";
    }
    void aReplaceChangesEverySectionInOneStep() {
        QFETCH(QString, sought);
        QFETCH(QString, with);
        QFETCH(bool, exact);
        QFETCH(QStringList, names);
        QFETCH(QStringList, texts);
        QFETCH(QString, said);
        BrowseFixture f;
        // "Кот" with "кот и КОТ", "Ёлка" with "ёлка, елка", and an empty "Третий".
        WriteBytes(f.Project(), "2\r\n00000\xEA\xEE\xF2 \xE8 \xCA\xCE\xD2\r\n\xCA\xEE\xF2\r\n"
                                "00009\xB8\xEB\xEA\xE0, \xE5\xEB\xEA\xE0\r\n\xA8\xEB\xEA\xE0\r\n"
                                "00019\r\n\xD2\xF0\xE5\xF2\xE8\xE9\r\n");
        QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
        const QByteArray file = ReadBytes(f.Project());
        f.Dialogs.ReplaceAnswers = {Toolkit::ReplaceRequest{sought, with, exact}};
        f.Browse.Replace();
        QCOMPARE(f.Dialogs.Messages.size(), 1);
        QCOMPARE(f.Dialogs.Messages[0].Text, said);
        const Sections& sections = f.Data.ProjectSections;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sections[i].Name, names[i]);
            QCOMPARE(sections[i].Text, texts[i]);
        }
        QCOMPARE(ReadBytes(f.Project()), file);
        if (!said.startsWith("Заменено")) {
            QCOMPARE(f.Browse.UndoName(), QString());
            return;
        }
        // The offsets as the new texts give them, and one step of the history.
        QCOMPARE(sections[1].Offset, qint16(texts[0].size()));
        QCOMPARE(f.List.Lines[1], names[1] + " (" + QString::number(texts[0].size()) + ")");
        QCOMPARE(f.Browse.UndoName(), "замена «" + sought + "» на «" + with + "»");
        f.Browse.Undo();
        QCOMPARE(f.Browse.UndoName(), QString());
        QCOMPARE(sections[0].Text, QStringLiteral("кот и КОТ"));
        QCOMPARE(sections[1].Name, QStringLiteral("Ёлка"));
        QCOMPARE(sections[1].Offset, qint16(9));
        // The dialog starts from what was asked last.
        f.Browse.Replace();
        QCOMPARE(f.Dialogs.ReplaceAsked.last().Sought, sought);
    }

    // Find goes through names and texts in any case, from the line after the current one
    // and round; F3 and Shift+F3 go on with the same text; nothing found says so.
    void findGoesThroughNamesAndTexts() {
        BrowseFixture f;
        // In the code page: "Привет", "Часть" and "мир".
        WriteBytes(f.Project(),
                   "3\r\n00000\xCF\xF0\xE8\xE2\xE5\xF2\r\nIntro\r\n00006World\r\n"
                   "\xD7\xE0\xF1\xF2\xFC\r\n00011\r\nEnd\r\n00011\xEC\xE8\xF0\r\nworld map\r\n");
        QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
        f.Dialogs.InputAnswers = {"WORLD"};
        f.Browse.Find();
        QCOMPARE(f.Dialogs.InputPrompts.last().section('|', 1, 1), QStringLiteral("Найти"));
        QCOMPARE(f.List.Selected, 1);
        f.Browse.FindNext();
        QCOMPARE(f.List.Selected, 3);
        f.Browse.FindNext(); // round to the start
        QCOMPARE(f.List.Selected, 1);
        f.Browse.FindPrevious();
        QCOMPARE(f.List.Selected, 3);
        f.Dialogs.InputAnswers = {"ПРИВЕТ"};
        f.Browse.Find();
        QCOMPARE(f.List.Selected, 0);
        QVERIFY(f.Dialogs.Messages.isEmpty());
        f.Dialogs.InputAnswers = {"нет такого"};
        f.Browse.Find();
        QCOMPARE(f.List.Selected, 0);
        QCOMPARE(f.Dialogs.Messages.size(), 1);
        QCOMPARE(f.Dialogs.Messages[0].Text, QStringLiteral("Не найдено: «нет такого»"));
        QCOMPARE(f.Dialogs.Messages[0].Kind, Icon::Information);
    }

    // F3 from one of two sections alike goes on to the other, not to the same one again,
    // and round; from the other one, not found yet, it finds that one first. Shift+F3 with no
    // current line starts from the last line.
    void findGoesOnFromWhereItStands_data() {
        QTest::addColumn<QString>("sought");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("F3 from the first of two alike") << "same" << 0 << false << QList<int>{1, 0};
        QTest::newRow("F3 from the second of two alike, not found yet")
            << "same" << 1 << false << QList<int>{1, 0};
        QTest::newRow("Shift+F3 with no current line") << "same" << -1 << true << QList<int>{1, 0};
        QTest::newRow("Shift+F3 with no current line, the last line matching")
            << "e" << -1 << true << QList<int>{2, 1};
        QTest::newRow("F3 with no current line") << "same" << -1 << false << QList<int>{0, 1};
    }
    void findGoesOnFromWhereItStands() {
        QFETCH(QString, sought);
        QFETCH(int, current);
        QFETCH(bool, backwards);
        QFETCH(QList<int>, found);
        BrowseFixture f;
        WriteBytes(f.Project(), "2\r\n00000Same\r\nA\r\n00004Same\r\nA\r\n00008\r\nEnd\r\n");
        QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
        f.Dialogs.InputAnswers = {sought};
        f.Browse.Find();
        QCOMPARE(f.List.Selected, 0);
        f.List.Selected = f.List.Current = current;
        QList<int> went;
        for (qsizetype i = 0; i < found.size(); ++i) {
            backwards ? f.Browse.FindPrevious() : f.Browse.FindNext();
            went.append(f.List.Selected);
            f.List.Current = f.List.Selected;
        }
        QCOMPARE(went, found);
        QVERIFY(f.Dialogs.Messages.isEmpty());
    }

    // Find takes "ё" for "е" and "Ё" for "Е", both ways, as Russian readers do.
    void findTakesYoForYe_data() {
        QTest::addColumn<QString>("sought");
        QTest::addColumn<int>("found");
        QTest::newRow("е finds Ё") << "елка" << 1;
        QTest::newRow("ё finds е") << "лёс" << 2;
        QTest::newRow("Ё finds е in any case") << "ЛЁС" << 2;
    }
    void findTakesYoForYe() {
        QFETCH(QString, sought);
        QFETCH(int, found);
        BrowseFixture f;
        // "Ёлка" and "лес", after a first section.
        WriteBytes(f.Project(), "2\r\n00000\r\nIntro\r\n00000\r\n\xA8\xEB\xEA\xE0\r\n00000"
                                "\xEB\xE5\xF1\r\nEnd\r\n");
        QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
        f.Dialogs.InputAnswers = {sought};
        f.Browse.Find();
        QCOMPARE(f.List.Selected, found);
        QVERIFY(f.Dialogs.Messages.isEmpty());
    }

    // The editor opened on the section that find selected shows the text found selected in
    // its text box; on another section, or once the section changed, nothing is selected.
    void theEditorShowsWhatFindFound() {
        BrowseFixture f;
        f.Start();
        f.Dialogs.InputAnswers = {"ORL"};
        f.Browse.Find();
        QCOMPARE(f.List.Selected, 1); // "World"
        f.Browse.TopListDblClick();
        f.List.Selected = 0;
        f.Browse.TopListDblClick();
        QCOMPARE(f.Editor.Opened, (QList<int>{1, 0}));
        QCOMPARE(f.Editor.Selections, (QList<std::pair<qsizetype, qsizetype>>{{1, 3}, {0, 0}}));
    }

    // With one match in the whole project, F3 and Shift+F3 find that one again.
    void aLoneMatchIsFoundAgain() {
        BrowseFixture f;
        f.Start();
        f.Dialogs.InputAnswers = {"wor"};
        f.Browse.Find();
        QCOMPARE(f.List.Selected, 1);
        f.Browse.FindNext();
        QCOMPARE(f.List.Selected, 1);
        f.Browse.FindPrevious();
        QCOMPARE(f.List.Selected, 1);
        QVERIFY(f.Dialogs.Messages.isEmpty());
    }

    // F3 after the found line was deleted looks at the line that took its place first, so
    // that a loop of find, delete, F3 deletes every match; on the found line it goes on.
    void aFindAfterTheFoundLineChangedLooksThereFirst() {
        BrowseFixture f;
        // In the code page: "ключ" in every text but the first.
        WriteBytes(f.Project(),
                   "3\r\n00000a\r\nFirst\r\n00001\xEA\xEB\xFE\xF7\r\nSecond\r\n"
                   "00005\xEA\xEB\xFE\xF7\r\nThird\r\n00009\xEA\xEB\xFE\xF7\r\nFourth\r\n");
        QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
        f.Dialogs.InputAnswers = {QStringLiteral("ключ")};
        f.Browse.Find();
        QCOMPARE(f.List.Selected, 1);
        f.Browse.Command2Click(); // Third takes Second's place, as the current line
        f.Browse.FindNext();
        QCOMPARE(f.List.Selected, 1);
        QCOMPARE(f.Data.ProjectSections[1].Name, QStringLiteral("Third"));
        f.Browse.FindNext(); // on the found line: on to the next
        QCOMPARE(f.List.Selected, 2);
        f.Browse.FindPrevious();
        QCOMPARE(f.List.Selected, 1);
    }

    // A line's tooltip counts its characters in Russian: 1 символ, 2 символа, 5 символов.
    void theToolTipCountsInRussian_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("word");
        for (const auto& [count, word] : {std::pair{0, "символов"},
                                          {1, "символ"},
                                          {2, "символа"},
                                          {4, "символа"},
                                          {5, "символов"},
                                          {11, "символов"},
                                          {12, "символов"},
                                          {13, "символов"},
                                          {14, "символов"},
                                          {21, "символ"},
                                          {22, "символа"},
                                          {111, "символов"},
                                          {112, "символов"},
                                          {114, "символов"},
                                          {1001, "символ"}})
            QTest::addRow("%d", count) << count << QString::fromUtf8(word);
    }
    void theToolTipCountsInRussian() {
        QFETCH(int, count);
        QFETCH(QString, word);
        BrowseFixture f;
        f.Start();
        f.Data.ProjectSections[2].Text = QString(count, u'x');
        QVERIFY2(f.List.ToolTip(2).startsWith(QStringLiteral("%1 %2 текста").arg(count).arg(word)),
                 qPrintable(f.List.ToolTip(2)));
    }

    // Deleting the only section when it is empty already changes nothing, and is no step.
    void deletingTheOnlyEmptySectionIsNoStep() {
        BrowseFixture f;
        WriteBytes(f.Project(), "0\r\n00000\r\n\r\n");
        QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
        f.List.Selected = 0;
        f.Browse.Command2Click();
        QCOMPARE(f.Browse.UndoName(), QString());
        QCOMPARE(f.List.Lines, QStringList{" (0)"});
        QVERIFY(!f.Command2.IsEnabled);
    }

    // "Образ…" shows the image the project compiles to, read back through the code table as
    // the notebook shows it: a shared byte as the character at home on it. Only what comes
    // back otherwise than typed is counted, named and marked; nothing is written and the
    // project's offsets stay. An image file opened there is held against the
    // project's: the same, or where it first differs.
    void theImageIsShownAsTheNotebookGetsIt_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        QTest::newRow("only the project") << ""
                                          << "";
        QTest::newRow("the compiled image") << "compiled"
                                            << "совпадает с проектом";
        QTest::newRow("another image") << "changed"
                                       << "отличается с байта 29, раздел 2 «Ёж»";
        QTest::newRow("no image") << "broken"
                                  << "";
    }
    void theImageIsShownAsTheNotebookGetsIt() {
        QFETCH(QString, file);
        QFETCH(QString, source);
        BrowseFixture f;
        f.Start();
        // "ё" (0xB8) and "е" (0xE5) on one byte, as devices without "ё" have it.
        QByteArray table = AllBytes();
        table[0xB8] = char(0xE5);
        WriteCodeTable(f.Data.ProgramFolder, table);
        Sections& sections = f.Data.ProjectSections;
        sections[1].Name = QStringLiteral("Ёж");
        sections[1].Text = QStringLiteral("ёлка");
        // An "е" of its own, which reads back as typed.
        sections[2].Text = QStringLiteral("лес");
        const QString image = f.Dir.filePath("book.bin");
        if (file == "compiled" || file == "changed") {
            f.Browse.Command5Click();
            if (file == "changed") {
                QByteArray bytes = ReadBytes(image);
                bytes[29] = 'x';
                WriteBytes(image, bytes);
            }
        } else if (file == "broken") {
            WriteBytes(image, "not an image\r\n");
        }
        ResetOffsets(sections);
        const QStringList entries = FolderEntries(f.Dir.path());
        f.Dialogs.OpenAnswers = {image};
        f.Dialogs.ImagesOpened = file.isEmpty() ? 0 : 1;
        f.Browse.ShowImage();
        QCOMPARE(f.Dialogs.Images.size(), source.isEmpty() ? 1 : 2);
        const ImageView& view = f.Dialogs.Images[0];
        QCOMPARE(view.Heading, QStringLiteral("«ё» будет показана как «е»: 1 раз в 1 разделе"));
        QCOMPARE(view.Entries.size(), 3);
        QCOMPARE(view.Entries[0].Offset, 22);
        QCOMPARE(view.Entries[1].Offset, 28);
        QCOMPARE(view.Entries[1].Name, QStringLiteral("Ёж"));
        QCOMPARE(view.Entries[1].Text, QStringLiteral("елка"));
        QCOMPARE(view.Entries[1].TextMarks, (QList<std::pair<qsizetype, qsizetype>>{{0, 1}}));
        QCOMPARE(view.Entries[2].Text, QStringLiteral("лес"));
        QVERIFY(view.Entries[0].TextMarks.isEmpty());
        QVERIFY(view.Entries[2].TextMarks.isEmpty());
        if (!source.isEmpty()) {
            const ImageView& opened = f.Dialogs.Images[1];
            QCOMPARE(opened.Source, ShownPath(image) + ": " + source);
            // Held against the project where it is the project's image; else each shared
            // byte is marked, as nobody can say what was typed.
            QCOMPARE(opened.Entries[2].TextMarks,
                     (file == "compiled" ? QList<std::pair<qsizetype, qsizetype>>{}
                                         : QList<std::pair<qsizetype, qsizetype>>{{1, 1}}));
        }
        if (file == "broken")
            CheckFileErrorBox(f.Dialogs.Messages, image, "Not an image of the notebook");
        else
            QVERIFY(f.Dialogs.Messages.isEmpty());
        // Nothing written, and the offsets as the project had them.
        QCOMPARE(FolderEntries(f.Dir.path()), entries);
        QCOMPARE(sections[1].Offset, qint16(0));
    }

    // "Кодовая таблица…" shows the table the compile would use: each code's character and
    // byte, the codes that share a byte, and the project's characters on them with their
    // uses; an edit is shown anew, and "Сохранить как…" writes the 256 bytes where the user
    // says, from the user's configuration folder. Without a table, the identity, and why.
    // The window says which table is in use and where; an edit shows at once what it shares;
    // saved into the user's own folder (the dialog's first offer), the table is the one the
    // programs use from then on, and the window says so; saved elsewhere, it says it will not
    // be used, and which one is.
    void theCodeTableIsShownEditedAndSaved_data() {
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("savedWhereUsed");
        QTest::newRow("beside the programs, saved where it is used") << "beside" << true;
        QTest::newRow("beside the programs, saved elsewhere") << "beside" << false;
        QTest::newRow("the user's own, saved over it") << "user's" << true;
        QTest::newRow("none to be found, saved where it is used") << "none" << true;
    }
    void theCodeTableIsShownEditedAndSaved() {
        QFETCH(QString, found);
        QFETCH(bool, savedWhereUsed);
        BrowseFixture f;
        f.Start();
        const QString tablePath = f.Data.ProgramFolder + "/Table.dec";
        QByteArray table = AllBytes();
        // "o" (0x6F) on the byte of "l" (0x6C): "Intro", "Hello" and "World" have them.
        table['o'] = 'l';
        QFile::remove(tablePath);
        const QString config = f.Dir.filePath("config");
        qputenv("XDG_CONFIG_HOME", PathBytes(config));
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
        const QString userFolder = UserCodeTableFolder();
#ifdef Q_OS_WIN
        if (found != "beside" || savedWhereUsed)
            QSKIP("the user's folder is Windows' own (%APPDATA%), which a test cannot move");
#endif
        const QString userTable = userFolder + "/Table.dec";
        if (found == "beside")
            WriteCodeTable(f.Data.ProgramFolder, table);
        if (found == "user's") {
            QVERIFY(QDir().mkpath(userFolder));
            WriteBytes(userTable, table);
        }
        const QString used = found == "beside" ? tablePath : userTable;
        const QString saved = savedWhereUsed ? userTable : f.Dir.filePath("device.dec");
        // The letter "o" put back on a byte of its own, then saved.
        f.Dialogs.CodeTableSteps = {
            [](CodeTableEvents& events) { return events.Typed('o', "o 6F"); },
            [](CodeTableEvents& events) { return events.SaveAs(); }};
        f.Dialogs.DialogAnswers = {saved};
        f.Browse.ShowCodeTable();
        QCOMPARE(f.Dialogs.CodeTables.size(), 3);
        const CodeTableView& shown = f.Dialogs.CodeTables[0];
        QCOMPARE(shown.Characters.size(), 256);
        QCOMPARE(shown.Characters[0xC0], QStringLiteral("А"));
        QCOMPARE(shown.Characters[0xB8], QStringLiteral("ё"));
        if (found != "none") {
            QCOMPARE(shown.Source, "Используется таблица из " + ShownPath(used));
            QCOMPARE(shown.Entries['o'], uchar('l'));
            QVERIFY(shown.Shared['o'] && shown.Shared['l'] && !shown.Shared['a']);
            QCOMPARE(shown.Usage,
                     QStringLiteral("Знаки проекта на общих байтах: «l» — 3 раза, «o» — 3 раза"));
        } else {
            QVERIFY2(shown.Source.startsWith("Таблица не прочитана: " + ShownPath(tablePath)) &&
                         shown.Source.contains(ShownPath(userTable)) &&
                         shown.Source.endsWith("; показана тождественная"),
                     qPrintable(shown.Source));
            QCOMPARE(shown.Entries['o'], uchar('o'));
            QVERIFY(!shown.Shared['o']);
        }
        const CodeTableView& edited = f.Dialogs.CodeTables[1];
        QVERIFY(!edited.Shared['o'] && !edited.Shared['l']);
        QCOMPARE(edited.Usage, QStringLiteral("Все знаки проекта книжка покажет различимо"));
        QCOMPARE(f.Dialogs.DialogFolders, QStringList{userFolder + "|Кодовая таблица|*.dec"});
        QCOMPARE(ReadBytes(saved), AllBytes());
        const CodeTableView& after = f.Dialogs.CodeTables[2];
        if (savedWhereUsed) {
            QCOMPARE(after.Said,
                     "Таблица сохранена в " + ShownPath(saved) + " и теперь используется");
            QCOMPARE(after.Source, "Используется таблица из " + ShownPath(saved));
            QCOMPARE(CodeTablePath(f.Data.ProgramFolder), userTable);
        } else {
            QCOMPARE(after.Said, "Таблица сохранена в " + ShownPath(saved) +
                                     ", но использоваться не будет: используется таблица из " +
                                     ShownPath(used));
        }
        // Saved: the close asks nothing.
        QCOMPARE(f.Dialogs.CodeTableClosed, QList<bool>{true});
        QVERIFY(f.Dialogs.SaveQuestions.isEmpty());
        if (found == "beside")
            QCOMPARE(ReadBytes(tablePath), table);
    }

    // Closing the window over edits not saved asks, as closing a project does: Save saves
    // (and a save cancelled keeps the window), Discard closes, Cancel keeps it open. A start
    // from the identity table, which changes all 256 entries at once, asks first where there
    // are edits; Cancel keeps them. A typed cell that names no byte changes nothing, and says
    // so.
    void anEditedCodeTableIsNotLostWithoutAWord_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dialogAnswered");
        QTest::addColumn<bool>("closes");
        const int save = int(Toolkit::SaveAnswer::Save),
                  discard = int(Toolkit::SaveAnswer::Discard),
                  cancel = int(Toolkit::SaveAnswer::Cancel);
        QTest::newRow("saved") << save << true << true;
        QTest::newRow("its save cancelled") << save << false << false;
        QTest::newRow("not saved") << discard << false << true;
        QTest::newRow("cancelled") << cancel << false << false;
    }
    void anEditedCodeTableIsNotLostWithoutAWord() {
        QFETCH(int, answer);
        QFETCH(bool, dialogAnswered);
        QFETCH(bool, closes);
        BrowseFixture f;
        f.Start();
        WriteCodeTable(f.Data.ProgramFolder, AllBytes());
        const QString saved = f.Dir.filePath("device.dec");
        f.Dialogs.CodeTableSteps = {
            [](CodeTableEvents& events) { return events.Identity(); },
            [](CodeTableEvents& events) { return events.Typed(0xE5, "zz"); },
            [](CodeTableEvents& events) { return events.Typed(0xB8, "ё E5"); },
            [](CodeTableEvents& events) { return events.Identity(); },
            [](CodeTableEvents& events) { return events.Identity(); }};
        f.Dialogs.Choices = {Toolkit::Choice::First, Toolkit::Choice::Second};
        f.Dialogs.SaveAnswers = {Toolkit::SaveAnswer(answer)};
        if (dialogAnswered)
            f.Dialogs.DialogAnswers = {saved};
        qputenv("XDG_CONFIG_HOME", PathBytes(f.Dir.filePath("config")));
        f.Browse.ShowCodeTable();
        qunsetenv("XDG_CONFIG_HOME");
        const QList<CodeTableView>& views = f.Dialogs.CodeTables;
        QCOMPARE(views.size(), 6);
        // The identity of an unedited table asks nothing; a cell that names no byte says so.
        QCOMPARE(views[1].Entries, views[0].Entries);
        QCOMPARE(views[2].Entries, views[0].Entries);
        QVERIFY2(views[2].Said.contains("«zz» — не байт"), qPrintable(views[2].Said));
        QCOMPARE(views[3].Entries[0xB8], uchar(0xE5));
        QVERIFY(views[3].Source.endsWith(", изменена"));
        // Asked: Cancel (Return's answer) keeps the edit; Replace takes the identity.
        QCOMPARE(views[4].Entries[0xB8], uchar(0xE5));
        QCOMPARE(views[5].Entries[0xB8], uchar(0xB8));
        QCOMPARE(f.Dialogs.ChoiceQuestions.size(), 2);
        QVERIFY(f.Dialogs.ChoiceQuestions[0].endsWith("|Отмена|Заменить"));
        // Back to the identity, the table read: nothing to ask at the close. Edited again:
        f.Dialogs.CodeTables.clear();
        f.Dialogs.ChoiceQuestions.clear();
        f.Dialogs.CodeTableSteps = {
            [](CodeTableEvents& events) { return events.Typed(0xB8, "ё E5"); }};
        qputenv("XDG_CONFIG_HOME", PathBytes(f.Dir.filePath("config")));
        f.Browse.ShowCodeTable();
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(f.Dialogs.SaveQuestions, QStringList{"Сохранить изменения таблицы?"});
        QCOMPARE(f.Dialogs.CodeTableClosed, (QList<bool>{true, closes}));
        QCOMPARE(ReadBytes(saved), dialogAnswered ? [] {
            QByteArray table = AllBytes();
            table[0xB8] = char(0xE5);
            return table;
        }()
                                                  : QByteArray("<missing>"));
    }

    // Every cell shows its byte, and a character without a glyph by its short name; each
    // cell's accessible name says its character, its code, its byte, and a shared byte.
    void theGridNamesEveryCell() {
        BrowseFixture f;
        f.Start();
        QByteArray table = AllBytes();
        table[0xB8] = char(0xE5);
        WriteCodeTable(f.Data.ProgramFolder, table);
        f.Browse.ShowCodeTable();
        const CodeTableView& view = f.Dialogs.CodeTables[0];
        QCOMPARE(view.Cells.size(), 256);
        QCOMPARE(view.Cells[0x00], QStringLiteral("NUL 00"));
        QCOMPARE(view.Cells[0x09], QStringLiteral("TAB 09"));
        QCOMPARE(view.Cells[0x0D], QStringLiteral("CR 0D"));
        QCOMPARE(view.Cells[0x20], QStringLiteral("SP 20"));
        QCOMPARE(view.Cells[0xC0], QStringLiteral("А C0"));
        QCOMPARE(view.CellNames[0x00], QStringLiteral("NUL, код 00, байт книжки 00"));
        QCOMPARE(view.CellNames[0xA0],
                 QStringLiteral("неразрывный пробел, код A0, байт книжки A0"));
        QCOMPARE(view.CellNames[0xB8], QStringLiteral("ё, код B8, байт книжки E5, общий байт"));
        // No cell without something to say for its character.
        for (const QString& name : view.CellNames)
            QVERIFY2(name.lastIndexOf(", код ") > 0, qPrintable(name));
        QVERIFY(view.Legend.contains("двойной щелчок: новый байт в шестнадцатеричном виде"));
    }

    // The room box says what the compiler would lay out, and writes nothing.
    void theImagesRoomIsShownWithoutWriting_data() {
        QTest::addColumn<int>("firstText");
        QTest::addColumn<QString>("last");
        // Names of 5, 4 and 3: a table of contents of 24 bytes.
        QTest::newRow("room left") << 5 << QStringLiteral("Свободно до предела 32767: 32731 байт");
        // The last text starting at byte 32767 exactly: none left, and still compiled.
        QTest::newRow("the last text at the limit")
            << 32736 << QStringLiteral("Свободно до предела 32767: 0 байтов");
        QTest::newRow("past the limit")
            << 33000
            << QStringLiteral("Больше предела 32767 на 264 байта; первый раздел за "
                              "пределом: 2 «Part»");
    }
    void theImagesRoomIsShownWithoutWriting() {
        QFETCH(int, firstText);
        QFETCH(QString, last);
        BrowseFixture f;
        f.Start();
        f.Data.ProjectSections[0].Text = QString(firstText, u'x');
        f.Browse.ImageRoom();
        QCOMPARE(f.Dialogs.Messages.size(), 1);
        const QStringList lines = f.Dialogs.Messages[0].Text.split('\n');
        // Each text and a separator: 5 + 1, 0 + 1 and the first text + 1.
        const int texts = firstText + 8, image = 24 + texts + 2;
        QCOMPARE(lines.value(0), QStringLiteral("Разделов: 3"));
        QCOMPARE(lines.value(1), QStringLiteral("Оглавление: 24 байта"));
        QCOMPARE(lines.value(2),
                 QStringLiteral("Тексты: %1").arg(RussianCount(texts, "байт", "байта", "байтов")));
        QCOMPARE(lines.value(3),
                 QStringLiteral("Образ: %1").arg(RussianCount(image, "байт", "байта", "байтов")));
        QCOMPARE(lines.value(4), last);
        QCOMPARE(f.Dialogs.Messages[0].Title, QStringLiteral("Размер образа"));
        QCOMPARE(f.Dialogs.Messages[0].Kind, Icon::Information);
        QCOMPARE(FolderEntries(f.Dir.path()), (QStringList{"book.vlp", "program"}));
        QCOMPARE(f.List.ToolTip(1),
                 QStringLiteral("5 символов текста; смещение 5 в текстах, байт %1 образа")
                     .arg(24 + firstText + 1));
        // The figure is the compiler's own: the image it writes is that long.
        if (firstText < 32767) {
            f.Browse.Command5Click();
            QCOMPARE(QFileInfo(f.Dir.filePath("book.bin")).size(), qint64(image));
        }
    }

    // Another project takes the open one's place as at a start with it; changes not yet
    // saved are offered to be saved first; a project that cannot be read leaves the open one.
    void anotherProjectCanBeOpened_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("savedFirst");
        const int save = int(Toolkit::SaveAnswer::Save),
                  discard = int(Toolkit::SaveAnswer::Discard),
                  cancel = int(Toolkit::SaveAnswer::Cancel);
        QTest::newRow("no changes") << false << cancel << "other.vlp" << true << false;
        QTest::newRow("changes kept, cancelled") << true << cancel << "other.vlp" << false << false;
        QTest::newRow("changes dropped") << true << discard << "other.vlp" << true << false;
        QTest::newRow("changes saved first") << true << save << "other.vlp" << true << true;
        QTest::newRow("the dialog cancelled") << false << cancel << "" << false << false;
        QTest::newRow("a broken project") << false << cancel << "broken.vlp" << false << false;
    }
    void anotherProjectCanBeOpened() {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QFETCH(bool, opened);
        QFETCH(bool, savedFirst);
        BrowseFixture f;
        f.Start();
        WriteBytes(f.Dir.filePath("other.vlp"), "0\r\n00000Other text\r\nOther\r\n");
        WriteBytes(f.Dir.filePath("broken.vlp"), "0\r\nabcde\r\n\r\n");
        if (changed) {
            f.List.Selected = 0;
            f.Browse.Command2Click();
        }
        const QStringList linesBefore = f.List.Lines;
        f.Dialogs.SaveAnswers = {Toolkit::SaveAnswer(answer)};
        f.Dialogs.OpenAnswers = {chosen.isEmpty() ? QString() : f.Dir.filePath(chosen)};
        f.Browse.OpenProject();
        QCOMPARE(f.Dialogs.SaveQuestions,
                 changed ? QStringList{"Сохранить изменения в «book.vlp»?"} : QStringList{});
        const bool asked = !changed || answer != int(Toolkit::SaveAnswer::Cancel);
        QCOMPARE(f.Dialogs.OpenFolders,
                 asked ? QStringList{f.Dir.path() + "|Проекты|*.vlp"} : QStringList{});
        QCOMPARE(f.Data.ProjectPath, opened ? f.Dir.filePath("other.vlp") : f.Project());
        QCOMPARE(f.List.Lines, opened ? QStringList{"Other (0)"} : linesBefore);
        QCOMPARE(ReadBytes(f.Project()), savedFirst ? QByteArray("1\r\n00005World\r\nPart\r\n00010"
                                                                 "\r\nEnd\r\n")
                                                    : ThreeSections);
        if (chosen == "broken.vlp")
            CheckFileErrorBox(f.Dialogs.Messages, f.Dir.filePath("broken.vlp"), "Line 2");
        else
            QVERIFY(f.Dialogs.Messages.isEmpty());
        if (opened) // the new project starts with no history
            QCOMPARE(f.Browse.UndoName(), QString());
    }

    // A project whose save in place was killed has its copy of the old content beside it:
    // before anything is read, the user is told, with both sizes and times, and chooses to
    // bring the old content back, to keep the file as it is (the copy goes), or neither
    // (asked again next time); at the start and for a project opened with Ctrl+O alike.
    // Killed once the new content was whole, the file reads as a whole project, and Return
    // (the first button) keeps it; cut part way, it does not, and Return brings the old back.
    void aSaveThatDidNotEndIsOfferedBack_data() {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("copyStays");
        const int first = int(Toolkit::Choice::First), second = int(Toolkit::Choice::Second),
                  none = int(Toolkit::Choice::None);
        const QStringList old{"Intro (0)", "Part (5)", "End (10)"}, newer{"New (0)"};
        QTest::newRow("cut, brought back") << false << "cut" << first << old << false;
        QTest::newRow("cut, neither") << false << "cut" << none << QStringList() << true;
        QTest::newRow("whole, kept") << false << "whole" << first << newer << false;
        QTest::newRow("whole, brought back") << false << "whole" << second << old << false;
        QTest::newRow("whole, neither") << false << "whole" << none << newer << true;
        // New sections followed by old ones, as a save of the same size killed part way
        // leaves, read as a project: not what the save meant, and brought back by Return.
        QTest::newRow("a mix that reads, brought back") << false << "mix" << first << old << false;
        QTest::newRow("a mix that reads, kept")
            << false << "mix" << second << QStringList{"Intra (0)", "Part (5)", "End (10)"}
            << false;
        // Cut inside its last name, which reads as a shorter name.
        QTest::newRow("cut in the last name, brought back")
            << false << "cut in a name" << first << old << false;
        QTest::newRow("opened, cut, brought back") << true << "cut" << first << old << false;
        QTest::newRow("opened, whole, kept") << true << "whole" << first << newer << false;
    }
    void aSaveThatDidNotEndIsOfferedBack() {
        QFETCH(bool, opened);
        QFETCH(QString, left);
        QFETCH(int, answer);
        QFETCH(QStringList, lines);
        QFETCH(bool, copyStays);
        BrowseFixture f;
        const QString project = f.Dir.filePath("книга.vlp");
        const QString copy = f.Dir.filePath(".книга.vlp.velmora-backup");
        // What the killed save was writing: 18 bytes of a whole new project, or the old one
        // with a letter changed; and what it left of it.
        const bool whole = left == "whole";
        const QByteArray meant =
            whole || left == "cut"
                ? QByteArray("0\r\n00000New\r\nNew\r\n")
                : QByteArray(ThreeSections).replace("Intro", "Intra").replace("End", "Fin");
        const QByteArray found = whole           ? meant
                                 : left == "cut" ? QByteArray("2\r\n00000Hello\r\nIntro\r\n000")
                                 : left == "mix"
                                     ? QByteArray(ThreeSections).replace("Intro", "Intra")
                                     : meant.chopped(3);
        WriteBytes(project, found);
        // The copy as a save keeps it: the old content, and the record of the new one once
        // it was all written.
        CopyRecord record{ThreeSections.size(), -1, QByteArray(32, '\0')};
        if (left != "cut") {
            record.NewSize = meant.size();
            record.NewDigest = QCryptographicHash::hash(meant, QCryptographicHash::Sha256);
        }
        WriteBytes(copy, ThreeSections + record.Bytes());
        const QDateTime written(QDate(2026, 3, 1), QTime(12, 30, 5));
        const QDateTime older(QDate(2026, 2, 27), QTime(9, 0, 0));
        for (const auto& [file, time] : {std::pair{project, written}, {copy, older}})
            SetModified(file, time);
        f.Dialogs.Choices = {Toolkit::Choice(answer)};
        BrowseState state = BrowseState::Ready;
        if (opened) {
            WriteBytes(f.Project(), ThreeSections);
            QCOMPARE(f.Browse.Load(f.Project()), BrowseState::Ready);
            QVERIFY(f.Dialogs.ChoiceQuestions.isEmpty());
            f.Dialogs.OpenAnswers = {project};
            f.Browse.OpenProject();
        } else {
            state = f.Browse.Load(project);
        }
        const QString where = "«" + ShownPath(copy) + "» (52 байта, 27.02.2026 09:00:00)";
        const QString size = RussianCount(found.size(), "байт", "байта", "байтов");
        QCOMPARE(f.Dialogs.ChoiceQuestions,
                 QStringList{whole ? "Сохранение файла «книга.vlp» было прервано в самом конце, "
                                     "но в файле записано всё, что сохранялось (18 байтов, "
                                     "01.03.2026 12:30:05). Прежнее содержимое осталось в " +
                                         where +
                                         ". Оставить файл как есть?|Оставить как есть|Вернуть "
                                         "прежнее"
                                   : "Сохранение файла «книга.vlp» было прервано, и в файле "
                                     "записано не всё, что сохранялось (" +
                                         size +
                                         ", 01.03.2026 12:30:05). Его прежнее содержимое "
                                         "осталось в " +
                                         where +
                                         ". Вернуть прежнее содержимое?|Вернуть прежнее|"
                                         "Оставить как есть"});
        QCOMPARE(QFile::exists(copy), copyStays);
        const bool broughtBack = lines.size() == 3 && lines[0] == "Intro (0)";
        QCOMPARE(ReadBytes(project), broughtBack ? ThreeSections : found);
        if (lines.isEmpty()) {
            // A cut file kept as it is cannot be opened: said so, as any file that cannot.
            QCOMPARE(state, BrowseState::Ended);
            QCOMPARE(f.Dialogs.Messages.size(), 1);
            return;
        }
        QCOMPARE(state, BrowseState::Ready);
        QCOMPARE(f.List.Lines, lines);
        QVERIFY(f.Dialogs.Messages.isEmpty());
    }

    // Two windows on one project: before a save writes over a file that another program
    // saved since this window read or wrote it, the user is asked; Cancel keeps both the
    // file and the window's table. Where nobody else wrote it, nothing is asked.
    void aFileChangedByAnotherProgramIsNotReplacedSilently_data() {
        QTest::addColumn<bool>("otherSaves");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("nobody else wrote") << false << int(Toolkit::Choice::None) << true;
        QTest::newRow("replaced") << true << int(Toolkit::Choice::First) << true;
        QTest::newRow("cancelled") << true << int(Toolkit::Choice::Second) << false;
        QTest::newRow("closed") << true << int(Toolkit::Choice::None) << false;
    }
    void aFileChangedByAnotherProgramIsNotReplacedSilently() {
        QFETCH(bool, otherSaves);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        BrowseFixture first, second;
        first.Start();
        QCOMPARE(second.Browse.Load(first.Project()), BrowseState::Ready);
        if (otherSaves) {
            first.Dialogs.InputAnswers = {"First's"};
            first.Browse.Command1Click();
            first.Browse.Command4Click();
        }
        const QByteArray before = ReadBytes(first.Project());
        second.Dialogs.InputAnswers = {"Second's"};
        second.Browse.Command1Click();
        second.Dialogs.Choices = {Toolkit::Choice(answer)};
        second.Browse.Command4Click();
        QCOMPARE(second.Dialogs.ChoiceQuestions,
                 otherSaves ? QStringList{"Файл «book.vlp» изменён другой программой. Заменить "
                                          "его?|Заменить|Отмена"}
                            : QStringList{});
        const QByteArray now = ReadBytes(first.Project());
        QCOMPARE(now.contains("Second's"), replaced);
        if (!replaced)
            QCOMPARE(now, before);
        QCOMPARE(second.List.Lines.last(), QStringLiteral("Second's (0)"));
        QVERIFY(second.Dialogs.Messages.isEmpty());

        // Once this window has written the file, its next save asks nothing; until then the
        // question comes again.
        second.Dialogs.ChoiceQuestions.clear();
        second.Dialogs.Choices = {Toolkit::Choice::First};
        second.Browse.Command4Click();
        QCOMPARE(second.Dialogs.ChoiceQuestions.size(), replaced ? 0 : 1);
        QVERIFY(ReadBytes(first.Project()).contains("Second's"));
    }

    // The question before a save over another program's change follows what this window
    // knows of the file: nothing is asked after a file picked in the start-up dialog, nor
    // after a Ctrl+O that failed; after "Заменить" whose save failed, it is asked again.
    void theOtherWritersQuestionFollowsTheWindow_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("asked");
        QTest::newRow("a file picked at the start") << "picked" << 0;
        QTest::newRow("a Ctrl+O that failed") << "failed open" << 0;
        QTest::newRow("a replace whose save failed") << "failed save" << 2;
    }
    void theOtherWritersQuestionFollowsTheWindow() {
        QFETCH(QString, before);
        QFETCH(int, asked);
        BrowseFixture f;
        if (before == "picked") {
            WriteBytes(f.Project(), ThreeSections);
            f.Dialogs.DialogAnswers = {f.Project()};
            QCOMPARE(f.Browse.Load(QString()), BrowseState::Ready);
        } else {
            f.Start();
        }
        if (before == "failed open") {
            WriteBytes(f.Dir.filePath("broken.vlp"), "0\r\nabcde\r\n\r\n");
            f.Dialogs.OpenAnswers = {f.Dir.filePath("broken.vlp")};
            f.Browse.OpenProject();
            QCOMPARE(f.Dialogs.Messages.size(), 1);
        }
        if (before == "failed save") {
            // Another program writes the file; this window's save is agreed to, and fails.
            WriteBytes(f.Project(), QByteArray(ThreeSections).replace("Hello", "Other"));
            f.Dialogs.InputAnswers = {"Глава →"};
            f.Browse.Command1Click();
            f.Dialogs.Choices = {Toolkit::Choice::First};
            f.Browse.Command4Click();
            f.Browse.Undo();
        }
        f.Dialogs.InputAnswers = {"Mine"};
        f.Browse.Command1Click();
        f.Dialogs.Choices = {Toolkit::Choice::First};
        f.Browse.Command4Click();
        QCOMPARE(f.Dialogs.ChoiceQuestions.size(), asked);
        QVERIFY(ReadBytes(f.Project()).contains("Mine"));
    }

    // Another program's change is seen where it keeps the size and puts the time of its
    // write back: written over in place, or a copy renamed over the file with its times
    // carried over, as cp -p does.
    void aChangeThatPutsItsTimeBackIsSeen_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("written in place") << true;
        QTest::newRow("renamed over, times carried over") << false;
    }
    void aChangeThatPutsItsTimeBackIsSeen() {
        QFETCH(bool, inPlace);
        BrowseFixture f;
        f.Start();
        FileTimes before;
        ReadTimes(f.Project(), before);
        QByteArray other = ThreeSections;
        other.replace("Hello", "Howdy");
        const QString written = inPlace ? f.Project() : f.Dir.filePath("other.vlp");
        {
            QFile file(written);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(other), other.size());
        }
        PutTimes(written, before);
        if (!inPlace)
            RenameOver(written, f.Project());
        f.Dialogs.InputAnswers = {"Mine"};
        f.Browse.Command1Click();
        f.Dialogs.Choices = {Toolkit::Choice::Second};
        f.Browse.Command4Click();
        QCOMPARE(f.Dialogs.ChoiceQuestions,
                 QStringList{"Файл «book.vlp» изменён другой программой. Заменить его?|Заменить|"
                             "Отмена"});
        QCOMPARE(ReadBytes(f.Project()), other);
    }

    // The context menu offers what would do something: with no line selected only an add,
    // and no move past either end.
    void availableActionsFollowTheSelection_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("available");
        QTest::newRow("none") << -1 << "add";
        QTest::newRow("first") << 0 << "edit add delete down";
        QTest::newRow("middle") << 1 << "edit add delete up down";
        QTest::newRow("last") << 2 << "edit add delete up";
    }
    void availableActionsFollowTheSelection() {
        QFETCH(int, selected);
        QFETCH(QString, available);
        BrowseFixture f;
        f.Start();
        f.List.Selected = selected;
        const BrowseHandlers::Actions actions = f.Browse.Available();
        QStringList shown;
        for (const auto& [on, name] : {std::pair{actions.Edit, "edit"},
                                       {actions.Add, "add"},
                                       {actions.Delete, "delete"},
                                       {actions.MoveUp, "up"},
                                       {actions.MoveDown, "down"}})
            if (on)
                shown.append(name);
        QCOMPARE(shown.join(' '), available);
    }
};

// A child of the test: opens the editor on the second section of the project the
// environment names, types into it, and is killed while the editor is open.
int TypeAndDie(const QString& project) {
    BrowseFixture f;
    if (f.Browse.Load(project) != BrowseState::Ready)
        return 1;
    f.Editor.KilledWhileOpen = project;
    f.Editor.Typing = [](ScriptedTextBox& text, ScriptedTextBox& name) {
        text.Value = QStringLiteral("набранный, но не сохранённый текст");
        name.Value = QStringLiteral("Глава");
    };
    f.List.Selected = 1;
    f.Browse.TopListDblClick();
    return 2;
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (const QString project = qEnvironmentVariable(TypeAndDieJob); !project.isEmpty())
        return TypeAndDie(project);
    TestBrowse test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_browse.moc"
