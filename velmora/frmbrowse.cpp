#include "frmbrowse.h"

#include "frmedit.h"
#include "support.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

QPushButton* PictureButton(QWidget* parent, const char* name, const QString& picture,
                           const QString& tooltip, int left) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(SvgIcon(picture));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tooltip);
    // A picture says nothing to a screen reader: the tooltip names the button.
    button->setAccessibleName(tooltip);
    button->setGeometry(left, 0, 25, 25);
    return button;
}

} // namespace

FrmBrowse::FrmBrowse(Support& support)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      Command1(PictureButton(this, "Command1", QStringLiteral(":/icons/add.svg"),
                             QStringLiteral("Добавить раздел"), 112)),
      Command2(PictureButton(this, "Command2", QStringLiteral(":/icons/delete.svg"),
                             QStringLiteral("Удалить раздел"), 144)),
      Command3(PictureButton(this, "Command3", QStringLiteral(":/icons/about.svg"),
                             QStringLiteral("О программе..."), 64)),
      Command4(PictureButton(this, "Command4", QStringLiteral(":/icons/save.svg"),
                             QStringLiteral("Сохранить"), 0)),
      Command5(PictureButton(this, "Command5", QStringLiteral(":/icons/compile.svg"),
                             QStringLiteral("Компилировать"), 32)),
      TopList(new QListView(this)), Dialogs(this), List(TopList), DeleteButton(Command2),
      Self(this), EditorSeam(support.ProjectSections, Self, this),
      Logic(support, Dialogs, List, DeleteButton, EditorSeam, EditorSeam.TopNum) {
    setObjectName(QStringLiteral("FrmBrowse"));
    setWindowTitle(QStringLiteral("Browse"));
    setWindowIcon(SvgIcon(QStringLiteral(":/icons/velmora.svg")));
    setFixedSize(173, 233);

    TopList->setObjectName(QStringLiteral("TopList"));
    TopList->setAccessibleName(QStringLiteral("Разделы"));
    TopList->setGeometry(0, 32, 169, 199);
    TopList->setSelectionMode(QAbstractItemView::SingleSelection);
    TopList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every line has the same height, which keeps a list of a million lines quick.
    TopList->setUniformItemSizes(true);
    TopList->installEventFilter(this);
    TopList->viewport()->installEventFilter(this);
    for (QPushButton* button : {Command1, Command2, Command3, Command4, Command5})
        PressOnEnter(button);

    setTabOrder(TopList, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command4);
    setTabOrder(Command4, Command5);
    setTabOrder(Command5, Command3);
    TopList->setFocus();

    connect(Command1, &QPushButton::clicked, this, [this] { Logic.Command1Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Logic.Command2Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Logic.Command3Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Logic.Command4Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Logic.Command5Click(); });
    connect(TopList, &QListView::clicked, this, [this] { Logic.TopListClick(); });
    connect(TopList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (List.ListIndex() >= 0)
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
    // The type first: events come while the members are still being made.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
         type == QEvent::Expose) &&
        AwaitingFrame && isVisible() && windowHandle() &&
        !windowHandle()->frameMargins().isNull()) {
        AwaitingFrame = false;
        Centre();
    }
    return QWidget::event(event);
}

FrmBrowse::~FrmBrowse() = default;

BrowseState FrmBrowse::Load(const QString& argument) {
    return Logic.Load(argument);
}

void FrmBrowse::closeEvent(QCloseEvent* event) {
    // Closing the main window closes the editor too, which stores its section; nothing
    // is saved and nothing is asked.
    if (FrmEdit* editor = EditorSeam.Open())
        editor->close();
    QWidget::closeEvent(event);
}

bool FrmBrowse::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TopList->viewport())
        return ListMouseEvent(event) || QWidget::eventFilter(watched, event);
    if (watched == TopList && event->type() == QEvent::KeyPress)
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
    if (!TopList->indexAt(mouse->position().toPoint()).isValid())
        return type == QEvent::MouseButtonPress || mouse->buttons() != Qt::NoButton;
    mouse->setModifiers(mouse->modifiers() & ~Qt::ControlModifier);
    return false;
}

bool FrmBrowse::ListKeyEvent(QKeyEvent* key) {
    switch (key->key()) {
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
        // With no line selected, the first step selects the first line, End the last.
        const int rows = TopList->model()->rowCount();
        if (List.ListIndex() >= 0 || rows == 0)
            break;
        const bool last = key->key() == Qt::Key_End || key->key() == Qt::Key_PageDown;
        TopList->setCurrentIndex(TopList->model()->index(last ? rows - 1 : 0, 0));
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
