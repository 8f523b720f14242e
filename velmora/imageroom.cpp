// SPDX-License-Identifier: GPL-3.0-or-later
#include "imageroom.h"

#include "image.h"
#include "russian.h"
#include "sections.h"
#include "toolkit.h"

#include <algorithm>

QString ImageRoom::LineToolTip(int line) const {
    if (line < 0 || line > ProjectSections.HighestIndex())
        return {};
    const ImageLayout layout = LayoutOf(ProjectSections);
    const qsizetype count = ProjectSections[line].Text.size();
    // Both places, so that the label's offset and the image's byte are not taken for a
    // contradiction.
    return QStringLiteral("%1 текста; смещение %2 в текстах, байт %3 образа")
        .arg(RussianCount(count, "символ", "символа", "символов"))
        .arg(ProjectSections[line].Offset)
        .arg(layout.Starts[size_t(line)]);
}

void ImageRoom::Show() {
    const Sections& sections = ProjectSections;
    const ImageLayout layout = LayoutOf(sections);
    // What must fit: the table of contents and every text's start.
    const qint64 reach = std::max(layout.TableOfContents, layout.Starts.back());
    const auto bytes = [](qint64 count) { return RussianCount(count, "байт", "байта", "байтов"); };
    QString text =
        QStringLiteral("Разделов: %1\nОглавление: %2\nТексты: %3\nОбраз: %4\n")
            .arg(sections.HighestIndex() + 1)
            .arg(bytes(layout.TableOfContents), bytes(layout.Texts), bytes(layout.Total));
    if (reach <= ImageLimit)
        text += QStringLiteral("Свободно до предела %1: %2")
                    .arg(ImageLimit)
                    .arg(bytes(ImageLimit - reach));
    else
        text += QStringLiteral("Больше предела %1 на %2; первый раздел за пределом: %3 «%4»")
                    .arg(ImageLimit)
                    .arg(bytes(reach - ImageLimit))
                    .arg(layout.FirstPast + 1)
                    .arg(sections[layout.FirstPast].Name);
    Dialogs.MessageBox(text, QStringLiteral("Размер образа"), Icon::Information);
}
