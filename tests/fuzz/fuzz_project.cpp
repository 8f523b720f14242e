// LoadProject on arbitrary bytes: it loads or fails with its message, and a table that
// loads is saved and loaded again unchanged.

#include "failure.h"
#include "projectfile.h"
#include "scratch.h"
#include "sections.h"

#include <cstdint>
#include <cstdio>

namespace {

bool Same(const Sections& a, const Sections& b) {
    if (a.HighestIndex() != b.HighestIndex())
        return false;
    for (int i = 0; i <= a.HighestIndex(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// A first line that announces more sections than one run should make.
bool AnnouncesTooMany(const QByteArray& data) {
    const qsizetype lf = data.indexOf('\n');
    const QByteArray first = (lf < 0 ? data : data.first(lf)).trimmed();
    int digits = 0;
    for (char c : first)
        digits += c >= '0' && c <= '9';
    return digits > 5;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (AnnouncesTooMany(bytes))
        return 0;
    const QString path = ScratchFile("project.vlp", bytes);
    Sections loaded;
    try {
        LoadProject(loaded, path);
    } catch (const Failure& failure) {
        if (failure.reason().isEmpty())
            abort();
        return 0;
    }
    const QString again = ScratchFile("again.vlp", {});
    SaveProject(loaded, again);
    Sections reloaded;
    LoadProject(reloaded, again);
    if (!Same(loaded, reloaded)) {
        std::fprintf(stderr, "saving and loading again changed the table\n");
        abort();
    }
    return 0;
}
