// SPDX-License-Identifier: GPL-3.0-or-later
// An image compiled and read back through the inverse of its code table: the first 256 bytes
// are the table's, made a permutation of the bytes where the next byte is even, the rest
// lines of name and text in turn. Every compiled image reads back; through a permutation,
// each name and text comes back exactly; through a table that is none, a character comes
// back as itself where no other shares its byte, and where one does as the notebook shows
// that byte.

#include "codepage.h"
#include "codetable.h"
#include "image.h"
#include "readback.h"
#include "reference.h"
#include "scratch.h"
#include "sections.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <numeric>

namespace {

// What the notebook shows for `text`: each character itself where its byte is its alone;
// where several share it, the one at home there (its own code is the byte, and the table
// keeps it there), else the first of them by code.
QString Expected(const CodeTable& table, const InverseTable& inverse, const QString& text) {
    QString expected;
    for (const char code : ToCodePage(text)) {
        const unsigned char byte = table.Entries[static_cast<unsigned char>(code)];
        const QByteArray& codes = inverse.Codes[byte];
        const char shown = codes.size() == 1 ? code
                           : codes.contains(char(byte))
                               ? char(byte)
                               : *std::min_element(codes.begin(), codes.end(), [](char a, char b) {
                                     return uchar(a) < uchar(b);
                                 });
        expected += FromCodePage(QByteArrayView(&shown, 1));
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 257)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CodeTable table;
    const bool permutation = bytes[256] % 2 == 0;
    if (permutation) {
        // Ordered by the input's bytes: every byte once.
        std::array<int, 256> order;
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return uchar(bytes[a]) < uchar(bytes[b]); });
        for (int k = 0; k < 256; ++k)
            table.Entries[size_t(k)] = uchar(order[size_t(k)]);
    } else {
        for (int k = 0; k < 256; ++k)
            table.Entries[size_t(k)] = uchar(bytes[k]);
    }
    const QList<QByteArray> lines = ReferenceLines(bytes.sliced(257));
    Sections sections;
    for (qsizetype i = 0; i < lines.size() || sections.HighestIndex() < 0; i += 2)
        AppendSection(sections,
                      Section{FromCodePage(lines.value(i + 1)), 0, FromCodePage(lines.value(i))});
    QByteArray image;
    try {
        image = CompiledImage(sections, table);
    } catch (const std::exception&) {
        return 0; // past the format's limits
    }
    ImageContents contents;
    try {
        contents = ReadImage(image, table.Entries[' ']);
    } catch (const std::exception&) {
        Wrong("a compiled image is not read back");
    }
    // Names may hold what looks like the next entry: a reading other than the compiler's
    // is a reading of the same bytes (the reader's own fuzzer checks that), and then the
    // texts cannot be held against the sections.
    if (contents.Entries.size() != size_t(sections.HighestIndex() + 1))
        return 0;
    const InverseTable inverse = InverseOf(table);
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        const ImageEntry& entry = contents.Entries[size_t(i)];
        if (entry.Name != RecodeText(table, sections[i].Name))
            return 0;
        for (const auto& [bytesBack, text] :
             {std::pair{entry.Name, sections[i].Name}, {entry.Text, sections[i].Text}}) {
            qsizetype marked = 0;
            const QString back = ReadBack(inverse, bytesBack, &marked);
            if (permutation && (back != text || marked != 0))
                Wrong("a text read back through a permutation differs");
            if (back != Expected(table, inverse, text))
                Wrong("a character read back is not what the notebook shows");
        }
    }
    return 0;
}
