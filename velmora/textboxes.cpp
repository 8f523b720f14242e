// SPDX-License-Identifier: GPL-3.0-or-later
#include "textboxes.h"

#include "codepage.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace {

bool OffersText(const QMimeData* source) {
    return source && source->hasText();
}

// Marks the characters of each line that have no code in Windows-1251.
class WithoutCodeMarks : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override;
};

// The underline of a character without a code.
QTextCharFormat WithoutCodeMark() {
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.setUnderlineColor(Qt::red);
    return mark;
}

void WithoutCodeMarks::highlightBlock(const QString& text) {
    const QTextCharFormat mark = WithoutCodeMark();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!InCodePage(QStringView(text).sliced(i, 1)))
            setFormat(int(i), 1, mark);
}

// Tells the box's marks on hover and to screen readers.
void Explain(QWidget* box, const QString& text) {
    const QString note = WithoutCodeNote(text);
    box->setToolTip(note);
    box->setAccessibleDescription(note);
}

} // namespace

QString WithoutCodeNote(const QString& text) {
    QStringList named;
    for (qsizetype i = 0, place = 1; i < text.size(); ++i, ++place) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (!InCodePage(QStringView(text).sliced(i, pair ? 2 : 1))) {
            if (named.size() == 10) {
                named.append(QStringLiteral("…"));
                break;
            }
            named.append(QStringLiteral("%1 (знак %2)").arg(CharacterAt(text, i)).arg(place));
        }
        if (pair)
            ++i;
    }
    return named.isEmpty() ? QString()
                           : QStringLiteral("Подчёркнуто: нет кода в Windows-1251, такой знак не "
                                            "сохранится: ") +
                                 named.join(QStringLiteral(", "));
}

SectionTextEdit::SectionTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    new WithoutCodeMarks(document());
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Explain(this, toPlainText()); });
}

SectionNameEdit::SectionNameEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A line edit has no highlighter: its parts take a format as an input method gives
        // them, placed from the cursor.
        QList<QInputMethodEvent::Attribute> marks;
        const QTextCharFormat mark = WithoutCodeMark();
        for (qsizetype i = 0; i < text.size(); ++i)
            if (!InCodePage(QStringView(text).sliced(i, 1)))
                marks.append({QInputMethodEvent::TextFormat, int(i) - cursorPosition(), 1, mark});
        QInputMethodEvent event(QString(), marks);
        QCoreApplication::sendEvent(this, &event);
        Explain(this, text);
    });
}

bool SectionTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return OffersText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void SectionTextEdit::insertFromMimeData(const QMimeData* source) {
    if (OffersText(source))
        QPlainTextEdit::insertFromMimeData(source);
}

void SectionNameEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) &&
        !OffersText(QGuiApplication::clipboard()->mimeData())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
