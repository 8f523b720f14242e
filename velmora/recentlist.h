// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Records the project at `project` in the desktop's list of recently used files at `list`
// (the freedesktop bookmark format, which file dialogs and launchers read): its entry is
// added, or, when it is there already, marked as used again at `now`. Every other entry
// stays as it was, and the list is written whole through a replacing file. A list that
// cannot be read or is not such a list fails and is left untouched; a missing one is made.
// Only a regular file of a bounded size is read, and the read, merge and write hold a lock
// beside the list, so that two programs recording at once lose neither entry.
void RecordRecentProject(const QString& list, const QString& project, const QDateTime& now);

// The list `old` (the file at `list`, empty for none) with the project's entry added or marked
// as used again at `now`, as RecordRecentProject writes it; fails where `old` is no such list.
QByteArray RecentListWith(const QByteArray& old, const QString& list, const QString& project,
                          const QDateTime& now);

// The projects of the list at `list`, newest first, at most `most` of them: each one's path,
// and whether a file is there now. A list that cannot be read gives none.
struct RecentProject {
    QString Path;
    bool Exists = false;
};
QList<RecentProject> RecentProjects(const QString& list, int most);
