// SPDX-License-Identifier: GPL-3.0-or-later
#include "linejoiner.h"

#include "failure.h"
#include "replacingfile.h"
#include "scans.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// Each line preceded by a space is the same as one space, then the input with every LF
// turned into a space and the CR of each CR LF dropped, less the space of a line end that
// closes the input. So every byte but a CR goes through one rule without a branch; only a
// CR is looked at on its own, and the state between blocks is a CR or a space held back.
qsizetype LineJoiner::Feed(QByteArrayView block, char* out) {
    const char* p = block.data();
    const char* const end = p + block.size();
    char* w = out;
    if (p == end)
        return 0;
    if (!Started) {
        *w++ = ' ';
        Started = true;
    }
    if (PendingSpace) {
        *w++ = ' ';
        PendingSpace = false;
    }
    if (PendingCr) {
        PendingCr = false;
        if (*p != '\n')
            *w++ = '\r';
    }
#ifdef __SSE2__
    // The wide scans, same rule as the loop below; most of a block goes through one of them.
    // The first kilobyte of a block tells the kind of text, as a rule: a scan for CR LFs is
    // taken where it holds a CR, one that shuffles every sixteen bytes where the lines are
    // very short. Every path gives the same bytes for any input.
    const qsizetype sample = std::min<qsizetype>(end - p, 1024);
    const qsizetype crs = WidestScan >= Scan::Ssse3 ? std::count(p, p + sample, '\r') : 0;
    using namespace LineScans;
    if (crs * 24 > sample)
        w = JoinedWithCrLf(p, end, w);
    else if (WidestScan == Scan::Avx2)
        w = crs > 0 ? JoinedWiderWithCrLf(p, end, w) : JoinedWider(p, end, w);
    if (WidestScan >= Scan::Sse2)
        w = JoinedWide(p, end, w, WidestScan >= Scan::Ssse3);
#endif
    while (p < end) {
        const char c = *p++;
        if (c == '\r') {
            if (p == end) {
                PendingCr = true;
                break;
            }
            if (*p != '\n')
                *w++ = '\r';
        } else {
            *w++ = c == '\n' ? ' ' : c;
        }
    }
    // The space of a line end that closes the block waits: it is written only once more
    // input follows.
    if (end[-1] == '\n') {
        --w;
        PendingSpace = true;
    }
    return w - out;
}

qsizetype LineJoiner::Finish(char* out) {
    char* w = out;
    if (PendingCr)
        *w++ = '\r';
    PendingCr = PendingSpace = false;
    *w++ = '\r';
    *w++ = '\n';
    return w - out;
}

LineJoiner::Scan LineJoiner::Widest() {
#ifdef __SSE2__
    static const Scan widest = __builtin_cpu_supports("avx2")    ? Scan::Avx2
                               : __builtin_cpu_supports("ssse3") ? Scan::Ssse3
                                                                 : Scan::Sse2;
    return widest;
#else
    return Scan::Plain;
#endif
}

QByteArray LineJoiner::Join(QByteArrayView input, Scan widest) {
    QByteArray out(input.size() + Growth + 3, Qt::Uninitialized);
    LineJoiner joiner(widest);
    qsizetype size = joiner.Feed(input, out.data());
    size += joiner.Finish(out.data() + size);
    out.truncate(size);
    return out;
}

void JoinLines(const QString& inputPath, const QString& outputPath) {
    QFile input(inputPath);
    OpenForReading(input, QIODevice::Unbuffered);
    ReplacingFile output(outputPath, {inputPath});

    constexpr qsizetype BlockSize = 1 << 17, Page = 4096, Line = 64;
    // The kernel copies to and from a buffer fastest when it starts on a cache line, and the
    // joined bytes go slower when they start at the same place in a page as the block read.
    // The joined bytes are written in whole pages, so that no page of the output is written
    // twice; what is short of a page waits in front of the next block's.
    const auto release = [](char* bytes) { ::operator delete[](bytes, std::align_val_t(Page)); };
    const std::unique_ptr<char, decltype(release)> buffers(
        static_cast<char*>(::operator new[](2 * BlockSize + 2 * Page, std::align_val_t(Page))),
        release);
    char* const block = buffers.get();
    char* const joined = block + BlockSize + Line;
    qsizetype held = 0;
    LineJoiner joiner;
    for (;;) {
        const qint64 got = input.read(block, BlockSize);
        if (got < 0)
            ReadFailed(input);
        if (got == 0)
            break;
        held += joiner.Feed(QByteArrayView(block, got), joined + held);
        const qsizetype pages = held - held % Page;
        output.Write(QByteArrayView(joined, pages));
        std::memmove(joined, joined + pages, size_t(held - pages));
        held -= pages;
    }
    input.close();
    held += joiner.Finish(joined + held);
    output.Write(QByteArrayView(joined, held));
    output.Commit();
}
