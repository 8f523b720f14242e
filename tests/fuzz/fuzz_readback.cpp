// SPDX-License-Identifier: GPL-3.0-or-later
// The image's reader on any bytes: the first byte stands for a space's byte, the rest is the
// image. It never crashes, hangs or reads outside the bytes; where it reads them, its entries
// are a true reading: put together again as the compiler lays an image out, they are the
// same bytes.

#include "readback.h"
#include "scratch.h"
#include "textfile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto space = static_cast<unsigned char>(data[0]);
    // A copy of its own, so that a read past its end is a read outside the bytes.
    const QByteArray image(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    ImageContents contents;
    try {
        contents = ReadImage(image, space);
    } catch (const std::exception&) {
        return 0;
    }
    QByteArray again;
    for (const ImageEntry& entry : contents.Entries) {
        again.append(char(253));
        again.append(char(entry.Offset / 256));
        again.append(char(entry.Offset % 256));
        again.append(entry.Name);
        again.append(char(space));
    }
    if (contents.Entries.front().Offset != again.size())
        Wrong("the first offset is not the end of the table of contents");
    for (const ImageEntry& entry : contents.Entries) {
        if (entry.Offset != again.size())
            Wrong("an offset does not point at its text");
        again.append(entry.Text);
        again.append(' ');
    }
    again.append(LineEnd);
    if (again != image)
        Wrong("the entries read are not the image");
    return 0;
}
