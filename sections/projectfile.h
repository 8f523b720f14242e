// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "sections.h"

// A project file (.vlp), Windows-1251 with CR LF line ends: the highest index on the
// first line, then for each section a line of its offset as five characters followed by
// its text, and a line of its name.

// Writes the whole table to `path`, replacing the file atomically; the table is unchanged.
// Fails, leaving the earlier file as it was, when a character has no code or the file
// cannot be written.
void SaveProject(const Sections& sections, const QString& path);

// Replaces the table with the sections of the file at `path`. On a failure the table
// holds what had been read up to it: the announced number of entries with the sections
// read so far, or the table as it was when the first line was not yet taken. A table that
// would take more than `memoryBudget` bytes is refused before anything is allocated.
void LoadProject(Sections& sections, const QString& path,
                 qint64 memoryBudget = TableMemoryBudget());
