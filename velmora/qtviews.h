// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "views.h"

class QWidget;

// Velmora's own windows on Qt Widgets: the image read back (qtimageview.cpp) and the code
// table's grid (qtcodetable.cpp).
class QtViews : public Views {
public:
    // `parent` is the window they belong to.
    explicit QtViews(QWidget* parent) : Parent(parent) {}

    void ShowImage(const ImageView& view,
                   const std::function<std::optional<ImageView>()>& open) override;
    void ShowCodeTable(const CodeTableView& view, CodeTableEvents& events) override;

private:
    QWidget* Parent;
};
