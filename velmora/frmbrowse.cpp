// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmbrowse.h"

#include "frmedit.h"
#include "support.h"
#include "ui_frmbrowse.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace {

std::unique_ptr<Ui::FrmBrowse> LaidOut(QWidget* window) {
    auto form = std::make_unique<Ui::FrmBrowse>();
    form->setupUi(window);
    return form;
}

// A screen reader's view of the browse window: a window, as the editor is, not the filler
// that a plain widget would be.
QAccessibleInterface* BrowseAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("FrmBrowse") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

FrmBrowse::FrmBrowse(velmora::Support& support)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      Form(LaidOut(this)), Dialogs(this), TopList(Form->TopList), Command2(Form->Command2),
      Self(this), Editor(support.ProjectSections, Self, this),
      Logic(support, Dialogs, TopList, Command2, Editor) {
    static const bool accessible = (QAccessible::installFactory(BrowseAccessible), true);
    (void)accessible;
    QListView* const list = Form->TopList;
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    const std::pair<QPushButton*, void (BrowseHandlers::*)()> buttons[] = {
        {Form->Command1, &BrowseHandlers::Command1Click},
        {Form->Command2, &BrowseHandlers::Command2Click},
        {Form->Command3, &BrowseHandlers::Command3Click},
        {Form->Command4, &BrowseHandlers::Command4Click},
        {Form->Command5, &BrowseHandlers::Command5Click}};
    for (const auto& [button, click] : buttons) {
        PressOnEnter(button);
        connect(button, &QPushButton::clicked, this, [this, button, click] {
            const bool focused = button->hasFocus();
            (Logic.*click)();
            // A button that disables itself would pass the focus on to the next one (the
            // delete button to the save button): it goes back to the list instead.
            if (focused && !button->isEnabled())
                Form->TopList->setFocus();
        });
    }
    list->setFocus();
    connect(list, &QListView::clicked, this, [this] { Logic.TopListClick(); });
    connect(Form->TopList, &SectionList::LineDropped, this,
            [this](int from, int before) { Logic.TopListDrop(from, before); });
    connect(Form->TopList, &SectionList::FilesDropped, this,
            [this](const QStringList& paths) { Logic.TopListDropFiles(paths); });
    // Keys of the whole window, whichever control has the focus; the modal editor holds them
    // back while it is open.
    const std::pair<QKeySequence, void (BrowseHandlers::*)()> keys[] = {
        {QKeySequence::Undo, &BrowseHandlers::Undo},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &BrowseHandlers::Redo},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &BrowseHandlers::Redo},
        {QKeySequence::Find, &BrowseHandlers::Find},
        {QKeySequence::Open, &BrowseHandlers::OpenProject},
        {QKeySequence(Qt::Key_F3), &BrowseHandlers::FindNext},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), &BrowseHandlers::FindPrevious}};
    for (const auto& [sequence, act] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, [this, act = act] { (Logic.*act)(); });
    }
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &FrmBrowse::ShowListMenu);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (TopList.ListIndex() >= 0)
            Logic.TopListClick();
    });

    Centre();
}

void FrmBrowse::Centre() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect centred(QPoint(), frameGeometry().size());
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }
}

bool FrmBrowse::event(QEvent* event) {
    // A new window has no frame yet, so it was centred by its client area alone: once the
    // window system has framed it, the whole window is centred again, once.
    if (Framing.JustFramed(*this, *event))
        Centre();
    return QWidget::event(event);
}

FrmBrowse::~FrmBrowse() = default;

BrowseState FrmBrowse::Load(const QString& argument) {
    return Logic.Load(argument);
}

void FrmBrowse::closeEvent(QCloseEvent* event) {
    // Closing the main window closes the editor too, which stores its section; nothing
    // is saved and nothing is asked.
    if (FrmEdit* editor = Editor.Open())
        editor->close();
    QWidget::closeEvent(event);
}

bool FrmBrowse::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Form->TopList->viewport())
        return ListMouseEvent(event) || QWidget::eventFilter(watched, event);
    if (watched == Form->TopList && event->type() == QEvent::KeyPress)
        return ListKeyEvent(static_cast<QKeyEvent*>(event)) || QWidget::eventFilter(watched, event);
    return QWidget::eventFilter(watched, event);
}

