// SPDX-License-Identifier: GPL-3.0-or-later
// What the browse window's tests share: its logic over scripted widgets, with a project
// folder and a program folder, and what they read back.
#pragma once

#include "browse.h"
#include "codepage.h"
#include "codetable.h"
#include "edit.h"
#include "fileerrorbox.h"
#include "fixtures.h"
#include "heldfiles.h"
#include "journal.h"
#include "platform.h"
#include "recentlist.h"
#include "repairs.h"
#include "replacingfile.h"
#include "russian.h"
#include "scriptedtoolkit.h"
#include "scriptedviews.h"
#include "scriptedwidgets.h"
#include "support.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>

#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>

#ifndef Q_OS_WIN
#include "asuser.h"
#endif

namespace {

const QByteArray ThreeSections =
    "2\r\n00000Hello\r\nIntro\r\n00005World\r\nPart\r\n00010\r\nEnd\r\n";

// An editor driven by the real editor logic over scripted boxes, opened modally for the
// section it is opened for; `Typing` stands for what the user does while it is open.
class ScriptedEditor : public ModalWindow {
public:
    explicit ScriptedEditor(Sections& sections) : ProjectSections(sections) {}

    std::function<void(ScriptedTextBox& text, ScriptedTextBox& name)> Typing;
    QList<int> Opened;
    // What the text box showed selected at each opening.
    QList<std::pair<qsizetype, qsizetype>> Selections;
    // Whether the window tells its journal what was typed, and whether the program ends
    // while the window is open, before its close stores the section.
    bool JournalTyped = true;
    QString KilledWhileOpen;

    void ShowModal(int topNum, const Opening& opening) override {
        Opened.append(topNum);
        ScriptedWindow self, browse;
        ScriptedTextBox text(0, 24, 289, 177), name(24, 0, 273, 19);
        EditHandlers editor(ProjectSections, self, browse, text, name);
        editor.TopNum = topNum;
        editor.Selected = opening.Selected;
        editor.Load();
        Selections.append({text.SelectedFrom, text.SelectedLength});
        if (Typing)
            Typing(text, name);
        // The window tells what was typed, as it does within a moment of each change.
        if (opening.Typed && JournalTyped)
            opening.Typed(name.Text(), text.Text());
        // Killed while the editor is open, once the journal is on the disk.
        if (!KilledWhileOpen.isEmpty()) {
            for (int wait = 0; wait < 500 && !QFile::exists(JournalPathOf(KilledWhileOpen)); ++wait)
                QThread::msleep(10);
            QThread::msleep(100);
            platform::KillThisProcess();
        }
        editor.Unload();
    }

private:
    Sections& ProjectSections;
};

// A browse window's logic over scripted widgets, with a project folder and a program folder.
struct BrowseFixture {
    QTemporaryDir Dir;
    velmora::Support Data;
    ScriptedToolkit Dialogs;
    ScriptedViews Windows;
    ScriptedListBox List;
    ScriptedButton Command2;
    ScriptedEditor Editor{Data.ProjectSections};
    BrowseHandlers Browse{Data, Dialogs, Windows, List, Command2, Editor};

    BrowseFixture() {
        Data.ProgramFolder = Dir.filePath("program");
        QDir(Dir.path()).mkdir("program");
        WriteCodeTable(Data.ProgramFolder, AllBytes());
    }
    QString Project() const { return Dir.filePath("book.vlp"); }

    // Starts on a project of three sections.
    void Start() {
        WriteBytes(Project(), ThreeSections);
        QCOMPARE(Browse.Load(Project()), BrowseState::Ready);
    }
};

// Where a child of this test finds the project to type into until it is killed.
constexpr char TypeAndDieJob[] = "VELMORA_TEST_TYPE_AND_DIE";

// Every offset 0 again, as before a compile or an edit recomputes them.
inline void ResetOffsets(Sections& sections) {
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        sections[i].Offset = 0;
}

const QByteArray BookmarkNamespace = "http://www.freedesktop.org/standards/desktop-bookmarks";
const QByteArray MimeNamespace = "http://www.freedesktop.org/standards/shared-mime-info";

// An entry of a list of recent files, as a reader of that format sees it.
struct RecentEntry {
    QString Href, Type, Application;
    int Count = 0;
};
inline QList<RecentEntry> RecentEntries(const QByteArray& list) {
    QList<RecentEntry> entries;
    QXmlStreamReader in(list);
    while (!in.atEnd()) {
        if (in.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = in.attributes();
        if (in.name() == QLatin1String("bookmark") && in.namespaceUri().isEmpty())
            entries.append({attributes.value("href").toString(), {}, {}, 0});
        else if (in.namespaceUri() == QLatin1String(MimeNamespace) &&
                 in.name() == QLatin1String("mime-type"))
            entries.last().Type = attributes.value("type").toString();
        else if (in.namespaceUri() == QLatin1String(BookmarkNamespace) &&
                 in.name() == QLatin1String("application")) {
            entries.last().Application = attributes.value("name").toString();
            entries.last().Count = attributes.value("count").toInt();
        }
    }
    return in.hasError() ? QList<RecentEntry>() : entries;
}

// One thing a user does in the browse window, as a column of a test's data.
using BrowseAction = void (*)(BrowseFixture&);

} // namespace

Q_DECLARE_METATYPE(BrowseAction)
