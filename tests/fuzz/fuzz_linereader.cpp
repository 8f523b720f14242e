// SPDX-License-Identifier: GPL-3.0-or-later
// The line reader on arbitrary bytes, against the plain reference split. The first byte
// chooses a small block size, so that lines and CR LFs fall across the blocks' edges.

#include "codepage.h"
#include "reference.h"
#include "scratch.h"
#include "textreader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const qint64 blockSize = 1 + data[0] % 16;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TextReader reader(ScratchFile("lines.txt", bytes), blockSize);
    QList<QByteArray> lines;
    while (!reader.AtEnd())
        lines.append(ToCodePage(reader.ReadLine()));
    if (lines != ReferenceLines(bytes) || reader.LinesRead() != lines.size())
        abort();
    return 0;
}
