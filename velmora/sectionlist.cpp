// SPDX-License-Identifier: GPL-3.0-or-later
#include "sectionlist.h"

#include "platform.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Only a drag from this very list carries it: see DraggedLine.
constexpr auto LineType = "application/x-velmora-section-line";

// The paths of the files a drop carries, in their order; empty unless every one of them is
// a local file.
QStringList LocalFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        paths.append(platform::LocalFilePath(url));
    }
    return paths;
}

} // namespace

SectionList::SectionList(QWidget* parent) : QListView(parent) {
    // Dragging and dropping on, and the drops delivered to the lines' own area.
    setDragDropMode(QAbstractItemView::DragDrop);
    viewport()->setAcceptDrops(true);
}

int SectionList::PlaceAt(QPoint point) const {
    const QModelIndex line = indexAt(point);
    if (!line.isValid())
        return model() ? model()->rowCount() : 0;
    return point.y() < visualRect(line).center().y() ? line.row() : line.row() + 1;
}

void SectionList::startDrag(Qt::DropActions) {
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setData(QLatin1String(LineType), QByteArray::number(selected.constFirst().row()));
    // Qt deletes the drag once it is over.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(visualRect(selected.constFirst())));
    drag->exec(Qt::MoveAction);
}

int SectionList::DraggedLine(const QDropEvent* event) const {
    if (event->source() != this || !event->mimeData()->hasFormat(QLatin1String(LineType)))
        return -1;
    bool number = false;
    const int line = event->mimeData()->data(QLatin1String(LineType)).toInt(&number);
    return number ? line : -1;
}

void SectionList::Follow(QDropEvent* event) {
    const bool line = DraggedLine(event) >= 0;
    if (!line && LocalFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    if (line) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        const QPoint point = event->position().toPoint();
        Place = PlaceAt(point);
        // Near the top or the bottom the list scrolls on, so that a line can go far.
        if (point.y() < autoScrollMargin())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (point.y() > viewport()->height() - autoScrollMargin())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        viewport()->update();
    } else if (event->possibleActions() & Qt::CopyAction) {
        // Files are added at the end, wherever they are dropped. The list only reads them:
        // a copy, whatever the source proposes.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        QToolTip::hideText();
    } else {
        // A source that offers only a move (a file manager's Shift-drag) deletes its files
        // once a drop is taken, and between two programs it decides from what the list
        // answered while the drag moved over it: refused here, never at the drop.
        event->ignore();
        QToolTip::showText(mapToGlobal(event->position().toPoint()),
                           QStringLiteral("Файлы можно только скопировать в проект: "
                                          "перетащите их без Shift"),
                           this);
    }
}

void SectionList::dragEnterEvent(QDragEnterEvent* event) {
    Follow(event);
}

void SectionList::dragMoveEvent(QDragMoveEvent* event) {
    Follow(event);
}

void SectionList::dragLeaveEvent(QDragLeaveEvent*) {
    Place = -1;
    viewport()->update();
    QToolTip::hideText();
}

void SectionList::dropEvent(QDropEvent* event) {
    Place = -1;
    viewport()->update();
    const int from = DraggedLine(event);
    const QStringList paths = LocalFiles(event->mimeData());
    if (from >= 0) {
        // Told as a copy, so that the view does not take the dragged line away itself: the
        // handlers refill the list.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit LineDropped(from, PlaceAt(event->position().toPoint()));
    } else if (!paths.isEmpty() && (event->possibleActions() & Qt::CopyAction)) {
        // Told of a copy, no file manager takes its files away after the drop.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit FilesDropped(paths);
    } else {
        event->ignore();
    }
}

namespace {

// The relative luminance of a colour, as the contrast of a focus indicator is measured.
double Luminance(const QColor& color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

} // namespace

double Contrast(const QColor& one, const QColor& other) {
    const double a = Luminance(one), b = Luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor FocusFrameColor(const QPalette& palette) {
    // The selection's colour where it stands out enough; else it is taken towards the text's
    // colour, which stands out from the background, until it does.
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    QColor frame = palette.color(QPalette::Highlight);
    for (int step = 1; step <= 10 && Contrast(frame, base) < 3.0; ++step) {
        const double t = step / 10.0;
        const QColor from = palette.color(QPalette::Highlight);
        frame = QColor::fromRgbF(float(from.redF() * (1 - t) + text.redF() * t),
                                 float(from.greenF() * (1 - t) + text.greenF() * t),
                                 float(from.blueF() * (1 - t) + text.blueF() * t));
    }
    return frame;
}

void SectionList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    viewport()->update();
}

void SectionList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    viewport()->update();
}

void SectionList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // The focus shows as a frame that stands out from the list's background at least 3:1,
    // as a focus indicator must.
    if (hasFocus()) {
        QPainter painter(viewport());
        painter.setPen(QPen(FocusFrameColor(palette()), 2));
        painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
    }
    if (Place < 0 || !model())
        return;
    // A line across the list where the dragged line would land.
    const int rows = model()->rowCount();
    int y = 0;
    if (Place < rows)
        y = visualRect(model()->index(Place, 0)).top();
    else if (rows > 0)
        y = visualRect(model()->index(rows - 1, 0)).bottom() + 1;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}
