// SPDX-License-Identifier: GPL-3.0-or-later
// Linjo's joiner on arbitrary bytes, whole and split into blocks at every place the input
// picks, against the plain reference joiner.

#include "linejoiner.h"
#include "reference.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray expected = ReferenceJoin(bytes);
    for (int scan = 0; scan <= int(LineJoiner::Widest()); ++scan)
        if (LineJoiner::Join(bytes, LineJoiner::Scan(scan)) != expected)
            abort();

    // Blocks of the sizes the input's first bytes give.
    QByteArray out(bytes.size() + 64 * LineJoiner::Growth + 3, '\0');
    LineJoiner joiner;
    qsizetype written = 0;
    qsizetype pos = 0;
    for (int cut = 0; pos < bytes.size(); ++cut) {
        const qsizetype length =
            std::min<qsizetype>(bytes.size() - pos, 1 + uint8_t(bytes[cut % bytes.size()]) % 160);
        written += joiner.Feed(QByteArrayView(bytes).sliced(pos, length), out.data() + written);
        pos += length;
    }
    written += joiner.Finish(out.data() + written);
    if (out.first(written) != expected)
        abort();
    return 0;
}
