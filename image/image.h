// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QByteArrayView>

#include <functional>
#include <vector>

class Sections;
struct CodeTable;

// The image that goes to the notebook: a table of contents (per section the marker 253,
// the big-endian position of its text in the image and its recoded name followed by a
// recoded space), then each recoded text followed by one space, then CR LF.

// The most bytes that may come before any text of an image: what an offset's field holds.
inline constexpr int ImageLimit = 32767;

// Where everything of an image lies, as the compiler places it, without building it.
struct ImageLayout {
    // Bytes of the table of contents, of the texts with their separators, and of the whole
    // image with its CR LF.
    qint64 TableOfContents = 0, Texts = 0, Total = 0;
    // The byte where each section's text begins, counted in full past the limit.
    std::vector<qint64> Starts;
    // The first section whose text begins past ImageLimit; -1 when all fit.
    int FirstPast = -1;
};
ImageLayout LayoutOf(const Sections& sections);
// The bytes of one entry of the table of contents for a name of `nameLength` characters: the
// marker, two offset bytes, the name and a space.
inline constexpr qint64 EntryBytes(qint64 nameLength) {
    return 4 + nameLength;
}

// The section (from 0) whose part of the image holds `byte`: its entry in the table of
// contents, or its text with the separator after it; the last one past them (the CR LF).
int SectionAt(const Sections& sections, const ImageLayout& layout, qint64 byte);

// The two bytes of an offset value, high byte first; fails for a value outside 0 to 32767.
QByteArray OffsetBytes(int value);

// The image's path: the project path less its last four characters, then ".bin".
// Fails for a path shorter than four characters.
QString ImagePath(const QString& projectPath);

// The whole image of the sections, recoded through `table`, in memory; their offsets must
// have been recomputed. Fails where the table of contents or a text does not fit the
// offsets, naming the byte where it starts, or where a character has no code.
QByteArray BuildImage(const Sections& sections, const CodeTable& table);

// The image of a project as the compile makes it, through `table`: the offsets of `sections`
// recomputed first, then the image built as BuildImage builds it. Where the offsets passed
// their field's limit, `warn` is called once before the image is built (the compile's
// "Error compiling"); the build then fails, naming the first text that does not fit.
QByteArray CompiledImage(Sections& sections, const CodeTable& table,
                         const std::function<void()>& warn = {});

// Writes `image` beside the project, replacing any earlier image whole; fails naming it.
void WriteImage(const QString& projectPath, QByteArrayView image, const QStringList& inputs = {});
