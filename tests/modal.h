// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// How many of the waits below are looking for a window now.
inline int& WaitingForAWindow() {
    static int waiting = 0;
    return waiting;
}

// The windows that the waits below found and are acting on now.
inline QList<QWidget*>& WindowsBeingAnswered() {
    static QList<QWidget*> answered;
    return answered;
}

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
    ++WaitingForAWindow();
    // Waiting until it finds its window, or is stopped for good.
    auto waiting = std::make_shared<bool>(true);
    const auto done = [waiting] {
        if (std::exchange(*waiting, false))
            --WaitingForAWindow();
    };
    QObject::connect(timer, &QObject::destroyed, done);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act, done] {
        if (QWidget* found = find()) {
            timer->stop();
            timer->deleteLater();
            done();
            // Answered while it acts, however long that takes.
            WindowsBeingAnswered().append(found);
            act(found);
            WindowsBeingAnswered().removeOne(found);
        }
    });
    timer->start();
    return timer;
}

// Fails the running test at once where a modal window or a menu stays up that no wait above
// is there to answer, naming it, and closes it, so that a test that meets a box nobody
// answers fails in a second instead of hanging until its time is up. Started once, in a
// test's initTestCase.
inline void FailOnUnansweredWindows() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(250);
    auto seen = std::make_shared<std::pair<QWidget*, int>>(nullptr, 0);
    QObject::connect(timer, &QTimer::timeout, [seen] {
        QWidget* up = QApplication::activeModalWidget();
        if (!up)
            up = QApplication::activePopupWidget();
        if (!up || WaitingForAWindow() > 0 || WindowsBeingAnswered().contains(up)) {
            *seen = {nullptr, 0};
            return;
        }
        if (seen->first != up) {
            *seen = {up, 0};
            return;
        }
        // Up for a second with nobody to answer it.
        if (++seen->second < 4)
            return;
        const auto* box = qobject_cast<QMessageBox*>(up);
        const QString named =
            QStringLiteral("%1 «%2»%3")
                .arg(QString::fromLatin1(up->metaObject()->className()), up->windowTitle(),
                     box ? QStringLiteral(": ") + box->text() : QString());
        *seen = {nullptr, 0};
        QTest::qFail(qPrintable(QStringLiteral("a window nobody answers is up: ") + named),
                     __FILE__, __LINE__);
        if (auto* dialog = qobject_cast<QDialog*>(up))
            dialog->reject();
        else
            up->close();
    });
    timer->start();
}

// Runs `act` on the modal window once one is up and active, as a user acts on it: until the
// window system has made it the active window (under Wine on a busy machine that takes a
// while), the focus and the keys are still the window's under it. One that is never made
// active is acted on all the same, after a few seconds.
inline QTimer* WhenModal(std::function<void(QWidget*)> act) {
    return WhenUp(&QApplication::activeModalWidget, [act = std::move(act)](QWidget* modal) {
        const bool active = modal->isActiveWindow() || QTest::qWaitForWindowActive(modal);
        Q_UNUSED(active);
        act(modal);
    });
}

// Runs `act` on the popup menu once one is up.
inline QTimer* WhenMenu(std::function<void(QMenu*)> act) {
    return WhenUp(
        []() -> QWidget* { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
        [act](QWidget* menu) { act(static_cast<QMenu*>(menu)); });
}
