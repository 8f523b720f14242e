#include "sections.h"

#include "failure.h"
#include "toolkit.h"

#include <limits>
#include <new>

#include <unistd.h>

namespace {

// Bytes of memory the machine has, or 0 when it cannot tell.
qint64 PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

} // namespace

void Sections::Resize(qint64 count) {
    // The index of an entry is a signed 32-bit number, and a table larger than the
    // machine's memory can never be made: refuse both before trying.
    const qint64 memory = PhysicalMemory();
    if (count > std::numeric_limits<int>::max() ||
        (memory > 0 && count > memory / qint64(sizeof(Section))))
        throw Failure(QStringLiteral("A table of %1 sections does not fit in memory").arg(count));
    try {
        std::vector<Section> fresh(static_cast<size_t>(count));
        Entries.swap(fresh);
    } catch (const std::bad_alloc&) {
        throw Failure(QStringLiteral("A table of %1 sections does not fit in memory").arg(count));
    }
}

void ResetSections(Sections& sections) {
    sections.Resize(1);
}

void AppendSection(Sections& sections, const QString& name) {
    sections.Append(Section{QString(), 0, name});
}

void DeleteSection(Sections& sections, int index) {
    if (index < 0 || index > sections.HighestIndex())
        return;
    if (sections.HighestIndex() == 0) {
        ResetSections(sections);
        return;
    }
    sections.Remove(index);
}

void RecalcOffsets(Sections& sections, Toolkit& toolkit) {
    constexpr qint64 Limit = std::numeric_limits<qint16>::max();
    qint64 total = 0;
    bool warned = false;
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        Section& entry = sections[i];
        if (total > Limit && !warned) {
            toolkit.MessageBox(QStringLiteral("Error compiling"), QString(), Icon::None);
            warned = true;
        }
        entry.Offset = static_cast<qint16>(std::min(total, Limit));
        total += entry.Text.size();
    }
}

QString SectionLabel(const Sections& sections, int index) {
    const Section& entry = sections[index];
    return entry.Name + QStringLiteral(" (") + QString::number(entry.Offset) + QLatin1Char(')');
}
