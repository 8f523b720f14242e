// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"
#include "codetable.h"
#include "failure.h"
#include "fixtures.h"
#include "frmbrowse.h"
#include "frmedit.h"
#include "journal.h"
#include "modal.h"
#include "qtcontrols.h"
#include "qtdialogs.h"
#include "qttranslations.h"
#include "replacingfile.h"
#include "sectionlist.h"
#include "support.h"
#include "textfile.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <filesystem>
#include <functional>

namespace {

// Types `text` into `widget` as key presses, one character at a time.
void Type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// The widgets that take the focus, starting from the one that has it, as Tab moves on.
QList<QWidget*> TabOrder(int count) {
    QList<QWidget*> chain{QApplication::focusWidget()};
    while (chain.size() < count) {
        QTest::keyClick(chain.last(), Qt::Key_Tab);
        chain.append(QApplication::focusWidget());
    }
    return chain;
}

QListView* TopList(const QWidget& browse) {
    return Control<QListView>(browse, "TopList");
}
QPushButton* Button(const QWidget& window, const char* name) {
    return Control<QPushButton>(window, name);
}
QPlainTextEdit* TxtEdit(const QWidget& editor) {
    return Control<QPlainTextEdit>(editor, "TxtEdit");
}
QLineEdit* TxtDesc(const QWidget& editor) {
    return Control<QLineEdit>(editor, "TxtDesc");
}

// The lines the list shows.
QStringList Lines(const QListView* list) {
    QStringList lines;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        lines.append(list->model()->index(row, 0).data().toString());
    return lines;
}

// The menu's entry whose text starts with `start`; a menu without it stops the run.
// A menu entry's text as it shows, without the mark of its access key.
QString Shown(const QAction* action) {
    return action->text()
        .replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove('&')
        .replace(QChar(1), QLatin1Char('&'));
}

QAction* Entry(const QMenu* menu, const QString& start) {
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && Shown(action).startsWith(start))
            return action;
    qFatal("the menu has no entry %s", qPrintable(start));
}

int SelectedRow(const QListView* list) {
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

// The browse window on a project of two sections.
struct WindowFixture {
    QTemporaryDir Dir;
    velmora::Support Data;
    FrmBrowse Browse{Data};

    WindowFixture() {
        Data.ProgramFolder = Dir.path();
        WriteBytes(Project(), "1\r\n00000Hello\r\nIntro\r\n00005World\r\nPart\r\n");
    }
    QString Project() const { return Dir.filePath("book.vlp"); }
    void Start() {
        QCOMPARE(Browse.Load(Project()), BrowseState::Ready);
        Browse.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Browse));
    }
    void Select(int row) {
        TopList(Browse)->selectionModel()->select(TopList(Browse)->model()->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect);
    }
};

} // namespace

class TestWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FailOnUnansweredWindows(); }

    void browseWindowLayout() {
        WindowFixture f;
        f.Start();
        FrmBrowse& b = f.Browse;
        QCOMPARE(b.windowTitle(), QStringLiteral("Browse"));
        QCOMPARE(b.size(), QSize(173, 233));
        QCOMPARE(b.minimumSize(), b.maximumSize());
        QVERIFY(b.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(b.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!b.windowIcon().isNull());
        const QRect screen = b.screen()->availableGeometry();
        // Centred as placed before the window had its frame.
        QVERIFY(qAbs(b.frameGeometry().center().x() - screen.center().x()) <= 4);
        QVERIFY(qAbs(b.frameGeometry().center().y() - screen.center().y()) <= 16);

        const QList<std::tuple<QPushButton*, int, QString>> buttons{
            {Button(b, "Command4"), 0, "Сохранить"},
            {Button(b, "Command5"), 32, "Компилировать"},
            {Button(b, "Command3"), 64, "О программе..."},
            {Button(b, "Command1"), 112, "Добавить раздел"},
            {Button(b, "Command2"), 144, "Удалить раздел"}};
        for (const auto& [button, left, tooltip] : buttons) {
            QCOMPARE(button->geometry(), QRect(left, 0, 25, 25));
            QCOMPARE(button->toolTip(), tooltip);
            QVERIFY(!button->icon().isNull());
            QVERIFY(button->isEnabled());
        }
        QCOMPARE(TopList(b)->geometry(), QRect(0, 32, 169, 199));
        QCOMPARE(TopList(b)->model()->rowCount(), 2);
        QCOMPARE(TopList(b)->model()->index(1, 0).data().toString(), QStringLiteral("Part (5)"));
    }

    // The windows' icons are drawn at each size the title bar, Alt+Tab and the task bar ask
    // for at any scale, never a smaller picture stretched.
    void theWindowIconsHaveEverySize() {
        WindowFixture f;
        f.Start();
        QIcon editor;
        WhenModal([&](QWidget* modal) {
            editor = modal->windowIcon();
            modal->close();
        });
        f.Select(0);
        QTest::keyClick(TopList(f.Browse), Qt::Key_Return);
        for (const QIcon& icon : {f.Browse.windowIcon(), editor})
            for (const int size : {16, 24, 32, 48, 256})
                QCOMPARE(icon.pixmap(QSize(size, size), 1.0).size(), QSize(size, size));
    }

    // Centred as a whole, frame included, once the window system has framed it.
    void theBrowseWindowIsCentredWithItsFrame() {
        WindowFixture f;
        f.Start();
        const QRect screen = f.Browse.screen()->availableGeometry();
        QTRY_VERIFY(f.Browse.frameGeometry() != f.Browse.geometry());
        const QPoint off = f.Browse.frameGeometry().center() - screen.center();
        QVERIFY2(off.manhattanLength() <= 1,
                 qPrintable(QStringLiteral("%1, %2 off").arg(off.x()).arg(off.y())));
    }

    void browseFocusAndTabOrder() {
        WindowFixture f;
        f.Start();
        FrmBrowse& b = f.Browse;
        QApplication::setActiveWindow(&b);
        QCOMPARE(QApplication::focusWidget(), TopList(b));
        QCOMPARE(TabOrder(6), (QList<QWidget*>{TopList(b), Button(b, "Command1"),
                                               Button(b, "Command2"), Button(b, "Command4"),
                                               Button(b, "Command5"), Button(b, "Command3")}));
    }

    void selectingALineEnablesDelete() {
        WindowFixture f;
        f.Start();
        Button(f.Browse, "Command2")->click(); // nothing selected: only disables
        QVERIFY(!Button(f.Browse, "Command2")->isEnabled());
        QTest::keyClick(TopList(f.Browse), Qt::Key_Down);
        QVERIFY(Button(f.Browse, "Command2")->isEnabled());
    }

    // Keyboard only: Down, Tab, Tab, Space deletes the line and disables the delete button;
    // the focus goes back to the list, not on to the save button, and the next Space there
    // saves nothing.
    void afterADeleteTheFocusIsOnTheList() {
        WindowFixture f;
        f.Start();
        const QByteArray saved = ReadBytes(f.Project());
        QListView* list = TopList(f.Browse);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Button(f.Browse, "Command2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(Lines(list), QStringList{"Part (5)"});
        QVERIFY(!Button(f.Browse, "Command2")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(ReadBytes(f.Project()), saved);
    }

    // The Delete key does what the delete button does; the place in a long list stays, and
    // the keyboard goes on from the line that took the deleted one's place.
    void theDeleteKeyDeletesAndTheListStaysWhereItWas() {
        WindowFixture f;
        QByteArray project = "299\r\n";
        for (int i = 0; i < 300; ++i)
            project += "00000\r\nS" + QByteArray::number(i) + "\r\n";
        WriteBytes(f.Project(), project);
        f.Start();
        QListView* list = TopList(f.Browse);
        list->setFocus();
        list->setCurrentIndex(list->model()->index(150, 0));
        list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
        const int scrolled = list->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(Lines(list).size(), 299);
        QCOMPARE(Lines(list)[150], QStringLiteral("S151 (0)"));
        QVERIFY(!Button(f.Browse, "Command2")->isEnabled());
        QCOMPARE(SelectedRow(list), -1);
        QCOMPARE(list->currentIndex().row(), 150);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(SelectedRow(list), 151);
        QCOMPARE(ReadBytes(f.Project()), project);
    }

    // After each change, Down and Up go on from the line it left current, as a list's keys
    // do: Down, Enter never opens the section just edited again.
    void theArrowsGoOnFromTheLineAChangeLeftCurrent_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("current");
        for (const char* change : {"edit", "add", "delete", "undo a delete", "undo a move"}) {
            QTest::addRow("%s, Down", change) << change << int(Qt::Key_Down) << 2;
            QTest::addRow("%s, Up", change) << change << int(Qt::Key_Up) << 2;
        }
        QTest::newRow("delete the last, Down") << "delete" << int(Qt::Key_Down) << 4;
        QTest::newRow("undo a move to the top, Up") << "undo a move" << int(Qt::Key_Up) << 1;
    }
    void theArrowsGoOnFromTheLineAChangeLeftCurrent() {
        QFETCH(QString, change);
        QFETCH(int, key);
        QFETCH(int, current);
        WindowFixture f;
        WriteBytes(f.Project(), "4\r\n00000A\r\nA\r\n00000B\r\nB\r\n00000C\r\nC\r\n"
                                "00000D\r\nD\r\n00000E\r\nE\r\n");
        f.Start();
        QListView* list = TopList(f.Browse);
        list->setCurrentIndex(list->model()->index(current, 0));
        if (change == "edit") {
            WhenModal([](QWidget* modal) { modal->close(); });
            QTest::keyClick(list, Qt::Key_Return);
        } else if (change == "add") {
            WhenModal([](QWidget* modal) {
                auto* dialog = qobject_cast<QInputDialog*>(modal);
                QVERIFY(dialog);
                dialog->setTextValue(QStringLiteral("New"));
                dialog->accept();
            });
            Button(f.Browse, "Command1")->click();
        } else if (change == "delete") {
            QTest::keyClick(list, Qt::Key_Delete);
        } else {
            if (change == "undo a move")
                QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
            else
                QTest::keyClick(list, Qt::Key_Delete);
            QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        }
        QTRY_COMPARE(SelectedRow(list), -1);
        const int left = list->currentIndex().row();
        const int rows = list->model()->rowCount();
        QVERIFY(left >= 0);
        QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(SelectedRow(list), std::clamp(left + (key == Qt::Key_Down ? 1 : -1), 0, rows - 1));
    }

    // Ctrl+Z takes a delete back, with the line current again; Ctrl+Shift+Z and Ctrl+Y make
    // it again; nothing is saved.
    void theUndoKeysTakeAChangeBackAndMakeItAgain() {
        WindowFixture f;
        f.Start();
        const QByteArray saved = ReadBytes(f.Project());
        QListView* list = TopList(f.Browse);
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(Lines(list), QStringList{"Intro (0)"});
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Lines(list), QStringList({"Intro (0)", "Part (5)"}));
        QCOMPARE(list->currentIndex().row(), 1);
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Lines(list), QStringList{"Intro (0)"});
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Button(f.Browse, "Command1"), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Lines(list), QStringList{"Intro (0)"});
        QCOMPARE(ReadBytes(f.Project()), saved);
    }

    // Each line's tooltip gives its section's size, its offset as the label shows it, and the
    // byte where its text begins.
    void eachLineTellsItsPlaceInTheImage() {
        WindowFixture f;
        f.Start();
        const QAbstractItemModel* model = TopList(f.Browse)->model();
        // Two entries of 4 bytes and names of 5 and 4: the texts begin at 17 and 17 + 5 + 1.
        QCOMPARE(model->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("5 символов текста; смещение 0 в текстах, байт 17 образа"));
        QCOMPARE(model->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("5 символов текста; смещение 5 в текстах, байт 23 образа"));
        // The same for a screen reader, as the line's description.
        QCOMPARE(model->index(1, 0).data(Qt::AccessibleDescriptionRole).toString(),
                 model->index(1, 0).data(Qt::ToolTipRole).toString());
    }

    // Ctrl+O opens another project in the open one's place, through the open dialog.
    void ctrlOOpensAnotherProject() {
        WindowFixture f;
        f.Start();
        WriteBytes(f.Dir.filePath("other.vlp"), "0\r\n00000Other text\r\nOther\r\n");
        QString folder;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            folder = dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("other.vlp"));
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(Lines(TopList(f.Browse)), QStringList{"Other (0)"});
        QCOMPARE(folder, QDir(f.Dir.path()).absolutePath());
        QCOMPARE(f.Data.ProjectPath, f.Dir.filePath("other.vlp"));
    }

    // Closing the window with an added section asks to save it: Cancel keeps the window
    // open with the section, Save writes it and closes. Closed unchanged, nothing is asked.
    void closingWithChangesAsksToSave() {
        WindowFixture f;
        f.Start();
        QString question;
        const auto answer = [&](const char* button) {
            return WhenModal([&question, button](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                question = box->text().remove(QChar(0x200B));
                for (QAbstractButton* each : box->buttons())
                    if (each->text() == QString::fromUtf8(button))
                        each->click();
            });
        };
        WhenModal([](QWidget* modal) {
            qobject_cast<QInputDialog*>(modal)->setTextValue(QStringLiteral("New"));
            qobject_cast<QInputDialog*>(modal)->accept();
        });
        Button(f.Browse, "Command1")->click();
        answer("Отмена");
        QVERIFY(!f.Browse.close());
        QCOMPARE(question, QStringLiteral("Сохранить изменения в «book.vlp»?"));
        QVERIFY(f.Browse.isVisible());
        answer("Сохранить");
        QVERIFY(f.Browse.close());
        QVERIFY(ReadBytes(f.Project()).contains("New"));

        WindowFixture unchanged;
        unchanged.Start();
        question.clear();
        QTimer* const waiting = answer("Отмена");
        QVERIFY(unchanged.Browse.close());
        QCOMPARE(question, QString());
        delete waiting;
    }

    // Ctrl+S saves, in the browse window and with the editor open, whose closing comes first
    // as with its close button.
    void ctrlSSaves() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        WhenModal([](QWidget* modal) {
            qobject_cast<QInputDialog*>(modal)->setTextValue(QStringLiteral("New"));
            qobject_cast<QInputDialog*>(modal)->accept();
        });
        Button(f.Browse, "Command1")->click();
        f.Browse.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Browse));
        // A key of the whole window: with a button focused, as with the list.
        QPushButton* about = Button(f.Browse, "Command3");
        about->setFocus();
        QTest::keyClick(about, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ReadBytes(f.Project()).contains("New"));
        WhenModal([](QWidget* modal) {
            qobject_cast<QInputDialog*>(modal)->setTextValue(QStringLiteral("Second"));
            qobject_cast<QInputDialog*>(modal)->accept();
        });
        Button(f.Browse, "Command1")->click();
        f.Browse.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Browse));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(ReadBytes(f.Project()).contains("Second"));
        f.Select(0);
        bool closed = false;
        WhenModal([&](QWidget* modal) {
            auto* text = modal->findChild<QPlainTextEdit*>(QStringLiteral("TxtEdit"));
            QVERIFY(text);
            text->selectAll();
            QTest::keyClicks(text, QStringLiteral("Typed"));
            QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier);
            closed = !modal->isVisible();
            if (!closed)
                modal->close();
        });
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(closed);
        QVERIFY(ReadBytes(f.Project()).contains("00000Typed\r\nIntro"));
    }

    // F2 asks for the selected section's name with it filled in and selected, so that typing
    // replaces it; the keypad's Enter takes the answer as Enter does.
    void f2RenamesTheSelectedSection() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        f.Select(1);
        QString shown, selected;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog);
            auto* edit = dialog->findChild<QLineEdit*>();
            QVERIFY(edit);
            shown = edit->text();
            selected = edit->selectedText();
            QTest::keyClicks(edit, QStringLiteral("Second"));
            QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        });
        QTest::keyClick(list, Qt::Key_F2);
        QCOMPARE(shown, QStringLiteral("Part"));
        QCOMPARE(selected, QStringLiteral("Part"));
        QTRY_COMPARE(Lines(list), (QStringList{"Intro (0)", "Second (5)"}));
        f.Browse.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Browse));
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Lines(list), (QStringList{"Intro (0)", "Part (5)"}));
    }

    // In the editor, the keypad's Enter in the name box does what Enter does there, and the
    // small button shows when it has the focus.
    void theEditorsKeysAndFocus() {
        WindowFixture f;
        f.Start();
        f.Select(0);
        QStringList after;
        bool marked = false;
        WhenModal([&](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("TxtDesc"));
            auto* button = modal->findChild<QPushButton*>(QStringLiteral("CmdDelCar"));
            QVERIFY(name && button);
            for (const auto& [key, keys] :
                 {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
                name->setFocus();
                QTest::keyClick(name, key, keys);
                after.append(QString::number(modal->isVisible()) + ' ' +
                             (QApplication::focusWidget()
                                  ? QApplication::focusWidget()->objectName()
                                  : QString()) +
                             ' ' + name->text());
            }
            const QImage plain = button->grab().toImage();
            button->setFocus();
            QTRY_VERIFY(button->hasFocus());
            marked = button->grab().toImage() != plain;
            modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_Return);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[1], after[0]);
        QVERIFY(marked);
    }

    // Ctrl+B shows the image as the notebook gets it: the entries, and the selected one's
    // text with what the notebook shows otherwise in red; "Открыть образ…" shows a file
    // chosen from the disk, held against the project's image.
    void theImageWindowMarksWhatIsShownOtherwise() {
        WindowFixture f;
        QByteArray table = AllBytes();
        table[0xB8] = char(0xE5);
        WriteCodeTable(f.Data.ProgramFolder, table);
        WriteBytes(f.Project(), "1\r\n00000Hello\r\nIntro\r\n00005\xB8\xEB\xEA\xE0\r\nPart\r\n");
        f.Start();
        Button(f.Browse, "Command5")->click();
        QString heading, source, marked;
        QStringList lines;
        WhenModal([&](QWidget* modal) {
            heading = modal->findChild<QLabel*>(QStringLiteral("Heading"))->text();
            auto* entries = modal->findChild<QListWidget*>(QStringLiteral("Entries"));
            auto* text = modal->findChild<QPlainTextEdit*>(QStringLiteral("EntryText"));
            for (int i = 0; i < entries->count(); ++i)
                lines.append(entries->item(i)->text());
            entries->setCurrentRow(1);
            for (QTextBlock::iterator it = text->document()->firstBlock().begin(); !it.atEnd();
                 ++it)
                if (it.fragment().charFormat().foreground().color() == QColor(Qt::red))
                    marked += it.fragment().text();
            WhenModal([&](QWidget* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(f.Dir.filePath("book.bin"));
                static_cast<QDialog*>(files)->accept();
            });
            modal->findChild<QPushButton*>(QStringLiteral("OpenImage"))->click();
            source = modal->findChild<QLabel*>(QStringLiteral("Source"))->text();
            modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(heading, QStringLiteral("«ё» будет показана как «е»: 1 раз в 1 разделе"));
        QCOMPARE(lines, (QStringList{"1  (17)  Intro", "2  (23)  Part"}));
        // The "ё" of "ёлка", read back as "е", is what is marked.
        QCOMPARE(marked, QStringLiteral("е"));
        QCOMPARE(source,
                 QDir::toNativeSeparators(f.Dir.filePath("book.bin")) + ": совпадает с проектом");
    }

    // A new user's day: a device's table made in "Кодовая таблица…" and saved where the
    // window proposes, the user's own folder, is the table the compile then goes through, and
    // "Образ…" reads the image back as the notebook will show it.
    void aTableSavedWhereProposedIsTheOneTheDeviceGets() {
        QTemporaryDir config;
#ifndef Q_OS_WIN
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", PathBytes(config.path()));
        const auto restore = qScopeGuard([before] { qputenv("XDG_CONFIG_HOME", before); });
#endif
        const QString users = UserCodeTableFolder() + QStringLiteral("/Table.dec");
        if (QFileInfo::exists(users))
            QSKIP("the user has a code table of their own here");
        const auto removed = qScopeGuard([users] { QFile::remove(users); });
        WindowFixture f;
        WriteCodeTable(f.Data.ProgramFolder, AllBytes());
        WriteBytes(f.Project(), "1\r\n00000Hello\r\nIntro\r\n00005\xB8\xEB\xEA\xE0\r\nPart\r\n");
        f.Start();
        QString proposed, said;
        WhenModal([&](QWidget* modal) {
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            auto* grid = modal->findChild<QTableWidget*>(QStringLiteral("Grid"));
            QVERIFY(grid);
            // "ё" onto the byte of "е", as the notebook has it.
            grid->setFocus();
            grid->setCurrentCell(0xB, 0x8);
            QTest::keyClick(grid, Qt::Key_F2);
            QWidget* editor = grid->findChild<QLineEdit*>();
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("E5"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(grid->item(0xB, 0x8)->text().endsWith(QStringLiteral("E5")));
            WhenModal([&](QWidget* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                proposed = files->directory().absolutePath();
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QStringLiteral("Table.dec"));
                static_cast<QDialog*>(files)->accept();
            });
            modal->findChild<QPushButton*>(QStringLiteral("SaveAs"))->click();
            said = modal->findChild<QLabel*>(QStringLiteral("Said"))->text();
            modal->findChild<QPushButton*>(QStringLiteral("Close"))->click();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(proposed, UserCodeTableFolder());
        QVERIFY2(said.endsWith(QStringLiteral(" и теперь используется")), qPrintable(said));
        Button(f.Browse, "Command5")->click();
        // "ёлка" reaches the notebook with the byte of "е".
        const QByteArray image = ReadBytes(f.Dir.filePath("book.bin"));
        QVERIFY(image.contains("\xE5\xEB\xEA\xE0") && !image.contains('\xB8'));
        QString heading;
        WhenModal([&](QWidget* modal) {
            heading = modal->findChild<QLabel*>(QStringLiteral("Heading"))->text();
            modal->close();
        });
        // The browse window is active again once the table's window has gone.
        f.Browse.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Browse));
        QTest::keyClick(TopList(f.Browse), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(heading, QStringLiteral("«ё» будет показана как «е»: 1 раз в 1 разделе"));
    }

    // Ctrl+T shows the code table as a grid: a byte typed into a cell in hex changes the
    // table, the cells of a shared byte are marked, and "Сохранить как…" writes the table as
    // edited, which reads back.
    void theCodeTableGridIsEditedAndSaved() {
        WindowFixture f;
        WriteCodeTable(f.Data.ProgramFolder, AllBytes());
        f.Start();
        const QString saved = f.Dir.filePath("device.dec");
        bool sharedBefore = true, sharedAfter = false;
        QString cell;
        WhenModal([&](QWidget* modal) {
            auto* grid = modal->findChild<QTableWidget*>(QStringLiteral("Grid"));
            QVERIFY(grid);
            cell = grid->item(0xC, 0x0)->text();
            sharedBefore = grid->item(0x6, 0xF)->background().style() != Qt::NoBrush;
            // "o" (0x6F) onto the byte of "l" (0x6C).
            grid->item(0x6, 0xF)->setText(QStringLiteral("o 6C"));
            // Shown once the edit is committed.
            QCoreApplication::processEvents();
            sharedAfter = grid->item(0x6, 0xC)->background().style() != Qt::NoBrush &&
                          grid->item(0x6, 0xF)->text() == QStringLiteral("o 6C");
            WhenModal([&](QWidget* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(saved);
                static_cast<QDialog*>(files)->accept();
            });
            modal->findChild<QPushButton*>(QStringLiteral("SaveAs"))->click();
            modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(cell, QStringLiteral("А C0"));
        QVERIFY(!sharedBefore);
        QVERIFY(sharedAfter);
        QByteArray expected = AllBytes();
        expected['o'] = 'l';
        QCOMPARE(ReadBytes(saved), expected);
        QCOMPARE(ReadBytes(f.Data.ProgramFolder + "/Table.dec"), AllBytes());
    }

    // The code table window by keyboard alone: Return in the grid presses no button (the
    // identity resets nothing), F2 edits a cell, Tab leaves the grid for the buttons, each
    // with its access key, and Space on them saves and closes; each cell has its accessible
    // name.
    void theCodeTableWindowWorksByKeyboard() {
        WindowFixture f;
        WriteCodeTable(f.Data.ProgramFolder, AllBytes());
        f.Start();
        const QString saved = f.Dir.filePath("device.dec");
        bool stayed = false, leftGrid = false, closed = false;
        QString edited, spoken;
        WhenModal([&](QWidget* modal) {
            auto* grid = modal->findChild<QTableWidget*>(QStringLiteral("Grid"));
            QVERIFY(grid);
            spoken = grid->item(0x0, 0x0)->data(Qt::AccessibleTextRole).toString();
            // The keys go where the focus is, in the active window.
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            grid->setFocus();
            grid->setCurrentCell(0x6, 0xF);
            QTest::keyClick(grid, Qt::Key_Return);
            stayed = modal->isVisible() && grid->item(0x6, 0xF)->text() == QStringLiteral("o 6F");
            // Return may have opened the cell's editor, as it does on some systems: left.
            if (modal->focusWidget() != grid)
                QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
            // "o" onto the byte of "l", typed into the cell.
            QTest::keyClick(grid, Qt::Key_F2);
            // The window's own focus: where the keys go while it is the active window.
            QWidget* editor = grid->findChild<QLineEdit*>();
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("6C"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(grid->item(0x6, 0xF)->text(), QStringLiteral("o 6C"));
            edited = grid->item(0x6, 0xF)->text();
            QVERIFY(modal->isVisible());
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Tab);
            leftGrid = qobject_cast<QPushButton*>(modal->focusWidget()) != nullptr;
            for (const auto& [name, key] :
                 {std::pair{"Identity", u'Т'}, {"SaveAs", u'С'}, {"Close", u'З'}})
                QCOMPARE(modal->findChild<QPushButton*>(QLatin1String(name))->shortcut(),
                         QKeySequence(Qt::ALT | Qt::Key(key)));
            WhenModal([&](QWidget* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(saved);
                static_cast<QDialog*>(files)->accept();
            });
            QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
            QCOMPARE(modal->focusWidget()->objectName(), QStringLiteral("SaveAs"));
            QTest::keyClick(modal->focusWidget(), Qt::Key_Space);
            // The window is active again once the dialog has gone, as a window manager makes it.
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
            QCOMPARE(modal->focusWidget()->objectName(), QStringLiteral("Close"));
            QTest::keyClick(modal->focusWidget(), Qt::Key_Space);
            closed = !modal->isVisible();
            if (!closed)
                modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(stayed);
        QCOMPARE(edited, QStringLiteral("o 6C"));
        QVERIFY(leftGrid);
        QCOMPARE(spoken, QStringLiteral("NUL, код 00, байт книжки 00"));
        QByteArray expected = AllBytes();
        expected['o'] = 'l';
        QCOMPARE(ReadBytes(saved), expected);
        QVERIFY(closed);
    }

    // A character without a Windows-1251 code is marked in the text as it is typed: a red
    // wavy underline under it alone.
    void aCharacterWithoutACodeIsMarkedAsItIsTyped() {
        WindowFixture f;
        f.Start();
        f.Select(0);
        QList<std::pair<int, int>> marked;
        QString described, tip, nameTip;
        WhenModal([&](QWidget* modal) {
            auto* text = modal->findChild<QPlainTextEdit*>(QStringLiteral("TxtEdit"));
            QVERIFY(text);
            text->selectAll();
            text->insertPlainText(QStringLiteral("ab→cd€"));
            // Told on hover and to screen readers, with its place; the name box too.
            described = text->accessibleDescription();
            tip = text->toolTip();
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("TxtDesc"));
            QVERIFY(name);
            name->setText(QStringLiteral("Глава →"));
            nameTip = name->toolTip();
            for (const QTextLayout::FormatRange& range :
                 text->document()->firstBlock().layout()->formats())
                if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
                    range.format.underlineColor() == QColor(Qt::red))
                    marked.append({range.start, range.length});
            // The save after the closing names the character too.
            WhenModal([](QWidget* box) { box->close(); });
            modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_Return);
        // "€" has a code (0x88); "→" has none.
        QCOMPARE(marked, (QList<std::pair<int, int>>{{2, 1}}));
        QVERIFY2(described.contains("нет кода в Windows-1251") &&
                     described.contains("«→» (U+2192) (знак 3)"),
                 qPrintable(described));
        QCOMPARE(tip, described);
        QVERIFY2(nameTip.contains("«→» (U+2192) (знак 7)"), qPrintable(nameTip));
    }

    // Ctrl+F asks for the text and selects the line that holds it; F3 goes on.
    void ctrlFFindsALine() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        // The delete button off, as after a delete: a line found turns it on.
        Button(f.Browse, "Command2")->click();
        QVERIFY(!Button(f.Browse, "Command2")->isEnabled());
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog);
            dialog->setTextValue(QStringLiteral("o"));
            dialog->accept();
        });
        // The first line is current: the search starts after it.
        QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(SelectedRow(list), 1); // "World"
        // The window is active again once the dialog has gone, as a window manager makes it.
        f.Browse.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Browse));
        QTest::keyClick(list, Qt::Key_F3);
        QCOMPARE(SelectedRow(list), 0); // round to "Intro"
        QTest::keyClick(list, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(SelectedRow(list), 1);
        QVERIFY(Button(f.Browse, "Command2")->isEnabled());
    }

    // Shift+F10 and the Menu key open the list's menu at the current line.
    void theKeyboardOpensTheMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void theKeyboardOpensTheMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        list->setCurrentIndex(list->model()->index(1, 0));
        QPoint at;
        int entries = 0;
        WhenMenu([&](QMenu* menu) {
            at = menu->pos();
            entries = int(menu->actions().size());
            menu->close();
        });
        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(entries, 19); // seventeen entries, the recent projects and the separator
        const QRect line = list->visualRect(list->model()->index(1, 0));
        QCOMPARE(at, list->viewport()->mapToGlobal(line.center()));
    }

    // With no line selected, the first step selects one, as in any list.
    void theFirstKeySelectsALine_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("Down") << int(Qt::Key_Down) << 0;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 1;
    }
    void theFirstKeySelectsALine() {
        QFETCH(int, key);
        QFETCH(int, row);
        WindowFixture f;
        f.Start();
        QVERIFY(TopList(f.Browse)->selectionModel()->selectedRows().isEmpty());
        QTest::keyClick(TopList(f.Browse), Qt::Key(key));
        const QModelIndexList selected = TopList(f.Browse)->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0].row(), row);
        QVERIFY(Button(f.Browse, "Command2")->isEnabled());
        QTest::keyClick(TopList(f.Browse), Qt::Key_Down);
        QCOMPARE(TopList(f.Browse)->selectionModel()->selectedRows().value(0).row(), 1);
    }

    void enterOrSpacePressesAFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterOrSpacePressesAFocusedButton() {
        QFETCH(int, key);
        WindowFixture f;
        f.Start();
        Button(f.Browse, "Command3")->setFocus();
        QString title;
        WhenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            modal->close();
        });
        QTest::keyClick(Button(f.Browse, "Command3"), Qt::Key(key));
        QTRY_COMPARE(title, QStringLiteral("О программе..."));
    }

    // Neither the blank space below the lines nor Ctrl takes the one selection away, and
    // only the left button's double-click opens the editor.
    void theSelectionStaysSingle() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        f.Select(1);
        const QRect second = list->visualRect(list->model()->index(1, 0));
        const QPoint blank(10, list->viewport()->height() - 3);
        QVERIFY(!list->indexAt(blank).isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, blank);
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 1);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);

        bool opened = false;
        QTimer* waiting = WhenModal([&](QWidget* modal) {
            opened = true;
            modal->close();
        });
        QTest::mouseDClick(list->viewport(), Qt::RightButton, Qt::NoModifier, second.center());
        QTest::qWait(50);
        QVERIFY(!opened);
        delete waiting;
    }

    // The list shows its focus as a frame that stands out from its background at least 3:1,
    // in the palette of the desktop and in a pale one whose selection colour does not.
    void theListsFocusFrameStandsOut() {
        QPalette pale;
        pale.setColor(QPalette::Base, Qt::white);
        pale.setColor(QPalette::Text, Qt::black);
        pale.setColor(QPalette::Highlight, QColor(0xA0, 0xC8, 0xF0));
        for (const QPalette& palette : {QApplication::palette(), pale})
            QVERIFY(Contrast(FocusFrameColor(palette), palette.color(QPalette::Base)) >= 3.0);
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        f.Browse.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Browse));
        list->setFocus();
        QVERIFY(list->hasFocus());
        const QImage shown = list->viewport()->grab().toImage();
        QCOMPARE(shown.pixelColor(1, shown.height() / 2).rgb(),
                 FocusFrameColor(list->palette()).rgb());
    }

    // The editor opened on the line find found shows the text found selected.
    void theEditorOpensWithTheFoundTextSelected() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        WhenModal([](QWidget* modal) {
            qobject_cast<QInputDialog*>(modal)->setTextValue(QStringLiteral("orl"));
            qobject_cast<QInputDialog*>(modal)->accept();
        });
        QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(SelectedRow(list), 1);
        f.Browse.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Browse));
        QString selected;
        WhenModal([&](QWidget* modal) {
            auto* text = modal->findChild<QPlainTextEdit*>(QStringLiteral("TxtEdit"));
            QVERIFY(text);
            selected = text->textCursor().selectedText();
            modal->close();
        });
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(selected, QStringLiteral("orl"));
    }

    // Ctrl+H by keyboard: the sought text typed where the focus starts, Tab to the other,
    // Return presses "Заменить все"; the count is said, and the list shows the new names.
    void ctrlHReplacesByKeyboard() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        QString said;
        WhenModal([&](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("ReplaceDialog"));
            QCOMPARE(QApplication::focusWidget(),
                     modal->findChild<QLineEdit*>(QStringLiteral("Sought")));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("o"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(),
                     modal->findChild<QLineEdit*>(QStringLiteral("With")));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
            WhenModal([&](QWidget* message) {
                said = qobject_cast<QMessageBox*>(message)->text();
                QTest::keyClick(message, Qt::Key_Return);
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(list, Qt::Key_H, Qt::ControlModifier);
        QTRY_COMPARE(said, QStringLiteral("Заменено 3 раза в 2 разделах"));
        QCOMPARE(Lines(list).join('|').count(QStringLiteral("Intr0")), 1);
        QCOMPARE(f.Data.ProjectSections[0].Text, QStringLiteral("Hell0"));
        QCOMPARE(f.Data.ProjectSections[1].Text, QStringLiteral("W0rld"));
    }

    // A journal left by an editor that was killed is offered as the project opens, and
    // Return takes it back into its section.
    void theJournalsOfferIsTakenByReturn() {
        QTemporaryDir state;
        qputenv("XDG_STATE_HOME", PathBytes(state.path()));
        const auto restore = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
        WindowFixture f;
        {
            Journal left(f.Project(), 1, QStringLiteral("Part"));
            left.Write(QStringLiteral("Глава"), QStringLiteral("Новый текст"));
        }
        QString asked;
        WhenModal([&](QWidget* modal) {
            asked = qobject_cast<QMessageBox*>(modal)->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        f.Start();
        QVERIFY2(asked.startsWith(QStringLiteral("Текст раздела «Глава», набранный ")),
                 qPrintable(asked));
        QCOMPARE(f.Data.ProjectSections[1].Name, QStringLiteral("Глава"));
        QCOMPARE(f.Data.ProjectSections[1].Text, QStringLiteral("Новый текст"));
        QCOMPARE(Lines(TopList(f.Browse)).join('|').count(QStringLiteral("Глава")), 1);
        QVERIFY(!QFile::exists(JournalPathOf(f.Project())));
    }

    // Ctrl+Up and Ctrl+Down move the selected line and keep it selected; nothing is saved.
    void ctrlUpAndDownMoveTheSelectedLine() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        const QByteArray saved = ReadBytes(f.Project());
        f.Select(0);
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(Lines(list), QStringList({"Part (0)", "Intro (5)"}));
        QCOMPARE(SelectedRow(list), 1);
        QVERIFY(Button(f.Browse, "Command2")->isEnabled());
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier); // the last line stays
        QCOMPARE(Lines(list), QStringList({"Part (0)", "Intro (5)"}));
        QCOMPARE(SelectedRow(list), 1);
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(Lines(list), QStringList({"Intro (0)", "Part (5)"}));
        QCOMPARE(SelectedRow(list), 0);
        QCOMPARE(ReadBytes(f.Project()), saved);
    }

    // A line dropped lands before the line under the upper half of which it is dropped.
    void aDropLandsBetweenTwoLines() {
        WindowFixture f;
        f.Start();
        auto* list = Control<SectionList>(f.Browse, "TopList");
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QCOMPARE(list->PlaceAt(first.topLeft()), 0);
        QCOMPARE(list->PlaceAt(QPoint(1, first.bottom())), 1);
        QCOMPARE(list->PlaceAt(QPoint(1, second.top() + 1)), 1);
        QCOMPARE(list->PlaceAt(QPoint(1, second.bottom())), 2);
        QCOMPARE(list->PlaceAt(QPoint(1, list->viewport()->height() - 2)), 2);
    }

    // A drop is always a copy, even where the file manager proposes a move (Shift held), so
    // that it never takes its files away; a bad file between good ones skips neither.
    void droppedFilesBecomeSections() {
        WindowFixture f;
        f.Start();
        WriteBytes(f.Dir.filePath("Покупки.txt"), "\xEF\xBB\xBFмолоко\r\nхлеб\r\n");
        WriteBytes(f.Dir.filePath("emoji.txt"), "\xF0\x9F\x98\x80\r\n");
        WriteBytes(f.Dir.filePath("b.txt"), "\xF1\xEB\xEE\xE2\xEE\r\n");
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(f.Dir.filePath("Покупки.txt")),
                       QUrl::fromLocalFile(f.Dir.filePath("emoji.txt")),
                       QUrl::fromLocalFile(f.Dir.filePath("b.txt"))});
        QWidget* viewport = TopList(f.Browse)->viewport();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(5, 5), offered, &files, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(enter.proposedAction(), Qt::MoveAction);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDragMoveEvent move(QPoint(6, 6), offered, &files, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(viewport, &move);
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        // The emoji, which the device lacks, is asked about: its proposal taken by Return.
        QString asked, proposal;
        WhenModal([&](QWidget* modal) {
            asked = modal->objectName();
            auto* repairs = modal->findChild<QTableWidget*>(QStringLiteral("Repairs"));
            QVERIFY(repairs && repairs->rowCount() == 1);
            proposal = repairs->item(0, 2)->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QDropEvent drop(QPointF(5, 5), offered, &files, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QTRY_COMPARE(asked, QStringLiteral("RepairDialog"));
        QCOMPARE(proposal, QStringLiteral(":D"));
        // The refilled list shows its lines once the handler has returned to the event loop.
        QTRY_COMPARE(Lines(TopList(f.Browse)), QStringList({"Intro (0)", "Part (5)", "Покупки (10)",
                                                            "emoji (21)", "b (23)"}));
        QCOMPARE(f.Data.ProjectSections[2].Text, QStringLiteral("молоко хлеб"));
        QCOMPARE(f.Data.ProjectSections[3].Text, QStringLiteral(":D"));
        QCOMPARE(f.Data.ProjectSections[4].Text, QStringLiteral("слово"));
    }

    // A source that deletes its files when told the drop was a move, as a file manager
    // does: where it offers a copy too, the files become sections and stay where they are;
    // where it offers only a move, the drag is refused while it moves over the list, with a
    // tooltip that says how to drop, and nothing is taken.
    void aDropNeverTakesTheFilesAway_data() {
        QTest::addColumn<Qt::DropActions>("offered");
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::addColumn<bool>("taken");
        QTest::newRow("copy or move, a move proposed")
            << (Qt::CopyAction | Qt::MoveAction) << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << true;
        QTest::newRow("a move alone")
            << Qt::DropActions(Qt::MoveAction) << Qt::KeyboardModifiers(Qt::NoModifier) << false;
        QTest::newRow("a move alone, Shift held")
            << Qt::DropActions(Qt::MoveAction) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("a move or a link")
            << (Qt::MoveAction | Qt::LinkAction) << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    }
    void aDropNeverTakesTheFilesAway() {
        QFETCH(Qt::DropActions, offered);
        QFETCH(Qt::KeyboardModifiers, keys);
        QFETCH(bool, taken);
        WindowFixture f;
        f.Start();
        const QString path = f.Dir.filePath("Покупки.txt");
        WriteBytes(path, "\xEC\xEE\xEB\xEE\xEA\xEE\r\n");
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(path)});
        QWidget* viewport = TopList(f.Browse)->viewport();
        QDragEnterEvent enter(QPoint(5, 5), offered, &files, Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QDragMoveEvent move(QPoint(6, 6), offered, &files, Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &move);
        QCOMPARE(move.isAccepted(), taken);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(),
                 taken ? QString()
                       : QStringLiteral("Файлы можно только скопировать в проект: перетащите "
                                        "их без Shift"));
        QDropEvent drop(QPointF(5, 5), offered, &files, Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &drop);
        // What the source acts on, as Qt tells a drag's source.
        const Qt::DropAction done = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        if (done == Qt::MoveAction)
            QFile::remove(path);
        QVERIFY2(QFile::exists(path), "the source was told to take its file away");
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        const QStringList before{"Intro (0)", "Part (5)"};
        if (taken) {
            QTRY_COMPARE(Lines(TopList(f.Browse)), before + QStringList{"Покупки (10)"});
            QCOMPARE(f.Data.ProjectSections[2].Text, QStringLiteral("молоко"));
        } else {
            QTest::qWait(50);
            QCOMPARE(Lines(TopList(f.Browse)), before);
        }
    }

    void onlyLocalFilesAreAccepted_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("text") << "Покупки.txt" << QStringList();
        QTest::newRow("a web address") << QString() << QStringList{"https://example.org/a.txt"};
        QTest::newRow("a file and a web address")
            << QString() << QStringList{"file:///etc/hostname", "https://example.org/a.txt"};
    }
    void onlyLocalFilesAreAccepted() {
        QFETCH(QString, text);
        QFETCH(QStringList, urls);
        WindowFixture f;
        f.Start();
        QMimeData data;
        if (!text.isEmpty())
            data.setText(text);
        if (!urls.isEmpty())
            data.setUrls(QUrl::fromStringList(urls));
        QWidget* viewport = TopList(f.Browse)->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(Lines(TopList(f.Browse)), QStringList({"Intro (0)", "Part (5)"}));
    }

    // The menu holds the list's actions with their keys, each enabled where it does
    // something, and each does what its key or button does.
    void theContextMenuOffersTheListsActions() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        f.Select(0);
        const QPoint point = list->visualRect(list->model()->index(0, 0)).center();
        QStringList entries, spoken;
        WhenMenu([&](QMenu* menu) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries.append(
                        action->text() +
                        (action->shortcut().isEmpty()
                             ? QString()
                             : '\t' + action->shortcut().toString(QKeySequence::NativeText)) +
                        (action->isEnabled() ? "" : " (off)"));
            // What a screen reader says of each entry: its name, and its key apart.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
            for (int i = 0; accessible && i < accessible->childCount(); ++i) {
                QAccessibleInterface* item = accessible->child(i);
                if (item->role() == QAccessible::Separator)
                    continue;
                spoken.append(item->text(QAccessible::Name) + '|' +
                              item->text(QAccessible::Accelerator));
            }
            Entry(menu, "Переместить вниз")->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                list->viewport()->mapToGlobal(point));
        QApplication::sendEvent(list->viewport(), &event);
        const auto key = [](QKeySequence keys) { return keys.toString(QKeySequence::NativeText); };
        QCOMPARE(entries,
                 QStringList({"&Отменить\t" + key(QKeySequence::Undo) + " (off)",
                              "&Повторить\t" + key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) + " (off)",
                              "На&йти…\t" + key(QKeySequence::Find),
                              "&Заменить…\t" + key(Qt::CTRL | Qt::Key_H), "&Исправить знаки…",
                              "&Размер образа…", "О&браз…\t" + key(Qt::CTRL | Qt::Key_B),
                              "&Кодовая таблица…\t" + key(Qt::CTRL | Qt::Key_T),
                              "О&ткрыть проект…\t" + key(QKeySequence::Open),
                              "Неда&вние проекты (off)", "Р&едактировать\t" + key(Qt::Key_Enter),
                              "Переи&меновать…\t" + key(Qt::Key_F2), "&Добавить",
                              "Добавить &файлы…\t" + key(Qt::CTRL | Qt::Key_I),
                              "&Сохранить разделы в папку…\t" + key(Qt::CTRL | Qt::Key_E),
                              "&Удалить\t" + key(Qt::Key_Delete),
                              "Переместить ввер&х\t" + key(Qt::CTRL | Qt::Key_Up) + " (off)",
                              "Переместить в&низ\t" + key(Qt::CTRL | Qt::Key_Down)}));
        // Each entry has an access key of its own, as Windows menus underline it.
        QSet<QChar> letters;
        for (const QString& entry : entries) {
            const qsizetype mark = entry.indexOf('&');
            QVERIFY2(mark >= 0, qPrintable(entry));
            QVERIFY2(!letters.contains(entry[mark + 1].toLower()), qPrintable(entry));
            letters.insert(entry[mark + 1].toLower());
        }
        QCOMPARE(spoken.value(2), "Найти…|" + key(QKeySequence::Find));
        QCOMPARE(spoken.value(15), "Удалить|" + key(Qt::Key_Delete));
        // An entry without a key binding tells its access key.
        QCOMPARE(spoken.value(12), QStringLiteral("Добавить|Alt+Д"));
        QCOMPARE(Lines(list), QStringList({"Part (0)", "Intro (5)"}));
        QCOMPARE(SelectedRow(list), 1);
    }

    // In the open menu a key keeps the menu's meaning: Delete, an entry's key, deletes
    // nothing there, and Enter takes the entry the arrows went to, not the edit whose key it
    // is.
    void keysInTheOpenMenuAreTheMenus() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        f.Select(0);
        QString asked;
        WhenMenu([&](QMenu* menu) {
            WhenModal([&](QWidget* modal) {
                asked = modal->windowTitle();
                modal->close();
            });
            QTest::keyClick(menu, Qt::Key_Delete);
            QTest::keyClick(menu, Qt::Key_Down); // the first entry that does something
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_COMPARE(asked, QStringLiteral("Найти"));
        QVERIFY(!f.Browse.OpenEditor());
        QCOMPARE(Lines(list), QStringList({"Intro (0)", "Part (5)"}));
    }

    void withNoLineSelectedTheMenuOnlyAdds() {
        WindowFixture f;
        f.Start();
        QListView* list = TopList(f.Browse);
        const QPoint blank(5, list->viewport()->height() - 5);
        QStringList enabled;
        QString asked;
        WhenMenu([&](QMenu* menu) {
            for (QAction* action : menu->actions())
                if (action->isEnabled() && !action->isSeparator())
                    enabled.append(Shown(action));
            WhenModal([&](QWidget* modal) {
                asked = modal->windowTitle();
                modal->close();
            });
            Entry(menu, "Добавить")->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, blank,
                                list->viewport()->mapToGlobal(blank));
        QApplication::sendEvent(list->viewport(), &event);
        QCOMPARE(enabled, (QStringList{"Найти…", "Заменить…", "Исправить знаки…", "Размер образа…",
                                       "Образ…", "Кодовая таблица…", "Открыть проект…", "Добавить",
                                       "Добавить файлы…", "Сохранить разделы в папку…"}));
        QCOMPARE(asked, QStringLiteral("Введите имя раздела"));
    }

    void editorLayoutAndTyping() {
        WindowFixture f;
        f.Start();
        // Room to the right, so that the editor stands where the rule puts it.
        f.Browse.move(20, 20);
        f.Select(1);
        bool checked = false;
        WhenModal([&](QWidget* modal) {
            auto* editor = qobject_cast<FrmEdit*>(modal);
            QVERIFY(editor);
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            QCOMPARE(editor->windowTitle(), QStringLiteral("Part (5)"));
            QCOMPARE(editor->size(), QSize(302, 212));
            QCOMPARE(editor->frameGeometry().top(), f.Browse.frameGeometry().top());
            QCOMPARE(editor->frameGeometry().left(), f.Browse.frameGeometry().left() +
                                                         f.Browse.frameGeometry().width() +
                                                         EditorGap);
            QVERIFY(editor->windowFlags() & Qt::WindowMaximizeButtonHint);
            QCOMPARE(Button(*editor, "CmdDelCar")->geometry(), QRect(0, 0, 19, 19));
            QCOMPARE(Button(*editor, "CmdDelCar")->text(), QStringLiteral("(*)"));
            {
                // Its text shows whole within the style's margins, at any scale.
                const QPushButton* del = Button(*editor, "CmdDelCar");
                QStyleOptionButton option;
                option.initFrom(del);
                option.text = del->text();
                const QRect room =
                    del->style()->subElementRect(QStyle::SE_PushButtonContents, &option, del);
                const QRect text = del->fontMetrics().boundingRect(del->text());
                QVERIFY2(text.width() <= room.width() &&
                             del->fontMetrics().height() <= room.height(),
                         qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                        .arg(text.width())
                                        .arg(del->fontMetrics().height())
                                        .arg(room.width())
                                        .arg(room.height())));
            }
            QCOMPARE(Button(*editor, "CmdDelCar")->toolTip(),
                     QStringLiteral("Удалить все переносы строк"));
            QCOMPARE(TxtDesc(*editor)->geometry(), QRect(24, 0, 278, 19));
            QCOMPARE(TxtEdit(*editor)->geometry(), QRect(0, 24, 302, 188));
            QCOMPARE(TxtEdit(*editor)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(TxtEdit(*editor)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(QApplication::focusWidget(), TxtEdit(*editor));
            QCOMPARE(TabOrder(3), (QList<QWidget*>{TxtEdit(*editor), TxtDesc(*editor),
                                                   Button(*editor, "CmdDelCar")}));
            QCOMPARE(TxtDesc(*editor)->text(), QStringLiteral("Part"));

            // A window lower than the text box keeps its height; the widths still follow.
            editor->resize(400, 10);
            QCOMPARE(TxtEdit(*editor)->geometry(), QRect(0, 24, 400, 188));
            QCOMPARE(TxtDesc(*editor)->width(), 376);
            editor->resize(302, 212);

            TxtEdit(*editor)->clear();
            Type(TxtEdit(*editor), QStringLiteral("один"));
            QTest::keyClick(TxtEdit(*editor), Qt::Key_Return);
            Type(TxtEdit(*editor), QStringLiteral("два"));
            QTest::keyClick(TxtDesc(*editor), Qt::Key_End);
            Type(TxtDesc(*editor), QStringLiteral("!"));
            QTest::keyClick(TxtDesc(*editor), Qt::Key_Return); // presses nothing
            QTest::keyClick(TxtEdit(*editor), Qt::Key_Escape); // closes nothing
            QVERIFY(editor->isVisible());
            QCOMPARE(TxtEdit(*editor)->toPlainText(), QStringLiteral("один\nдва"));
            Button(*editor, "CmdDelCar")->setFocus();
            QTest::keyClick(Button(*editor, "CmdDelCar"), Qt::Key_Return); // presses "(*)"
            QCOMPARE(TxtEdit(*editor)->toPlainText(), QStringLiteral("один  два"));
            checked = true;
            editor->close();
        });
        QTest::mouseDClick(
            TopList(f.Browse)->viewport(), Qt::LeftButton, {},
            TopList(f.Browse)->visualRect(TopList(f.Browse)->model()->index(1, 0)).center());
        QVERIFY(checked);
        QVERIFY(!f.Browse.OpenEditor());
        QCOMPARE(f.Data.ProjectSections[1].Text, QStringLiteral("один  два"));
        QCOMPARE(f.Data.ProjectSections[1].Name, QStringLiteral("Part!"));
        QCOMPARE(
            ReadBytes(f.Project()),
            QByteArray(
                "1\r\n00000Hello\r\nIntro\r\n00005\xEE\xE4\xE8\xED  \xE4\xE2\xE0\r\nPart!\r\n"));
        QCOMPARE(TopList(f.Browse)->selectionModel()->selectedRows().size(), 0);
    }

    // Ctrl+V with nothing on the clipboard (no program owns it) changes neither box and
    // ends nothing; text on the clipboard is pasted as before. Offscreen, and on a real X
    // server through with-x.sh, where no program owns the clipboard of a new display.
    void pastingFromAnEmptyClipboardChangesNothing() {
        WindowFixture f;
        f.Start();
        f.Select(1);
        QString text, name, pastedText, pastedName;
        WhenModal([&](QWidget* editor) {
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            QGuiApplication::clipboard()->clear();
            QTRY_VERIFY(!QGuiApplication::clipboard()->mimeData() ||
                        !QGuiApplication::clipboard()->mimeData()->hasText());
            for (QWidget* box : {static_cast<QWidget*>(TxtEdit(*editor)),
                                 static_cast<QWidget*>(TxtDesc(*editor))}) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
            }
            // Only a picture on the clipboard, and the whole of each box selected: a paste
            // that went through would put nothing in the selection's place.
            QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
            QTRY_VERIFY(QGuiApplication::clipboard()->mimeData() &&
                        !QGuiApplication::clipboard()->mimeData()->hasText());
            for (const bool shift : {false, true}) {
                TxtEdit(*editor)->setFocus();
                TxtEdit(*editor)->selectAll();
                QTest::keyClick(TxtEdit(*editor), shift ? Qt::Key_Insert : Qt::Key_V,
                                shift ? Qt::ShiftModifier : Qt::ControlModifier);
                TxtDesc(*editor)->setFocus();
                TxtDesc(*editor)->selectAll();
                QTest::keyClick(TxtDesc(*editor), shift ? Qt::Key_Insert : Qt::Key_V,
                                shift ? Qt::ShiftModifier : Qt::ControlModifier);
            }
            text = TxtEdit(*editor)->toPlainText();
            name = TxtDesc(*editor)->text();
            QGuiApplication::clipboard()->setText(QStringLiteral("вставка"));
            QTest::keyClick(TxtEdit(*editor), Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(TxtDesc(*editor), Qt::Key_V, Qt::ControlModifier);
            pastedText = TxtEdit(*editor)->toPlainText();
            pastedName = TxtDesc(*editor)->text();
            QGuiApplication::clipboard()->clear();
            editor->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_Return);
        QCOMPARE(text, QStringLiteral("World"));
        QCOMPARE(name, QStringLiteral("Part"));
        QVERIFY2(pastedText.contains(QStringLiteral("вставка")), qPrintable(pastedText));
        QVERIFY2(pastedName.contains(QStringLiteral("вставка")), qPrintable(pastedName));
    }

    // The whole editor, frame included, lies on the screen, however far down and right the
    // browse window is.
    void theEditorStaysOnTheScreenWithItsFrame() {
        WindowFixture f;
        f.Start();
        const QRect screen = f.Browse.screen()->availableGeometry();
        f.Browse.move(screen.right() - 200, screen.bottom() - 200);
        f.Select(0);
        QRect frame, client;
        WhenModal([&](QWidget* modal) {
            if (QTest::qWaitForWindowExposed(modal)) {
                frame = modal->frameGeometry();
                client = modal->geometry();
            }
            modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_Return);
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        QCOMPARE(frame.bottom(), screen.bottom());
        QCOMPARE(frame.right(), screen.right());
        QCOMPARE(client.size(), QSize(302, 212));
    }

    // With the browse window at the bottom of the screen, the editor lies wholly on the
    // screen once framed, its resizable frame's borders included.
    // (Run on a real X server by with-x.sh; skipped elsewhere.)
    void theEditorsFrameLiesOnTheScreenOfAWindowManager() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager: run through with-x.sh");
        const auto framed = [](const QWidget& window) {
            return window.isVisible() && window.windowHandle() &&
                   !window.windowHandle()->frameMargins().isNull();
        };
        QTemporaryDir dir;
        velmora::Support data;
        data.ProgramFolder = dir.path();
        WriteBytes(dir.filePath("book.vlp"), "0\r\n00000Hello\r\nIntro\r\n");
        FrmBrowse browse(data);
        QCOMPARE(browse.Load(dir.filePath("book.vlp")), BrowseState::Ready);
        browse.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browse));
        QTRY_VERIFY(framed(browse));
        // So low that the editor beside it must be moved up to fit: its place is then counted
        // from the frame it is guessed to have, thinner than a resizable window's.
        const QRect screen = browse.screen()->availableGeometry();
        browse.move(screen.right() + 1 - browse.frameGeometry().width(), screen.bottom() - 150);
        QTRY_COMPARE(browse.frameGeometry().top(), screen.bottom() - 150);
        auto* list = browse.findChild<QListView*>(QStringLiteral("TopList"));
        list->setCurrentIndex(list->model()->index(0, 0));
        QRect frame;
        WhenModal([&](QWidget* editor) {
            QTRY_VERIFY(framed(*editor));
            // Settled: the frame as the window manager has it, after any move back.
            QTest::qWait(300);
            frame = editor->frameGeometry();
            editor->close();
        });
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())
                                                        .arg(screen.width())
                                                        .arg(screen.height())));
        QCOMPARE(frame.bottom(), screen.bottom());
    }

    // What a screen reader says of each control that shows no text of its own.
    void controlsWithoutTextHaveAccessibleNames() {
        WindowFixture f;
        f.Start();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&f.Browse);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        auto name = [](QWidget* widget) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
        };
        for (QPushButton* button : {Button(f.Browse, "Command1"), Button(f.Browse, "Command2"),
                                    Button(f.Browse, "Command3"), Button(f.Browse, "Command4"),
                                    Button(f.Browse, "Command5")}) {
            QVERIFY(!button->toolTip().isEmpty());
            QCOMPARE(name(button), button->toolTip());
        }
        QCOMPARE(name(TopList(f.Browse)), QStringLiteral("Разделы"));
        f.Select(0);
        QString text, desc;
        WhenModal([&](QWidget* modal) {
            text = name(modal->findChild<QPlainTextEdit*>(QStringLiteral("TxtEdit")));
            desc = name(modal->findChild<QLineEdit*>(QStringLiteral("TxtDesc")));
            modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_Return);
        QCOMPARE(text, QStringLiteral("Текст раздела"));
        QCOMPARE(desc, QStringLiteral("Название раздела"));
    }

    // Enter opens the editor on the selected line: the main keyboard's and the keypad's.
    void enterOnASelectedLineOpensTheEditor_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterOnASelectedLineOpensTheEditor() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WindowFixture f;
        f.Start();
        f.Select(0);
        QString caption;
        WhenModal([&](QWidget* modal) {
            caption = modal->windowTitle();
            modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(caption, QStringLiteral("Intro (0)"));
    }

    // The box gives back exactly what the text holds: a typed break as CR LF, a lone CR and
    // a lone LF each as one character, a no-break space as itself.
    void theTextBoxGivesBackWhatTheTextHolds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("typed break") << QStringLiteral("a\r\nc") << 2;
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << 1;
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << 1;
        QTest::newRow("LF CR") << QStringLiteral("a\n\rb") << 1;
        QTest::newRow("CR CR LF") << QStringLiteral("\r\r\n") << 2;
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << 1;
    }
    void theTextBoxGivesBackWhatTheTextHolds() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QPlainTextEdit edit;
        QtTextBox box(&edit);
        box.SetText(text);
        QCOMPARE(edit.document()->blockCount(), lines);
        QCOMPARE(box.Text(), text);
        QVERIFY_THROWS_EXCEPTION(Failure, box.SetHeight(-1));
    }

    // A lone CR or LF shows as one sign the box's font has, never as an empty box, also in
    // fonts without the control pictures.
    void aLoneLineEndShowsAsASignTheFontHas_data() {
        QTest::addColumn<QString>("family");
        QTest::newRow("the default font") << QString();
        QTest::newRow("DejaVu Sans") << "DejaVu Sans";
        QTest::newRow("DejaVu Sans Mono") << "DejaVu Sans Mono";
    }
    void aLoneLineEndShowsAsASignTheFontHas() {
        QFETCH(QString, family);
        QPlainTextEdit edit;
        if (!family.isEmpty())
            edit.setFont(QFont(family));
        QtTextBox box(&edit);
        box.SetText(QStringLiteral("a\rb\nc"));
        const QString shown = edit.document()->toRawText();
        QCOMPARE(shown.size(), 5);
        const QFontMetrics metrics(edit.font());
        QVERIFY2(metrics.inFontUcs4(shown[1].unicode()), qPrintable(shown));
        QVERIFY2(metrics.inFontUcs4(shown[3].unicode()), qPrintable(shown));
        QVERIFY(shown[1] != shown[3]);
        QCOMPARE(box.Text(), QStringLiteral("a\rb\nc"));
    }

    // "(*)" is one step that Ctrl+Z takes back, and the typing before it stays undoable:
    // pressed with Space, the focus goes back to the text, where Ctrl+Z reaches it.
    void removingTheLineBreaksCanBeUndone() {
        WindowFixture f;
        f.Start();
        f.Select(0);
        QString afterButton, afterUndo, afterSecondUndo;
        QWidget* focused = nullptr;
        WhenModal([&](QWidget* modal) {
            QPlainTextEdit* edit = TxtEdit(*modal);
            edit->moveCursor(QTextCursor::End);
            QTest::keyClick(edit, Qt::Key_Return);
            Type(edit, QStringLiteral("x"));
            Button(*modal, "CmdDelCar")->setFocus();
            QTest::keyClick(Button(*modal, "CmdDelCar"), Qt::Key_Space);
            afterButton = edit->toPlainText();
            focused = QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            afterUndo = edit->toPlainText();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            afterSecondUndo = edit->toPlainText();
            QCOMPARE(focused, static_cast<QWidget*>(edit));
            modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_Return);
        QCOMPARE(afterButton, QStringLiteral("Hello  x"));
        QCOMPARE(afterUndo, QStringLiteral("Hello\nx"));
        QVERIFY2(afterSecondUndo != afterUndo, qPrintable(afterSecondUndo));
        QVERIFY(afterSecondUndo.startsWith(QStringLiteral("Hello")));
    }

    // A hand-edited project line with a lone CR keeps its length through the editor.
    void closingTheEditorTurnsALoneCrIntoOneSpace() {
        WindowFixture f;
        WriteBytes(f.Project(), "0\r\n00000a\rb\r\nName\r\n");
        f.Start();
        f.Select(0);
        WhenModal([&](QWidget* modal) {
            auto* edit = modal->findChild<QPlainTextEdit*>(QStringLiteral("TxtEdit"));
            QVERIFY(edit);
            edit->moveCursor(QTextCursor::End);
            QTest::keyClick(edit, Qt::Key_Return);
            Type(edit, QStringLiteral("c"));
            modal->close();
        });
        QTest::keyClick(TopList(f.Browse), Qt::Key_Return);
        QCOMPARE(f.Data.ProjectSections[0].Text, QStringLiteral("a b  c"));
        QCOMPARE(ReadBytes(f.Project()), QByteArray("0\r\n00000a b  c\r\nName\r\n"));
    }

    void startupFailureShowsTheMessageBox() {
        QTemporaryDir dir;
        velmora::Support data;
        FrmBrowse browse(data);
        const QString missing = dir.filePath("none/missing.vlp");
        QString title, text, detail, spoken;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        qsizetype buttons = 0;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            detail = box->informativeText();
            spoken = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->accessibleName();
            icon = box->icon();
            const auto* picture = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
            QVERIFY(picture && !picture->pixmap().isNull());
            QCOMPARE(picture->pixmap().devicePixelRatio(), box->devicePixelRatio());
            buttons = box->buttons().size();
            box->close();
        });
        QCOMPARE(browse.Load(missing), BrowseState::Ended);
        QCOMPARE(title, QStringLiteral("Ошибка..."));
        // A long path may wrap after each of its separators, and nowhere inside a name.
        const QChar separator = QDir::separator();
        QCOMPARE(text, QStringLiteral("Ошибка в файле ") +
                           QDir::toNativeSeparators(missing).replace(separator, QString(separator) +
                                                                                    QChar(0x200B)));
        // Read out as it is, without the places to break.
        QCOMPARE(spoken, QStringLiteral("Ошибка в файле ") + QDir::toNativeSeparators(missing));
        QVERIFY(!detail.isEmpty());
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, 1);
        QVERIFY(!browse.isVisible());
    }

    // A name longer than a line wraps inside itself, so that the message shows all of it
    // within the screen, and it is read out whole.
    void aLongNameShowsWhole() {
        const QString name = QStringLiteral("C:\\Тексты\\") + QString(300, QLatin1Char('a')) +
                             QStringLiteral(".txt.bin");
        const QString text = QStringLiteral("Не удаётся записать: Слишком длинное имя\n") + name;
        int width = 0, screen = 0;
        QString shown, spoken;
        WhenModal([&](QWidget* modal) {
            if (QTest::qWaitForWindowExposed(modal))
                width = modal->frameGeometry().width();
            screen = modal->screen()->availableGeometry().width();
            shown = qobject_cast<QMessageBox*>(modal)->text();
            spoken = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->accessibleName();
            modal->close();
        });
        QtToolkit().MessageBox(text, QStringLiteral("Ошибка"), Icon::Critical);
        QVERIFY2(width > 0 && width <= screen,
                 qPrintable(QStringLiteral("%1 > %2").arg(width).arg(screen)));
        QCOMPARE(QString(shown).remove(QChar(0x200B)), text);
        QCOMPARE(spoken, text);
    }

    void aMessageWithoutTitleShowsTheProgramsName() {
        QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
        QString title;
        WhenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            modal->close();
        });
        QtToolkit().MessageBox(QStringLiteral("Error compiling"), QString(), Icon::None);
        QCOMPARE(title, QStringLiteral("Velmora"));
    }

    // However short the text, the box is wide enough for its whole title to show.
    void boxesAreAsWideAsTheirTitles_data() {
        QTest::addColumn<bool>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("Trasko's Ok") << false << "Ok"
                                     << "Message";
        QTest::newRow("untitled") << false << "Error compiling" << QString();
        QTest::newRow("input box") << true << "Новый раздел"
                                   << "Введите имя раздела";
    }
    void boxesAreAsWideAsTheirTitles() {
        QFETCH(bool, input);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
        int width = 0;
        QString shown;
        WhenModal([&](QWidget* modal) {
            if (QTest::qWaitForWindowExposed(modal))
                width = modal->width();
            shown = modal->windowTitle();
            modal->close();
        });
        if (input)
            QtToolkit().InputBox(text, title, QString());
        else
            QtToolkit().MessageBox(text, title, Icon::None);
        const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        const int needed = metrics.horizontalAdvance(shown) + 3 * metrics.height();
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // The questions' buttons speak Russian as the questions do, whatever the user's
    // language, and each answers as its text says; Escape answers Cancel, or neither.
    void theQuestionsAnswerAsTheirButtonsSay_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("save") << "Сохранить" << int(Toolkit::SaveAnswer::Save);
        QTest::newRow("discard") << "Не сохранять" << int(Toolkit::SaveAnswer::Discard);
        QTest::newRow("cancel") << "Отмена" << int(Toolkit::SaveAnswer::Cancel);
        QTest::newRow("escape") << "" << int(Toolkit::SaveAnswer::Cancel);
    }
    void theQuestionsAnswerAsTheirButtonsSay() {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QtToolkit toolkit;
        QStringList buttons;
        WhenModal([&](QWidget* modal) {
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->isVisible())
                    buttons.append(button->text());
            if (press.isEmpty()) {
                QTest::keyClick(modal, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->text() == press)
                    button->click();
        });
        QCOMPARE(int(toolkit.AskToSave(QStringLiteral("Сохранить изменения в «book.vlp»?"))),
                 answer);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Не сохранять", "Отмена", "Сохранить"}));

        // The two-button question: the first, the second, or neither on Escape.
        const Toolkit::Choice chosen[] = {Toolkit::Choice::First, Toolkit::Choice::Second,
                                          Toolkit::Choice::None};
        const QString names[] = {QStringLiteral("Заменить"), QStringLiteral("Отмена"), QString()};
        for (int i = 0; i < 3; ++i) {
            QStringList shown;
            WhenModal([&](QWidget* modal) {
                for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                    if (button->isVisible())
                        shown.append(button->text());
                if (names[i].isEmpty())
                    QTest::keyClick(modal, Qt::Key_Escape);
                for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                    if (!names[i].isEmpty() && button->text() == names[i])
                        button->click();
            });
            QCOMPARE(toolkit.Choose(QStringLiteral("Заменить его?"), QStringLiteral("Заменить"),
                                    QStringLiteral("Отмена")),
                     chosen[i]);
            shown.sort();
            QCOMPARE(shown, (QStringList{"Заменить", "Отмена"}));
        }
    }

    // The open dialog takes a name it does not list as typed, so that the program may look
    // for the file a name in Windows-1251 bytes is: the browse logic's Ctrl+O finds it.
    void theOpenDialogTakesANameItDoesNotList() {
        QTemporaryDir dir;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(dir.path() + QStringLiteral("/Архив/Книга.vlp"));
            static_cast<QDialog*>(dialog)->accept();
        });
        const QString path = QtToolkit().OpenFileDialog(dir.path(), QStringLiteral("Проекты"),
                                                        QStringLiteral("*.vlp"));
        QCOMPARE(path, dir.path() + QStringLiteral("/Архив/Книга.vlp"));
    }

    // The save dialog gives a name typed without an ending the filter's, as save dialogs do,
    // and asks before it replaces a file; a name with an ending of its own stays as typed.
    void theSaveDialogGivesANameItsEnding_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("given");
        QTest::newRow("no ending") << "Мой блокнот"
                                   << "Мой блокнот.vlp";
        QTest::newRow("its own ending") << "book.txt"
                                        << "book.txt";
    }
    void theSaveDialogGivesANameItsEnding() {
        QFETCH(QString, typed);
        QFETCH(QString, given);
        QTemporaryDir dir;
        QStringList filters;
        QString suffix = QStringLiteral("unset");
        bool confirms = false;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // Typed into the name box: selectFile leaves the box alone once it has the focus.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(typed);
            static_cast<QDialog*>(dialog)->accept();
        });
        const QString path = QtToolkit().SaveFileDialog(dir.path(), QStringLiteral("Проекты"),
                                                        QStringLiteral("*.vlp"));
        QCOMPARE(filters, QStringList{"Проекты (*.vlp)"});
        QCOMPARE(suffix, QStringLiteral("vlp"));
        QVERIFY(confirms);
        QCOMPARE(path, dir.filePath(given));
    }

    // A file dialog leaves nothing of its own in the registry: no key of Qt's after it.
    void theFileDialogsLeaveNoSettings() {
#ifndef Q_OS_WIN
        QSKIP("Qt keeps its dialog's history in the registry on Windows only");
#else
        const auto exists = [] {
            return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat)
                .childGroups()
                .contains(QStringLiteral("QtProject"));
        };
        if (exists())
            QSKIP("another Qt program keeps its settings here");
        QTemporaryDir dir;
        // Not even while a dialog is up, where a kill would leave what it had made.
        bool whileUp = false;
        WhenModal([&](QWidget* modal) {
            whileUp = exists();
            static_cast<QDialog*>(modal)->accept();
        });
        QtToolkit().FolderDialog(dir.path(), QStringLiteral("Папка"));
        QVERIFY(!whileUp);
        QVERIFY(!exists());
        WhenModal([&](QWidget* modal) {
            whileUp = exists();
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("book.vlp"));
            static_cast<QDialog*>(modal)->accept();
        });
        QtToolkit().SaveFileDialog(dir.path(), QStringLiteral("Проекты"), QStringLiteral("*.vlp"));
        QVERIFY(!whileUp);
        QVERIFY(!exists());
#endif
    }

    // Last, since it changes the language of every dialog after it.
    // Russian, as the windows' own texts are, under an English or C locale too; the key
    // names of the menus even where Qt's own translations are not installed.
    void qtsOwnTextsSpeakRussianWhateverTheLocale() {
        QLocale::setDefault(QLocale::c());
        LoadTranslations();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_Up).toString(QKeySequence::NativeText),
                 QStringLiteral("Ctrl+Вверх"));
        QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_Space).toString(QKeySequence::NativeText),
                 QStringLiteral("Ctrl+Пробел"));
        // The file dialog's list names a folder's kind in Russian too, where Qt's own Russian
        // texts do not.
        const QTemporaryDir dir;
#ifdef Q_OS_WIN
        const QString folder = QStringLiteral("Папка с файлами");
#else
        const QString folder = QStringLiteral("Папка");
#endif
        QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(dir.path())), folder);
        // The reasons of failures speak it too, as the program throws them.
        try {
            WriteFileAtomically(QStringLiteral("/no such folder/book.vlp"), "x");
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QVERIFY2(failure.reason().startsWith(QStringLiteral("Не удаётся открыть для записи: ")),
                     qPrintable(failure.reason()));
        }
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
