// SPDX-License-Identifier: GPL-3.0-or-later
// The image compiler on a section table and a code table taken from the input: the first
// 256 bytes are Table.dec (a shorter input gives a short one), the next byte how often each
// text is repeated (so that texts reach the format's limits), then lines of name and text in
// turn. A compile that succeeds writes an image of the right length whose every table of
// contents entry points at its own recoded text; one that fails leaves the earlier image
// byte for byte.

#include "codepage.h"
#include "codetable.h"
#include "compile.h"
#include "image.h"
#include "reference.h"
#include "scratch.h"
#include "scriptedtoolkit.h"
#include "sections.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray tableBytes = bytes.first(std::min<qsizetype>(bytes.size(), 256));
    const int repeat = bytes.size() > 256 ? 1 << (uchar(bytes[256]) % 12) : 1;
    const QList<QByteArray> lines = ReferenceLines(bytes.size() > 257 ? bytes.sliced(257) : "");

    const QString folder = QFileInfo(ScratchFile("Table.dec", tableBytes)).path();
    const QString program =
        folder + QStringLiteral("/%1-program").arg(QCoreApplication::applicationPid());
    QDir().mkpath(program);
    QFile::remove(program + "/Table.dec");
    QFile::rename(ScratchFile("Table.dec", tableBytes), program + "/Table.dec");

    Sections sections;
    QList<QByteArray> texts;
    for (qsizetype i = 0; i < lines.size() || sections.HighestIndex() < 0; i += 2) {
        const QByteArray name = lines.value(i);
        const QByteArray text = lines.value(i + 1).repeated(repeat);
        AppendSection(sections,
                      Section{CodePageDecoder().decode(text), 0, CodePageDecoder().decode(name)});
        texts.append(text);
    }
    const QString project = ScratchFile("image.vlp", {});
    const QString image = project.chopped(4) + ".bin";
    const QByteArray earlier = "an earlier image\r\n";
    ScratchFile("image.bin", earlier);

    ScriptedToolkit ui;
    CompileImage(sections, project, program, ui);
    bool failed = false;
    for (const ShownMessage& message : ui.Messages)
        failed = failed || message.Kind == Icon::Critical;
    const QByteArray written = ReadScratch(image);
    if (failed) {
        if (written != earlier)
            Wrong("a failed compile changed the earlier image");
        return 0;
    }
    if (tableBytes.size() < 256)
        Wrong("a short code table was taken for a whole one");
    CodeTable table;
    for (int k = 0; k < 256; ++k)
        table.Entries[size_t(k)] = uchar(tableBytes[k]);

    // The table of contents, then each text and a space, then CR LF.
    qsizetype toc = 0, area = 0;
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        toc += 4 + ToCodePage(sections[i].Name).size();
        area += texts[i].size() + 1;
    }
    if (written.size() != toc + area + 2 || !written.endsWith("\r\n"))
        Wrong("the image has the wrong length or end");
    qsizetype entry = 0, text = toc;
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        const QByteArray name = RecodeBytes(table, ToCodePage(sections[i].Name + u' '));
        const qsizetype offset = uchar(written[entry + 1]) * 256 + uchar(written[entry + 2]);
        if (uchar(written[entry]) != 253 || written.mid(entry + 3, name.size()) != name)
            Wrong("a table of contents entry is not its marker and name");
        if (offset != text || written.mid(text, texts[i].size()) != RecodeBytes(table, texts[i]) ||
            written[text + texts[i].size()] != ' ')
            Wrong("a table of contents offset does not point at its text");
        entry += 3 + name.size();
        text += texts[i].size() + 1;
    }
    return 0;
}
