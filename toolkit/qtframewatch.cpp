// SPDX-License-Identifier: GPL-3.0-or-later
// The watch for a new window's frame.
#include "qtframewatch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

bool FrameWatch::JustFramed(const QWidget& window, const QEvent& event) {
    // The type first: events come while the window's members are still being made.
    const QEvent::Type type = event.type();
    if ((type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show &&
         type != QEvent::Expose) ||
        !Awaiting || !window.isVisible() || !window.windowHandle() ||
        window.windowHandle()->frameMargins().isNull())
        return false;
    Awaiting = false;
    return true;
}
