#pragma once

#include "browse.h"
#include "frmedit.h"
#include "qttoolkit.h"

#include <QWidget>

class QKeyEvent;
class QListView;
class QPushButton;
struct Support;

// The main window: the list of sections and five buttons. The widgets only forward their
// events to the handlers.
class FrmBrowse : public QWidget {
    Q_OBJECT

public:
    explicit FrmBrowse(Support& support);
    ~FrmBrowse() override;

    // The load step; the window is to be shown only when it did not end the program.
    BrowseState Load(const QString& argument);
    BrowseHandlers& Handlers() { return Logic; }
    // The editor while it is open, else null.
    FrmEdit* Editor() const { return EditorSeam.Open(); }

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QListView* TopList;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Puts the whole window, as far as its frame is known, in the middle of the screen.
    void Centre();
    // Each true when it has dealt with the event.
    bool ListMouseEvent(QEvent* event);
    bool ListKeyEvent(QKeyEvent* key);

    QtToolkit Dialogs;
    QtListBox List;
    QtPushButton DeleteButton;
    QtWindow Self;
    EditorWindow EditorSeam;
    BrowseHandlers Logic;
    bool AwaitingFrame = true;
};
