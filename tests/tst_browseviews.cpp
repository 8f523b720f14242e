// SPDX-License-Identifier: GPL-3.0-or-later
// The browse window's logic: the windows over the image and the code table, and the counts they
// show.
#include "browsefixture.h"

class TestBrowseViews : public QObject {
    Q_OBJECT

private slots:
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
        f.Windows.ImagesOpened = file.isEmpty() ? 0 : 1;
        f.Browse.ShowImage();
        QCOMPARE(f.Windows.Images.size(), source.isEmpty() ? 1 : 2);
        const ImageView& view = f.Windows.Images[0];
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
            const ImageView& opened = f.Windows.Images[1];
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
        f.Windows.CodeTableSteps = {
            [](CodeTableEvents& events) { return events.Typed('o', "o 6F"); },
            [](CodeTableEvents& events) { return events.SaveAs(); }};
        f.Dialogs.DialogAnswers = {saved};
        f.Browse.ShowCodeTable();
        QCOMPARE(f.Windows.CodeTables.size(), 3);
        const CodeTableView& shown = f.Windows.CodeTables[0];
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
        const CodeTableView& edited = f.Windows.CodeTables[1];
        QVERIFY(!edited.Shared['o'] && !edited.Shared['l']);
        QCOMPARE(edited.Usage, QStringLiteral("Все знаки проекта книжка покажет различимо"));
        QCOMPARE(f.Dialogs.DialogFolders, QStringList{userFolder + "|Кодовая таблица|*.dec"});
        QCOMPARE(ReadBytes(saved), AllBytes());
        const CodeTableView& after = f.Windows.CodeTables[2];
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
        QCOMPARE(f.Windows.CodeTableClosed, QList<bool>{true});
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
        f.Windows.CodeTableSteps = {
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
        const QList<CodeTableView>& views = f.Windows.CodeTables;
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
        f.Windows.CodeTables.clear();
        f.Dialogs.ChoiceQuestions.clear();
        f.Windows.CodeTableSteps = {
            [](CodeTableEvents& events) { return events.Typed(0xB8, "ё E5"); }};
        qputenv("XDG_CONFIG_HOME", PathBytes(f.Dir.filePath("config")));
        f.Browse.ShowCodeTable();
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(f.Dialogs.SaveQuestions, QStringList{"Сохранить изменения таблицы?"});
        QCOMPARE(f.Windows.CodeTableClosed, (QList<bool>{true, closes}));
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
        const CodeTableView& view = f.Windows.CodeTables[0];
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
};

QTEST_GUILESS_MAIN(TestBrowseViews)
#include "tst_browseviews.moc"
