// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>

// The control named `name` in `window`, found as the user's tools find it: by its object
// name. A window without it is a fault of the test's setting, and stops the run.
template <typename Widget> Widget* Control(const QObject& window, const char* name) {
    auto* found = window.findChild<Widget*>(QLatin1String(name));
    if (!found)
        qFatal("%s has no control %s", qPrintable(window.objectName()), name);
    return found;
}

// Runs `act` on the widget that `find` gives once it gives one, looking again every few
// milliseconds; the test meanwhile sits in that widget's own event loop.
// Returns the timer that waits, for a test that expects no such widget at all to stop.
inline QTimer* WhenUp(QWidget* (*find)(), std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
        if (QWidget* found = find()) {
            timer->stop();
            timer->deleteLater();
            act(found);
        }
    });
    timer->start();
    return timer;
}

// Runs `act` on the modal window once one is up.
inline QTimer* WhenModal(std::function<void(QWidget*)> act) {
    return WhenUp(&QApplication::activeModalWidget, std::move(act));
}

// Runs `act` on the popup menu once one is up.
inline QTimer* WhenMenu(std::function<void(QMenu*)> act) {
    return WhenUp(
        []() -> QWidget* { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
        [act](QWidget* menu) { act(static_cast<QMenu*>(menu)); });
}
