#include "textreader.h"

#include "codepage.h"
#include "failure.h"

#include <algorithm>

namespace {

constexpr qint64 BlockSize = 1 << 20;

} // namespace

TextReader::TextReader(const QString& path) : File(path), Decoder(CodePageDecoder()) {
    if (!File.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open for reading: %1").arg(File.errorString()), path);
}

void TextReader::Fill() {
    while (!Ended && Held.indexOf(QLatin1Char('\n'), Pos) < 0) {
        Held.remove(0, Pos);
        Pos = 0;
        // No larger a buffer than what is left of the file, so small files read cheaply.
        const QByteArray block =
            File.read(std::clamp<qint64>(File.size() - File.pos(), 1, BlockSize));
        if (File.error() != QFileDevice::NoError)
            throw Failure(QStringLiteral("Cannot read: %1").arg(File.errorString()),
                          File.fileName());
        if (block.isEmpty()) {
            Ended = true;
            File.close();
        }
        Held += Decoder.decode(block);
    }
}

bool TextReader::AtEnd() {
    if (Pos >= Held.size())
        Fill();
    return Pos >= Held.size();
}

QString TextReader::ReadLine() {
    Fill();
    ++Read;
    const qsizetype lf = Held.indexOf(QLatin1Char('\n'), Pos);
    QString line;
    if (lf < 0) {
        line = Held.sliced(Pos);
        Pos = Held.size();
    } else {
        const qsizetype end = lf > Pos && Held.at(lf - 1) == QLatin1Char('\r') ? lf - 1 : lf;
        line = Held.sliced(Pos, end - Pos);
        Pos = lf + 1;
    }
    return line;
}
