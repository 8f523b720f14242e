// SPDX-License-Identifier: GPL-3.0-or-later
// Holds a file open for reading with no sharing, as a virus scanner or a viewer may, until it
// is killed; makes the file MARK once it holds it.
//   holdfile FILE MARK
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    HANDLE held = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return 1;
    HANDLE mark = CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (mark == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(mark);
    Sleep(INFINITE);
    return 0;
}
