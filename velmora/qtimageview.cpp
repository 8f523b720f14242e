// SPDX-License-Identifier: GPL-3.0-or-later
// The window that shows an image read back: the entries in a list, the selected one's text
// below it with what the notebook shows otherwise marked in red.
#include "qtviews.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// A modal window over one image: a list of entries above a read-only text pane. Fill puts a view
// into the widgets and selects the first row; that change of row reaches ShowEntry through a
// signal, which writes the entry's text and colours its marks. The open button runs the callback
// and hands its result to the same Fill.
class ImageWindow : public QDialog {
public:
    ImageWindow(QWidget* parent, const std::function<std::optional<ImageView>()>& open)
        : QDialog(parent), Open(open) {
        setObjectName(QStringLiteral("ImageWindow"));
        setWindowTitle(QStringLiteral("Образ"));
        auto* layout = new QVBoxLayout(this);
        Heading = new QLabel(this);
        Heading->setObjectName(QStringLiteral("Heading"));
        Heading->setWordWrap(true);
        Source = new QLabel(this);
        Source->setObjectName(QStringLiteral("Source"));
        Source->setWordWrap(true);
        Entries = new QListWidget(this);
        Entries->setObjectName(QStringLiteral("Entries"));
        Entries->setAccessibleName(QStringLiteral("Разделы образа"));
        Text = new QPlainTextEdit(this);
        Text->setObjectName(QStringLiteral("EntryText"));
        Text->setAccessibleName(QStringLiteral("Текст раздела, как его покажет книжка"));
        Text->setReadOnly(true);
        auto* buttons = new QDialogButtonBox(this);
        // ActionRole keeps the window open on a click; RejectRole below is what makes the box emit
        // rejected.
        QPushButton* const openButton =
            buttons->addButton(QStringLiteral("Открыть образ…"), QDialogButtonBox::ActionRole);
        openButton->setObjectName(QStringLiteral("OpenImage"));
        buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
        // The casts give the braced list one element type, without which the loop does not
        // compile.
        for (QWidget* widget : {static_cast<QWidget*>(Heading), static_cast<QWidget*>(Source),
                                static_cast<QWidget*>(Entries), static_cast<QWidget*>(Text),
                                static_cast<QWidget*>(buttons)})
            layout->addWidget(widget);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(openButton, &QPushButton::clicked, this, [this] {
            // No value leaves the image already shown in place.
            if (const std::optional<ImageView> opened = Open())
                Fill(*opened);
        });
        // Connected before the first Fill, whose setCurrentRow relies on it to show the first
        // entry's text.
        connect(Entries, &QListWidget::currentRowChanged, this, &ImageWindow::ShowEntry);
        resize(520, 420);
    }

    void Fill(const ImageView& view) {
        // Set before the list is touched: the row changes below call ShowEntry, which indexes this
        // copy.
        Shown = view;
        Heading->setText(view.Heading);
        Source->setText(view.Source);
        Entries->clear();
        // The name goes in last, so that a "%1" inside it is not taken for a placeholder.
        for (const ImageViewEntry& entry : view.Entries)
            Entries->addItem(
                QStringLiteral("%1  (%2)  %3").arg(entry.Number).arg(entry.Offset).arg(entry.Name));
        Entries->setCurrentRow(view.Entries.isEmpty() ? -1 : 0);
    }

private:
    void ShowEntry(int row) {
        Text->clear();
        // Row -1 means no selection, as in an empty image; the pane is already cleared by then.
        if (row < 0 || row >= Shown.Entries.size())
            return;
        const ImageViewEntry& entry = Shown.Entries[row];
        Text->setPlainText(entry.Text);
        QTextCharFormat marked;
        marked.setForeground(Qt::red);
        marked.setFontWeight(QFont::Bold);
        // Marks count positions in the document: start 5 and length 3 select from 5 to 8, the
        // characters 5, 6 and 7.
        for (const auto& [start, length] : entry.TextMarks) {
            QTextCursor cursor(Text->document());
            cursor.setPosition(int(start));
            cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
            // Merging changes only colour and weight; read-only mode stops the user's typing, not
            // this cursor.
            cursor.mergeCharFormat(marked);
        }
    }

    std::function<std::optional<ImageView>()> Open;
    ImageView Shown;
    QLabel* Heading;
    QLabel* Source;
    QListWidget* Entries;
    QPlainTextEdit* Text;
};

} // namespace

void QtViews::ShowImage(const ImageView& view,
                        const std::function<std::optional<ImageView>()>& open) {
    ImageWindow window(Parent, open);
    // Filled before exec, which returns only once the window is closed.
    window.Fill(view);
    window.exec();
}
