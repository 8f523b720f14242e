// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Sections;
class Toolkit;

// Recomputes the offsets; where one had to be cut at what its field holds, warns "Error
// compiling" once, as the browse window does after an edit and before a compile.
void RecalcOffsetsAndWarn(Sections& sections, Toolkit& toolkit);

// Loads Table.dec from `programFolder`, recomputes the offsets, builds the image and
// writes it beside the project. Every failure is shown in a message box and leaves any
// earlier image as it was; a successful compile shows nothing.
void CompileImage(Sections& sections, const QString& projectPath, const QString& programFolder,
                  Toolkit& toolkit);
