// SPDX-License-Identifier: GPL-3.0-or-later
// Trasko's job over a scripted window and toolkit, on a code table and an input file taken
// from the input: the first 256 bytes are Table.dec (a shorter input gives a short one), the
// rest the file. The first line is read as the import reads a text: UTF-8 where it is valid
// UTF-8 (a byte-order mark dropped), Windows-1251 otherwise. A run that succeeds writes the
// recoded first line and CR LF, shows "Processing 1/n" to "Processing n/n" in order, and
// closes the window before "Ok"; one that stops reports once and leaves the earlier output
// byte for byte, and stops only without a whole table or a first line, or where that line
// has a character without a Windows-1251 code.

#include "codepage.h"
#include "reference.h"
#include "scratch.h"
#include "scriptedtoolkit.h"
#include "support.h"
#include "toolkit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// A progress window that keeps, in order, what the job did to it.
class LoggingInfo : public InfoWindow, public Label {
public:
    QStringList Log;
    QString Text;
    void Show() override { Log.append(QStringLiteral("show")); }
    ::Label& LblInfo() override { return *this; }
    void SetText(const QString& text) override { Text = text; }
    void Repaint() override { Log.append(Text); }
    void Close() override { Log.append(QStringLiteral("close")); }
};

// The first line in Windows-1251, as the import reads a text; none where it holds a character
// without a code there.
std::optional<QByteArray> InCodePage(const QByteArray& line) {
    // One mark dropped: a second is a character, which has no code.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(line.startsWith("\xEF\xBB\xBF") ? line.sliced(3) : line);
    if (utf8.hasError())
        return line;
    if (!::InCodePage(text))
        return std::nullopt;
    return ToCodePage(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray table = bytes.first(std::min<qsizetype>(bytes.size(), 256));
    const QByteArray content = bytes.size() > 256 ? bytes.sliced(256) : QByteArray();

    const QString input = ScratchFile("trasko.txt", content);
    const QString program = QFileInfo(input).path() +
                            QStringLiteral("/%1-trasko").arg(QCoreApplication::applicationPid());
    QDir().mkpath(program);
    QFile::remove(program + "/Table.dec");
    QFile::rename(ScratchFile("table", table), program + "/Table.dec");
    const QByteArray earlier = "an earlier output\r\n";
    ScratchFile("trasko.txt.bin", earlier);

    LoggingInfo info;
    ScriptedToolkit ui;
    QBuffer errors;
    errors.open(QIODevice::WriteOnly);
    trasko::Support job;
    const int status = job.Main(input, program, info, ui, errors);
    const QByteArray output = ReadScratch(input + ".bin");
    if (ui.Messages.size() != 1)
        Wrong("a run did not end in exactly one message");
    const QList<QByteArray> lines = ReferenceLines(content);
    if (status != 0) {
        if (output != earlier || errors.data().count('\n') != 1 || info.Log.last() != "close")
            Wrong("a stopped run changed the output or did not report once");
        if (table.size() == 256 && !lines.isEmpty() && InCodePage(lines[0]))
            Wrong("a run stopped with a whole table and a first line it can recode");
        return 0;
    }
    if (table.size() < 256 || lines.isEmpty())
        Wrong("a run went on without a whole table or a first line");
    const std::optional<QByteArray> line = InCodePage(lines[0]);
    if (!line)
        Wrong("a run went on over a character without a code");
    QByteArray recoded;
    for (char c : *line)
        recoded += table[uchar(c)];
    if (output != recoded + "\r\n")
        Wrong("the output is not the recoded first line and CR LF");
    const qsizetype n = line->size();
    if (info.Log.size() != n + 2 || info.Log.first() != "show" || info.Log.last() != "close")
        Wrong("the window was not shown, painted once a character and closed");
    for (qsizetype i = 0; i < n; ++i)
        if (info.Log[i + 1] != QStringLiteral("Processing %1/%2").arg(i + 1).arg(n))
            Wrong("a label text is out of order");
    if (ui.Messages[0].Text != "Ok")
        Wrong("the run did not end with Ok");
    return 0;
}
