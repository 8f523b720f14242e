// SPDX-License-Identifier: GPL-3.0-or-later
// The browse window's logic: the projects' files: the start, the saves and their questions, the
// compile, the recent projects, another project opened.
#include "browsefixture.h"

class TestBrowseFiles : public QObject {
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
};

QTEST_GUILESS_MAIN(TestBrowseFiles)
#include "tst_browsefiles.moc"
