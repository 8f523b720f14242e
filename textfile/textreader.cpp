// SPDX-License-Identifier: GPL-3.0-or-later
#include "textreader.h"

#include "codepage.h"
#include "failure.h"
#include "textfile.h"

#include <QCoreApplication>

#include <algorithm>

TextReader::TextReader(const QString& path, qint64 blockSize)
    : File(path), BlockSize(std::max<qint64>(blockSize, 1)) {
    OpenRegularForReading(File);
}

void TextReader::Fill() {
    if (Lf >= Pos)
        return;
    Lf = Held.indexOf('\n', Pos);
    while (!Ended && Lf < 0) {
        Held.remove(0, Pos);
        Pos = 0;
        const qsizetype searched = Held.size();
        // No larger a buffer than what is left of the file, so small files read cheaply; read
        // straight behind what is held.
        const qint64 wanted = std::clamp<qint64>(File.size() - File.pos(), 1, BlockSize);
        Held.resize(searched + wanted);
        const qint64 got = File.read(Held.data() + searched, wanted);
        if (got < 0)
            ReadFailed(File);
        Held.resize(searched + got);
        if (got == 0) {
            Ended = true;
            File.close();
        }
        Lf = Held.indexOf('\n', searched);
    }
}

bool TextReader::AtEnd() {
    if (Pos >= Held.size())
        Fill();
    return Pos >= Held.size();
}

QByteArrayView TextReader::ReadRawLine() {
    Fill();
    ++LineCount;
    QByteArrayView line;
    if (Lf < 0) {
        line = QByteArrayView(Held).sliced(Pos);
        Pos = Held.size();
    } else {
        const qsizetype end = Lf > Pos && Held.at(Lf - 1) == '\r' ? Lf - 1 : Lf;
        line = QByteArrayView(Held).sliced(Pos, end - Pos);
        Pos = Lf + 1;
    }
    return line;
}

QString TextReader::ReadLine() {
    // Each line is decoded once, straight from the bytes read, into its own string.
    return FromCodePage(ReadRawLine());
}
