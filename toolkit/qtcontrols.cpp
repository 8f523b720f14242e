// SPDX-License-Identifier: GPL-3.0-or-later
// The adapters of the controls: buttons, text boxes, labels and windows.
#include "qtcontrols.h"

#include "failure.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>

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
        throw Failure(
            QCoreApplication::translate("Failure", "A width of %1 is refused").arg(width));
    Widget->resize(width, Widget->height());
}

void QtBox::SetHeight(int height) {
    if (height < 0)
        throw Failure(
            QCoreApplication::translate("Failure", "A height of %1 is refused").arg(height));
    Widget->resize(Widget->width(), height);
}

QtLineBox::QtLineBox(QLineEdit* edit) : QtBox(edit), Edit(edit) {}

QString QtLineBox::Text() const {
    return Edit->text();
}

void QtLineBox::SetText(const QString& text) {
    Edit->setText(text);
}

void QtLineBox::Select(qsizetype from, qsizetype length) {
    Edit->setSelection(int(from), int(length));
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

void QtTextBox::Select(qsizetype from, qsizetype length) {
    // A section's text holds no line break, so that each character is one of the box's.
    QTextCursor cursor(Edit->document());
    const int last = Edit->document()->characterCount() - 1;
    cursor.setPosition(int(std::min<qsizetype>(from, last)));
    cursor.setPosition(int(std::min<qsizetype>(from + length, last)), QTextCursor::KeepAnchor);
    Edit->setTextCursor(cursor);
    Edit->ensureCursorVisible();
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

void PressOnEnter(QAbstractButton* button) {
    button->installEventFilter(new EnterPresses(button));
}

QIcon WindowIcon(const QString& name) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256}) {
        const QString drawn = QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size);
        if (QFile::exists(drawn))
            icon.addFile(drawn, QSize(size, size));
    }
    return icon.isNull() ? QIcon(QStringLiteral(":/icons/%1.svg").arg(name)) : icon;
}

QIcon NoIcon() {
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}
