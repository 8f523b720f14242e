#pragma once

#include <QApplication>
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

// Runs `act` on the modal window once one is up; the test meanwhile sits in the modal
// window's own event loop.
// Returns the timer that waits, for a test that expects no modal window at all to stop.
inline QTimer* WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
    return timer;
}
