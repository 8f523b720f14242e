// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit.h"
#include "scriptedwidgets.h"
#include "sections.h"

#include <QTest>

namespace {

// The editor's logic over scripted boxes at their designed places, for section 1 of
// a two-section table, with the browse window at (100, 50), 180 wide outside.
struct EditFixture {
    Sections ProjectSections;
    ScriptedWindow Self, Browse;
    ScriptedTextBox Text{0, 24, 289, 177};
    ScriptedTextBox Name{24, 0, 273, 19};
    EditHandlers Editor{ProjectSections, Self, Browse, Text, Name};

    EditFixture() {
        ResetSections(ProjectSections);
        AppendSection(ProjectSections, QStringLiteral("Part"));
        ProjectSections[1].Text = QStringLiteral("World");
        ProjectSections[1].Offset = 5;
        Browse.X = 100;
        Browse.Y = 50;
        Browse.OuterW = 180;
        Self.OuterW = 302;
        Self.OuterH = 240;
        Editor.TopNum = 1;
    }
};

} // namespace

class TestEdit : public QObject {
    Q_OBJECT

private slots:
    void openingFillsTheEditorBesideTheBrowseWindow() {
        EditFixture f;
        f.Editor.Load();
        QCOMPARE(QPoint(f.Self.X, f.Self.Y), QPoint(100 + 180 + EditorGap, 50));
        QCOMPARE(f.Text.Value, QStringLiteral("World"));
        QCOMPARE(f.Name.Value, QStringLiteral("Part"));
        QCOMPARE(f.Self.Caption, QStringLiteral("Part (5)"));
    }

    void theEditorIsKeptOnTheScreen_data() {
        QTest::addColumn<QPoint>("browse");
        QTest::addColumn<QPoint>("editor");
        QTest::newRow("past the right edge") << QPoint(1700, 50) << QPoint(1920 - 302, 50);
        QTest::newRow("past the bottom") << QPoint(100, 1000) << QPoint(287, 1080 - 240);
        QTest::newRow("above the top") << QPoint(100, -30) << QPoint(287, 0);
    }
    void theEditorIsKeptOnTheScreen() {
        QFETCH(QPoint, browse);
        QFETCH(QPoint, editor);
        EditFixture f;
        f.Browse.X = browse.x();
        f.Browse.Y = browse.y();
        f.Editor.Load();
        QCOMPARE(QPoint(f.Self.X, f.Self.Y), editor);
    }

    // Once framed, with a frame thicker than the browse window's, the editor is moved back
    // inside the screen once; a window that lies inside stays where it is.
    void theFramedEditorIsMovedInsideTheScreen_data() {
        QTest::addColumn<QPoint>("placed");
        QTest::addColumn<QPoint>("framed");
        QTest::newRow("bottom border off the screen")
            << QPoint(1000, 1080 - 236) << QPoint(1000, 1080 - 240);
        QTest::newRow("right border off the screen")
            << QPoint(1920 - 298, 10) << QPoint(1920 - 302, 10);
        QTest::newRow("inside") << QPoint(10, 10) << QPoint(10, 10);
    }
    void theFramedEditorIsMovedInsideTheScreen() {
        QFETCH(QPoint, placed);
        QFETCH(QPoint, framed);
        EditFixture f;
        f.Self.X = placed.x();
        f.Self.Y = placed.y();
        f.Editor.Framed();
        QCOMPARE(QPoint(f.Self.X, f.Self.Y), framed);
    }

    // A window not shown yet has no frame; the browse window's frame stands in for it, so
    // that title bar and borders stay on the screen too.
    void aNewEditorCountsTheBrowseWindowsFrame() {
        EditFixture f;
        f.Browse.X = 1700;
        f.Browse.Y = 1000;
        f.Browse.ClientW = 173;
        f.Browse.ClientH = 233;
        f.Browse.OuterH = 233 + 27;
        f.Self.OuterW = f.Self.ClientW = 302;
        f.Self.OuterH = f.Self.ClientH = 212;
        f.Editor.Load();
        QCOMPARE(QPoint(f.Self.X, f.Self.Y), QPoint(1920 - 302 - 7, 1080 - 212 - 27));
    }

    void closingTurnsLineBreaksIntoSpaces_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two lines") << "one\r\ntwo"
                                   << "one  two";
        QTest::newRow("ends with a break") << "text\r\n"
                                           << "text  ";
        QTest::newRow("lone cr and lf") << "a\rb\nc"
                                        << "a b c";
        QTest::newRow("unchanged") << "World"
                                   << "World";
    }
    void closingTurnsLineBreaksIntoSpaces() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        for (bool pressFirst : {false, true}) {
            EditFixture f;
            f.Editor.Load();
            f.Text.Value = typed;
            if (pressFirst) {
                f.Editor.CmdDelCarClick();
                QCOMPARE(f.Text.Value, stored);
                QCOMPARE(f.ProjectSections[1].Text, QStringLiteral("World"));
            }
            f.Editor.Unload();
            QCOMPARE(f.ProjectSections[1].Text, stored);
            QCOMPARE(f.ProjectSections[0], Section());
        }
    }

    void theNameIsStoredAsTyped_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("emptied") << QString();
        QTest::newRow("blanks kept") << QStringLiteral("  Глава 1 ");
    }
    void theNameIsStoredAsTyped() {
        QFETCH(QString, name);
        EditFixture f;
        f.Editor.Load();
        f.Name.Value = name;
        QCOMPARE(f.Self.Caption, QStringLiteral("Part (5)"));
        f.Editor.Unload();
        QCOMPARE(f.ProjectSections[1].Name, name);
    }

    void eachOpeningShowsItsOwnSection() {
        EditFixture f;
        f.Editor.Load();
        f.Editor.Unload();
        f.ProjectSections[0] = Section{QStringLiteral("Hello"), 0, QStringLiteral("Intro")};
        f.Editor.TopNum = 0;
        f.Editor.Load();
        QCOMPARE(f.Text.Value, QStringLiteral("Hello"));
        QCOMPARE(f.Name.Value, QStringLiteral("Intro"));
        QCOMPARE(f.Self.Caption, QStringLiteral("Intro (0)"));
    }

    void theBoxesFollowTheWindowsSize_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<int>("nameWidth");
        QTest::newRow("designed") << QSize(302, 212) << QSize(302, 188) << 278;
        QTest::newRow("larger") << QSize(600, 400) << QSize(600, 376) << 576;
        QTest::newRow("lower than the text box") << QSize(200, 10) << QSize(200, 177) << 176;
        QTest::newRow("narrower than the name box") << QSize(10, 100) << QSize(10, 76) << 273;
    }
    void theBoxesFollowTheWindowsSize() {
        QFETCH(QSize, client);
        QFETCH(QSize, text);
        QFETCH(int, nameWidth);
        EditFixture f;
        f.Self.ClientW = client.width();
        f.Self.ClientH = client.height();
        f.Editor.Resize();
        QCOMPARE(QSize(f.Text.Width, f.Text.Height), text);
        QCOMPARE(f.Name.Width, nameWidth);
        QCOMPARE(f.Name.Height, 19);
    }
};

QTEST_GUILESS_MAIN(TestEdit)
#include "tst_edit.moc"
