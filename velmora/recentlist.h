// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// Records the project at `project` in the desktop's list of recently used files at `list`
// (the freedesktop bookmark format, which file dialogs and launchers read): its entry is
// added, or, when it is there already, marked as used again at `now`. Every other entry
// stays as it was, and the list is written whole through a replacing file. A list that
// cannot be read or is not such a list fails and is left untouched; a missing one is made.
void RecordRecentProject(const QString& list, const QString& project, const QDateTime& now);
