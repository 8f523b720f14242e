// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Characters that have no Windows-1251 code, as texts from the web and other programs bring
// them, and what to put in their place: plain ones for the typographic and arrow characters
// ("→" as "->", "−" as "-"), nothing for an invisible one, what Unicode's compatibility
// decomposition gives where it has a code, and "?" for anything else.

// The table of proposals, each a character and its plain replacement.
const QList<std::pair<QString, QString>>& ProposalTable();

// What to put in place of the character `character` (one character, maybe of two 16-bit
// halves), which has no code.
QString ProposedFor(const QString& character);

// The characters without a code in `texts`, each once in the order first met, with how often
// each is there and its proposal.
QList<Toolkit::Repair> RepairsFor(const QStringList& texts);

// `text` with each character of `repairs` replaced as it says.
QString Repaired(const QString& text, const QList<Toolkit::Repair>& repairs);
