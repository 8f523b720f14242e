// SPDX-License-Identifier: GPL-3.0-or-later
#include "imageview.h"

#include "codepage.h"
#include "codetable.h"
#include "failure.h"
#include "fileboxes.h"
#include "filename.h"
#include "image.h"
#include "readback.h"
#include "russian.h"
#include "sections.h"
#include "support.h"
#include "textfile.h"
#include "toolkit.h"

#include <QStringList>

#include <algorithm>

namespace {

// The entries of an image read back, each text with its marks.
QList<ImageViewEntry> EntriesOf(const ImageContents& contents, const InverseTable& inverse) {
    QList<ImageViewEntry> entries;
    for (size_t i = 0; i < contents.Entries.size(); ++i) {
        const ImageEntry& entry = contents.Entries[i];
        const ReadBackText text = ReadBackMarked(inverse, entry.Text);
        entries.append(
            {int(i + 1), entry.Offset, ReadBack(inverse, entry.Name), text.Text, text.Marks});
    }
    return entries;
}

// What the notebook will show otherwise than the project's characters were typed: how many,
// in how many sections, and the first few of them ("«ё» → «е»").
QString HeadingOf(const Sections& sections, const CodeTable& table, const InverseTable& inverse) {
    // A table that gives every character a byte of its own shows every text as typed.
    if (std::all_of(inverse.Codes.begin(), inverse.Codes.end(),
                    [](const QByteArray& codes) { return codes.size() == 1; }))
        return QStringLiteral("Все знаки будут показаны так, как набраны");
    qsizetype characters = 0;
    int inSections = 0;
    QStringList changes;
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        bool here = false;
        for (const QString* part : {&sections[i].Name, &sections[i].Text}) {
            for (const char code : ToCodePage(*part)) {
                const unsigned char byte = table.Entries[static_cast<unsigned char>(code)];
                const QByteArray& codes = inverse.Codes[byte];
                if (codes.size() == 1)
                    continue;
                ++characters;
                here = true;
                QStringList others;
                for (const char other : codes)
                    if (other != code)
                        others.append(QStringLiteral("«") +
                                      FromCodePage(QByteArrayView(&other, 1)) +
                                      QStringLiteral("»"));
                const QString change = QStringLiteral("«") +
                                       FromCodePage(QByteArrayView(&code, 1)) +
                                       QStringLiteral("» → ") + others.join(QLatin1Char('|'));
                if (!changes.contains(change))
                    changes.append(change);
            }
        }
        inSections += here ? 1 : 0;
    }
    if (characters == 0)
        return QStringLiteral("Все знаки будут показаны так, как набраны");
    const qsizetype shown = std::min<qsizetype>(changes.size(), 5);
    return RussianCount(characters, "знак", "знака", "знаков") + QStringLiteral(" в ") +
           RussianIn(inSections, "разделе", "разделах") +
           QStringLiteral(" будут показаны иначе: ") + changes.mid(0, shown).join(u", ") +
           (changes.size() > shown ? QStringLiteral(", …") : QString());
}

// Where a file's bytes first differ from the project's image, and in which section.
QString Comparison(const QByteArray& file, const QByteArray& image, const Sections& sections) {
    if (file == image)
        return QStringLiteral("совпадает с проектом");
    qsizetype at = 0;
    while (at < file.size() && at < image.size() && file[at] == image[at])
        ++at;
    const int section = SectionAt(sections, LayoutOf(sections), at);
    return QStringLiteral("отличается с байта %1, раздел %2 «%3»")
        .arg(at)
        .arg(section + 1)
        .arg(sections[section].Name);
}

} // namespace

void ImageViewer::Show() {
    CodeTable table;
    try {
        table = LoadCodeTable(Data.ProgramFolder);
    } catch (...) {
        const Failure failure =
            CaughtFailure(Data.ProgramFolder + QLatin1Char('/') + CodeTableFileName);
        ShowFileError(Dialogs, failure.path(), failure.reason());
        return;
    }
    // The offsets as the compile would make them, in a copy: the project keeps its own.
    Sections sections = Data.ProjectSections;
    QByteArray image;
    try {
        image = CompiledImage(sections, table);
    } catch (...) {
        Dialogs.MessageBox(QStringLiteral("Ошибка переполнения, слишком много данных"),
                           QStringLiteral("Ошибка"), Icon::Critical, CaughtFailure().message());
        return;
    }
    const InverseTable inverse = InverseOf(table);
    const unsigned char space = table.Entries[' '];
    const ImageView project{HeadingOf(sections, table, inverse),
                            QStringLiteral("Образ проекта, как его соберёт компиляция"),
                            EntriesOf(ReadImage(image, space), inverse)};
    const QString folder = ProjectFilesFolder(Data.ProjectPath, Data.ProgramFolder);
    Dialogs.ShowImage(project, [&]() -> std::optional<ImageView> {
        const QString path =
            FileToOpen(Dialogs, folder, QStringLiteral("Образы"), QStringLiteral("*.bin"));
        if (path.isEmpty())
            return std::nullopt;
        try {
            const QByteArray bytes = ReadWholeFile(path);
            const ImageContents contents = ReadImage(bytes, space);
            return ImageView{project.Heading,
                             ShownPath(path) + QStringLiteral(": ") +
                                 Comparison(bytes, image, sections),
                             EntriesOf(contents, inverse)};
        } catch (...) {
            const Failure failure = CaughtFailure(path);
            ShowFileError(Dialogs, path, failure.reason());
            return std::nullopt;
        }
    });
}
