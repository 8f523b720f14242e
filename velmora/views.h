// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>

// Velmora's own windows beyond the toolkit's dialogs: the image read back ("Образ…") and the
// code table's grid ("Кодовая таблица…"). The logic decides what they show; the Qt windows
// are QtViews (qtviews.h), and the tests stand scripted ones in for them.

// A code table for a person: for each Windows-1251 code its character and the device's
// byte, which codes share their byte with another, which table is in use and where, what
// the last step did, and which of the project's characters the notebook cannot tell apart.
struct CodeTableView {
    std::array<unsigned char, 256> Entries{};
    QStringList Characters;
    // Each cell as shown (its character, a control character by its short name, and the
    // byte in hex), and as a screen reader says it.
    QStringList Cells, CellNames;
    QList<bool> Shared;
    // The table in use; what a cell shows and how to change it; what the last step did,
    // where it said anything; the project's characters on shared bytes.
    QString Source, Legend, Said, Usage;
};

// What the code table window's cells, buttons and close do, decided by the program; each
// gives what the window shows next.
class CodeTableEvents {
public:
    virtual ~CodeTableEvents() = default;
    // The text typed into the cell of `code`.
    virtual CodeTableView Typed(int code, const QString& text) = 0;
    // "Тождественная".
    virtual CodeTableView Identity() = 0;
    // "Сохранить как…".
    virtual CodeTableView SaveAs() = 0;
    // The window is to close: false where it is to stay open.
    virtual bool MayClose() = 0;
};

// An image read back for a person: each entry's name and text as the notebook gets them,
// with the parts it shows otherwise than they were typed marked.
struct ImageViewEntry {
    int Number = 0, Offset = 0;
    QString Name, Text;
    // Where each marked part of the text begins, and how long it is.
    QList<std::pair<qsizetype, qsizetype>> TextMarks;
};
struct ImageView {
    // What the marks add up to, and which image is shown.
    QString Heading, Source;
    QList<ImageViewEntry> Entries;
};

// Shows Velmora's own windows. Each call returns only when the user has closed the window.
class Views {
public:
    virtual ~Views() = default;

    // A modal window that shows `view`; its "Открыть образ…" shows instead what `open` gives,
    // where it gives anything.
    virtual void ShowImage(const ImageView& view,
                           const std::function<std::optional<ImageView>()>& open) = 0;

    // A modal window that shows `view` as a grid the user may edit, and shows after each cell
    // typed, button pressed or close refused what `events` gives.
    virtual void ShowCodeTable(const CodeTableView& view, CodeTableEvents& events) = 0;
};

// Shows nothing: for runs without a display, and for the benchmarks.
class NoViews : public Views {
public:
    void ShowImage(const ImageView&, const std::function<std::optional<ImageView>()>&) override {}
    void ShowCodeTable(const CodeTableView&, CodeTableEvents&) override {}
};
