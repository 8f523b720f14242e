// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QEvent;
class QWidget;

// Watches a new window for the frame the window system gives it: placed before it had one,
// the window was placed by its client area alone, and may be placed again by its whole frame.
class FrameWatch {
public:
    // True once: for the first event after `window` has been framed.
    bool JustFramed(const QWidget& window, const QEvent& event);

private:
    bool Awaiting = true;
};
