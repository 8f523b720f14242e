// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class Sections;
class Toolkit;

// The image that goes to the notebook: a table of contents (per section the marker 253,
// the big-endian position of its text in the image and its recoded name followed by a
// recoded space), then each recoded text followed by one space, then CR LF.

// The two bytes of an offset value, high byte first; fails for a value outside 0 to 32767.
QByteArray OffsetBytes(int value);

// The image's path: the project path less its last four characters, then ".bin".
// Fails for a path shorter than four characters.
QString ImagePath(const QString& projectPath);

// Loads Table.dec from `programFolder`, recomputes the offsets, builds the image and
// writes it beside the project. Every failure is shown in a message box and leaves any
// earlier image as it was; a successful compile shows nothing.
void CompileImage(Sections& sections, const QString& projectPath, const QString& programFolder,
                  Toolkit& toolkit);
