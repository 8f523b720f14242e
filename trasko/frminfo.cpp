#include "frminfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QWindow>

FrmInfo::FrmInfo()
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      LblInfo(new QLabel(this)) {
    setObjectName(QStringLiteral("FrmInfo"));
    setWindowTitle(QStringLiteral("               -=Перекодировка=-"));
    setWindowIcon(NoIcon());
    setFixedSize(238, 15);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setGeometry(0, 0, 233, 17);
    LblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void QtInfoWindow::Show() {
    if (!Form) {
        Form = std::make_unique<FrmInfo>();
        Adapter = std::make_unique<QtLabel>(Form->LblInfo);
    }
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
    Adapter.reset();
    Form.reset();
}
