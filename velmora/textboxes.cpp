// SPDX-License-Identifier: GPL-3.0-or-later
#include "textboxes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace {

bool OffersText(const QMimeData* source) {
    return source && source->hasText();
}

} // namespace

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
