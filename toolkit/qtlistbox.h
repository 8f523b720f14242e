// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit.h"

#include <functional>

class QListView;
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
    void RelabelledBetween(int first, int last) override;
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
