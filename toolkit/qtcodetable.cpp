// SPDX-License-Identifier: GPL-3.0-or-later
// The window of a code table: a 16 × 16 grid of the Windows-1251 characters, each with the
// device's byte in hex, which the user edits by typing a byte into a cell.
#include "qtdialogs.h"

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
    CodeTableDialog(QWidget* parent, const Toolkit::CodeTableEntries& entries,
                    std::function<CodeTableView(const Toolkit::CodeTableEntries&)> describe,
                    std::function<void(const Toolkit::CodeTableEntries&)> save)
        : QDialog(parent), Entries(entries), Describe(std::move(describe)), Save(std::move(save)) {
        setObjectName(QStringLiteral("CodeTableWindow"));
        setWindowTitle(QStringLiteral("Кодовая таблица"));
        auto* layout = new QVBoxLayout(this);
        Source = new QLabel(this);
        Source->setObjectName(QStringLiteral("Source"));
        Source->setWordWrap(true);
        Grid = new QTableWidget(16, 16, this);
        Grid->setObjectName(QStringLiteral("Grid"));
        Grid->setAccessibleName(QStringLiteral("Знаки и байты книжки"));
        QStringList heads;
        for (int i = 0; i < 16; ++i)
            heads.append(QString::number(i, 16).toUpper());
        Grid->setHorizontalHeaderLabels(heads);
        Grid->setVerticalHeaderLabels(heads);
        Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        Usage = new QLabel(this);
        Usage->setObjectName(QStringLiteral("Usage"));
        Usage->setWordWrap(true);
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* const identity =
            buttons->addButton(QStringLiteral("Тождественная"), QDialogButtonBox::ActionRole);
        identity->setObjectName(QStringLiteral("Identity"));
        QPushButton* const saveButton =
            buttons->addButton(QStringLiteral("Сохранить как…"), QDialogButtonBox::ActionRole);
        saveButton->setObjectName(QStringLiteral("SaveAs"));
        buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
        for (QWidget* widget : {static_cast<QWidget*>(Source), static_cast<QWidget*>(Grid),
                                static_cast<QWidget*>(Usage), static_cast<QWidget*>(buttons)})
            layout->addWidget(widget);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(identity, &QPushButton::clicked, this, [this] {
            for (int k = 0; k < 256; ++k)
                Entries[size_t(k)] = static_cast<unsigned char>(k);
            Fill(Describe(Entries));
        });
        connect(saveButton, &QPushButton::clicked, this, [this] { Save(Entries); });
        // A byte typed into a cell, in hex (its last word, so that the character may stay):
        // the table as it is then.
        connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            if (Filling)
                return;
            const QString typed =
                item->text()
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                    .value(item->text().split(QLatin1Char(' '), Qt::SkipEmptyParts).size() - 1);
            bool hex = false;
            const uint byte = typed.toUInt(&hex, 16);
            if (hex && byte < 256)
                Entries[size_t(item->row() * 16 + item->column())] =
                    static_cast<unsigned char>(byte);
            Fill(Describe(Entries));
        });
        resize(720, 560);
    }

    void Fill(const CodeTableView& view) {
        Filling = true;
        Entries = view.Entries;
        Source->setText(view.Source);
        Usage->setText(view.Usage);
        for (int code = 0; code < 256; ++code) {
            auto* item = new QTableWidgetItem(
                view.Characters.value(code) + QLatin1Char(' ') +
                QString::number(view.Entries[size_t(code)], 16).toUpper().rightJustified(2, u'0'));
            item->setToolTip(
                QStringLiteral("Код %1, байт книжки %2").arg(code).arg(view.Entries[size_t(code)]));
            // A byte that another character shares: the notebook shows both alike.
            if (view.Shared.value(code))
                item->setBackground(QColor(255, 205, 205));
            Grid->setItem(code / 16, code % 16, item);
        }
        Filling = false;
    }

private:
    Toolkit::CodeTableEntries Entries;
    std::function<CodeTableView(const Toolkit::CodeTableEntries&)> Describe;
    std::function<void(const Toolkit::CodeTableEntries&)> Save;
    QLabel* Source;
    QTableWidget* Grid;
    QLabel* Usage;
    bool Filling = false;
};

} // namespace

void QtToolkit::ShowCodeTable(const CodeTableView& view,
                              const std::function<CodeTableView(const CodeTableEntries&)>& describe,
                              const std::function<void(const CodeTableEntries&)>& save) {
    CodeTableDialog window(Parent, view.Entries, describe, save);
    window.Fill(view);
    window.exec();
}
