// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit.h"

#include "failure.h"
#include "sections.h"
#include "toolkit.h"

#include <algorithm>

namespace {

// Tries one change of size; a size the toolkit refuses is skipped.
template <typename Change> void Attempt(Change change) {
    try {
        change();
    } catch (const Failure&) {
    }
}

} // namespace

EditHandlers::EditHandlers(Sections& sections, Window& self, const Window& browse, TextBox& txtEdit,
                           TextBox& txtDesc)
    : ProjectSections(sections), Self(self), Browse(browse), TxtEdit(txtEdit), TxtDesc(txtDesc) {}

void EditHandlers::Load() {
    int left = Browse.Left() + Browse.OuterWidth() + EditorGap;
    int top = Browse.Top();
    // Beside the browse window, but back inside the screen where that would leave it, frame
    // included. A window not shown yet has no frame: the browse window's stands in for it.
    const QRect screen = Self.ScreenArea();
    if (screen.isValid()) {
        const int frameWidth = Browse.OuterWidth() - Browse.ClientWidth();
        const int frameHeight = Browse.OuterHeight() - Browse.ClientHeight();
        const int width = std::max(Self.OuterWidth(), Self.ClientWidth() + frameWidth);
        const int height = std::max(Self.OuterHeight(), Self.ClientHeight() + frameHeight);
        left = std::max(screen.left(), std::min(left, screen.right() + 1 - width));
        top = std::max(screen.top(), std::min(top, screen.bottom() + 1 - height));
    }
    Self.Move(left, top);
    TxtEdit.SetText(ProjectSections[TopNum].Text);
    // What find found there, shown selected.
    if (Selected.Length > 0)
        TxtEdit.Select(Selected.From, Selected.Length);
    TxtDesc.SetText(ProjectSections[TopNum].Name);
    Self.SetCaption(SectionLabel(ProjectSections, TopNum));
}

void EditHandlers::Framed() {
    const QRect screen = Self.ScreenArea();
    if (!screen.isValid())
        return;
    const int left =
        std::max(screen.left(), std::min(Self.Left(), screen.right() + 1 - Self.OuterWidth()));
    const int top =
        std::max(screen.top(), std::min(Self.Top(), screen.bottom() + 1 - Self.OuterHeight()));
    if (left != Self.Left() || top != Self.Top())
        Self.Move(left, top);
}

void EditHandlers::Resize() {
    Attempt([&] { TxtEdit.SetHeight(Self.ClientHeight() - TxtEdit.Top()); });
    Attempt([&] { TxtEdit.SetWidth(Self.ClientWidth()); });
    Attempt([&] { TxtDesc.SetWidth(Self.ClientWidth() - TxtDesc.Left()); });
}

void EditHandlers::CmdDelCarClick() {
    // An edit the user can take back with Ctrl+Z, as any typing.
    TxtEdit.EditText(WithoutLineBreaks(TxtEdit.Text()));
}

void EditHandlers::Unload() {
    const QString typed = TxtEdit.Text();
    const QString text = WithoutLineBreaks(typed);
    // A long text is laid out again when set: only a text that changed is set.
    if (text != typed)
        TxtEdit.SetText(text);
    ProjectSections[TopNum].Text = text;
    ProjectSections[TopNum].Name = TxtDesc.Text();
}
