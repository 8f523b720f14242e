// SPDX-License-Identifier: GPL-3.0-or-later
#include "recentlist.h"

#include "failure.h"
#include "filename.h"
#include "platform.h"
#include "replacingfile.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

const QString BookmarkNamespace =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString MimeNamespace =
    QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString ProjectType = QStringLiteral("application/x-velmora-project");
const QString Program = QStringLiteral("Velmora");
// The command that opens the project again: launchers put its path for %f.
const QString ProgramCommand = QStringLiteral("'velmora %f'");

// A file's address as the list holds it: the bytes of its absolute name, percent-encoded,
// so that a name that is not UTF-8 still names its file.
QString FileUri(const QString& path) {
    const QByteArray absolute = PathBytes(QFileInfo(path).absoluteFilePath());
    // Escaped as GLib escapes a file's address, so that a GTK program's entry for the same
    // project is the same entry.
    return QString::fromLatin1("file://" + absolute.toPercentEncoding("/!$&'()*+,:=@"));
}

void WriteApplication(QXmlStreamWriter& out, const QString& stamp, int count) {
    out.writeEmptyElement(BookmarkNamespace, QStringLiteral("application"));
    out.writeAttribute(QStringLiteral("name"), Program);
    out.writeAttribute(QStringLiteral("exec"), ProgramCommand);
    out.writeAttribute(QStringLiteral("modified"), stamp);
    out.writeAttribute(QStringLiteral("count"), QString::number(count));
}

void WriteBookmark(QXmlStreamWriter& out, const QString& uri, const QString& stamp) {
    out.writeStartElement(QStringLiteral("bookmark"));
    out.writeAttribute(QStringLiteral("href"), uri);
    for (const char* name : {"added", "modified", "visited"})
        out.writeAttribute(QLatin1String(name), stamp);
    out.writeStartElement(QStringLiteral("info"));
    out.writeStartElement(QStringLiteral("metadata"));
    out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    out.writeEmptyElement(MimeNamespace, QStringLiteral("mime-type"));
    out.writeAttribute(QStringLiteral("type"), ProjectType);
    out.writeStartElement(BookmarkNamespace, QStringLiteral("applications"));
    WriteApplication(out, stamp, 1);
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndElement();
}

QByteArray NewList(const QString& uri, const QString& stamp) {
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.setAutoFormatting(true);
    out.writeStartDocument();
    out.writeStartElement(QStringLiteral("xbel"));
    out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    out.writeNamespace(BookmarkNamespace, QStringLiteral("bookmark"));
    out.writeNamespace(MimeNamespace, QStringLiteral("mime"));
    WriteBookmark(out, uri, stamp);
    out.writeEndDocument();
    return bytes;
}

// Whether `prefix` can name a namespace: a letter or '_', then letters, digits, '.', '-' and
// '_' (every character past ASCII counted as a letter). The reader lets others through in a
// declaration that no element uses, and an element of ours written with one would break the
// list for every reader.
bool IsPrefix(QStringView prefix) {
    const auto letter = [](QChar c) { return c.isLetter() || c == u'_' || c.unicode() > 0x7f; };
    if (prefix.isEmpty() || !letter(prefix.front()))
        return false;
    return std::all_of(prefix.begin(), prefix.end(),
                       [&](QChar c) { return letter(c) || c.isDigit() || c == u'.' || c == u'-'; });
}

// Writes the start tag the reader is on, with `changed` attributes put in place of (or
// after) its own.
void CopyStart(const QXmlStreamReader& in, QXmlStreamWriter& out,
               const QXmlStreamAttributes& changed) {
    out.writeStartElement(in.namespaceUri().toString(), in.name().toString());
    for (const QXmlStreamNamespaceDeclaration& declaration : in.namespaceDeclarations())
        if (declaration.prefix().isEmpty() || IsPrefix(declaration.prefix()))
            out.writeNamespace(declaration.namespaceUri().toString(),
                               declaration.prefix().toString());
    for (const QXmlStreamAttribute& attribute : in.attributes()) {
        if (!changed.hasAttribute(attribute.qualifiedName().toString()))
            out.writeAttribute(attribute);
    }
    out.writeAttributes(changed);
}

