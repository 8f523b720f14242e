// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections.h"

// A project large enough that saving it takes a while: the same every time.
inline Sections BigProject(int count) {
    Sections sections;
    sections.Resize(count);
    for (int i = 0; i < count; ++i) {
        sections[i].Name = QStringLiteral("Раздел %1").arg(i);
        sections[i].Text = QStringLiteral("Текст раздела %1, в нём немного слов.").arg(i);
    }
    return sections;
}
