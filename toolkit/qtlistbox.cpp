// SPDX-License-Identifier: GPL-3.0-or-later
// The list box: a model whose lines are counted and labelled as they are shown.
#include "qtlistbox.h"

#include <QAbstractListModel>
#include <QListView>

#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <limits>

// The lines of a list box, counted: each label is formed when the view shows its line, and a
// change tells the view which rows it removed, inserted or moved, so that a change of a
// million-line list costs what it changes and the lines in sight.
class LineModel : public QAbstractListModel {
public:
    explicit LineModel(QListView* view) : QAbstractListModel(view), View(view) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Count; }

    // A line may be dragged where its view lets it; the view says what a drop does.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags flags = QAbstractListModel::flags(index);
        return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (index.row() < 0 || index.row() >= Count)
            return {};
        // A line's details, on hover and to screen readers alike.
        if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && ToolTip)
            return ToolTip(index.row());
        if (role == Qt::DisplayRole && Label)
            return Label(index.row());
        return {};
    }

    std::function<QString(int)> Label, ToolTip;

    void Refill(int count) {
        // A refill keeps the list where the user had scrolled it.
        const int scrolled = View->verticalScrollBar()->value();
        beginResetModel();
        Count = count;
        endResetModel();
        if (scrolled > 0) {
            // Laid out at once, so that the scroll bar reaches as far as it did.
            View->doItemsLayout();
            View->verticalScrollBar()->setValue(scrolled);
        }
    }
    void Inserted(int first, int count) {
        beginInsertRows(QModelIndex(), first, first + count - 1);
        Count += count;
        endInsertRows();
    }
    void Removed(int first, int count) {
        beginRemoveRows(QModelIndex(), first, first + count - 1);
        Count -= count;
        endRemoveRows();
    }
    void Moved(int from, int to) {
        // The row goes before the row `to` names as the list stood, one further down.
        if (beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to))
            endMoveRows();
    }
    void Relabelled(int first, int last) {
        if (first < Count)
            emit dataChanged(index(first), index(std::min(last, Count - 1)), {Qt::DisplayRole});
    }

private:
    int Count = 0;
    QListView* View;
};

QtListBox::QtListBox(QListView* view) : View(view), Model(new LineModel(view)) {
    View->setModel(Model);
}

void QtListBox::SetLabels(std::function<QString(int)> label) {
    Model->Label = std::move(label);
}

void QtListBox::Refill(int count) {
    LeftByChange = false;
    Model->Refill(count);
}

void QtListBox::Inserted(int first, int count) {
    // Cleared first, so that no one sees a selection the change is taking away, and the
    // view selects no other line in place of a current one removed.
    Unselect();
    Model->Inserted(first, count);
}

void QtListBox::Removed(int first, int count) {
    // Cleared first, so that no one sees a selection the change is taking away, and the
    // view selects no other line in place of a current one removed.
    Unselect();
    Model->Removed(first, count);
}

void QtListBox::Moved(int from, int to) {
    // The selection goes with its line; it is cleared once the handler has returned, unless
    // the handler selects a line itself, as a move by keys does: clearing it now would lay
    // out the whole list at every step of a key held down.
    Model->Moved(from, to);
    if (View->selectionModel()->hasSelection()) {
        ClearPending = true;
        ShowCurrentSoon();
    }
}

void QtListBox::Relabelled(int first) {
    // Cleared first, so that no one sees a selection the change is taking away, and the
    // view selects no other line in place of a current one removed.
    Unselect();
    Model->Relabelled(first, std::numeric_limits<int>::max());
}

void QtListBox::RelabelledBetween(int first, int last) {
    Model->Relabelled(first, last);
}

void QtListBox::Unselect() {
    View->selectionModel()->clearSelection();
    View->selectionModel()->clearCurrentIndex();
}

void QtListBox::Select(int index) {
    ClearPending = false;
    LeftByChange = false;
    WithoutScrolling([&] { View->setCurrentIndex(Model->index(index, 0)); });
}

void QtListBox::SetCurrent(int index) {
    LeftByChange = true;
    WithoutScrolling([&] {
        View->selectionModel()->setCurrentIndex(Model->index(index, 0),
                                                QItemSelectionModel::NoUpdate);
    });
}

void QtListBox::WithoutScrolling(const std::function<void()>& change) {
    // Scrolling to a line lays out the whole list at once; a change waits for the next turn
    // of the event loop, so that ten moves by key repeat lay it out once, not ten times.
    View->setAutoScroll(false);
    change();
    View->setAutoScroll(true);
    ShowCurrentSoon();
}

void QtListBox::ShowCurrentSoon() {
    if (ScrollPending)
        return;
    ScrollPending = true;
    QTimer::singleShot(0, View, [this] {
        ScrollPending = false;
        if (ClearPending)
            View->selectionModel()->clearSelection();
        ClearPending = false;
        if (View->currentIndex().isValid())
            View->scrollTo(View->currentIndex());
    });
}

void QtListBox::SetToolTips(std::function<QString(int)> tip) {
    Model->ToolTip = std::move(tip);
}

int QtListBox::CurrentLine() const {
    const QModelIndex current = View->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int QtListBox::ListIndex() const {
    if (ClearPending)
        return -1;
    const QModelIndexList selected = View->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}
