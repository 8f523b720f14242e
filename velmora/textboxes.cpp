// SPDX-License-Identifier: GPL-3.0-or-later
#include "textboxes.h"

#include "codepage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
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
    void highlightBlock(const QString& text) override {
        QTextCharFormat mark;
        mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.setUnderlineColor(Qt::red);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (!InCodePage(QStringView(text).sliced(i, 1)))
                setFormat(int(i), 1, mark);
    }
};

} // namespace

SectionTextEdit::SectionTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    new WithoutCodeMarks(document());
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
