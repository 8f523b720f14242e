// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The folder of the running program, without a trailing separator.
QString ProgramFolder();

// The program's argument: every argument after the program name joined by single
// spaces, so that an unquoted path with spaces still names one file. Empty when there
// is none.
QString CommandLineArgument(int argc, char** argv);

// What a program prints on standard output for an argument that asks about the program
// instead of naming a file: `usage` for "--help", its name and version for "--version".
// Only where no file of that name exists, so that a file named "--help" still opens;
// empty for every other argument.
QByteArray CommandLineAnswer(const QString& argument, const char* program, const char* usage);
