// Writes a text file of about the given size: Windows-1251 lines of varied length, CR LF.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_maketext FILE MEBIBYTES\n");
        return 2;
    }
    const long long target = std::atoll(argv[2]) * 1024 * 1024;
    // "записная", "книжка", "текст", "раздел", "строка" in Windows-1251, and two Latin words.
    const char* words[] = {"\xE7\xE0\xEF\xE8\xF1\xED\xE0\xFF",
                           "\xEA\xED\xE8\xE6\xEA\xE0",
                           "\xF2\xE5\xEA\xF1\xF2",
                           "\xF0\xE0\xE7\xE4\xE5\xEB",
                           "\xF1\xF2\xF0\xEE\xEA\xE0",
                           "notebook",
                           "line"};
    std::mt19937 random(7);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 1;
    std::string line;
    for (long long size = 0; size < target; size += static_cast<long long>(line.size())) {
        line.clear();
        const int count = static_cast<int>(random() % 15);
        for (int i = 0; i < count; ++i) {
            if (i)
                line += ' ';
            line += words[random() % 7];
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
