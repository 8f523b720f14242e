// SPDX-License-Identifier: GPL-3.0-or-later
#include "frminfo.h"

#include "ui_frminfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

// Out of the task bar, as a progress window is: Qt's tool window does not say so on X11. Set
// before the window is mapped, when the window manager reads it; Qt adds its own states to it.
void KeepOutOfTheTaskBar(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()), state,
                        XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

} // namespace

FrmInfo::FrmInfo()
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Form(std::make_unique<Ui::FrmInfo>()) {
    Form->setupUi(this);
    setWindowIcon(NoIcon());
    Adapter = std::make_unique<QtLabel>(Form->LblInfo);
}

FrmInfo::~FrmInfo() = default;

void QtInfoWindow::Show() {
    if (!Form)
        Form = std::make_unique<FrmInfo>();
    KeepOutOfTheTaskBar(Form.get());
    Form->show();
    // A repaint paints nothing until the window is on the screen: wait for that, though
    // not for ever on a screen that never shows it.
    const QDeadlineTimer deadline(5000);
    while (!(Form->windowHandle() && Form->windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

void QtInfoWindow::Repaint() {
    if (Form)
        Form->repaint();
}

void QtInfoWindow::Close() {
    if (!Form)
        return;
    Form->close();
    Form.reset();
}
