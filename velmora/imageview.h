// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {
struct Support;
}
class Toolkit;
class Views;

// "Образ…": the image the project compiles to now, as the notebook will get it, read back
// through the code table, with what it will show otherwise than typed marked; and an image
// file opened from the disk the same way, held against the project's. It compiles in memory
// only: nothing is written, and the project's offsets stay as they are.
class ImageViewer {
public:
    ImageViewer(velmora::Support& support, Toolkit& toolkit, Views& views)
        : Data(support), Dialogs(toolkit), Windows(views) {}

    void Show();

private:
    velmora::Support& Data;
    Toolkit& Dialogs;
    Views& Windows;
};
