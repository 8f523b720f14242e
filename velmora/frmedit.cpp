#include "frmedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

FrmEdit::FrmEdit(Sections& sections, const Window& browse, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      CmdDelCar(new QPushButton(QStringLiteral("(*)"), this)), TxtDesc(new QLineEdit(this)),
      TxtEdit(new QPlainTextEdit(this)), Self(this), EditBox(TxtEdit), DescBox(TxtDesc),
      Handlers(sections, Self, browse, EditBox, DescBox) {
    setObjectName(QStringLiteral("FrmEdit"));
    setWindowIcon(SvgIcon(QStringLiteral(":/icons/editor.svg")));
    setSizeGripEnabled(false);
    resize(302, 212);

    CmdDelCar->setObjectName(QStringLiteral("CmdDelCar"));
    CmdDelCar->setGeometry(0, 0, 19, 19);
    CmdDelCar->setToolTip(QStringLiteral("Удалить все переносы строк"));
    // Enter in the name box must not press the button.
    CmdDelCar->setAutoDefault(false);
    // Enter on the button itself presses it, as Space does.
    PressOnEnter(CmdDelCar);
    TxtDesc->setObjectName(QStringLiteral("TxtDesc"));
    TxtDesc->setAccessibleName(QStringLiteral("Название раздела"));
    TxtDesc->setGeometry(24, 0, 273, 19);
    TxtEdit->setObjectName(QStringLiteral("TxtEdit"));
    TxtEdit->setAccessibleName(QStringLiteral("Текст раздела"));
    TxtEdit->setGeometry(0, 24, 289, 177);
    TxtEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TxtEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TxtEdit->setTabChangesFocus(true);

    setTabOrder(TxtEdit, TxtDesc);
    setTabOrder(TxtDesc, CmdDelCar);
    connect(CmdDelCar, &QPushButton::clicked, this, [this] { Handlers.CmdDelCarClick(); });
}

void FrmEdit::OpenModal(int topNum) {
    Handlers.TopNum = topNum;
    Handlers.Load();
    TxtEdit->setFocus();
    exec();
}

void FrmEdit::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Handlers.Resize();
}

void FrmEdit::keyPressEvent(QKeyEvent* event) {
    // An editor window, not a dialog: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }

    QDialog::keyPressEvent(event);
}

void EditorWindow::ShowModal() {
    FrmEdit editor(ProjectSections, Browse, Parent);
    Current = &editor;
    editor.OpenModal(TopNum);
}

void FrmEdit::done(int result) {
    // Every way of closing the window ends here; the section is stored once.
    if (!Closed) {
        Closed = true;
        Handlers.Unload();
    }
    QDialog::done(result);
}
