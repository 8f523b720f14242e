// SPDX-License-Identifier: GPL-3.0-or-later
#include "repairs.h"

#include "codepage.h"

#include <QHash>

#include <algorithm>

namespace {

// The character at `i` of `text`, both halves of a pair where it is one.
QString CharacterOf(const QString& text, qsizetype i) {
    // A half without its partner, such as a high one at the end of the text, counts as a character
    // of its own, so the result is never empty and callers always move on.
    const bool pair =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    return text.mid(i, pair ? 2 : 1);
}

} // namespace

// Each key has to be one character as CharacterOf cuts it, since ProposedFor looks up whole keys.
// The list is built on the first call and lives until the program ends, so the reference stays
// good.
const QList<std::pair<QString, QString>>& ProposalTable() {
    static const QList<std::pair<QString, QString>> table{
        // Arrows.
        {QStringLiteral("→"), QStringLiteral("->")},
        {QStringLiteral("←"), QStringLiteral("<-")},
        {QStringLiteral("↔"), QStringLiteral("<->")},
        {QStringLiteral("⇒"), QStringLiteral("=>")},
        {QStringLiteral("⇐"), QStringLiteral("<=")},
        {QStringLiteral("↑"), QStringLiteral("^")},
        {QStringLiteral("↓"), QStringLiteral("v")},
        // Dashes and mathematical signs.
        {QStringLiteral("−"), QStringLiteral("-")},
        {QStringLiteral("‐"), QStringLiteral("-")},
        {QStringLiteral("‑"), QStringLiteral("-")},
        {QStringLiteral("‒"), QStringLiteral("-")},
        {QStringLiteral("―"), QStringLiteral("-")},
        {QStringLiteral("≠"), QStringLiteral("!=")},
        {QStringLiteral("≤"), QStringLiteral("<=")},
        {QStringLiteral("≥"), QStringLiteral(">=")},
        {QStringLiteral("≈"), QStringLiteral("~")},
        {QStringLiteral("×"), QStringLiteral("x")},
        {QStringLiteral("÷"), QStringLiteral("/")},
        {QStringLiteral("∞"), QStringLiteral("oo")},
        {QStringLiteral("′"), QStringLiteral("'")},
        {QStringLiteral("″"), QStringLiteral("\"")},
        // Faces and marks.
        {QStringLiteral("☺"), QStringLiteral(":)")},
        {QStringLiteral("☹"), QStringLiteral(":(")},
        {QStringLiteral("🙂"), QStringLiteral(":)")},
        {QStringLiteral("😀"), QStringLiteral(":D")},
        {QStringLiteral("🙁"), QStringLiteral(":(")},
        {QStringLiteral("✓"), QStringLiteral("+")},
        {QStringLiteral("✔"), QStringLiteral("+")},
        {QStringLiteral("✗"), QStringLiteral("x")},
        {QStringLiteral("✘"), QStringLiteral("x")},
        {QStringLiteral("★"), QStringLiteral("*")},
        {QStringLiteral("☆"), QStringLiteral("*")},
        // Spaces of other widths.
        {QStringLiteral("\u2002"), QStringLiteral(" ")},
        {QStringLiteral("\u2003"), QStringLiteral(" ")},
        {QStringLiteral("\u2009"), QStringLiteral(" ")},
        {QStringLiteral("\u202F"), QStringLiteral(" ")},
    };
    return table;
}

// The table is asked first because decomposition can lose the sense: "≠" comes apart into "=" and
// a combining stroke, and without its entry would turn into "=".
QString ProposedFor(const QString& character) {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> made;
        for (const auto& [from, to] : ProposalTable())
            made.insert(from, to);
        return made;
    }();
    if (const auto found = table.find(character); found != table.end())
        return found.value();
    // The category is taken from the whole code point, as the two halves of a pair would each
    // count only as surrogates.
    const char32_t code = character.toUcs4().value(0);
    // A zero-width or other invisible character (a joiner, a direction mark, a byte-order
    // mark) shows nothing: it goes.
    if (QChar::category(code) == QChar::Other_Format)
        return {};
    // The compatibility decomposition, less its accents, where that has a code: "ﬁ" as "fi",
    // "é" as "e".
    QString plain;
    for (const QChar c : character.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    // All of the decomposition needs codes: "½" gives "1⁄2", whose fraction slash has none, so it
    // ends as "?". So does a lone combining accent, which leaves nothing here.
    if (!plain.isEmpty() && plain != character && InCodePage(plain))
        return plain;
    return QStringLiteral("?");
}

QList<Toolkit::Repair> RepairsFor(const QStringList& texts) {
    QList<Toolkit::Repair> repairs;
    // Maps each character to its index in `repairs`, which keeps the order first met; an index
    // stays right when an append moves the list's storage.
    QHash<QString, qsizetype> at;
    for (const QString& text : texts) {
        if (InCodePage(text))
            continue;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QString character = CharacterOf(text, i);
            // Together with the loop's own step this passes both halves of a pair.
            i += character.size() - 1;
            if (InCodePage(character))
                continue;
            const auto found = at.constFind(character);
            if (found != at.constEnd()) {
                ++repairs[found.value()].Count;
                continue;
            }
            // Taken before the append, the size is the index the new entry is about to get.
            at.insert(character, repairs.size());
            repairs.append({character, 1, ProposedFor(character)});
        }
    }
    return repairs;
}

// The result is built apart from `text`, so what a repair puts in is not itself searched: "a→b"
// becomes "a->b". A character that no repair names stays, even one without a code.
QString Repaired(const QString& text, const QList<Toolkit::Repair>& repairs) {
    if (InCodePage(text))
        return text;
    QString repaired;
    // Only a first estimate: "→" grows from one unit to two, and the string then makes more room.
    repaired.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString character = CharacterOf(text, i);
        i += character.size() - 1;
        const auto repair = std::find_if(repairs.begin(), repairs.end(),
                                         [&](const auto& r) { return r.Character == character; });
        // An empty `With` drops the character. Were one listed twice, the first entry would win.
        repaired += repair != repairs.end() ? repair->With : character;
    }
    return repaired;
}
