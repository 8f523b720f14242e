// SPDX-License-Identifier: GPL-3.0-or-later
// A notice to the user of a program that nobody reads on POSIX systems: the desktop's
// notification, through the freedesktop notification service on the session's bus. In a
// file of its own, so that only a program that tells notices links Qt's D-Bus module.
#include "platform.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <optional>

namespace platform {

void ShowNotice(const QString& program, const QString& text) {
    // Qt's D-Bus calls need an application object; a program without a window has none.
    static int argc = 1;
    static char name[] = "notice";
    static char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The body may be read as markup: a file's name is shown as it is, never as markup.
    notify << program << 0u << program.toLower() << program << text.toHtmlEscaped() << QStringList()
           << QVariantMap() << -1;
    // Waited for, so that the notice is out before the program ends; a service that does not
    // answer holds it a few seconds at most.
    bus.call(notify, QDBus::Block, 3000);
}

} // namespace platform
