// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit.h"

#include <QIcon>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The buttons, boxes, labels and windows of the toolkit on Qt Widgets.

class QtPushButton : public PushButton {
public:
    explicit QtPushButton(QAbstractButton* button) : Button(button) {}
    void SetEnabled(bool enabled) override;
    bool Enabled() const override;

private:
    QAbstractButton* Button;
};

// The place and size of a text box; a negative size is refused.
class QtBox : public TextBox {
public:
    int Left() const override;
    int Top() const override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;

protected:
    explicit QtBox(QWidget* widget) : Widget(widget) {}

private:
    QWidget* Widget;
};

// A one-line box.
class QtLineBox : public QtBox {
public:
    explicit QtLineBox(QLineEdit* edit);
    QString Text() const override;
    void SetText(const QString& text) override;
    void Select(qsizetype from, qsizetype length) override;

private:
    QLineEdit* Edit;
};

// A multi-line box; its line breaks read as CR LF.
class QtTextBox : public QtBox {
public:
    explicit QtTextBox(QPlainTextEdit* edit);
    QString Text() const override;
    void SetText(const QString& text) override;
    void EditText(const QString& text) override;
    void Select(qsizetype from, qsizetype length) override;

private:
    // The text as the box holds it: a typed break as a paragraph, a lone CR or LF as its sign.
    QString Shown(const QString& text) const;

    QPlainTextEdit* Edit;
    // The signs of a lone CR and a lone LF, each one character the box's font can show.
    QChar LoneCr, LoneLf;
};

class QtLabel : public Label {
public:
    explicit QtLabel(QLabel* label) : Widget(label) {}
    void SetText(const QString& text) override;

private:
    QLabel* Widget;
};

class QtWindow : public Window {
public:
    explicit QtWindow(QWidget* window) : Widget(window) {}
    void SetCaption(const QString& caption) override;
    int Left() const override;
    int Top() const override;
    int OuterWidth() const override;
    int OuterHeight() const override;
    void Move(int left, int top) override;
    QRect ScreenArea() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;

private:
    QWidget* Widget;
};

// Makes Enter press `button` when it has the focus, as Space does.
void PressOnEnter(QAbstractButton* button);

// The icon of a window, the drawing `name` of the program's icons: the drawing itself where
// Qt draws SVG, else the pictures drawn from it at each size a window's icon is shown (16, 24,
// 32, 48 and 256 pixels).
QIcon WindowIcon(const QString& name);

// An icon that shows nothing, for a window that has no icon of its own: without one the
// window system shows a generic one.
QIcon NoIcon();
