// SPDX-License-Identifier: GPL-3.0-or-later
// Saves the big test project to the path given, for the test that kills a save midway.
#include "bigproject.h"
#include "projectfile.h"

#include <QString>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    SaveProject(BigProject(std::atoi(argv[2])), QString::fromLocal8Bit(argv[1]));
    return 0;
}
