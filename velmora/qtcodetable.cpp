// SPDX-License-Identifier: GPL-3.0-or-later
// The window of a code table: a 16 × 16 grid of the Windows-1251 characters, each with the
// device's byte in hex, which the user edits by typing a byte into a cell. The window only
// shows: what a typed cell, a button or the close means is the program's.
#include "qtviews.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

class CodeTableDialog : public QDialog {
public:
    CodeTableDialog(QWidget* parent, CodeTableEvents& events) : QDialog(parent), Events(events) {
        setObjectName(QStringLiteral("CodeTableWindow"));
        setWindowTitle(QStringLiteral("Кодовая таблица"));
        auto* layout = new QVBoxLayout(this);
        Source = new QLabel(this);
        Source->setObjectName(QStringLiteral("Source"));
        Source->setWordWrap(true);
        Grid = new QTableWidget(16, 16, this);
        Grid->setObjectName(QStringLiteral("Grid"));
        Grid->setAccessibleName(QStringLiteral("Знаки и байты книжки"));
        // Tab goes on to the buttons; the cells are walked with the arrows.
        Grid->setTabKeyNavigation(false);
        QStringList heads;
        for (int i = 0; i < 16; ++i)
            heads.append(QString::number(i, 16).toUpper());
        Grid->setHorizontalHeaderLabels(heads);
        Grid->setVerticalHeaderLabels(heads);
        Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        Grid->setWordWrap(false);
        Grid->setTextElideMode(Qt::ElideNone);
        Legend = new QLabel(this);
        Legend->setObjectName(QStringLiteral("Legend"));
        Legend->setWordWrap(true);
        Said = new QLabel(this);
        Said->setObjectName(QStringLiteral("Said"));
        Said->setWordWrap(true);
        Usage = new QLabel(this);
        Usage->setObjectName(QStringLiteral("Usage"));
        Usage->setWordWrap(true);
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* const identity =
            buttons->addButton(QStringLiteral("&Тождественная"), QDialogButtonBox::ActionRole);
        identity->setObjectName(QStringLiteral("Identity"));
        QPushButton* const saveButton =
            buttons->addButton(QStringLiteral("&Сохранить как…"), QDialogButtonBox::ActionRole);
        saveButton->setObjectName(QStringLiteral("SaveAs"));
        QPushButton* const closeButton =
            buttons->addButton(QStringLiteral("&Закрыть"), QDialogButtonBox::RejectRole);
        closeButton->setObjectName(QStringLiteral("Close"));
        // No button is the default: Return in the grid edits a cell and presses nothing.
        for (QPushButton* button : {identity, saveButton, closeButton}) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        for (QWidget* widget : {static_cast<QWidget*>(Source), static_cast<QWidget*>(Grid),
                                static_cast<QWidget*>(Legend), static_cast<QWidget*>(Said),
                                static_cast<QWidget*>(Usage), static_cast<QWidget*>(buttons)})
            layout->addWidget(widget);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(identity, &QPushButton::clicked, this, [this] { Fill(Events.Identity()); });
        connect(saveButton, &QPushButton::clicked, this, [this] { Fill(Events.SaveAs()); });
        // Shown once the cell's editor has closed, so that the grid is not refilled while
        // the edit is still being committed.
        connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            if (Filling)
                return;
            const int code = item->row() * 16 + item->column();
            const QString text = item->text();
            QMetaObject::invokeMethod(
                this, [this, code, text] { Fill(Events.Typed(code, text)); }, Qt::QueuedConnection);
        });
        resize(860, 600);
    }

    void Fill(const CodeTableView& view) {
        Filling = true;
        Source->setText(view.Source);
        Legend->setText(view.Legend);
        Said->setText(view.Said);
        Said->setVisible(!view.Said.isEmpty());
        Usage->setText(view.Usage);
        for (int code = 0; code < 256; ++code) {
            // Each cell's own item, kept while it is edited: only what it shows changes.
            QTableWidgetItem* item = Grid->item(code / 16, code % 16);
            if (!item) {
                item = new QTableWidgetItem;
                Grid->setItem(code / 16, code % 16, item);
            }
            item->setText(view.Cells.value(code));
            item->setToolTip(view.CellNames.value(code));
            item->setData(Qt::AccessibleTextRole, view.CellNames.value(code));
            // A byte that another character shares, in colour and in weight, so that it
            // shows without the colour too.
            const bool shared = view.Shared.value(code);
            item->setBackground(shared ? QBrush(QColor(255, 205, 205)) : QBrush());
            QFont font = item->font();
            font.setBold(shared);
            item->setFont(font);
        }
        Filling = false;
    }

    // The close box, Escape and "Закрыть" all come here: the program may keep the window.
    void reject() override {
        if (Events.MayClose())
            QDialog::reject();
    }

private:
    CodeTableEvents& Events;
    QLabel* Source;
    QTableWidget* Grid;
    QLabel* Legend;
    QLabel* Said;
    QLabel* Usage;
    bool Filling = false;
};

} // namespace

void QtViews::ShowCodeTable(const CodeTableView& view, CodeTableEvents& events) {
    CodeTableDialog window(Parent, events);
    window.Fill(view);
    window.exec();
}
