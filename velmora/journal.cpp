// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal.h"

#include "filename.h"
#include "leftcopies.h"
#include "platform.h"
#include "replacingfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QList>

namespace {

constexpr QByteArrayView Heading = "velmora journal 1";
// Open to the user alone: what is typed is nobody else's to read.
constexpr uint UsersOnly = 0600;
// No journal of a section's name and text is larger.
constexpr qint64 LargestJournal = 16 << 20;

QByteArray Encoded(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString Decoded(const QByteArray& line) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(line));
}

QByteArray Digest(const QByteArray& body) {
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

} // namespace

QString JournalPathOf(const QString& projectPath) {
    // No folder of the program's own state, no journal.
    const QString folder = platform::StateFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray project = PathBytes(QDir::cleanPath(QDir(projectPath).absolutePath()));
    return folder + QStringLiteral("/journal-") +
           QString::fromLatin1(
               QCryptographicHash::hash(project, QCryptographicHash::Sha256).toHex().left(24)) +
           QStringLiteral(".txt");
}

Journal::Journal(const QString& projectPath, int section, const QString& nameBefore)
    : Path(JournalPathOf(projectPath)), Project(projectPath), NameBefore(nameBefore),
      Section(section), Writer([this] { Run(); }) {}

Journal::~Journal() {
    {
        const std::lock_guard<std::mutex> held(Lock);
        Ending = true;
    }
    Woken.notify_one();
    if (Writer.joinable())
        Writer.join();
}

void Journal::Write(const QString& name, const QString& text) {
    {
        // The strings are shared, not copied: the thread does all the encoding.
        const std::lock_guard<std::mutex> held(Lock);
        Pending = Typed{name, text, QDateTime::currentDateTimeUtc()};
    }
    Woken.notify_one();
}

QByteArray Journal::Bytes(const Typed& typed) const {
    QByteArray body = Heading.toByteArray() + '\n' + Encoded(Project) + '\n' +
                      QByteArray::number(Section) + '\n' + Encoded(NameBefore) + '\n' +
                      Encoded(typed.Name) + '\n' + Encoded(typed.Text) + '\n' +
                      typed.When.toString(Qt::ISODate).toLatin1() + '\n';
    body += Digest(body) + '\n';
    return body;
}

void Journal::Discard() {
    {
        // Whatever the thread is writing now is written before the journal goes.
        const std::lock_guard<std::mutex> held(Lock);
        Pending.reset();
        Ending = true;
    }
    Woken.notify_one();
    if (Writer.joinable())
        Writer.join();
    DropJournalOf(Project);
}

void Journal::Run() {
    for (;;) {
        Typed typed;
        {
            std::unique_lock<std::mutex> held(Lock);
            Woken.wait(held, [this] { return Ending || Pending; });
            if (!Pending)
                return;
            typed = std::move(*Pending);
            Pending.reset();
        }
        if (Path.isEmpty())
            continue;
        try {
            const QByteArray bytes = Bytes(typed);
            QDir().mkpath(platform::StateFolder());
            WriteFileAtomically(Path, bytes, {}, UsersOnly);
        } catch (...) {
            // A journal is a convenience: the text is in the editor still.
        }
    }
}

std::optional<LeftJournal> LeftJournalOf(const QString& projectPath) {
    const QString path = JournalPathOf(projectPath);
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = ReadUsersOwnFile(path, LargestJournal);
    if (!bytes)
        return std::nullopt;
    const QList<QByteArray> lines = bytes->split('\n');
    // The heading, the project, the section, its name before, the name and text typed, the
    // time, the digest of all that, and the end of the last line.
    if (lines.size() != 9 || lines[0] != Heading || !lines[8].isEmpty())
        return std::nullopt;
    const qsizetype bodyEnd = bytes->size() - lines[7].size() - 1;
    if (Digest(bytes->left(bodyEnd)) != lines[7])
        return std::nullopt;
    if (Decoded(lines[1]) != projectPath)
        return std::nullopt;
    bool number = false;
    LeftJournal left;
    left.Section = lines[2].toInt(&number);
    left.NameBefore = Decoded(lines[3]);
    left.Name = Decoded(lines[4]);
    left.Text = Decoded(lines[5]);
    left.Written = QDateTime::fromString(QString::fromLatin1(lines[6]), Qt::ISODate);
    if (!number || left.Section < 0 || !left.Written.isValid())
        return std::nullopt;
    return left;
}

void DropJournalOf(const QString& projectPath) {
    // Only a journal of the user's own goes, never another user's file of that name.
    if (const QString path = JournalPathOf(projectPath); !path.isEmpty())
        RemoveUsersOwnFile(path);
}
