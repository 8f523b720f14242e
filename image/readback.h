// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// An image read back: the entries of its table of contents and each one's text, as the bytes
// the notebook gets, laid out as BuildImage lays them out.
struct ImageEntry {
    // The offset value of the entry: the byte where its text begins.
    int Offset = 0;
    // The recoded name, without the recoded space after it, and the recoded text, without
    // the separator after it.
    QByteArray Name, Text;
};
struct ImageContents {
    qint64 Size = 0;
    // The bytes of the table of contents: the first entry's offset.
    int TableOfContents = 0;
    std::vector<ImageEntry> Entries;
};

// Reads `image` back, the notebook's byte for a space being `space`. Fails, naming its first
// fault and the byte where it lies, where the bytes are not an image of this format: no
// entry marker at byte 0, an offset outside the file or before the one of the entry before,
// a table of contents that does not end where the first offset says, a text not followed by
// its separator, or an image without CR LF at its end.
ImageContents ReadImage(QByteArrayView image, unsigned char space);
