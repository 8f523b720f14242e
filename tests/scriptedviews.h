// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "views.h"

#include <QList>

#include <functional>
#include <utility>

// Velmora's own windows, scripted: what each showed, and what the user does in it.
class ScriptedViews : public Views {
public:
    // The images shown, and how many times "Открыть образ…" is pressed in each window.
    QList<ImageView> Images;
    int ImagesOpened = 0;
    void ShowImage(const ImageView& view,
                   const std::function<std::optional<ImageView>()>& open) override {
        Images.append(view);
        for (int i = 0; i < ImagesOpened; ++i)
            if (const std::optional<ImageView> opened = open())
                Images.append(*opened);
    }

    // What the code table window showed, step by step; the steps it is to take (a cell
    // typed, a button pressed), each giving what it shows next; and whether its close was
    // agreed to at the end, where a close is in the script.
    QList<CodeTableView> CodeTables;
    QList<std::function<CodeTableView(CodeTableEvents&)>> CodeTableSteps;
    bool CodeTableCloses = true;
    QList<bool> CodeTableClosed;
    void ShowCodeTable(const CodeTableView& view, CodeTableEvents& events) override {
        CodeTables.append(view);
        for (const auto& step : std::exchange(CodeTableSteps, {}))
            CodeTables.append(step(events));
        if (CodeTableCloses)
            CodeTableClosed.append(events.MayClose());
    }
};
