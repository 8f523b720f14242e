// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Sections;
class Toolkit;

// The image's room, as the compiler would lay it out, without writing anything.
class ImageRoom {
public:
    ImageRoom(const Sections& sections, Toolkit& toolkit)
        : ProjectSections(sections), Dialogs(toolkit) {}

    // "Размер образа…": sections, bytes of the table of contents, of the texts and of the
    // whole image, and the room left before the format's limit, or by how much the project
    // is past it and from which section on.
    void Show();
    // A line's tooltip: its section's characters and the byte where its text begins.
    QString LineToolTip(int line) const;

private:
    const Sections& ProjectSections;
    Toolkit& Dialogs;
};
