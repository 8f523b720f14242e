// SPDX-License-Identifier: GPL-3.0-or-later
#include "compile.h"

#include "codetable.h"
#include "failure.h"
#include "fileboxes.h"
#include "image.h"
#include "sections.h"
#include "tableedits.h"
#include "toolkit.h"

void CompileImage(Sections& sections, const QString& projectPath, const QString& programFolder,
                  Toolkit& toolkit) {
    CodeTable table;
    try {
        table = LoadCodeTable(programFolder);
    } catch (...) {
        const Failure failure = CaughtFailure(programFolder + QLatin1Char('/') + CodeTableFileName);
        ShowFileError(toolkit, failure.path(), failure.reason());
        return;
    }
    try {
        const QByteArray image = CompiledImage(sections, table, [&] {
            toolkit.MessageBox(QStringLiteral("Error compiling"), QString(), Icon::None);
        });
        WriteImage(projectPath, image, {CodeTablePath(programFolder)});
    } catch (...) {
        const Failure failure = CaughtFailure();
        toolkit.MessageBox(QStringLiteral("Ошибка переполнения, слишком много данных"),
                           QStringLiteral("Ошибка"), Icon::Critical, failure.message());
    }
}
