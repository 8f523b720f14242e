// SPDX-License-Identifier: GPL-3.0-or-later
#include "qttoolkit.h"

#include "failure.h"
#include "filename.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStringEncoder>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

namespace {

// The width a window needs for its whole title to show: the title in the title bar's font,
// as far as Qt can tell it, with room for the window's icon and buttons beside it.
int TitleWidth(const QString& title) {
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    return metrics.horizontalAdvance(title) + 6 * metrics.height() + 16;
}

[[noreturn]] void Refused(const char* what, int value) {
    throw Failure(QStringLiteral("The %1 %2 is refused").arg(QLatin1String(what)).arg(value));
}

// A message's text with a place to break after each '/', so that a long path wraps between
// two of its folders, not inside a name.
QString BreakableAfterSlashes(QString text) {
    return text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
}

// The theme's icon for a message, scalable where the theme has one, else the style's; drawn
// for the screen's scale, so that it is crisp at every scale factor.
QPixmap MessageIcon(const QMessageBox& box, Icon icon) {
    const bool critical = icon == Icon::Critical;
    const QIcon fallback = box.style()->standardIcon(
        critical ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation, nullptr, &box);
    const QIcon themed = QIcon::fromTheme(
        critical ? QStringLiteral("dialog-error") : QStringLiteral("dialog-information"), fallback);
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    return themed.pixmap(QSize(size, size), box.devicePixelRatio());
}

} // namespace

