// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {
struct Support;
}
class Toolkit;

// "Кодовая таблица…": the code table the compile would use, as a grid of the Windows-1251
// characters with the device's byte of each, the bytes that several characters share, and
// the project's characters on them; the grid edited, and saved as a Table.dec of 256 bytes
// through the safe save, by default into the user's configuration folder. The table the
// programs read is written only where the user saves it there.
class CodeTableWindow {
public:
    CodeTableWindow(velmora::Support& support, Toolkit& toolkit)
        : Data(support), Dialogs(toolkit) {}

    void Show();

private:
    velmora::Support& Data;
    Toolkit& Dialogs;
};
