// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The window operations that the program logic relies on. The logic never touches a
// widget; it calls these, so that tests can stand a scripted toolkit in for the real one.

enum class Icon { None, Information, Critical };

// The dialogs every window of the system may show. Each call returns only when the user
// has closed what it showed.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    // A modal message with a single OK button. An empty title shows the program's name.
    // `detail`, when not empty, is one further line under the text: the reason of a failure.
    virtual void MessageBox(const QString& text, const QString& title, Icon icon,
                            const QString& detail = {}) = 0;

    // A modal one-line input; the text in the field, or an empty text when cancelled.
    virtual QString InputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;

    // A modal save-file dialog with no title and no default suffix of its own; the path
    // exactly as chosen or typed, or an empty text when cancelled.
    virtual QString SaveFileDialog(const QString& initialFolder, const QString& filterDescription,
                                   const QString& filterPattern) = 0;

    // A modal open-file dialog for an existing file; its path exactly as chosen or typed, or
    // an empty text when cancelled. A typed name the dialog does not list is taken as typed.
    virtual QString OpenFileDialog(const QString& initialFolder, const QString& filterDescription,
                                   const QString& filterPattern) = 0;

    // A modal open-file dialog for several existing files at once; their paths in the order
    // chosen, or none when cancelled.
    virtual QStringList OpenFilesDialog(const QString& initialFolder,
                                        const QString& filterDescription,
                                        const QString& filterPattern) = 0;

    // A modal dialog for an existing folder; its path, or an empty text when cancelled.
    virtual QString FolderDialog(const QString& initialFolder, const QString& title) = 0;

    // A modal question whether to save changes first, with Save, Discard and Cancel.
    enum class SaveAnswer { Save, Discard, Cancel };
    virtual SaveAnswer AskToSave(const QString& question) = 0;

    // "Заменить…": what to find, what to put in its place, and whether letters are matched
    // exactly, asked in one dialog that starts from `last`; none where it was cancelled.
    struct ReplaceRequest {
        QString Sought, With;
        bool Exact = false;
    };
    virtual std::optional<ReplaceRequest> AskReplace(const ReplaceRequest& last) = 0;

    // Characters without a Windows-1251 code and what to put in their place: `question`
    // above a list of them, each with how often it is there and its proposal, which the user
    // may change; `accept` names the button that takes them (the default). The list as the
    // user left it, or none where it was cancelled.
    struct Repair {
        QString Character;
        qsizetype Count = 0;
        QString With;
    };
    virtual std::optional<QList<Repair>>
    AskRepairs(const QString& question, const QList<Repair>& proposed, const QString& accept) = 0;

    // A modal question with two buttons named `first` and `second`, the first the default;
    // which was pressed, or None when the box was closed or Escape pressed.
    enum class Choice { First, Second, None };
    virtual Choice Choose(const QString& question, const QString& first, const QString& second) = 0;
};

// The dialogs of a program that runs without a display: nothing is shown and nothing is
// chosen; the program reports what a message would have said in its own way.
class NoDialogs : public Toolkit {
public:
    void MessageBox(const QString&, const QString&, Icon, const QString& = {}) override {}
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileDialog(const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFileDialog(const QString&, const QString&, const QString&) override { return {}; }
    QStringList OpenFilesDialog(const QString&, const QString&, const QString&) override {
        return {};
    }
    QString FolderDialog(const QString&, const QString&) override { return {}; }
    SaveAnswer AskToSave(const QString&) override { return SaveAnswer::Cancel; }
    Choice Choose(const QString&, const QString&, const QString&) override { return Choice::None; }
    std::optional<ReplaceRequest> AskReplace(const ReplaceRequest&) override {
        return std::nullopt;
    }
    std::optional<QList<Repair>> AskRepairs(const QString&, const QList<Repair>&,
                                            const QString&) override {
        return std::nullopt;
    }
};

// A list box: single selection, unsorted. Its lines are counted, not held: each line's text
// is asked of the labels only when the line is shown, so that a change costs what it
// changes and not the whole list.
class ListBox {
public:
    virtual ~ListBox() = default;
    // What each line shows, asked for only when it is shown.
    virtual void SetLabels(std::function<QString(int line)> label) = 0;
    // Shows `count` lines afresh. A refill leaves no line selected, and the list where it was
    // scrolled to.
    virtual void Refill(int count) = 0;
    // Only the lines a change touched are shown anew: `count` lines put in at `first`, taken
    // out from `first`, the line at `from` moved to the place `to`, or every line from
    // `first` on relabelled. Each leaves the list as the refill that shows the same lines
    // would: no line selected, scrolled where it was.
    virtual void Inserted(int first, int count) = 0;
    virtual void Removed(int first, int count) = 0;
    virtual void Moved(int from, int to) = 0;
    virtual void Relabelled(int first) = 0;
    // The lines `first` to `last` show their labels anew, as after a move between them; the
    // selection stays.
    virtual void RelabelledBetween(int first, int last) = 0;
    // The selected line counted from 0, or -1 when none is selected.
    virtual int ListIndex() const = 0;
    // Selects the line at `index` and brings it into sight.
    virtual void Select(int index) = 0;
    // Makes the line at `index` the one the keyboard goes on from, without selecting it.
    virtual void SetCurrent(int index) = 0;
    // The line the keyboard goes on from, or -1 where there is none.
    virtual int CurrentLine() const = 0;
    // The tooltip of each line, asked for only when one is shown.
    virtual void SetToolTips(std::function<QString(int line)> tip) = 0;
};

// A push button.
class PushButton {
public:
    virtual ~PushButton() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

// A text box. A typed line break reads as the two characters CR LF. A size the box
// refuses is reported by a thrown failure.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    // Puts `text` in place of the whole text as one step the user can undo; the steps before
    // it stay undoable. Where the box keeps no such history, as SetText.
    virtual void EditText(const QString& text) { SetText(text); }
    // Selects `length` characters of the text from `from` on, and brings them into sight.
    virtual void Select(qsizetype from, qsizetype length) = 0;
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
};

// A label.
class Label {
public:
    virtual ~Label() = default;
    virtual void SetText(const QString& text) = 0;
};

// A window shown modally for one entry of the program's table, named by its index.
class ModalWindow {
public:
    virtual ~ModalWindow() = default;
    // A part of the entry's text to show selected: `Length` characters from `From` on.
    struct Span {
        qsizetype From = 0, Length = 0;
    };
    // How the window opens: with `Selected` selected in its text, and `Typed` told what the
    // user has typed, within a second or two of each change while it is open (a journal
    // against a crash).
    struct Opening {
        Span Selected;
        std::function<void(const QString& name, const QString& text)> Typed;
    };
    // Shows the window modally for the entry `topNum`; returns once it has closed.
    virtual void ShowModal(int topNum, const Opening& opening) = 0;
};

// A top-level window, in device-independent pixels.
// The desktop session's end as the window system tells it to a program: whether the user may
// be asked now, and the answer that it is not to end yet.
class SessionEnd {
public:
    virtual ~SessionEnd() = default;
    virtual bool MayAsk() const = 0;
    virtual void Cancel() = 0;
};

class Window {
public:
    virtual ~Window() = default;
    virtual void SetCaption(const QString& caption) = 0;
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int OuterWidth() const = 0;
    virtual int OuterHeight() const = 0;
    virtual void Move(int left, int top) = 0;
    // The part of the screen that windows may take, less panels and docks.
    virtual QRect ScreenArea() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
};
