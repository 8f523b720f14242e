// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "codepage.h"
#include "codetable.h"
#include "failure.h"
#include "image.h"
#include "platform.h"
#include "projectfile.h"
#include "readback.h"
#include "replacingfile.h"
#include "sections.h"
#include "textfile.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Reports the failure being handled as its one line; a failure that names no file names
// `path`, the file the run was about.
int Reported(const QString& path, QIODevice& errors) {
    const Failure caught = CaughtFailure(path);
    errors.write(
        Failure(caught.reason(), caught.path().isEmpty() ? path : caught.path()).line("velmora"));
    return 1;
}

} // namespace

CommandLineRun RunAskedFor(const QStringList& arguments) {
    CommandLineRun run;
    if (arguments.isEmpty() || platform::NameTaken(arguments.join(QLatin1Char(' '))))
        return run;
    QStringList words = arguments.mid(1);
    if (arguments[0] == QLatin1String("--compile") || arguments[0] == QLatin1String("--show"))
        run.What = CommandLineRun::Kind::Usage;
    if (arguments[0] == QLatin1String("--compile")) {
        const qsizetype output = words.indexOf(QStringLiteral("--output"));
        if (output >= 0) {
            run.Output = words.mid(output + 1).join(QLatin1Char(' '));
            words = words.mid(0, output);
        }
        run.File = words.join(QLatin1Char(' '));
        if (!run.File.isEmpty() && (output < 0 || !run.Output.isEmpty()))
            run.What = CommandLineRun::Kind::Compile;
    } else if (arguments[0] == QLatin1String("--show")) {
        const QString json = QStringLiteral("--json");
        if (!words.isEmpty() && (words.first() == json || words.last() == json)) {
            run.Json = true;
            words.removeAt(words.first() == json ? 0 : words.size() - 1);
        }
        run.File = words.join(QLatin1Char(' '));
        if (!run.File.isEmpty())
            run.What = CommandLineRun::Kind::Show;
    }
    return run;
}

int CompileProject(const QString& project, const QString& output, const QString& programFolder,
                   QIODevice& errors) {
    try {
        // Read as the load step reads it, and compiled as the window's compile does.
        Sections sections;
        LoadProject(sections, project);
        const QByteArray image = CompiledImage(sections, LoadCodeTable(programFolder));
        // Never over the project, nor the table the image was made with.
        const QStringList read{project, CodeTablePath(programFolder)};
        if (output.isEmpty())
            WriteImage(project, image, read);
        else
            WriteFileAtomically(output, image, read);
    } catch (...) {
        return Reported(project, errors);
    }
    return 0;
}

int ShowImage(const QString& image, const QString& programFolder, bool json, QIODevice& out,
              QIODevice& errors) {
    try {
        const QString tablePath = CodeTablePath(programFolder);
        const CodeTable table = LoadCodeTable(programFolder);
        const InverseTable inverse = InverseOf(table);
        const ImageContents contents = ReadImage(ReadWholeFile(image), table.Entries[' ']);
        // What must fit before the limit: the table of contents and every text's start.
        const qint64 reach =
            std::max<qint64>(contents.TableOfContents, contents.Entries.back().Offset);
        qsizetype marked = 0;
        QJsonArray entries;
        QString text = QStringLiteral("%1: %2 bytes, table of contents %3 bytes, %4 sections, "
                                      "%5 bytes left before %6; code table %7\n")
                           .arg(ShownPath(image))
                           .arg(contents.Size)
                           .arg(contents.TableOfContents)
                           .arg(contents.Entries.size())
                           .arg(ImageLimit - reach)
                           .arg(ImageLimit)
                           .arg(ShownPath(tablePath));
        // The bytes that several characters share, or no character has: told beside the
        // text, never inside it.
        const auto marksOf = [&](const QByteArray& bytes, const char* in, QJsonArray& marks) {
            for (qsizetype at = 0; at < bytes.size(); ++at) {
                const auto byte = static_cast<unsigned char>(bytes[at]);
                const QByteArray& codes = inverse.Codes[byte];
                if (codes.size() == 1)
                    continue;
                ++marked;
                QJsonObject mark{
                    {QStringLiteral("in"), QLatin1String(in)},
                    {QStringLiteral("at"), at},
                    {QStringLiteral("byte"),
                     QString::fromLatin1(QByteArray(1, char(byte)).toHex().toUpper())}};
                if (!codes.isEmpty()) {
                    QJsonArray characters;
                    for (const char code : codes)
                        characters.append(FromCodePage(QByteArrayView(&code, 1)));
                    mark.insert(QStringLiteral("characters"), characters);
                    mark.insert(QStringLiteral("typed"), QString(inverse.Character[byte]));
                }
                marks.append(mark);
            }
        };
        // As JSON, a byte of no character reads back as U+FFFD, its mark beside it.
        const auto jsonText = [&](const QByteArray& bytes) {
            QString read;
            for (const char b : bytes) {
                const QChar c = inverse.Character[static_cast<unsigned char>(b)];
                read += c.isNull() ? QChar(QChar::ReplacementCharacter) : c;
            }
            return read;
        };
        // Only the output asked for is made.
        for (size_t i = 0; i < contents.Entries.size(); ++i) {
            const ImageEntry& entry = contents.Entries[i];
            if (!json) {
                text += QStringLiteral("#%1 at %2: %3\n  %4\n")
                            .arg(i + 1)
                            .arg(entry.Offset)
                            .arg(ReadBack(inverse, entry.Name, &marked),
                                 ReadBack(inverse, entry.Text, &marked));
                continue;
            }
            QJsonArray marks;
            marksOf(entry.Name, "name", marks);
            marksOf(entry.Text, "text", marks);
            entries.append(QJsonObject{
                {QStringLiteral("number"), qint64(i + 1)},
                {QStringLiteral("offset"), entry.Offset},
                {QStringLiteral("name"), jsonText(entry.Name)},
                {QStringLiteral("text"), jsonText(entry.Text)},
                {QStringLiteral("nameHex"), QString::fromLatin1(entry.Name.toHex().toUpper())},
                {QStringLiteral("textHex"), QString::fromLatin1(entry.Text.toHex().toUpper())},
                {QStringLiteral("marks"), marks}});
        }
        text += QStringLiteral("marked: %1 bytes\n").arg(marked);
        if (json)
            out.write(QJsonDocument(
                          QJsonObject{{QStringLiteral("image"), ShownPath(image)},
                                      {QStringLiteral("size"), contents.Size},
                                      {QStringLiteral("tableOfContents"), contents.TableOfContents},
                                      {QStringLiteral("sections"), qint64(contents.Entries.size())},
                                      {QStringLiteral("room"), ImageLimit - reach},
                                      {QStringLiteral("table"), ShownPath(tablePath)},
                                      {QStringLiteral("entries"), entries},
                                      {QStringLiteral("marked"), qint64(marked)}})
                          .toJson(QJsonDocument::Indented));
        else
            out.write(text.toUtf8());
    } catch (...) {
        return Reported(image, errors);
    }
    return 0;
}
