// SPDX-License-Identifier: GPL-3.0-or-later
// Renders Velmora's two windows, opened on a project, the list's context menu over the
// browse window and the image's room box, to PNG files.
// Usage: screenshots PROJECT.vlp OUTPUT-FOLDER

#include "frmbrowse.h"
#include "frmedit.h"
#include "program.h"
#include "support.h"
#include "textfile.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    if (argc != 3)
        return 2;
    const QString project = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);

    velmora::Support support;
    support.ProgramFolder = ProgramFolder();
    FrmBrowse browse(support);
    if (browse.Load(project) == BrowseState::Ended)
        return 1;
    browse.show();
    // The list shows its lines once the events after the load are done.
    QApplication::processEvents();
    auto* list = browse.findChild<QListView*>(QStringLiteral("TopList"));
    list->setCurrentIndex(list->model()->index(1, 0));
    bool saved = browse.grab().save(folder + QStringLiteral("/browse.png"));

    // The context menu is a window of its own: drawn where it stands over the browse window
    // once it is up, then closed.
    bool menuDrawn = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        const QRect window = browse.geometry(), popup = menu->geometry();
        const QRect both = window.united(popup);
        QPixmap picture(both.size());
        picture.fill(browse.palette().color(QPalette::Window));
        QPainter painter(&picture);
        painter.drawPixmap(window.topLeft() - both.topLeft(), browse.grab());
        painter.drawPixmap(popup.topLeft() - both.topLeft(), menu->grab());
        painter.end();
        menuDrawn = picture.save(folder + QStringLiteral("/menu.png"));
        menu->close();
    });
    poll.start();
    const QPoint point = list->visualRect(list->model()->index(1, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, list->viewport()->mapToGlobal(point));
    QApplication::sendEvent(list->viewport(), &click);

    // The image's room is a modal box: its picture once it is up, then closed.
    bool roomDrawn = false;
    QTimer waitForRoom;
    waitForRoom.setInterval(10);
    QObject::connect(&waitForRoom, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        waitForRoom.stop();
        roomDrawn = box->grab().save(folder + QStringLiteral("/room.png"));
        box->close();
    });
    waitForRoom.start();
    browse.Handlers().ImageRoom();

    // The editor is modal: take its picture once it is up, then close it.
    bool edited = false;
    QTimer::singleShot(0, [&] {
        if (FrmEdit* editor = browse.OpenEditor()) {
            edited = editor->grab().save(folder + QStringLiteral("/editor.png"));
            editor->close();
        }
    });
    // Opened as a double-click opens it; the project is a copy of the example.
    browse.Handlers().TopListDblClick();
    return saved && menuDrawn && roomDrawn && edited ? 0 : 1;
}