void QtToolkit::MessageBox(const QString& text, const QString& title, Icon icon,
                           const QString& detail) {
    QMessageBox box(Parent);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    // A message may name a file whose name is not valid UTF-8.
    box.setText(BreakableAfterSlashes(ShownPath(text)));
    box.setInformativeText(BreakableAfterSlashes(ShownPath(detail)));
    box.setIcon(icon == Icon::Critical      ? QMessageBox::Critical
                : icon == Icon::Information ? QMessageBox::Information
                                            : QMessageBox::NoIcon);
    // The kind stays the box's own, for screen readers and sounds; only the picture changes.
    if (icon != Icon::None)
        if (auto* picture = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
            picture->setPixmap(MessageIcon(box, icon));
    box.setStandardButtons(QMessageBox::Ok);
    // A message box sizes itself to its text alone; a strut across it keeps the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

QString QtToolkit::InputBox(const QString& prompt, const QString& title,
                            const QString& defaultText) {
    QInputDialog dialog(Parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The dialog takes its size from its layout; a wide enough label keeps the title whole.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setMinimumWidth(TitleWidth(title));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

namespace {

// Qt's own file dialog, so that it looks and behaves the same on every desktop: the path
// chosen, or an empty text when cancelled. Saving, it asks before an existing file is
// replaced and adds no suffix to the name typed.
QString ChosenFile(QWidget* parent, const QString& initialFolder, const QString& description,
                   const QString& pattern, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString(), initialFolder,
                       description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtToolkit::SaveFileDialog(const QString& initialFolder, const QString& filterDescription,
                                  const QString& filterPattern) {
    return ChosenFile(Parent, initialFolder, filterDescription, filterPattern,
                      QFileDialog::AcceptSave);
}

QString QtToolkit::OpenFileDialog(const QString& initialFolder, const QString& filterDescription,
                                  const QString& filterPattern) {
    return ChosenFile(Parent, initialFolder, filterDescription, filterPattern,
                      QFileDialog::AcceptOpen);
}

Toolkit::SaveAnswer QtToolkit::AskToSave(const QString& question) {
    QMessageBox box(Parent);
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setText(BreakableAfterSlashes(ShownPath(question)));
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Discard:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

Toolkit::Choice QtToolkit::Choose(const QString& question, const QString& first,
                                  const QString& second) {
    QMessageBox box(Parent);
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setText(BreakableAfterSlashes(ShownPath(question)));
    box.setIcon(QMessageBox::Question);
    QPushButton* const firstButton = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* const secondButton = box.addButton(second, QMessageBox::ActionRole);
    box.setDefaultButton(firstButton);
    // Escape and the frame's close button choose neither: they press a button not shown.
    QPushButton* const neither = box.addButton(QMessageBox::Cancel);
    neither->hide();
    box.setEscapeButton(neither);
    box.exec();
    if (box.clickedButton() == firstButton)
        return Choice::First;
    if (box.clickedButton() == secondButton)
        return Choice::Second;
    return Choice::None;
}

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
        if (role == Qt::ToolTipRole && ToolTip)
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
    void Relabelled(int first) {
        if (first < Count)
            emit dataChanged(index(first), index(Count - 1), {Qt::DisplayRole});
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
    // Cleared first, so that no one sees a selection the change is taking away, and the
    // view selects no other line in place of a current one removed.
    Unselect();
    Model->Moved(from, to);
}

void QtListBox::Relabelled(int first) {
    // Cleared first, so that no one sees a selection the change is taking away, and the
    // view selects no other line in place of a current one removed.
    Unselect();
    Model->Relabelled(first);
}

void QtListBox::Unselect() {
    View->selectionModel()->clearSelection();
    View->selectionModel()->clearCurrentIndex();
}

void QtListBox::Select(int index) {
    const QModelIndex line = Model->index(index, 0);
    View->setCurrentIndex(line);
    View->scrollTo(line);
}

void QtListBox::SetCurrent(int index) {
    View->selectionModel()->setCurrentIndex(Model->index(index, 0), QItemSelectionModel::NoUpdate);
}

void QtListBox::SetToolTips(std::function<QString(int)> tip) {
    Model->ToolTip = std::move(tip);
}

int QtListBox::CurrentLine() const {
    const QModelIndex current = View->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int QtListBox::ListIndex() const {
    const QModelIndexList selected = View->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void QtPushButton::SetEnabled(bool enabled) {
    Button->setEnabled(enabled);
}

bool QtPushButton::Enabled() const {
    return Button->isEnabled();
}

int QtBox::Left() const {
    return Widget->x();
}

int QtBox::Top() const {
    return Widget->y();
}

void QtBox::SetWidth(int width) {
    if (width < 0)
        Refused("width", width);
    Widget->resize(width, Widget->height());
}

void QtBox::SetHeight(int height) {
    if (height < 0)
        Refused("height", height);
    Widget->resize(Widget->width(), height);
}

QtLineBox::QtLineBox(QLineEdit* edit) : QtBox(edit), Edit(edit) {}

QString QtLineBox::Text() const {
    return Edit->text();
}

void QtLineBox::SetText(const QString& text) {
    Edit->setText(text);
}

namespace {

// The first of `signs` that `font` shows, so that a lone CR or LF never shows as an empty
// box; the last is in every font. None is a character of the code page, so that a sign
// never stands for a character of a text.
QChar ShownSign(const QFont& font, std::initializer_list<char32_t> signs) {
    const QFontMetrics metrics(font);
    for (const char32_t sign : signs)
        if (metrics.inFontUcs4(sign))
            return QChar(sign);
    return QChar(*(signs.end() - 1));
}

} // namespace

// A lone CR or a lone LF is no line break the user typed: the box shows it as a sign of its
// own within the line (the control picture of its character where the font has one), and
// gives it back as that one character.
QtTextBox::QtTextBox(QPlainTextEdit* edit)
    : QtBox(edit), Edit(edit), LoneCr(ShownSign(edit->font(), {0x240D, 0x21B5, 0x00D7})),
      LoneLf(ShownSign(edit->font(), {0x240A, 0x2193, 0x00F7})) {}

QString QtTextBox::Text() const {
    // The raw text, since the plain one turns no-break spaces into spaces; its paragraph
    // and line separators are the line breaks the user typed.
    const QString raw = Edit->document()->toRawText();
    QString text;
    text.reserve(raw.size() + raw.size() / 16);
    for (const QChar c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            text += QStringLiteral("\r\n");
        else if (c == LoneCr)
            text += QLatin1Char('\r');
        else if (c == LoneLf)
            text += QLatin1Char('\n');
        else
            text += c;
    }
    return text;
}

QString QtTextBox::Shown(const QString& text) const {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            plain += QLatin1Char('\n');
            ++i;
        } else if (c == QLatin1Char('\r')) {
            plain += LoneCr;
        } else if (c == QLatin1Char('\n')) {
            plain += LoneLf;
        } else {
            plain += c;
        }
    }
    return plain;
}

void QtTextBox::SetText(const QString& text) {
    Edit->setPlainText(Shown(text));
}

void QtTextBox::EditText(const QString& text) {
    QTextCursor cursor(Edit->document());
    const int position = Edit->textCursor().position();
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(Shown(text));
    cursor.endEditBlock();
    // The caret stays about where it was, not at the end of a long text.
    cursor.setPosition(std::min(position, Edit->document()->characterCount() - 1));
    Edit->setTextCursor(cursor);
}

void QtLabel::SetText(const QString& text) {
    Widget->setText(text);
}

void QtWindow::SetCaption(const QString& caption) {
    Widget->setWindowTitle(caption);
}

int QtWindow::Left() const {
    return Widget->frameGeometry().x();
}

int QtWindow::Top() const {
    return Widget->frameGeometry().y();
}

int QtWindow::OuterWidth() const {
    return Widget->frameGeometry().width();
}

int QtWindow::OuterHeight() const {
    return Widget->frameGeometry().height();
}

void QtWindow::Move(int left, int top) {
    Widget->move(left, top);
}

QRect QtWindow::ScreenArea() const {
    const QScreen* screen = Widget->screen() ? Widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int QtWindow::ClientWidth() const {
    return Widget->width();
}

int QtWindow::ClientHeight() const {
    return Widget->height();
}

void QtWindow::Repaint() {
    Widget->repaint();
}

namespace {

// Presses the button it watches when Enter comes to it.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QAbstractButton* button) : QObject(button), Button(button) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* Button;
};

} // namespace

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

void PressOnEnter(QAbstractButton* button) {
    button->installEventFilter(new EnterPresses(button));
}

QIcon NoIcon() {
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

namespace {

void Install(const QString& name, const QString& folder) {
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(), name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void LoadTranslations() {
    Install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Install(QStringLiteral("velmora"), QStringLiteral(":/i18n"));
}
