// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmbrowse.h"

#include "filename.h"
#include "frmedit.h"
#include "support.h"
#include "ui_frmbrowse.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A name shown in a menu as it is: an "&" in it marks no access key.
QString Unmarked(QString name) {
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::unique_ptr<Ui::FrmBrowse> LaidOut(QWidget* window) {
    auto form = std::make_unique<Ui::FrmBrowse>();
    form->setupUi(window);
    window->setWindowIcon(WindowIcon(QStringLiteral("velmora")));
    return form;
}

// Every action of the browse window, declared once: its text, its keys and where they work,
// its handler, and when it would do something. The key bindings and the list's menu are
// both made from this table.
struct BrowseAction {
    enum class Scope { Window, List };
    // With the menu's access key marked by "&", as Windows menus underline it.
    QString Text = {};
    // The first is the one the menu shows.
    QList<QKeySequence> Keys = {};
    // Keys of the whole window work whichever control has the focus; a list's key only in
    // the list, where Enter on a button still presses the button.
    Scope Where = Scope::Window;
    void (BrowseHandlers::*Act)() = nullptr;
    // Where the menu names the change it would make, the text follows it ("Отменить: …"),
    // and it is greyed out without one.
    QString (BrowseHandlers::*Named)() const = nullptr;
    // The field of the handlers' Actions that says whether it would do something; none for
    // an action that always does.
    bool BrowseHandlers::Actions::*Available = nullptr;
    bool InMenu = true;
    // A separator before it: the history and the search first, apart from the actions on
    // the lines.
    bool Separated = false;
};

const std::vector<BrowseAction>& Actions() {
    using Scope = BrowseAction::Scope;
    using B = BrowseHandlers;
    static const std::vector<BrowseAction> actions{
        {.Text = QStringLiteral("&Отменить"),
         .Keys = {QKeySequence::Undo},
         .Where = Scope::Window,
         .Act = &B::Undo,
         .Named = &B::UndoName},
        {.Text = QStringLiteral("&Повторить"),
         .Keys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                  QKeySequence(Qt::CTRL | Qt::Key_Y)},
         .Where = Scope::Window,
         .Act = &B::Redo,
         .Named = &B::RedoName},
        {.Text = QStringLiteral("На&йти…"),
         .Keys = {QKeySequence::Find},
         .Where = Scope::Window,
         .Act = &B::Find},
        {.Text = QStringLiteral("&Заменить…"),
         .Keys = {QKeySequence(Qt::CTRL | Qt::Key_H)},
         .Where = Scope::Window,
         .Act = &B::Replace},
        {.Text = QStringLiteral("&Исправить знаки…"),
         .Where = Scope::Window,
         .Act = &B::RepairCharacters},
        {.Text = QStringLiteral("Найти далее"),
         .Keys = {QKeySequence(Qt::Key_F3)},
         .Where = Scope::Window,
         .Act = &B::FindNext,
         .InMenu = false},
        {.Text = QStringLiteral("Найти назад"),
         .Keys = {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
         .Where = Scope::Window,
         .Act = &B::FindPrevious,
         .InMenu = false},
        {.Text = QStringLiteral("Сохранить"),
         .Keys = {QKeySequence::Save},
         .Where = Scope::Window,
         .Act = &B::Command4Click,
         .InMenu = false},
        {.Text = QStringLiteral("&Размер образа…"), .Where = Scope::Window, .Act = &B::ImageRoom},
        {.Text = QStringLiteral("О&браз…"),
         .Keys = {QKeySequence(Qt::CTRL | Qt::Key_B)},
         .Where = Scope::Window,
         .Act = &B::ShowImage},
        {.Text = QStringLiteral("&Кодовая таблица…"),
         .Keys = {QKeySequence(Qt::CTRL | Qt::Key_T)},
         .Where = Scope::Window,
         .Act = &B::ShowCodeTable},
        {.Text = QStringLiteral("О&ткрыть проект…"),
         .Keys = {QKeySequence::Open},
         .Where = Scope::Window,
         .Act = &B::OpenProject},
        {.Text = QStringLiteral("Р&едактировать"),
         .Keys = {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)},
         .Where = Scope::List,
         .Act = &B::TopListDblClick,
         .Available = &B::Actions::Edit,
         .Separated = true},
        {.Text = QStringLiteral("Переи&меновать…"),
         .Keys = {QKeySequence(Qt::Key_F2)},
         .Where = Scope::List,
         .Act = &B::Rename,
         .Available = &B::Actions::Edit},
        {.Text = QStringLiteral("&Добавить"),
         .Where = Scope::List,
         .Act = &B::Command1Click,
         .Available = &B::Actions::Add},
        {.Text = QStringLiteral("Добавить &файлы…"),
         .Keys = {QKeySequence(Qt::CTRL | Qt::Key_I)},
         .Where = Scope::Window,
         .Act = &B::AddFiles},
        {.Text = QStringLiteral("&Сохранить разделы в папку…"),
         .Keys = {QKeySequence(Qt::CTRL | Qt::Key_E)},
         .Where = Scope::Window,
         .Act = &B::ExportSections},
        {.Text = QStringLiteral("&Удалить"),
         .Keys = {QKeySequence(Qt::Key_Delete)},
         .Where = Scope::List,
         .Act = &B::Command2Click,
         .Available = &B::Actions::Delete},
        {.Text = QStringLiteral("Переместить ввер&х"),
         .Keys = {QKeySequence(Qt::CTRL | Qt::Key_Up)},
         .Where = Scope::List,
         .Act = &B::MoveUp,
         .Available = &B::Actions::MoveUp},
        {.Text = QStringLiteral("Переместить в&низ"),
         .Keys = {QKeySequence(Qt::CTRL | Qt::Key_Down)},
         .Where = Scope::List,
         .Act = &B::MoveDown,
         .Available = &B::Actions::MoveDown}};
    return actions;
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
      Form(LaidOut(this)), Dialogs(this), Windows(this), TopList(Form->TopList),
      Command2(Form->Command2), Self(this), Editor(support.ProjectSections, Self, this),
      Logic(support, Dialogs, Windows, TopList, Command2, Editor) {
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
    // One action for each row of the table: a key of the whole window works whichever control
    // has the focus (the modal editor holds them back while it is open). A list's key is taken
    // in ListKeyEvent, from the key events the list itself gets: bound as a shortcut of the
    // list, it would also take a key meant for a dialog over the window, where the window
    // system has not yet moved the focus to it. Chosen in the menu, an action acts once the
    // menu has gone.
    for (const BrowseAction& entry : Actions()) {
        auto* action = new QAction(entry.Text, this);
        action->setShortcuts(entry.Keys);
        // Shown beside the menu's entry and told to screen readers as its key binding.
        action->setShortcutVisibleInContextMenu(true);
        if (entry.Where == BrowseAction::Scope::List)
            action->setShortcutContext(Qt::WidgetShortcut);
        else
            addAction(action);
        connect(action, &QAction::triggered, this, [this, act = entry.Act] {
            if (InMenu)
                ChosenInMenu = act;
            else
                (Logic.*act)();
        });
        Acts.append(action);
    }
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &FrmBrowse::ShowListMenu);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (TopList.ListIndex() >= 0)
            Logic.TopListClick();
    });

    // The desktop session's end asks as closing the window does, while the user may answer.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // The session manager as the logic sees a session's end.
        struct Session : SessionEnd {
            QSessionManager& Manager;
            explicit Session(QSessionManager& manager) : Manager(manager) {}
            bool MayAsk() const override { return Manager.allowsInteraction(); }
            void Cancel() override { Manager.cancel(); }
        } session(manager);
        Logic.SessionEnds(session);
        if (manager.allowsInteraction())
            manager.release();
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
    // Closing the main window closes the editor too, which stores its section, and its
    // closing step saves the project, as the editor's own close button does.
    if (FrmEdit* editor = Editor.Open()) {
        editor->close();
        QWidget::closeEvent(event);
        return;
    }
    // Changes that the file does not hold are not lost without a word: asked as before
    // another project opens. Cancel, or a save that failed, keeps the window open.
    if (!Logic.MayCloseWindow()) {
        event->ignore();
        return;
    }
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

