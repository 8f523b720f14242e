// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmedit.h"

#include "ui_frmedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

std::unique_ptr<Ui::FrmEdit> LaidOut(QDialog* window) {
    auto form = std::make_unique<Ui::FrmEdit>();
    form->setupUi(window);
    window->setWindowIcon(WindowIcon(QStringLiteral("editor")));
    return form;
}

} // namespace

FrmEdit::FrmEdit(Sections& sections, const Window& browse, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      Form(LaidOut(this)), Self(this), TxtEdit(Form->TxtEdit), TxtDesc(Form->TxtDesc),
      Handlers(sections, Self, browse, TxtEdit, TxtDesc) {
    // Enter on the button itself presses it, as Space does.
    PressOnEnter(Form->CmdDelCar);
    // The button is too small for the style's own focus mark: with the focus it is framed
    // in the highlight colour, so that typing after Shift+Tab never goes nowhere visible.
    // And too small for the style's margins around its text, which would cut "(*)": none.
    Form->CmdDelCar->setStyleSheet(
        QStringLiteral("QPushButton { padding: 0px; } QPushButton:focus { border: 2px solid "
                       "palette(highlight); background: palette(button); }"));
    // Ctrl+S saves, as everywhere in the program: the editor closes, and its closing step
    // saves the project, as its close button does.
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            [this] { close(); });
    connect(Form->CmdDelCar, &QPushButton::clicked, this, [this] {
        Handlers.CmdDelCarClick();
        // Back in the text, where Ctrl+Z takes the removal back.
        Form->TxtEdit->setFocus();
    });
}

FrmEdit::~FrmEdit() = default;

void FrmEdit::OpenModal(int topNum, const ModalWindow::Opening& opening) {
    Handlers.TopNum = topNum;
    Handlers.Selected = opening.Selected;
    Handlers.Load();
    Typed = opening.Typed;
    if (Typed) {
        TypedPause.setSingleShot(true);
        TypedPause.setInterval(1000);
        connect(&TypedPause, &QTimer::timeout, this,
                [this] { Typed(TxtDesc.Text(), TxtEdit.Text()); });
        const auto changed = [this] {
            if (!TypedPause.isActive())
                TypedPause.start();
        };
        connect(Form->TxtEdit, &QPlainTextEdit::textChanged, this, changed);
        connect(Form->TxtDesc, &QLineEdit::textChanged, this, changed);
    }
    Form->TxtEdit->setFocus();
    exec();
}

void FrmEdit::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Handlers.Resize();
}

bool FrmEdit::event(QEvent* event) {
    // Placed before it had a frame, by the browse window's thinner one: once the window
    // system has framed it, the whole window is brought inside the screen, once.
    if (Framing.JustFramed(*this, *event))
        Handlers.Framed();
    return QDialog::event(event);
}

void FrmEdit::keyPressEvent(QKeyEvent* event) {
    // An editor window, not a dialog: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }

    QDialog::keyPressEvent(event);
}

void EditorWindow::ShowModal(int topNum, const Opening& opening) {
    FrmEdit editor(ProjectSections, Browse, Parent);
    Current = &editor;
    editor.OpenModal(topNum, opening);
}

void FrmEdit::done(int result) {
    // Every way of closing the window ends here; the section is stored once.
    if (!Closed) {
        Closed = true;
        TypedPause.stop();
        Handlers.Unload();
    }
    QDialog::done(result);
}