bool FrmBrowse::ListMouseEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonDblClick) {
        // Only the left button's double-click opens the editor.
        if (mouse->button() == Qt::LeftButton)
            Logic.TopListDblClick();
        return true;
    }
    // The blank space below the last line selects nothing and clears nothing, and Ctrl
    // does not take the one selected line away: the selection stays single.
    if (!Form->TopList->indexAt(mouse->position().toPoint()).isValid())
        return type == QEvent::MouseButtonPress || mouse->buttons() != Qt::NoButton;
    mouse->setModifiers(mouse->modifiers() & ~Qt::ControlModifier);
    return false;
}

void FrmBrowse::ShowListMenu(QPoint point) {
    const BrowseHandlers::Actions available = Logic.Available();
    // Each entry does what its button, double-click or key does; the keys are only shown, so
    // that a key pressed in the open menu keeps its meaning there.
    const auto key = [](QKeySequence sequence) {
        return QLatin1Char('\t') + sequence.toString(QKeySequence::NativeText);
    };
    const QString undo = Logic.UndoName(), redo = Logic.RedoName();
    const auto named = [](const char* action, const QString& change) {
        return QString::fromUtf8(action) + (change.isEmpty() ? QString() : ": " + change);
    };
    const struct {
        QString Text;
        bool Enabled;
        void (BrowseHandlers::*Act)();
    } entries[] = {
        {named("Отменить", undo) + key(QKeySequence::Undo), !undo.isEmpty(), &BrowseHandlers::Undo},
        {named("Повторить", redo) + key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), !redo.isEmpty(),
         &BrowseHandlers::Redo},
        {QStringLiteral("Найти…") + key(QKeySequence::Find), true, &BrowseHandlers::Find},
        {QStringLiteral("Размер образа…"), true, &BrowseHandlers::ImageRoom},
        {QStringLiteral("Открыть проект…") + key(QKeySequence::Open), true,
         &BrowseHandlers::OpenProject},
        {QStringLiteral("Редактировать") + key(Qt::Key_Enter), available.Edit,
         &BrowseHandlers::TopListDblClick},
        {QStringLiteral("Добавить"), available.Add, &BrowseHandlers::Command1Click},
        {QStringLiteral("Удалить"), available.Delete, &BrowseHandlers::Command2Click},
        {QStringLiteral("Переместить вверх") + key(Qt::CTRL | Qt::Key_Up), available.MoveUp,
         &BrowseHandlers::MoveUp},
        {QStringLiteral("Переместить вниз") + key(Qt::CTRL | Qt::Key_Down), available.MoveDown,
         &BrowseHandlers::MoveDown}};
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ListMenu"));
    void (BrowseHandlers::*chosen)() = nullptr;
    for (const auto& entry : entries) {
        // The history and the search first, apart from the actions on the lines.
        if (entry.Act == &BrowseHandlers::TopListDblClick)
            menu.addSeparator();
        QAction* action = menu.addAction(entry.Text);
        action->setEnabled(entry.Enabled);
        connect(action, &QAction::triggered, &menu, [&chosen, act = entry.Act] { chosen = act; });
    }
    menu.exec(Form->TopList->viewport()->mapToGlobal(point));
    // Once the menu has gone, as when the button is pressed: the editor and the dialogs
    // open over the window, not over a closing menu.
    if (chosen)
        (Logic.*chosen)();
}

bool FrmBrowse::ListKeyEvent(QKeyEvent* key) {
    if ((key->modifiers() & Qt::ControlModifier) &&
        (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        key->key() == Qt::Key_Up ? Logic.MoveUp() : Logic.MoveDown();
        return true;
    }
    // The context menu from the keyboard, at the current line.
    if (key->key() == Qt::Key_Menu ||
        (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
        QListView* const list = Form->TopList;
        const QRect line = list->visualRect(list->currentIndex());
        ShowListMenu(line.isValid() ? line.center() : QPoint(0, 0));
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Delete:
        Logic.Command2Click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Logic.TopListDblClick();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // With no line selected, the first step selects a line: Up and Down the current one,
        // which a refill leaves at the line the user was at, Home the first, End the last.
        QListView* const list = Form->TopList;
        const int rows = list->model()->rowCount();
        if (TopList.ListIndex() >= 0 || rows == 0)
            break;
        const bool arrow = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
        const bool last = key->key() == Qt::Key_End || key->key() == Qt::Key_PageDown;
        const int row = arrow && list->currentIndex().isValid() ? list->currentIndex().row()
                        : last                                  ? rows - 1
                                                                : 0;
        list->setCurrentIndex(list->model()->index(row, 0));
        return true;
    }
    case Qt::Key_Space:
        key->setModifiers(key->modifiers() & ~Qt::ControlModifier);
        break;
    default:
        break;
    }
    return false;
}
