// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a text file of about the given size in Windows-1251, of one of four kinds:
//   crlf     lines of 20 to 80 bytes with CR LF
//   lf       the same lines with LF
//   short    lines of 1 to 3 bytes with CR LF
//   oneline  one line without a line end
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_maketext FILE MEBIBYTES crlf|lf|short|oneline\n");
        return 2;
    }
    const long long target = std::atoll(argv[2]) * 1024 * 1024;
    const std::string kind = argv[3];
    // Windows-1251 letters and Latin ones, as in the texts the notebook shows.
    const std::string letters = "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xEA\xEB\xEC\xED\xEE\xEF"
                                "\xF0\xF1\xF2\xF3\xC0\xC1\xC2"
                                "abcdefgh ";
    const std::string end = kind == "lf" ? "\n" : kind == "oneline" ? "" : "\r\n";
    const int shortest = kind == "short" ? 1 : 20, longest = kind == "short" ? 3 : 80;
    std::mt19937 random(7);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 1;
    std::string line;
    for (long long size = 0; size < target; size += static_cast<long long>(line.size())) {
        line.clear();
        const int length = shortest + int(random() % unsigned(longest - shortest + 1));
        for (int i = 0; i < length; ++i)
            line += letters[random() % letters.size()];
        line += end;
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
