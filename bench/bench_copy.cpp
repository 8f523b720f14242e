// SPDX-License-Identifier: GPL-3.0-or-later
// The plain peer of Linjo: copies FILE to FILE.bin through a temporary file in the same
// folder, in 128 KiB blocks of read and write, puts it on the disk and renames it.
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::string target = std::string(argv[1]) + ".bin";
    const std::string temporary = target + ".tmp";
    const int in = open(argv[1], O_RDONLY);
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0)
        return 1;
    static char block[1 << 17];
    for (;;) {
        const ssize_t got = read(in, block, sizeof block);
        if (got < 0)
            return 1;
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = write(out, block + done, size_t(got - done));
            if (written <= 0)
                return 1;
            done += written;
        }
    }
    if (fdatasync(out) != 0 || close(out) != 0 || close(in) != 0)
        return 1;
    return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 1;
}
