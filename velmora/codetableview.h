// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit.h"
#include "views.h"

#include <QString>

#include <array>

namespace velmora {
struct Support;
}

// "Кодовая таблица…": the code table the compile uses, as a grid of the Windows-1251
// characters with the device's byte of each, the bytes that several characters share, and
// the project's characters on them; the grid edited, and saved as a Table.dec of 256 bytes
// through the safe save, by default into the user's own folder, where it is the table the
// programs use. The window says which table is in use and where, and after a save whether
// the saved table is the one used; closing it over edits not saved asks first, as closing a
// project does, and so does a start from the identity table.
class CodeTableWindow : private CodeTableEvents {
public:
    CodeTableWindow(velmora::Support& support, Toolkit& toolkit, Views& views)
        : Data(support), Dialogs(toolkit), Windows(views) {}

    void Show();

private:
    CodeTableView Typed(int code, const QString& text) override;
    CodeTableView Identity() override;
    CodeTableView SaveAs() override;
    bool MayClose() override;

    // The table as the window shows it now, with `said` for the last step.
    CodeTableView View(const QString& said = {}) const;
    // Saves the table where the user chooses; false where it was not saved.
    bool Save(QString& said);

    velmora::Support& Data;
    Toolkit& Dialogs;
    Views& Windows;
    using Entries = std::array<unsigned char, 256>;
    Entries Table{}, Saved{};
    // Where the table in use lies, and why none could be read where none is.
    QString InUse, Unread;
};