// The list as it was, every token copied, with the project's entry marked as used again
// or, where it has none, added at its end.
QByteArray MergedList(const QByteArray& old, const QString& list, const QString& uri,
                      const QString& stamp) {
    QXmlStreamReader in(old);
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    int depth = 0;
    bool inOurs = false, found = false, applicationSeen = false;
    while (!in.atEnd()) {
        in.readNext();
        if (in.hasError())
            break;
        if (in.isStartElement()) {
            ++depth;
            if (depth == 1 && in.name() != QLatin1String("xbel"))
                throw Failure(QCoreApplication::translate("Failure", "Not a list of recent files"),
                              list);
            if (depth == 2 && in.name() == QLatin1String("bookmark") &&
                in.attributes().value(QLatin1String("href")) == uri) {
                inOurs = found = true;
                QXmlStreamAttributes changed;
                changed.append(QStringLiteral("modified"), stamp);
                changed.append(QStringLiteral("visited"), stamp);
                CopyStart(in, out, changed);
                continue;
            }
            if (inOurs && in.namespaceUri() == BookmarkNamespace &&
                in.name() == QLatin1String("application") &&
                in.attributes().value(QLatin1String("name")) == Program) {
                applicationSeen = true;
                QXmlStreamAttributes changed;
                changed.append(QStringLiteral("modified"), stamp);
                changed.append(
                    QStringLiteral("count"),
                    QString::number(in.attributes().value(QLatin1String("count")).toInt() + 1));
                CopyStart(in, out, changed);
                continue;
            }
        } else if (in.isEndElement()) {
            if (inOurs && !applicationSeen && in.namespaceUri() == BookmarkNamespace &&
                in.name() == QLatin1String("applications")) {
                WriteApplication(out, stamp, 1);
                applicationSeen = true;
            }
            if (depth == 2)
                inOurs = false;
            if (depth == 1 && !found)
                WriteBookmark(out, uri, stamp);
            --depth;
        }
        if (in.isStartElement())
            CopyStart(in, out, {});
        else
            out.writeCurrentToken(in);
    }
    const auto broken = [&](const QXmlStreamReader& reader) {
        return Failure(
            QCoreApplication::translate("Failure", "Not a list of recent files: line %1: %2")
                .arg(reader.lineNumber())
                .arg(reader.errorString()),
            list);
    };
    if (in.hasError())
        throw broken(in);
    // What was read in an encoding the writer cannot give back (a list that says it is
    // UTF-7) comes out broken: such a list is left to its owner rather than written so.
    QXmlStreamReader check(bytes);
    while (!check.atEnd())
        check.readNext();
    if (check.hasError())
        throw broken(check);
    return bytes;
}

} // namespace

QByteArray RecentListWith(const QByteArray& old, const QString& list, const QString& project,
                          const QDateTime& now) {
    const QString uri = FileUri(project);
    const QString stamp = now.toUTC().toString(Qt::ISODateWithMs);
    return old.trimmed().isEmpty() ? NewList(uri, stamp) : MergedList(old, list, uri, stamp);
}

namespace {

// The largest list that is read: desktops keep theirs far smaller, and a link to a device
// must not take the memory.
constexpr qint64 LargestList = 16 << 20;

// The lock file beside the list, held while the list is read, merged and written, so that
// two programs that record at once each merge into what the other wrote. Other programs that
// keep the list do not take it, and a lock that cannot be had soon is gone without: the list
// is a convenience.
QString LockOf(const QString& list) {
    const QByteArray path = PathBytes(list);
    return PathFromBytes(FolderOf(path) + "/." + LastPartOf(path) + ".velmora-lock");
}

} // namespace

void RecordRecentProject(const QString& list, const QString& project, const QDateTime& now) {
    QDir().mkpath(QFileInfo(list).path());
    const platform::FileLock lock(LockOf(list));
    QFile file(list);
    QByteArray old;
    if (platform::PathExists(list)) {
        OpenRegularForReading(file);
        // Read one byte past the bound, so that a file growing meanwhile is caught too.
        old = file.size() > LargestList ? QByteArray(LargestList + 1, ' ')
                                        : file.read(LargestList + 1);
        if (old.size() > LargestList)
            throw Failure(QCoreApplication::translate(
                              "Failure", "The list of recent files holds more than %1 bytes")
                              .arg(LargestList),
                          list);
        file.close();
    }
    WriteFileAtomically(list, RecentListWith(old, list, project, now));
}

QList<RecentProject> RecentProjects(const QString& list, int most) {
    QFile file(list);
    QByteArray bytes;
    try {
        if (!platform::PathExists(list))
            return {};
        OpenRegularForReading(file);
        if (file.size() > LargestList)
            return {};
        bytes = file.read(LargestList);
    } catch (...) {
        return {};
    }
    // Each bookmark of a project, with when it was last used.
    QList<std::pair<QDateTime, QString>> found;
    QXmlStreamReader in(bytes);
    QString href;
    QDateTime modified;
    while (!in.atEnd() && !in.hasError()) {
        in.readNext();
        if (!in.isStartElement())
            continue;
        if (in.name() == QLatin1String("bookmark")) {
            href = in.attributes().value(QLatin1String("href")).toString();
            modified = QDateTime::fromString(
                in.attributes().value(QLatin1String("modified")).toString(), Qt::ISODateWithMs);
        } else if (in.name() == QLatin1String("mime-type") &&
                   in.attributes().value(QLatin1String("type")) == ProjectType &&
                   href.startsWith(QLatin1String("file://"))) {
            found.append({modified, platform::LocalFilePath(QUrl(href))});
            href.clear();
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<RecentProject> projects;
    for (const auto& entry : found) {
        const QString& path = entry.second;
        if (projects.size() == most)
            break;
        if (std::any_of(projects.begin(), projects.end(),
                        [&](const RecentProject& p) { return p.Path == path; }))
            continue;
        projects.append({path, platform::StatusOf(path).Regular});
    }
    return projects;
}
