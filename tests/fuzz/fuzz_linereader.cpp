// The line reader on arbitrary bytes, against the plain reference split.

#include "codepage.h"
#include "reference.h"
#include "scratch.h"
#include "textreader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TextReader reader(ScratchFile("lines.txt", bytes));
    QList<QByteArray> lines;
    while (!reader.AtEnd())
        lines.append(ToCodePage(reader.ReadLine()));
    if (lines != ReferenceLines(bytes) || reader.LinesRead() != lines.size())
        abort();
    return 0;
}
