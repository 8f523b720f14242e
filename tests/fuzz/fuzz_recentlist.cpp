// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of a project into the desktop's list of recent files, on a list taken from the
// input. A merge either fails, leaving the list to its owner, or gives a list that reads
// without error and holds every entry of the old one in its order, each once, with the
// project's entry among them.

#include "failure.h"
#include "recentlist.h"

#include <QDateTime>
#include <QStringList>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// The entries' addresses in their order; nothing where the list does not read.
std::optional<QStringList> Entries(const QByteArray& list) {
    QXmlStreamReader in(list);
    QStringList hrefs;
    int depth = 0;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement()) {
            if (++depth == 2 && in.name() == QLatin1String("bookmark"))
                hrefs.append(in.attributes().value(QLatin1String("href")).toString());
        } else if (in.isEndElement()) {
            --depth;
        }
    }
    if (in.hasError())
        return std::nullopt;
    return hrefs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray old(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString project = QStringLiteral("/tmp/проект 1.vlp");
    const QString ours = QStringLiteral("file:///tmp/%D0%BF%D1%80%D0%BE%D0%B5%D0%BA%D1%82%201.vlp");
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1798000000, Qt::UTC);
    QByteArray merged;
    try {
        merged = RecentListWith(old, QStringLiteral("recently-used.xbel"), project, now);
    } catch (const Failure&) {
        return 0;
    }
    const std::optional<QStringList> after = Entries(merged);
    if (!after)
        std::abort();
    if (old.trimmed().isEmpty()) {
        if (*after != QStringList{ours})
            std::abort();
        return 0;
    }
    const std::optional<QStringList> before = Entries(old);
    // A list read without error before gives the same entries, ours added where it was not.
    if (before) {
        QStringList expected = *before;
        if (!expected.contains(ours))
            expected.append(ours);
        if (*after != expected)
            std::abort();
    } else if (!after->contains(ours)) {
        std::abort();
    }
    return 0;
}
