// SPDX-License-Identifier: GPL-3.0-or-later
// The browse window's logic: find and replace.
#include "browsefixture.h"

class TestBrowseFind : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_GUILESS_MAIN(TestBrowseFind)
#include "tst_browsefind.moc"
