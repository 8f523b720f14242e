// SPDX-License-Identifier: GPL-3.0-or-later
#include "textmatch.h"

namespace {

// A character as find takes it: its lower case, with "ё" as "е". The letters of Latin and
// Russian without a table's lookup, since every character of every text passes here.
char16_t Folded(char16_t c) {
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 0x20);
    if (c == 0x401 || c == 0x451)
        return 0x435;
    // Small Russian letters are already folded; returning here spares them the lookup below.
    if (c >= 0x430 && c <= 0x44F)
        return c;
    // Folding gives one unit for one unit, so a match is always as long as the sought text.
    return QChar(c).toCaseFolded().unicode();
}

// The caller makes sure that at + sought.size() does not pass the end of text; nothing is checked
// here.
bool MatchesAt(QStringView text, qsizetype at, QStringView sought, bool exact) {
    for (qsizetype k = 0; k < sought.size(); ++k) {
        const char16_t a = text[at + k].unicode(), b = sought[k].unicode();
        if (exact ? a != b : Folded(a) != Folded(b))
            return false;
    }
    return true;
}

} // namespace

qsizetype IndexOf(QStringView text, QStringView sought, qsizetype from, bool exact) {
    // An empty sought text would match everywhere, and ReplacedAll would never move forward.
    if (sought.isEmpty())
        return -1;
    if (exact)
        return text.indexOf(sought, from, Qt::CaseSensitive);
    const char16_t first = Folded(sought[0].unicode());
    for (qsizetype at = from; at + sought.size() <= text.size(); ++at)
        if (Folded(text[at].unicode()) == first && MatchesAt(text, at, sought, false))
            return at;
    return -1;
}

QString ReplacedAll(const QString& text, QStringView sought, const QString& with, bool exact,
                    qsizetype& count) {
    qsizetype at = IndexOf(text, sought, 0, exact);
    if (at < 0)
        return text;
    QString replaced;
    qsizetype done = 0;
    // Each search resumes in the original text after the last match, so what was put in is not
    // searched again: "aa" in "aaa" is replaced once. The count is added to, not reset, so a
    // caller can sum over several texts.
    for (; at >= 0; at = IndexOf(text, sought, done, exact)) {
        replaced += QStringView(text).sliced(done, at - done);
        replaced += with;
        done = at + sought.size();
        ++count;
    }
    replaced += QStringView(text).sliced(done);
    return replaced;
}