void FrmBrowse::AddRecentProjects(QMenu& menu, QString& chosen) {
    // The projects used last, each named with its folder on hover; one that is gone cannot be
    // chosen.
    QMenu* recent = menu.addMenu(QStringLiteral("Неда&вние проекты"));
    recent->setToolTipsVisible(true);
    const QList<RecentProject> projects = Logic.RecentProjects();
    for (const RecentProject& project : projects) {
        QAction* action = recent->addAction(Unmarked(LastPartOf(project.Path)));
        action->setToolTip(ShownPath(QFileInfo(project.Path).path()));
        action->setEnabled(project.Exists);
        connect(action, &QAction::triggered, &menu,
                [&chosen, path = project.Path] { chosen = path; });
    }
    recent->setEnabled(!projects.isEmpty());
}

void FrmBrowse::ShowListMenu(QPoint point) {
    const BrowseHandlers::Actions available = Logic.Available();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ListMenu"));
    QString chosenProject;
    const std::vector<BrowseAction>& entries = Actions();
    for (size_t i = 0; i < entries.size(); ++i) {
        const BrowseAction& entry = entries[i];
        if (!entry.InMenu)
            continue;
        if (entry.Separated)
            menu.addSeparator();
        QAction* action = Acts[qsizetype(i)];
        const QString change = entry.Named ? (Logic.*entry.Named)() : QString();
        action->setText(change.isEmpty() ? entry.Text
                                         : entry.Text + QStringLiteral(": ") + Unmarked(change));
        action->setEnabled(entry.Named       ? !change.isEmpty()
                           : entry.Available ? available.*entry.Available
                                             : true);
        menu.addAction(action);
        if (entry.Act == &BrowseHandlers::OpenProject)
            AddRecentProjects(menu, chosenProject);
    }
    InMenu = true;
    ChosenInMenu = nullptr;
    menu.exec(Form->TopList->viewport()->mapToGlobal(point));
    InMenu = false;
    // The keys work again as before the menu, whatever it showed greyed out.
    for (QAction* action : std::as_const(Acts))
        action->setEnabled(true);
    if (!chosenProject.isEmpty()) {
        Logic.OpenRecent(chosenProject);
        return;
    }
    // Once the menu has gone, as when the button is pressed: the editor and the dialogs
    // open over the window, not over a closing menu.
    if (const auto chosen = std::exchange(ChosenInMenu, nullptr))
        (Logic.*chosen)();
}

bool FrmBrowse::ListKeyEvent(QKeyEvent* key) {
    // The list's actions, by their keys; the keypad's Enter is the Enter key.
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    const std::vector<BrowseAction>& entries = Actions();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Where == BrowseAction::Scope::List && entries[i].Keys.contains(pressed)) {
            Acts[qsizetype(i)]->trigger();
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
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // With no line selected, the first step selects a line. After a change, Down and Up
        // go on from the line it left current, to the next one and the one before (staying
        // at either end); else they select the current line, Home the first, End the last.
        QListView* const list = Form->TopList;
        const int rows = list->model()->rowCount();
        if (TopList.ListIndex() >= 0 || rows == 0)
            break;
        const bool arrow = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
        const bool last = key->key() == Qt::Key_End || key->key() == Qt::Key_PageDown;
        const QModelIndex current = list->currentIndex();
        const int step = !TopList.CurrentLeftByChange() ? 0 : key->key() == Qt::Key_Down ? 1 : -1;
        const int row = arrow && current.isValid() ? std::clamp(current.row() + step, 0, rows - 1)
                        : last                     ? rows - 1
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
