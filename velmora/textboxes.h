// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

// The editor's two text boxes, which paste only where the clipboard offers text. With no
// program owning the clipboard (nothing copied since the desktop started, or its owner
// gone), Qt's own paste into a text edit reads data that is not there and ends the program.

// The text box also marks, as the user types, each character that has no Windows-1251 code
// (a red wavy underline): such a text cannot be saved, and is better seen at once than named
// when the editor closes.
class SectionTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit SectionTextEdit(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

class SectionNameEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
