// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

// The editor's two text boxes, which paste only where the clipboard offers text. With no
// program owning the clipboard (nothing copied since the desktop started, or its owner
// gone), Qt's own paste into a text edit reads data that is not there and ends the program.

// Both boxes also mark, as the user types, each character that has no Windows-1251 code (a
// red wavy underline): such a text cannot be saved, and is better seen at once than named
// when the editor closes. The marks explain themselves on hover, and are named to screen
// readers in the box's accessible description.

// What the marks of `text` say: each character without a Windows-1251 code and its place
// ("нет кода в Windows-1251: «→» (знак 3)"); empty where every character has one.
QString WithoutCodeNote(const QString& text);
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
    explicit SectionNameEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
