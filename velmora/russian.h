// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// A count with its noun as Russian says it: 1 байт, 2 байта, 5 байтов, with 11 to 14 (and
// 111 to 114) taking the last: `one`, `few` and `many` are the three forms, in UTF-8.
inline QString RussianCount(qint64 count, const char* one, const char* few, const char* many) {
    const qint64 last = count % 10, lastTwo = count % 100;
    const char* const word = last == 1 && lastTwo != 11                                 ? one
                             : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? few
                                                                                        : many;
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(word);
}

// A name or text in the quotation marks of Russian: «Глава».
inline QString Quoted(QStringView text) {
    return QStringLiteral("«") + text.toString() + QStringLiteral("»");
}

// A count in the prepositional case, after "в": 1 (21, 101) разделе, every other разделах; and
// in the genitive after a noun, as "добавление 21 раздела, 3 разделов".
inline QString RussianIn(qint64 count, const char* one, const char* other) {
    const bool single = count % 10 == 1 && count % 100 != 11;
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(single ? one : other);
}
