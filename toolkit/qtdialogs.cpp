// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's dialogs: message boxes, the input box, the file dialogs and the questions.
#include "qtdialogs.h"
#include "qtcontrols.h"
#include "qtplatform.h"

#include "failure.h"
#include "filename.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The width a window needs for its whole title to show: the title in the title bar's font,
// as far as Qt can tell it, with room for the window's icon and buttons beside it.
int TitleWidth(const QString& title) {
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    return metrics.horizontalAdvance(title) + 6 * metrics.height() + 16;
}

// A message's text with a place to break after each slash or backslash, so that a long path wraps
// between two of its folders, not inside a name; and inside a name only where it is longer
// than a line holds, so that all of it shows.
QString BreakableAfterSlashes(const QString& text) {
    constexpr qsizetype LongestRun = 40;
    QString breakable;
    breakable.reserve(text.size() + text.size() / LongestRun + 16);
    qsizetype run = 0;
    for (const QChar c : text) {
        if (run == LongestRun && !c.isLowSurrogate()) {
            breakable += QChar(0x200B);
            run = 0;
        }
        breakable += c;
        ++run;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            breakable += QChar(0x200B);
            run = 0;
        } else if (c.isSpace()) {
            run = 0;
        }
    }
    return breakable;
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
    box.setText(BreakableAfterSlashes(ShownText(text)));
    box.setInformativeText(BreakableAfterSlashes(ShownText(detail)));
    box.setIcon(icon == Icon::Critical      ? QMessageBox::Critical
                : icon == Icon::Information ? QMessageBox::Information
                                            : QMessageBox::NoIcon);
    // The kind stays the box's own, for screen readers and sounds; only the picture changes.
    if (icon != Icon::None)
        if (auto* picture = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
            picture->setPixmap(MessageIcon(box, icon));
    // The places to break are for the eye: a screen reader, and a braille display, read the
    // text as it is.
    for (const auto& [name, said] : {std::pair{"qt_msgbox_label", ShownText(text)},
                                     {"qt_msgbox_informativelabel", ShownText(detail)}})
        if (auto* label = box.findChild<QLabel*>(QLatin1String(name)))
            label->setAccessibleName(said);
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
    KeepDialogHistoryOwn();
    QFileDialog dialog(parent, QString(), initialFolder,
                       description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    dialog.setAcceptMode(mode);
    // A name typed without an ending gets the filter's, as save dialogs give it, before the
    // dialog asks whether a file of that name is to be replaced.
    if (mode == QFileDialog::AcceptSave && pattern.startsWith(QLatin1String("*.")) &&
        !pattern.contains(QLatin1Char(' ')))
        dialog.setDefaultSuffix(pattern.mid(2));
    // Any name is taken, so that the program may look for a file the dialog cannot list.
    dialog.setFileMode(QFileDialog::AnyFile);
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

QStringList QtToolkit::OpenFilesDialog(const QString& initialFolder,
                                       const QString& filterDescription,
                                       const QString& filterPattern) {
    KeepDialogHistoryOwn();
    QFileDialog dialog(Parent, QString(), initialFolder,
                       filterDescription + QStringLiteral(" (") + filterPattern + QLatin1Char(')'));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtToolkit::FolderDialog(const QString& initialFolder, const QString& title) {
    KeepDialogHistoryOwn();
    QFileDialog dialog(Parent, title, initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

Toolkit::SaveAnswer QtToolkit::AskToSave(const QString& question) {
    QMessageBox box(Parent);
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setText(BreakableAfterSlashes(ShownText(question)));
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // In Russian as the question is, whatever the user's language.
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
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
    box.setText(BreakableAfterSlashes(ShownText(question)));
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

std::optional<Toolkit::ReplaceRequest> QtToolkit::AskReplace(const ReplaceRequest& last) {
    QDialog dialog(Parent);
    dialog.setObjectName(QStringLiteral("ReplaceDialog"));
    dialog.setWindowTitle(QStringLiteral("Заменить"));
    auto* layout = new QFormLayout(&dialog);
    auto* sought = new QLineEdit(last.Sought, &dialog);
    sought->setObjectName(QStringLiteral("Sought"));
    auto* with = new QLineEdit(last.With, &dialog);
    with->setObjectName(QStringLiteral("With"));
    auto* exact = new QCheckBox(QStringLiteral("&Учитывать регистр и ё"), &dialog);
    exact->setObjectName(QStringLiteral("Exact"));
    exact->setChecked(last.Exact);
    layout->addRow(QStringLiteral("&Найти:"), sought);
    layout->addRow(QStringLiteral("Заменить &на:"), with);
    layout->addRow(exact);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* const all =
        buttons->addButton(QStringLiteral("Заменить &все"), QDialogButtonBox::AcceptRole);
    all->setObjectName(QStringLiteral("ReplaceAll"));
    all->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    sought->selectAll();
    sought->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ReplaceRequest{sought->text(), with->text(), exact->isChecked()};
}

std::optional<QList<Toolkit::Repair>> QtToolkit::AskRepairs(const QString& question,
                                                            const QList<Repair>& proposed,
                                                            const QString& accept) {
    QDialog dialog(Parent);
    dialog.setObjectName(QStringLiteral("RepairDialog"));
    dialog.setWindowTitle(QStringLiteral("Знаки без кода в Windows-1251"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* said = new QLabel(question, &dialog);
    said->setWordWrap(true);
    layout->addWidget(said);
    auto* table = new QTableWidget(int(proposed.size()), 3, &dialog);
    table->setObjectName(QStringLiteral("Repairs"));
    table->setAccessibleName(QStringLiteral("Знаки и их замены"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Знак"), QStringLiteral("Сколько раз"), QStringLiteral("Заменить на")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setTabKeyNavigation(false);
    for (int row = 0; row < proposed.size(); ++row) {
        const Repair& repair = proposed[row];
        const char32_t code = repair.Character.toUcs4().value(0);
        // The character itself and its number, since some show nothing of their own.
        auto* character =
            new QTableWidgetItem(repair.Character + QStringLiteral("  U+") +
                                 QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
        character->setFlags(character->flags() & ~Qt::ItemIsEditable);
        auto* count = new QTableWidgetItem(QString::number(repair.Count));
        count->setFlags(count->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, 0, character);
        table->setItem(row, 1, count);
        table->setItem(row, 2, new QTableWidgetItem(repair.With));
    }
    table->resizeColumnsToContents();
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* const take = buttons->addButton(accept, QDialogButtonBox::AcceptRole);
    take->setObjectName(QStringLiteral("Accept"));
    take->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(480, 360);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QList<Repair> answered = proposed;
    for (int row = 0; row < answered.size(); ++row)
        answered[row].With = table->item(row, 2)->text();
    return answered;
}
