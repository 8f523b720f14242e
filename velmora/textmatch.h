// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// How find and replace match a text: in any letter's case, and "ё" as "е" ("Ё" as "Е"), as
// Russian readers take them; or, exactly, letter for letter.

// Where `sought` next lies in `text` from `from` on, or -1.
qsizetype IndexOf(QStringView text, QStringView sought, qsizetype from, bool exact = false);

// `text` with every place that holds `sought` replaced by `with`, counted in `count`.
QString ReplacedAll(const QString& text, QStringView sought, const QString& with, bool exact,
                    qsizetype& count);
