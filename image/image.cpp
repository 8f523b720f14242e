// SPDX-License-Identifier: GPL-3.0-or-later
#include "image.h"

#include "codetable.h"
#include "failure.h"
#include "replacingfile.h"
#include "sections.h"
#include "textfile.h"

#include <limits>
#include <vector>

namespace {

constexpr int Limit = std::numeric_limits<qint16>::max();
constexpr char EntryMarker = static_cast<char>(253);

[[noreturn]] void Overflow(const QString& reason) {
    throw Failure(reason);
}

} // namespace

QByteArray BuildImage(const Sections& sections, const CodeTable& table) {
    // One buffer: the table of contents with room for each offset, measured as it is
    // written; then the offsets, once its length is known; then the texts.
    qsizetype size = 2;
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        size += 4 + sections[i].Name.size() + sections[i].Text.size() + 1;
    QByteArray image;
    image.reserve(size);
    std::vector<qsizetype> entries;
    entries.reserve(static_cast<size_t>(sections.HighestIndex()) + 1);
    const char space = static_cast<char>(table.Entries[' ']);
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        entries.push_back(image.size());
        image.append(EntryMarker);
        image.append("\0\0", 2);
        AppendRecoded(image, table, sections[i].Name);
        image.append(space);
    }
    const qint64 tocLength = image.size();
    if (tocLength > Limit)
        Overflow(QCoreApplication::translate("Failure",
                                             "The table of contents takes %1 bytes; at most %2 fit")
                     .arg(tocLength)
                     .arg(Limit));

    // The earlier texts counted in full: an offset stops at its field's limit, and a text
    // that does not fit is named with the byte where it truly starts.
    qint64 before = 0;
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        // Each earlier text is followed by one separator byte, so the i-th text starts i
        // bytes further on than the texts alone say.
        const qint64 value = tocLength + before + i;
        before += sections[i].Text.size();
        if (value > Limit)
            Overflow(QCoreApplication::translate(
                         "Failure", "The text of section %1 starts at byte %2; at most %3 fit")
                         .arg(i + 1)
                         .arg(value)
                         .arg(Limit));
        const QByteArray offset = OffsetBytes(static_cast<int>(value));
        image[entries[static_cast<size_t>(i)] + 1] = offset[0];
        image[entries[static_cast<size_t>(i)] + 2] = offset[1];
    }
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        AppendRecoded(image, table, sections[i].Text);
        image.append(' ');
    }
    image.append(LineEnd);
    return image;
}

QByteArray OffsetBytes(int value) {
    if (value < 0 || value > Limit)
        Overflow(QCoreApplication::translate("Failure", "The offset %1 lies outside 0 to %2")
                     .arg(value)
                     .arg(Limit));
    QByteArray bytes(2, Qt::Uninitialized);
    bytes[0] = static_cast<char>(value / 256);
    bytes[1] = static_cast<char>(value % 256);
    return bytes;
}

QString ImagePath(const QString& projectPath) {
    if (projectPath.isEmpty())
        throw Failure(QCoreApplication::translate(
            "Failure", "The project has no file yet, and the image is named after it; Save "
                       "gives the project one"));
    if (projectPath.size() < 4)
        throw Failure(QCoreApplication::translate(
                          "Failure", "The project path %1 is too short to name an image")
                          .arg(projectPath));
    return projectPath.chopped(4) + QStringLiteral(".bin");
}

void WriteImage(const QString& projectPath, QByteArrayView image) {
    WriteFileAtomically(ImagePath(projectPath), image);
}
