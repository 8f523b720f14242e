// SPDX-License-Identifier: GPL-3.0-or-later
#include "support.h"

#include "codepage.h"
#include "failure.h"
#include "filename.h"
#include "replacingfile.h"
#include "textfile.h"
#include "toolkit.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <utility>

namespace {
class NoLabel : public Label {
public:
    void SetText(const QString&) override {}
};
} // namespace

Label& NoInfoWindow::LblInfo() {
    static NoLabel none;
    return none;
}

namespace {

// The first line of the file as Velmora's import reads a text file (UTF-8 where it is valid
// UTF-8, else Windows-1251), in Windows-1251; a character without a code there fails, naming
// it and its place in the line.
QByteArray FirstLineInCodePage(const QString& path, qint64 memoryBudget) {
    QByteArray line = ReadFirstLine(path, memoryBudget);
    // Bytes that are no UTF-8 are Windows-1251 already, and ASCII is both: those need no
    // second copy of the line.
    const bool ascii = std::all_of(line.cbegin(), line.cend(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !QByteArrayView(line).isValidUtf8())
        return line;
    // Its characters take at most two bytes each, beside the line as read.
    if (3 * line.size() > 2 * memoryBudget)
        throw Failure(QCoreApplication::translate(
                          "Failure", "The first line, %1 bytes of UTF-8, takes more than the "
                                     "memory at hand")
                          .arg(line.size()),
                      path);
    const QString text = DecodedText(std::exchange(line, {}));
    if (const qsizetype at = FirstWithoutCode(text); at >= 0)
        throw Failure(QCoreApplication::translate("Failure",
                                                  "The character %1, character %2 of the first "
                                                  "line, has no code in Windows-1251")
                          .arg(CharacterAt(text, at))
                          .arg(at + 1),
                      path);
    return ToCodePage(text);
}

} // namespace

void trasko::Support::RecodeSource(InfoWindow& info) {
    const qsizetype n = SourceText.size();
    const QString total = QLatin1Char('/') + QString::number(n);
    for (qsizetype i = 0; i < n; ++i) {
        info.LblInfo().SetText(QStringLiteral("Processing ") + QString::number(i + 1) + total);
        info.Repaint();
    }
    RecodedText = RecodeBytes(Codes, SourceText);
}

int trasko::Support::Main(const QString& argument, const QString& programFolder, InfoWindow& info,
                          Toolkit& toolkit, QIODevice& errors) {
    if (argument.isEmpty())
        return 0;
    try {
        info.Show();
        Codes = LoadCodeTable(programFolder);
        // Half for the line as read, half for its recoded copy; the output is written from
        // the copy itself, with no third one.
        SourceText = FirstLineInCodePage(argument, (Budget > 0 ? Budget : MemoryBudget()) / 2);
        RecodeSource(info);
        // The output is made whole anew: a copy that a killed run left is brought back
        // first, and said so.
        errors.write(BringBackLeftCopy(argument + QStringLiteral(".bin"), "trasko"));
        ReplacingFile output(argument + QStringLiteral(".bin"),
                             {argument, CodeTablePath(programFolder)});
        output.Write(RecodedText);
        output.Write(LineEnd);
        output.Commit();
    } catch (...) {
        const Failure failure = CaughtFailure(argument);
        info.Close();
        // The same box as Velmora's for a file that could not be used.
        toolkit.MessageBox(QStringLiteral("Ошибка в файле ") + ShownPath(failure.path()),
                           QStringLiteral("Ошибка..."), Icon::Critical, failure.reason());
        errors.write(failure.line("trasko"));
        return 1;
    }
    info.Close();
    toolkit.MessageBox(QStringLiteral("Ok"), QStringLiteral("Message"), Icon::None);
    return 0;
}
