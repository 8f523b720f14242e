// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit.h"

class Sections;

// The section editor's handlers: plain logic over the sections and the toolkit.
class EditHandlers {
public:
    // `self` is the editor's window, `browse` the browse window that opens it.
    EditHandlers(Sections& sections, Window& self, const Window& browse, TextBox& txtEdit,
                 TextBox& txtDesc);

    // The index of the section being edited; set before each opening.
    int TopNum = 0;
    // A part of the text to show selected at the opening, as find found it.
    ModalWindow::Span Selected;

    void Load();   // the open step: place the window, fill the boxes, set the caption
    void Resize(); // the boxes follow the window's size
    // Once the window system has framed the window: back inside the screen, frame and all,
    // where the frame guessed at the open step was thinner than the real one.
    void Framed();
    void CmdDelCarClick();
    void Unload(); // the closing step: store the name and the text

private:
    Sections& ProjectSections;
    Window& Self;
    const Window& Browse;
    TextBox& TxtEdit;
    TextBox& TxtDesc;
};

// The editor's gap to the right of the browse window: 100 twips.
inline constexpr int EditorGap = 7;
