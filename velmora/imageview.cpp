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
#include "views.h"

#include <QStringList>

#include <algorithm>

namespace {

// The entries of an image read back, each text with its marks: with the project's
// `sections` the image was made from, what reads back otherwise than it was typed; without,
// what the notebook cannot tell apart.
QList<ImageViewEntry> EntriesOf(const ImageContents& contents, const InverseTable& inverse,
                                const Sections* sections) {
    QList<ImageViewEntry> entries;
    for (size_t i = 0; i < contents.Entries.size(); ++i) {
        const ImageEntry& entry = contents.Entries[i];
        const QString* typed =
            sections && int(i) <= sections->HighestIndex() ? &(*sections)[int(i)].Text : nullptr;
        const ReadBackText text = ReadBackMarked(inverse, entry.Text, typed);
        entries.append(
            {int(i + 1), entry.Offset, ReadBack(inverse, entry.Name), text.Text, text.Marks});
    }
    return entries;
}

// What the notebook will show otherwise than the project's characters were typed: each
// such character, what it will show for it, how often and in how many sections («ё» будет
// показана как «е»: 3 раза в 2 разделах).
QString HeadingOf(const Sections& sections, const CodeTable& table, const InverseTable& inverse) {
    struct Change {
        QChar Typed, Shown;
        qint64 Times = 0;
        int InSections = 0, LastSection = -1;
    };
    QList<Change> changes;
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        for (const QString* part : {&sections[i].Name, &sections[i].Text}) {
            if (!InCodePage(*part))
                continue;
            const QByteArray codes = ToCodePage(*part);
            for (qsizetype k = 0; k < codes.size(); ++k) {
                const QChar shown =
                    inverse.Character[table.Entries[static_cast<unsigned char>(codes[k])]];
                if (shown == part->at(k))
                    continue;
                auto found = std::find_if(changes.begin(), changes.end(),
                                          [&](const Change& c) { return c.Typed == part->at(k); });
                if (found == changes.end()) {
                    changes.append({part->at(k), shown});
                    found = changes.end() - 1;
                }
                ++found->Times;
                if (found->LastSection != i) {
                    found->LastSection = i;
                    ++found->InSections;
                }
            }
        }
    if (changes.isEmpty())
        return QStringLiteral("Все знаки будут показаны так, как набраны");
    QStringList said;
    for (const Change& change : changes.mid(0, 5))
        said.append(QStringLiteral("«%1» будет показана как «%2»: %3 в %4")
                        .arg(change.Typed)
                        .arg(change.Shown)
                        .arg(RussianCount(change.Times, "раз", "раза", "раз"),
                             RussianIn(change.InSections, "разделе", "разделах")));
    return said.join(QStringLiteral("; ")) +
           (changes.size() > 5 ? QStringLiteral("; …") : QString());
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
                            EntriesOf(ReadImage(image, space), inverse, &sections)};
    const QString folder = ProjectFilesFolder(Data.ProjectPath, Data.ProgramFolder);
    Windows.ShowImage(project, [&]() -> std::optional<ImageView> {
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
                             EntriesOf(contents, inverse, bytes == image ? &sections : nullptr)};
        } catch (...) {
            const Failure failure = CaughtFailure(path);
            ShowFileError(Dialogs, path, failure.reason());
            return std::nullopt;
        }
    });
}
