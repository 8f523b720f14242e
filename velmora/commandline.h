// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// Velmora's runs without a window, for scripts: a project compiled into its image, and an
// image read back through the code table.

// What the arguments ask for: a run of the browse window (None), or one of these. The words
// of a path are joined by single spaces, as every argument of the programs is; where a file
// has the name of all the arguments together, they name that project instead.
// Usage: --compile or --show without the file it needs, told by the usage line and status 2.
struct CommandLineRun {
    enum class Kind { None, Compile, Show, Usage };
    Kind What = Kind::None;
    // The project to compile, or the image to show; the image to write where it is given.
    QString File, Output;
    // --show prints JSON for scripts.
    bool Json = false;
};
CommandLineRun RunAskedFor(const QStringList& arguments);

// --compile PROJECT [--output IMAGE]: reads the project, the code table from
// `programFolder` as the compile does, and writes the image whole or not at all, beside the
// project or at `output`. Prints nothing and gives 0 on success; on a failure one line
// "velmora: PATH: REASON" on `errors`, and 1.
int CompileProject(const QString& project, const QString& output, const QString& programFolder,
                   QIODevice& errors);

// --show IMAGE: prints the image read back through the inverse of the code table, in UTF-8,
// on `out`: a header, each entry (its number, offset, name and text), and how many bytes are
// marked, being no character's or several characters'; as JSON with `json`. A file that is
// no image of the format is named with its first fault on `errors`, and 1 is given.
int ShowImage(const QString& image, const QString& programFolder, bool json, QIODevice& out,
              QIODevice& errors);
