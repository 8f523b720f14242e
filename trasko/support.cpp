// SPDX-License-Identifier: GPL-3.0-or-later
#include "support.h"

#include "failure.h"
#include "filename.h"
#include "replacingfile.h"
#include "textfile.h"
#include "toolkit.h"

#include <QFile>
#include <QIODevice>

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
        SourceText = ReadFirstLine(argument, (Budget > 0 ? Budget : MemoryBudget()) / 2);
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
