// SPDX-License-Identifier: GPL-3.0-or-later
#include "codetableview.h"

#include "codepage.h"
#include "codetable.h"
#include "failure.h"
#include "fileboxes.h"
#include "filename.h"
#include "platform.h"
#include "russian.h"
#include "sections.h"
#include "support.h"

#include <QDir>
#include <QStringList>

namespace {

// The short names of the characters that show nothing of their own.
QString ShortName(int code) {
    // The array is indexed by the code itself, so the names must stay in numeric order: entry 10
    // is "LF", entry 27 is "ESC".
    static const char* const controls[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                             "BS",  "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                             "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                             "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    // Nothing here checks for a negative code; the loop in View passes 0 to 255.
    if (code < 32)
        return QString::fromLatin1(controls[code]);
    switch (code) {
    case 0x20:
        return QStringLiteral("SP");
    case 0x7F:
        return QStringLiteral("DEL");
    // Windows-1251 assigns no character to 0x98, so the cell says so instead of showing a glyph.
    case 0x98:
        return QStringLiteral("(нет)");
    case 0xA0:
        return QStringLiteral("NBSP");
    case 0xAD:
        return QStringLiteral("SHY");
    default:
        // An empty name tells the caller that the character can be shown as itself.
        return {};
    }
}

// What a screen reader says for such a character.
QString SpokenName(int code) {
    switch (code) {
    case 0x20:
        return QStringLiteral("пробел");
    case 0x98:
        return QStringLiteral("нет знака");
    case 0xA0:
        return QStringLiteral("неразрывный пробел");
    case 0xAD:
        return QStringLiteral("мягкий перенос");
    default:
        // Control codes and 0x7F keep their short names when spoken, and an ordinary character
        // again gives an empty string.
        return ShortName(code);
    }
}

// Pads to two digits but never cuts: 10 becomes "0A", 255 becomes "FF".
QString Hex(int value) {
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

} // namespace

// Every step of the window ends here: the whole view is rebuilt from Table, Saved, InUse and
// Unread, and none of them is changed.
CodeTableView CodeTableWindow::View(const QString& said) const {
    CodeTableView view;
    view.Entries = Table;
    view.Said = said;
    // A reason in Unread means that the last load failed, and then InUse is empty and must not be
    // shown as a path.
    view.Source = Unread.isEmpty() ? QStringLiteral("Используется таблица из ") + ShownPath(InUse)
                                   : QStringLiteral("Таблица не прочитана: ") + Unread +
                                         QStringLiteral("; показана тождественная");
    // The comparison is by content, so typing the old byte back into a cell makes this mark
    // disappear again.
    if (Table != Saved)
        view.Source += QStringLiteral(", изменена");
    view.Legend = QStringLiteral("В клетке — знак и байт книжки для него; двойной щелчок: новый "
                                 "байт в шестнадцатеричном виде");
    // Counts how many characters map to each device byte. If codes 0x41 and 0xC0 both hold byte
    // 0x41, users[0x41] is 2 and both cells are marked as shared. This needs a full pass first,
    // since a later code may share the byte of an earlier one.
    std::array<int, 256> users{};
    for (const unsigned char byte : Table)
        ++users[byte];
    for (int code = 0; code < 256; ++code) {
        const char c = char(code);
        const QString character = FromCodePage(QByteArrayView(&c, 1));
        const QString shown = ShortName(code).isEmpty() ? character : ShortName(code);
        const QString spoken = SpokenName(code).isEmpty() ? character : SpokenName(code);
        const bool shared = users[Table[size_t(code)]] > 1;
        view.Characters.append(character);
        view.Shared.append(shared);
        view.Cells.append(shown + QLatin1Char(' ') + Hex(Table[size_t(code)]));
        view.CellNames.append(QStringLiteral("%1, код %2, байт книжки %3%4")
                                  .arg(spoken, Hex(code), Hex(Table[size_t(code)]),
                                       shared ? QStringLiteral(", общий байт") : QString()));
    }
    // Counts by character code, not by device byte, so that the usage line can name each character
    // separately.
    std::array<qint64, 256> uses{};
    const Sections& sections = Data.ProjectSections;
    // HighestIndex is the last valid index, not the count, hence the inclusive bound.
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        for (const QString* part : {&sections[i].Name, &sections[i].Text})
            if (InCodePage(*part))
                for (const char code : ToCodePage(*part))
                    ++uses[static_cast<unsigned char>(code)];
    QStringList counted;
    for (int code = 0; code < 256; ++code)
        if (uses[size_t(code)] > 0 && view.Shared[code])
            counted.append(QStringLiteral("«%1» — %2")
                               .arg(view.Characters[code],
                                    RussianCount(uses[size_t(code)], "раз", "раза", "раз")));
    view.Usage = counted.isEmpty()
                     ? QStringLiteral("Все знаки проекта книжка покажет различимо")
                     : QStringLiteral("Знаки проекта на общих байтах: ") + counted.join(u", ");
    return view;
}

void CodeTableWindow::Show() {
    try {
        // The path is found before the table is read, so when only the reading fails InUse is
        // already set, and the handler has to clear it.
        InUse = CodeTablePath(Data.ProgramFolder);
        Table = LoadCodeTable(Data.ProgramFolder).Entries;
        Unread.clear();
    } catch (...) {
        // None to be had: the identity, to start a table from, with the reason.
        Unread = CaughtFailure(Data.ProgramFolder + QLatin1Char('/') + CodeTableFileName).message();
        InUse.clear();
        Table = IdentityTable().Entries;
    }
    // Done after a failed load too, so the identity put in its place does not count as an edit and
    // the window closes without a question.
    Saved = Table;
    Windows.ShowCodeTable(View(), *this);
}

CodeTableView CodeTableWindow::Typed(int code, const QString& text) {
    // The byte is the cell's last word, so that the character may stay in front of it.
    const QString typed = text.split(QLatin1Char(' '), Qt::SkipEmptyParts)
                              .value(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() - 1);
    // The text "A 80" gives the word "80". Blank text gives an empty list, for which value(-1)
    // returns an empty string, and the conversion then fails.
    bool hex = false;
    const uint byte = typed.toUInt(&hex, 16);
    // A single digit passes, "A" being byte 10, while "100" is 256 and is refused. On refusal
    // Table stays as it was, and the view returned puts the old byte back in the cell.
    if (code < 0 || code > 255 || !hex || byte > 255)
        return View(QStringLiteral("«") + typed +
                    QStringLiteral("» — не байт: нужны две шестнадцатеричные цифры, от 00 до FF"));
    // Only Table changes; Saved keeps the last loaded or saved state, and the difference between
    // them is what counts as an unsaved edit.
    Table[size_t(code)] = static_cast<unsigned char>(byte);
    return View();
}

CodeTableView CodeTableWindow::Identity() {
    // 256 entries at once, with no way back: not without a word where there are edits.
    if (Table != Saved &&
        Dialogs.Choose(QStringLiteral("Заменить изменённую таблицу тождественной? Изменения будут "
                                      "потеряны."),
                       QStringLiteral("Отмена"),
                       QStringLiteral("Заменить")) != Toolkit::Choice::Second)
        return View();
    // Saved is left alone, so an identity that differs from it is itself an edit that closing will
    // ask about.
    Table = IdentityTable().Entries;
    return View();
}

// `said` is filled only when the table was written; after a cancelled or failed save it stays as
// the caller passed it.
bool CodeTableWindow::Save(QString& said) {
    const QString folder = UserCodeTableFolder();
    QDir().mkpath(folder);
    const QString path =
        Dialogs.SaveFileDialog(folder, QStringLiteral("Кодовая таблица"), QStringLiteral("*.dec"));
    // Nothing was written and Saved is unchanged, so a close that asked for this save does not go
    // on.
    if (path.isEmpty())
        return false;
    try {
        SaveCodeTable(path, CodeTable{Table});
    } catch (...) {
        const Failure failure = CaughtFailure(path);
        ShowFileError(Dialogs, path, failure.reason());
        return false;
    }
    // Reached only when the write did not throw; from here the table counts as having no edits.
    Saved = Table;
    // Whether the programs now read this table, or still another.
    QString used;
    try {
        used = CodeTablePath(Data.ProgramFolder);
    } catch (...) {
    }
    // The two files are compared by their status rather than by the text of the paths, since one
    // file can be reached by different spellings. An empty `used` means the lookup failed, which
    // does not undo the save.
    if (!used.isEmpty() && platform::StatusOf(used).SameFile(platform::StatusOf(path))) {
        InUse = used;
        Unread.clear();
        said = QStringLiteral("Таблица сохранена в ") + ShownPath(path) +
               QStringLiteral(" и теперь используется");
    } else {
        said = QStringLiteral("Таблица сохранена в ") + ShownPath(path) +
               QStringLiteral(", но использоваться не будет: ") +
               (used.isEmpty() ? QStringLiteral("программы ищут таблицу в ") +
                                     ShownPath(CodeTablePlaces(Data.ProgramFolder).constFirst())
                               : QStringLiteral("используется таблица из ") + ShownPath(used));
    }
    // True even where the programs will read another table: the edits are on disk, which is all
    // that MayClose needs to know.
    return true;
}

CodeTableView CodeTableWindow::SaveAs() {
    QString said;
    // The result is not needed: without a save `said` is empty, and the view shows the table still
    // changed.
    Save(said);
    return View(said);
}

bool CodeTableWindow::MayClose() {
    if (Table == Saved)
        return true;
    QString said;
    switch (Dialogs.AskToSave(QStringLiteral("Сохранить изменения таблицы?"))) {
    case Toolkit::SaveAnswer::Save:
        // A save that is cancelled or fails gives false and keeps the window open with its edits.
        // The message is not shown on this way out.
        return Save(said);
    case Toolkit::SaveAnswer::Discard:
        return true;
    case Toolkit::SaveAnswer::Cancel:
        break;
    }
    return false;
}
