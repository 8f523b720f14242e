// SPDX-License-Identifier: GPL-3.0-or-later
// The browse window's logic: files brought in (dropped or chosen) with their repairs, and the
// sections written out as files.
#include "browsefixture.h"

class TestBrowseDrops : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_GUILESS_MAIN(TestBrowseDrops)
#include "tst_browsedrops.moc"
