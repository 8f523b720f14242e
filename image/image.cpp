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

constexpr int Limit = ImageLimit;
constexpr char EntryMarker = static_cast<char>(253);

[[noreturn]] void Overflow(const QString& reason) {
    throw Failure(reason);
}

} // namespace

ImageLayout LayoutOf(const Sections& sections) {
    ImageLayout layout;
    const int count = sections.HighestIndex() + 1;
    layout.Starts.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        layout.TableOfContents += EntryBytes(sections[i].Name.size());
    qint64 at = layout.TableOfContents;
    for (int i = 0; i < count; ++i) {
        layout.Starts.push_back(at);
        if (at > ImageLimit && layout.FirstPast < 0)
            layout.FirstPast = i;
        // Each text is followed by one separator byte.
        at += sections[i].Text.size() + 1;
    }
    layout.Texts = at - layout.TableOfContents;
    layout.Total = at + LineEnd.size();
    return layout;
}

int SectionAt(const Sections& sections, const ImageLayout& layout, qint64 byte) {
    const int last = sections.HighestIndex();
    int section = 0;
    if (byte < layout.TableOfContents) {
        for (qint64 end = EntryBytes(sections[0].Name.size()); section < last && byte >= end;
             end += EntryBytes(sections[section].Name.size()))
            ++section;
        return section;
    }
    while (section < last && layout.Starts[size_t(section + 1)] <= byte)
        ++section;
    return section;
}

QByteArray BuildImage(const Sections& sections, const CodeTable& table) {
    // One buffer: the table of contents with room for each offset; then the offsets, as the
    // layout places the texts; then the texts.
    const ImageLayout layout = LayoutOf(sections);
    QByteArray image;
    image.reserve(qsizetype(layout.Total));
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
    const qint64 tocLength = layout.TableOfContents;
    if (tocLength > Limit)
        Overflow(QCoreApplication::translate("Failure",
                                             "The table of contents takes %1 bytes; at most %2 fit")
                     .arg(tocLength)
                     .arg(Limit));

    // The earlier texts counted in full: an offset stops at its field's limit, and a text
    // that does not fit is named with the byte where it truly starts.
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        const qint64 value = layout.Starts[size_t(i)];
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

QByteArray CompiledImage(Sections& sections, const CodeTable& table,
                         const std::function<void()>& warn) {
    if (RecalcOffsets(sections) && warn)
        warn();
    return BuildImage(sections, table);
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

void WriteImage(const QString& projectPath, QByteArrayView image, const QStringList& inputs) {
    // The image never takes the project's own place, nor that of another file the compile
    // read.
    WriteFileAtomically(ImagePath(projectPath), image, QStringList(inputs) << projectPath);
}
