// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// The editor's journal: while the editor is open, what the user has typed into a section's
// name and text, kept in a small file of the program's own for the project (in its state
// folder, open to the user alone, through the safe save), so that a crash, a kill or a power
// cut while typing loses none of it; removed when the editor closes normally. The writing
// is done by a thread of its own, so that no keystroke waits for the disk.
class Journal {
public:
    // The journal of the editor open on section `section` of the project at `projectPath`,
    // which was named `nameBefore` when it opened.
    Journal(const QString& projectPath, int section, const QString& nameBefore);
    // Waits for the write under way, if any, and lets the thread go; the file stays.
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // What the user has typed now: written soon after, never waited for. A later call before
    // the write began takes its place.
    void Write(const QString& name, const QString& text);
    // The editor closed normally: what was typed is in the table, and the journal goes.
    void Discard();

private:
    struct Typed {
        QString Name, Text;
        QDateTime When;
    };
    void Run();
    QByteArray Bytes(const Typed& typed) const;

    QString Path, Project, NameBefore;
    int Section;
    std::mutex Lock;
    std::condition_variable Woken;
    std::optional<Typed> Pending;
    bool Ending = false;
    std::thread Writer;
};

// A journal that an editor left, killed before it closed, as the next start on its project
// finds it: only the user's own, of that very project, read whole.
struct LeftJournal {
    int Section = 0;
    QString NameBefore, Name, Text;
    QDateTime Written;
};
std::optional<LeftJournal> LeftJournalOf(const QString& projectPath);
// Removes the journal of the project, once it was brought back or declined.
void DropJournalOf(const QString& projectPath);
// Where the journal of the project at `projectPath` lies.
QString JournalPathOf(const QString& projectPath);
