// SPDX-License-Identifier: GPL-3.0-or-later
#include "frminfo.h"
#include "qtplatform.h"

#include "ui_frminfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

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
