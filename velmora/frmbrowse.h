// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browse.h"
#include "frmedit.h"
#include "qtcontrols.h"
#include "qtdialogs.h"
#include "qtframewatch.h"
#include "qtlistbox.h"
#include "qtviews.h"

#include <QWidget>

#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
namespace velmora {
struct Support;
}
namespace Ui {
class FrmBrowse;
}

// The main window: the list of sections and five buttons, laid out in frmbrowse.ui. The
// widgets only forward their events to the handlers.
class FrmBrowse : public QWidget {
    Q_OBJECT

public:
    explicit FrmBrowse(velmora::Support& support);
    ~FrmBrowse() override;

    // The load step; the window is to be shown only when it did not end the program.
    BrowseState Load(const QString& argument);
    BrowseHandlers& Handlers() { return Logic; }
    // The editor while it is open, else null.
    FrmEdit* OpenEditor() const { return Editor.Open(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Puts the whole window, as far as its frame is known, in the middle of the screen.
    void Centre();
    // Each true when it has dealt with the event.
    bool ListMouseEvent(QEvent* event);
    bool ListKeyEvent(QKeyEvent* key);
    // The list's context menu, at `point` of the list.
    void ShowListMenu(QPoint point);
    // Made once, one for each row of the table of actions, in its order: the window's keys,
    // the list's keys and the menu's entries.
    QList<QAction*> Acts;
    // While the menu is open, the handler its entry chose, called once the menu has gone.
    bool InMenu = false;
    void (BrowseHandlers::*ChosenInMenu)() = nullptr;
    // The submenu of the recent projects, whose choice goes to `chosen`.
    void AddRecentProjects(QMenu& menu, QString& chosen);

    // The controls, each under the name the handlers know it by.
    std::unique_ptr<Ui::FrmBrowse> Form;
    QtToolkit Dialogs;
    QtViews Windows;
    QtListBox TopList;
    QtPushButton Command2;
    QtWindow Self;
    EditorWindow Editor;
    BrowseHandlers Logic;
    FrameWatch Framing;
    // The desktop session's end was answered: the close that follows asks nothing again.
};
