// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Velmora's windows are a library of their own, velmora-ui (beside the program on Windows,
// in its folder ui elsewhere), loaded only when a window is to open: a compile or a look at
// an image for a script starts as a program of Qt Core alone does, without the window
// system's libraries.

// The library's one entry: runs the windows for the program's arguments, as main does, and
// gives the program's status.
using WindowsEntry = int (*)(int argc, char** argv);
inline constexpr char WindowsEntryName[] = "VelmoraWindows";
