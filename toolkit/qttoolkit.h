// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit.h"

#include <QIcon>
#include <QLocale>

class QAbstractButton;
class QEvent;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QWidget;

// The toolkit's dialogs on Qt Widgets. Each is modal and returns once the user closed it.
class QtToolkit : public Toolkit {
public:
    // `parent` is the window the dialogs belong to; null for none.
    explicit QtToolkit(QWidget* parent = nullptr) : Parent(parent) {}

    void MessageBox(const QString& text, const QString& title, Icon icon,
                    const QString& detail = {}) override;
    QString InputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString SaveFileDialog(const QString& initialFolder, const QString& filterDescription,
                           const QString& filterPattern) override;
    QString OpenFileDialog(const QString& initialFolder, const QString& filterDescription,
                           const QString& filterPattern) override;
    QStringList OpenFilesDialog(const QString& initialFolder, const QString& filterDescription,
                                const QString& filterPattern) override;
    QString FolderDialog(const QString& initialFolder) override;
    SaveAnswer AskToSave(const QString& question) override;
    Choice Choose(const QString& question, const QString& first, const QString& second) override;
    void ShowImage(const ImageView& view,
                   const std::function<std::optional<ImageView>()>& open) override;
    void ShowCodeTable(const CodeTableView& view,
                       const std::function<CodeTableView(const CodeTableEntries&)>& describe,
                       const std::function<void(const CodeTableEntries&)>& save) override;

private:
    QWidget* Parent;
};

class LineModel;

// A list view whose lines are counted and labelled as they are shown, so that a million of
// them take no memory of their own.
class QtListBox : public ListBox {
public:
    explicit QtListBox(QListView* view);
    void SetLabels(std::function<QString(int)> label) override;
    void Refill(int count) override;
    void Inserted(int first, int count) override;
    void Removed(int first, int count) override;
    void Moved(int from, int to) override;
    void Relabelled(int first) override;
    int ListIndex() const override;
    void Select(int index) override;
    void SetCurrent(int index) override;
    int CurrentLine() const override;
    void SetToolTips(std::function<QString(int)> tip) override;
    // Whether the current line is the one a change left current (not one the view chose
    // itself, nor one a refill left), so that the keys go on from it.
    bool CurrentLeftByChange() const { return LeftByChange; }

private:
    // No line selected and none current, until the logic makes one so.
    void Unselect();
    // Makes `change` of the current line, and brings that line into sight once the handler
    // has returned.
    void WithoutScrolling(const std::function<void()>& change);
    // Once the handler has returned: a selection left by a move cleared, and the current line
    // brought into sight.
    void ShowCurrentSoon();

    QListView* View;
    LineModel* Model;
    bool ScrollPending = false, ClearPending = false, LeftByChange = false;
};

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
    void Repaint() override;

private:
    QWidget* Widget;
};

// Watches a new window for the frame the window system gives it: placed before it had one,
// the window was placed by its client area alone, and may be placed again by its whole frame.
class FrameWatch {
public:
    // True once: for the first event after `window` has been framed.
    bool JustFramed(const QWidget& window, const QEvent& event);

private:
    bool Awaiting = true;
};

// Makes Enter press `button` when it has the focus, as Space does.
void PressOnEnter(QAbstractButton* button);

// An icon that shows nothing, for a window that has no icon of its own: without one the
// window system shows a generic one.
QIcon NoIcon();

// Loads the translations for `language`: Qt's own, so that the standard buttons, labels and
// key names of dialogs and menus speak it, and the system's, so that the reasons of
// failures do. The windows speak Russian, as every text of their own does, whatever the
// user's locale.
void LoadTranslations(const QLocale& language = QLocale(QLocale::Russian, QLocale::Russia));

// Where a program's windows go, found once its application is made.
enum class DisplayState { Found, OffscreenAsked, None };
// Before the application is made: Qt's own choice of platform followed by the offscreen one,
// unless one was asked for, so that a run without a display goes on instead of ending in an
// abort; Qt's notices are held back until DisplayFound says what becomes of them.
void PrepareForNoDisplay();
// The platforms that show windows on this system, in the order Qt is to try them.
QByteArray NativePlatforms();
// Whether Qt's own notices about the windows reach standard error: on Windows they would
// reach only the console a twin was started from, where a script reads the program's own
// lines, and they speak of the system's calls, not of the user's files.
bool QtNoticesShown();
// Out of the task bar, as a progress window is; before the window is shown.
void KeepOutOfTheTaskBar(QWidget* window);
// While it lives, a file dialog of Qt's may keep its history in the system's settings; when
// it goes, what was not there before it goes too, so that the programs keep no state of their
// own anywhere (on Windows Qt keeps it in the registry, which an uninstall would leave).
// Made before the dialog, so that it outlives the dialog's own last save.
class NoSettingsLeft {
public:
    NoSettingsLeft();
    ~NoSettingsLeft();
    NoSettingsLeft(const NoSettingsLeft&) = delete;
    NoSettingsLeft& operator=(const NoSettingsLeft&) = delete;

private:
    unsigned Found = 0;
};
// Where the program was started from a console, lets what it writes to standard output and
// standard error reach it: a program with windows has none of its own on Windows.
void AnswerOnParentConsole();

// After: whether a display was found. Without one, Qt's notices (a display it could not
// open, a runtime folder it had to guess) are dropped, then and for the rest of the run, so
// that standard error holds the program's own words only; with one, they are passed on.
DisplayState DisplayFound();
