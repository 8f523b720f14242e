// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filestamp.h"
#include "sections.h"

#include <QString>

class QIODevice;

namespace velmora {

// Velmora's program-wide data: the open project's sections and the path of its file,
// made at the start and handed to the windows.
struct Support {
    Sections ProjectSections;
    // Empty until the start-up sets it.
    QString ProjectPath;
    // The project file as this window last read or wrote it, so that a save does not write
    // over what another program saved since without asking; none before the first.
    FileStamp ProjectStamp;
    // The folder of the program, where Table.dec is found and the save dialog opens.
    QString ProgramFolder;
    // The desktop's list of recently used files, where each project opened or created is
    // recorded; empty to record none.
    QString RecentList;
    // Where a failure of the start-up is written as well, as "velmora: PATH: REASON", and
    // a list of recent files that could not be kept; none to write nothing.
    QIODevice* Errors = nullptr;
};

} // namespace velmora

// The folder the save dialog for a new project opens in: the program's own where the user
// may write there (a checkout, a copy of the programs), else the user's documents folder,
// else the home folder. An installed program's folder (under /usr, /opt and the other
// folders of the system; on Windows the installer's) is never offered, not even to root or
// to the user who installed it: it takes no file of a user; nor is a checkout's build.
QString ProjectDialogFolder(const QString& programFolder);

// Where the dialogs for the project's files (other projects, texts, images) open: the
// project's own folder, or, without a project yet, the start-up dialog's.
QString ProjectFilesFolder(const QString& projectPath, const QString& programFolder);

// The project the command line names: the argument as it is, or, where it is a file's
// address (file:///…, as desktop launchers hand one over) and no file has that very name, the
// path it gives, its percent-escaped bytes taken as they are.
QString ProjectFromArgument(const QString& argument);
