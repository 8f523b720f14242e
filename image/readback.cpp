// SPDX-License-Identifier: GPL-3.0-or-later
#include "readback.h"

#include "failure.h"
#include "image.h"
#include "textfile.h"

#include <QCoreApplication>

#include <utility>
#include <vector>

namespace {

constexpr unsigned char EntryMarker = 253;

[[noreturn]] void Fault(const char* reason, qint64 at) {
    throw Failure(QCoreApplication::translate("Failure", "Not an image of the notebook: %1")
                      .arg(QCoreApplication::translate("Failure", reason).arg(at)));
}

int OffsetAt(QByteArrayView image, qsizetype at) {
    return static_cast<unsigned char>(image[at + 1]) * 256 +
           static_cast<unsigned char>(image[at + 2]);
}

} // namespace

ImageContents ReadImage(QByteArrayView image, unsigned char space) {
    ImageContents contents;
    contents.Size = image.size();
    if (image.size() < 4 || static_cast<unsigned char>(image[0]) != EntryMarker)
        Fault(QT_TRANSLATE_NOOP("Failure", "no entry marker at byte %1"), 0);
    const int toc = OffsetAt(image, 0);
    // The texts and the CR LF after the table of contents.
    const qsizetype end = image.size() - LineEnd.size();
    if (toc < 4 || toc > end)
        Fault(QT_TRANSLATE_NOOP("Failure", "the first offset points to byte %1, outside the file"),
              toc);
    contents.TableOfContents = toc;
    // An entry's name ends with a space's byte, followed by the next entry's marker or by the
    // end of the table of contents. Names may hold both bytes themselves, so an end is taken
    // only where the next entry can follow: its offset beyond this one's, inside the file,
    // and the byte before it the separator of this entry's text; where a later entry finds no
    // end, the next end of this one is tried. The tries are bounded, so that no file makes
    // the reading hang.
    // A text ends with its separator before the CR LF, so that no entry's text starts at it.
    const auto fits = [&](qsizetype entry, int offset) {
        return static_cast<unsigned char>(image[entry]) == EntryMarker && entry + 3 <= toc &&
               OffsetAt(image, entry) > offset && OffsetAt(image, entry) < end &&
               image[OffsetAt(image, entry) - 1] == ' ';
    };
    const auto nameEnd = [&](qsizetype entry, qsizetype from) -> qsizetype {
        const int offset = OffsetAt(image, entry);
        for (qsizetype next = from; next <= toc; ++next)
            if (static_cast<unsigned char>(image[next - 1]) == space &&
                (next == toc || fits(next, offset)))
                return next;
        return -1;
    };
    // The starts of the entries read so far, and where each one's name ends.
    std::vector<std::pair<qsizetype, qsizetype>> entries;
    entries.push_back({0, nameEnd(0, 4)});
    for (qint64 tries = 0; entries.back().second != toc; ++tries) {
        if (tries > 20000)
            Fault(
                QT_TRANSLATE_NOOP(
                    "Failure", "its table of contents can be read in too many ways, from byte %1"),
                0);
        auto& [entry, name] = entries.back();
        if (name >= 0) {
            const qsizetype next = name;
            entries.push_back({next, nameEnd(next, next + 4)});
            continue;
        }
        // No end: the entry before ends further on.
        entries.pop_back();
        if (entries.empty())
            Fault(QT_TRANSLATE_NOOP("Failure",
                                    "the table of contents does not end where the first offset "
                                    "says, at byte %1"),
                  toc);
        auto& [before, beforeName] = entries.back();
        beforeName = nameEnd(before, beforeName + 1);
    }
    for (const auto& [entry, name] : entries)
        contents.Entries.push_back(
            {OffsetAt(image, entry), image.sliced(entry + 3, name - entry - 4).toByteArray(), {}});
    // Each text runs to the next entry's, less the separator after it.
    for (size_t i = 0; i < contents.Entries.size(); ++i) {
        const qsizetype from = contents.Entries[i].Offset;
        const qsizetype to = i + 1 < contents.Entries.size() ? contents.Entries[i + 1].Offset : end;
        if (to - 1 < from || image[to - 1] != ' ')
            Fault(QT_TRANSLATE_NOOP("Failure", "no separator after the text that ends at byte %1"),
                  to - 1);
        contents.Entries[i].Text = image.sliced(from, to - 1 - from).toByteArray();
    }
    if (image.sliced(end) != LineEnd)
        Fault(QT_TRANSLATE_NOOP("Failure", "no CR LF at byte %1, the end"), end);
    return contents;
}
