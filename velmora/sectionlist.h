// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QListView>
#include <QPalette>
#include <QStringList>

// The browse window's list of sections. A line can be dragged to another place, and text
// files can be dropped in from a file manager; the list only tells what was dropped where,
// and the handlers do the rest.
// The contrast of two colours, 1 to 21, as a focus indicator's is measured; and the colour of
// the list's focus frame, one of at least 3:1 against the list's background.
double Contrast(const QColor& one, const QColor& other);
QColor FocusFrameColor(const QPalette& palette);

class SectionList : public QListView {
    Q_OBJECT

public:
    explicit SectionList(QWidget* parent = nullptr);

    // The line a drop at `point` of the viewport lands before: the line under it when the
    // point is in its upper half, else the next; the line count below the last line.
    int PlaceAt(QPoint point) const;

signals:
    void LineDropped(int from, int before);
    void FilesDropped(const QStringList& paths);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The focus frame comes and goes with the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The line dragged from this list, or -1 when the drag carries none.
    int DraggedLine(const QDropEvent* event) const;
    // Accepts a drag that can be dropped here and marks where it would land.
    void Follow(QDropEvent* event);
    // Where the line being dragged would land, or -1 while nothing is dragged over the list.
    int Place = -1;
};
