// SPDX-License-Identifier: GPL-3.0-or-later
// The platform a program's windows go to, and a run without a display.
#include "qtplatform.h"

#include <QGuiApplication>

#include <vector>

namespace {

QtMessageHandler QtsOwnHandler = nullptr;
bool Asked = false;

struct Notice {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};
std::vector<Notice> Held;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        QtsOwnHandler(type, context, text);
    else
        Held.push_back({type, context.category, text});
}

void Drop(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        QtsOwnHandler(type, context, text);
}

} // namespace

void PrepareForNoDisplay() {
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    Asked = asked.startsWith("offscreen");
    if (!Asked)
        qputenv("QT_QPA_PLATFORM", (asked.isEmpty() ? NativePlatforms() : asked) + ";offscreen");
    QtsOwnHandler = qInstallMessageHandler(Hold);
}

DisplayState DisplayFound() {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        if (!QtNoticesShown()) {
            Held.clear();
            qInstallMessageHandler(Drop);
            return DisplayState::Found;
        }
        qInstallMessageHandler(QtsOwnHandler);
        for (const Notice& notice : Held) {
            const QMessageLogContext context(nullptr, 0, nullptr, notice.Category.constData());
            QtsOwnHandler(notice.Type, context, notice.Text);
        }
        Held.clear();
        return DisplayState::Found;
    }
    Held.clear();
    qInstallMessageHandler(Drop);
    return Asked ? DisplayState::OffscreenAsked : DisplayState::None;
}
