// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"
#include "toolkit.h"

#include <QStringList>

// Scripted stand-ins for the widgets, recording what the logic did to them.

// The list as the logic changed it: a refill asks every label, and each change of some
// lines changes only those, so that a change told wrongly shows against Refilled().
class ScriptedListBox : public ListBox {
public:
    QStringList Lines;
    int Selected = -1;
    int Current = -1;

    void SetLabels(std::function<QString(int)> label) override { Label = std::move(label); }
    void Refill(int count) override {
        Lines.clear();
        for (int i = 0; i < count; ++i)
            Lines.append(Label(i));
        Selected = Current = -1;
    }
    void Inserted(int first, int count) override {
        for (int i = first; i < first + count; ++i)
            Lines.insert(i, Label(i));
        Selected = -1;
    }
    void Removed(int first, int count) override {
        Lines.remove(first, count);
        Selected = -1;
    }
    void Moved(int from, int to) override {
        Lines.move(from, to);
        Selected = -1;
    }
    void Relabelled(int first) override {
        for (int i = first; i < Lines.size(); ++i)
            Lines[i] = Label(i);
        Selected = -1;
    }
    void RelabelledBetween(int first, int last) override {
        for (int i = first; i <= last && i < Lines.size(); ++i)
            Lines[i] = Label(i);
    }
    int ListIndex() const override { return Selected; }
    void Select(int index) override { Selected = Current = index; }
    void SetCurrent(int index) override { Current = index; }
    int CurrentLine() const override { return Current; }
    void SetToolTips(std::function<QString(int)> tip) override { ToolTip = std::move(tip); }
    std::function<QString(int)> ToolTip;

    // What a refill of as many lines would show now.
    QStringList Refilled() const {
        QStringList lines;
        for (int i = 0; i < Lines.size(); ++i)
            lines.append(Label(i));
        return lines;
    }

private:
    std::function<QString(int)> Label;
};

class ScriptedButton : public PushButton {
public:
    bool IsEnabled = true;
    void SetEnabled(bool enabled) override { IsEnabled = enabled; }
    bool Enabled() const override { return IsEnabled; }
};

// A text box that refuses negative sizes, as a real one does.
class ScriptedTextBox : public TextBox {
public:
    ScriptedTextBox(int left, int top, int width, int height)
        : BoxLeft(left), BoxTop(top), Width(width), Height(height) {}

    QString Value;
    int BoxLeft, BoxTop, Width, Height;
    // What is selected: from where, how many characters.
    qsizetype SelectedFrom = 0, SelectedLength = 0;

    QString Text() const override { return Value; }
    void SetText(const QString& text) override {
        Value = text;
        SelectedFrom = SelectedLength = 0;
    }
    void Select(qsizetype from, qsizetype length) override {
        SelectedFrom = from;
        SelectedLength = length;
    }
    int Left() const override { return BoxLeft; }
    int Top() const override { return BoxTop; }
    void SetWidth(int width) override {
        if (width < 0)
            throw Failure(QStringLiteral("refused"));
        Width = width;
    }
    void SetHeight(int height) override {
        if (height < 0)
            throw Failure(QStringLiteral("refused"));
        Height = height;
    }
};

class ScriptedWindow : public Window {
public:
    QString Caption;
    int X = 0, Y = 0, OuterW = 0, OuterH = 0, ClientW = 0, ClientH = 0;
    QRect Screen{0, 0, 1920, 1080};

    void SetCaption(const QString& caption) override { Caption = caption; }
    int Left() const override { return X; }
    int Top() const override { return Y; }
    int OuterWidth() const override { return OuterW; }
    int OuterHeight() const override { return OuterH; }
    void Move(int left, int top) override {
        X = left;
        Y = top;
    }
    QRect ScreenArea() const override { return Screen; }
    int ClientWidth() const override { return ClientW; }
    int ClientHeight() const override { return ClientH; }
};
