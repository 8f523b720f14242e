// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"
#include "frminfo.h"
#include "modal.h"
#include "qtdialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

class TestTraskoWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FailOnUnansweredWindows(); }

    void progressWindowLayout() {
        QtInfoWindow info;
        info.Show();
        FrmInfo* form = info.Widget();
        QVERIFY(form->windowHandle()->isExposed());
        QCOMPARE(form->windowTitle(), QStringLiteral("               -=Перекодировка=-"));
        QCOMPARE(form->size(), QSize(238, 15));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(!(form->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(Control<QLabel>(*form, "LblInfo")->geometry(), QRect(0, 0, 233, 17));
        QCOMPARE(Control<QLabel>(*form, "LblInfo")->text(), QString());
        // No icon of its own, and not the window system's generic one either.
        const QImage icon = form->windowIcon().pixmap(16, 16).toImage();
        QVERIFY(!icon.isNull());
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                QCOMPARE(qAlpha(icon.pixel(x, y)), 0);
        QVERIFY(Control<QLabel>(*form, "LblInfo")->alignment() & Qt::AlignLeft);
        info.LblInfo().SetText(QStringLiteral("Processing 1/2"));
        info.Repaint();
        QCOMPARE(Control<QLabel>(*form, "LblInfo")->text(), QStringLiteral("Processing 1/2"));
        info.Close();
        QVERIFY(!info.Widget());
    }

    void theWindowIsGoneBeforeOk() {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("Table.dec"), AllBytes());
        WriteBytes(dir.filePath("a.txt"), "abc\r\n");
        QtInfoWindow info;
        QtToolkit toolkit;
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        QStringList visible;
        QString text, title;
        WhenModal([&](QWidget* modal) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    visible.append(w->metaObject()->className());
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            text = box->text();
            title = box->windowTitle();
            box->close();
        });
        trasko::Support job;
        QCOMPARE(job.Main(dir.filePath("a.txt"), dir.path(), info, toolkit, errors), 0);
        QCOMPARE(visible, QStringList{"QMessageBox"});
        QCOMPARE(text, QStringLiteral("Ok"));
        QCOMPARE(title, QStringLiteral("Message"));
        QCOMPARE(ReadBytes(dir.filePath("a.txt.bin")), QByteArray("abc\r\n"));
    }

    // Trasko's progress window is no task of its own in the task bar of a window manager
    // (run on a real X server by with-x.sh; skipped elsewhere).
    void theWindowStaysOutOfTheTaskBar() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager: run through with-x.sh");
        QtInfoWindow info;
        info.Show();
        const QWidget* window = info.Widget();
        QVERIFY(window && window->isVisible());
        const auto state = [window] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), QString::number(window->winId()),
                         QStringLiteral("_NET_WM_STATE")});
            xprop.waitForFinished();
            return QString::fromLocal8Bit(xprop.readAllStandardOutput());
        };
        QTRY_VERIFY2(state().contains("_NET_WM_STATE_SKIP_TASKBAR"), qPrintable(state()));
        info.Close();
    }
};

QTEST_MAIN(TestTraskoWindow)
#include "tst_traskowindow.moc"
