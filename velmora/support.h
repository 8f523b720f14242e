#pragma once

#include "sections.h"

#include <QString>

// Velmora's program-wide data: the open project's sections and the path of its file,
// made at the start and handed to the windows.
struct Support {
    Sections ProjectSections;
    // Empty until the start-up sets it.
    QString ProjectPath;
    // The folder of the program, where Table.dec is found and the save dialog opens.
    QString ProgramFolder;
};
