// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Sections;
class Toolkit;

// Loads Table.dec from `programFolder`, recomputes the offsets, builds the image and
// writes it beside the project. Every failure is shown in a message box and leaves any
// earlier image as it was; a successful compile shows nothing.
void CompileImage(Sections& sections, const QString& projectPath, const QString& programFolder,
                  Toolkit& toolkit);
