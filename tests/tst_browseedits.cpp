// SPDX-License-Identifier: GPL-3.0-or-later
// The browse window's logic: the list's edits and their history: adds, deletes, moves, the editor's
// closes, undo and redo, and the editor's journal against a kill.
#include "browsefixture.h"

class TestBrowseEdits : public QObject {
    Q_OBJECT

private slots:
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
    TestBrowseEdits test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_browseedits.moc"
