// SPDX-License-Identifier: GPL-3.0-or-later
#include "codetableview.h"

#include "codepage.h"
#include "codetable.h"
#include "failure.h"
#include "fileboxes.h"
#include "filename.h"
#include "sections.h"
#include "support.h"
#include "toolkit.h"

#include <QDir>
#include <QStringList>

namespace {

using Entries = Toolkit::CodeTableEntries;

// The table described for the window: each code's character, which codes share a byte, and
// how often the project uses each character that sits on a shared byte.
CodeTableView Described(const Entries& entries, const QString& source, const Sections& sections) {
    CodeTableView view;
    view.Entries = entries;
    view.Source = source;
    std::array<int, 256> users{};
    for (const unsigned char byte : entries)
        ++users[byte];
    for (int code = 0; code < 256; ++code) {
        const char c = char(code);
        view.Characters.append(FromCodePage(QByteArrayView(&c, 1)));
        view.Shared.append(users[entries[size_t(code)]] > 1);
    }
    std::array<qint64, 256> uses{};
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        for (const QString* part : {&sections[i].Name, &sections[i].Text})
            if (InCodePage(*part))
                for (const char code : ToCodePage(*part))
                    ++uses[static_cast<unsigned char>(code)];
    QStringList shared;
    for (int code = 0; code < 256; ++code)
        if (uses[size_t(code)] > 0 && view.Shared[code])
            shared.append(
                QStringLiteral("«%1» (%2)").arg(view.Characters[code]).arg(uses[size_t(code)]));
    view.Usage = shared.isEmpty()
                     ? QStringLiteral("Все знаки проекта книжка покажет различимо")
                     : QStringLiteral("Знаки проекта на общих байтах: ") + shared.join(u", ");
    return view;
}

} // namespace

void CodeTableWindow::Show() {
    Entries entries;
    QString source;
    try {
        const QString path = CodeTablePath(Data.ProgramFolder);
        entries = LoadCodeTable(Data.ProgramFolder).Entries;
        source = QStringLiteral("Таблица из ") + ShownPath(path);
    } catch (...) {
        // None to be had: the identity, to start a table from, with the reason.
        const Failure failure =
            CaughtFailure(Data.ProgramFolder + QLatin1Char('/') + CodeTableFileName);
        entries = IdentityTable().Entries;
        source = QStringLiteral("Таблица не прочитана: ") + failure.message() +
                 QStringLiteral("; показана тождественная");
    }
    const Sections& sections = Data.ProjectSections;
    Dialogs.ShowCodeTable(
        Described(entries, source, sections),
        [&](const Entries& edited) {
            return Described(edited, source + QStringLiteral(", изменена"), sections);
        },
        [&](const Entries& edited) {
            const QString folder = UserCodeTableFolder();
            QDir().mkpath(folder);
            const QString path = Dialogs.SaveFileDialog(folder, QStringLiteral("Кодовая таблица"),
                                                        QStringLiteral("*.dec"));
            if (path.isEmpty())
                return;
            try {
                SaveCodeTable(path, CodeTable{edited});
            } catch (...) {
                const Failure failure = CaughtFailure(path);
                ShowFileError(Dialogs, path, failure.reason());
            }
        });
}
