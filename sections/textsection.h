// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections.h"

#include <QString>

// The section that a text file makes when it is dropped onto the project, as if it had been
// added and then edited: named after the file less its last extension, its text the file's
// lines joined by single spaces (CR LF and a lone LF end a line; the last line end adds
// nothing). The file's bytes, and its name's, are read as UTF-8 when they are valid UTF-8
// (a leading byte-order mark dropped), and as Windows-1251 otherwise. Fails, naming the file,
// when it is no regular file, cannot be read, is too large for the memory at hand (over
// `memoryBudget` bytes once read and decoded: a file dropped by mistake must not end the
// program), or, where `checked`, as RequireImportable fails.
Section SectionFromTextFile(const QString& path, qint64 memoryBudget = TableMemoryBudget(),
                            bool checked = true);

// Fails, naming the file at `path` that `section` came from, where its text is longer than an
// image holds, or its name or text holds a character without a Windows-1251 code.
void RequireImportable(const Section& section, const QString& path);
