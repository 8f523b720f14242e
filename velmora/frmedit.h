// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "edit.h"
#include "qtcontrols.h"
#include "qtframewatch.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

#include <memory>

namespace Ui {
class FrmEdit;
}

// The section editor: a name box, a text box and a button that removes line breaks, laid
// out in frmedit.ui. The widgets only forward their events to the handlers.
class FrmEdit : public QDialog {
    Q_OBJECT

public:
    FrmEdit(Sections& sections, const Window& browse, QWidget* parent);
    ~FrmEdit() override;

    // Opens the editor modally for the section at `topNum`, with `selected` selected in its
    // text; returns once it has closed and stored the section.
    void OpenModal(int topNum, const ModalWindow::Opening& opening);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

public slots:
    void done(int result) override;

private:
    // The controls, each under the name the handlers know it by.
    std::unique_ptr<Ui::FrmEdit> Form;
    QtWindow Self;
    QtTextBox TxtEdit;
    QtLineBox TxtDesc;
    EditHandlers Handlers;
    bool Closed = false;
    FrameWatch Framing;
    // Tells the journal what is typed, a second after a change: never at a keystroke.
    QTimer TypedPause;
    std::function<void(const QString& name, const QString& text)> Typed;
};

// The section editor as the browse window's logic opens it: shown modally for one section,
// made anew at each opening at its designed size, and gone once it has closed.
class EditorWindow : public ModalWindow {
public:
    EditorWindow(Sections& sections, const Window& browse, QWidget* parent)
        : ProjectSections(sections), Browse(browse), Parent(parent) {}

    void ShowModal(int topNum, const Opening& opening) override;
    // The editor while it is open, else null.
    FrmEdit* Open() const { return Current; }

private:
    Sections& ProjectSections;
    const Window& Browse;
    QWidget* Parent;
    QPointer<FrmEdit> Current;
};
