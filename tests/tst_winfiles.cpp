// SPDX-License-Identifier: GPL-3.0-or-later
// Saving on Windows: any name Windows allows, and the files that another program or the
// file's attributes keep from being replaced.
#include "failure.h"
#include "fixtures.h"
#include "heldfiles.h"
#include "leftcopies.h"
#include "platform.h"
#include "projectfile.h"
#include "replacingfile.h"
#include "sections.h"
#include "support.h"
#include "windowspath.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace {

std::wstring Wide(const QString& path) {
    return L"\\\\?\\" + QDir::toNativeSeparators(path).toStdWString();
}

// Gives the file another owner than the user: the local system's account, as a file planted
// by another user or a service in a shared folder has.
bool GiveAnotherOwner(const QString& path) {
    PSID system = nullptr;
    if (!ConvertStringSidToSidW(L"S-1-5-18", &system))
        return false;
    std::wstring name = Wide(path);
    const DWORD given = SetNamedSecurityInfoW(
        name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, system, nullptr, nullptr, nullptr);
    LocalFree(system);
    return given == ERROR_SUCCESS && !platform::IsCurrentUser(platform::StatusOf(path).Owner);
}

void Save(const QString& path, const QByteArray& bytes) {
    ReplacingFile file(path);
    file.Write(bytes);
    file.Commit();
}

// The top-level window titled `title` that the process `id` shows, or null.
HWND WindowOf(DWORD id, const wchar_t* title) {
    struct Sought {
        DWORD Id;
        const wchar_t* Title;
        HWND Found;
    } sought{id, title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* sought = reinterpret_cast<Sought*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t text[64] = {};
            GetWindowTextW(window, text, 64);
            if (owner != sought->Id || std::wstring(text) != sought->Title)
                return TRUE;
            sought->Found = window;
            return FALSE;
        },
        LPARAM(&sought));
    return sought.Found;
}

} // namespace

class TestWinFiles : public QObject {
    Q_OBJECT

private slots:
    // A save replaces the file whatever its name, leaves nothing beside it, and the project
    // reads back as it was saved.
    void aSaveTakesAnyNameWindowsAllows_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Cyrillic") << QStringLiteral("Проект.vlp");
        QTest::newRow("spaces") << QStringLiteral("my book of texts.vlp");
        QTest::newRow("past 260 characters")
            << QString(QStringLiteral("Папка с длинным именем ").repeated(6) + QLatin1Char('/'))
                       .repeated(2) +
                   QStringLiteral("Книга.vlp");
    }
    void aSaveTakesAnyNameWindowsAllows() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.path() + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(name.size() < 260 || path.size() > 260);
        Save(path, "old");
        Sections sections;
        AppendSection(sections, Section{QStringLiteral("Текст"), 0, QStringLiteral("Раздел")});
        SaveProject(sections, path);
        Sections read;
        LoadProject(read, path);
        QCOMPARE(read.HighestIndex(), 0);
        QCOMPARE(read[0], sections[0]);
        QCOMPARE(FolderEntries(QFileInfo(path).path()), QStringList{QFileInfo(path).fileName()});
        QVERIFY(QDir(dir.path()).removeRecursively());
    }

    // The owner of a file found beside the user's is the owner its security names: a copy or
    // a temporary file of another owner in a shared folder (C:\\Users\\Public, a network
    // share) is never offered, brought back or removed, and a save that needs a copy keeps
    // it in the user's own folder instead. One of the user's own is.
    void aFileOfAnotherOwnerBesideTheUsersIsLeftAlone() {
        QTemporaryDir dir;
        const QString project = dir.filePath("book.vlp");
        const QString copy = dir.filePath(".book.vlp.velmora-backup");
        const QString temporary = dir.filePath(".velmora-tmp-planted1");
        WriteBytes(project, "0\r\n00000Old\r\nOld\r\n");
        WriteBytes(copy, "planted\r\n");
        QCOMPARE(LeftCopyOf(project), copy);
        // The rule itself: the user's own files, and those of a file system that keeps no
        // owners, count; another's, and one whose owner cannot be read, do not.
        QVERIFY(!platform::CurrentUser().Sid.isEmpty());
        QVERIFY(platform::IsCurrentUser(platform::StatusOf(copy).Owner));
        QVERIFY(platform::IsCurrentUser({0, {}}));
        QVERIFY(!platform::IsCurrentUser({0, "S-1-5-18"}));
        QVERIFY(!platform::IsCurrentUser({0, "?"}));
        if (!GiveAnotherOwner(copy))
            QSKIP("This system does not keep an owner given to a file (Wine keeps the user)");
        QCOMPARE(LeftCopyOf(project), QString());
        QVERIFY(Caught([&] { RestoreLeftCopy(project, copy); }));
        QVERIFY(Caught([&] { DropLeftCopy(project, copy); }));
        QCOMPARE(ReadBytes(copy), QByteArray("planted\r\n"));

        WriteBytes(temporary, "planted\r\n");
        QVERIFY(GiveAnotherOwner(temporary));
        QVERIFY(HardLink(project, dir.filePath("second.vlp")));
        Sections sections;
        AppendSection(sections, Section{QStringLiteral("New"), 0, QStringLiteral("New")});
        SaveProject(sections, project);
        QCOMPARE(ReadBytes(dir.filePath("second.vlp")), QByteArray("0\r\n00000New\r\nNew\r\n"));
        QCOMPARE(ReadBytes(copy), QByteArray("planted\r\n"));
        QCOMPARE(ReadBytes(temporary), QByteArray("planted\r\n"));
    }

    // A file that cannot be replaced is refused before a byte is written: the message names
    // it, its content stays, and no temporary file is left beside it.
    void aFileThatCannotBeReplacedIsKept_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only") << true << QStringLiteral("read-only");
        QTest::newRow("held open without sharing")
            << false << QStringLiteral("Another program holds the file open");
    }
    void aFileThatCannotBeReplacedIsKept() {
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Книга.vlp");
        WriteBytes(path, "old");
        HANDLE held = INVALID_HANDLE_VALUE;
        if (readOnly)
            QVERIFY(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
        else
            held = CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(readOnly || held != INVALID_HANDLE_VALUE);
        const auto failure = Caught([&] { Save(path, "new"); });
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        QVERIFY(failure);
        QCOMPARE(failure->path(), path);
        QVERIFY2(failure->reason().contains(reason), qPrintable(failure->reason()));
        QCOMPARE(ReadBytes(path), QByteArray("old"));
        QCOMPARE(FolderEntries(dir.path()), QStringList{QStringLiteral("Книга.vlp")});
    }

    // The errors a user meets most are told in the programs' own words, which their
    // translation gives in Russian whatever the language of Windows.
    void aMissingFileOrFolderIsToldInOwnWords_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file") << QStringLiteral("нет.vlp") << false
                              << QStringLiteral("No such file");
        QTest::newRow("folder") << QStringLiteral("нет/книга.vlp") << false
                                << QStringLiteral("No such folder");
        // Longer than a name Windows takes: said so, not that it is missing.
        const QString tooLong = QString(256, QLatin1Char('a')) + QStringLiteral(".vlp");
        QTest::newRow("too long to read")
            << tooLong << false << QStringLiteral("The name is too long");
        QTest::newRow("too long to write")
            << tooLong << true << QStringLiteral("The name is too long");
        QTest::newRow("folder too long")
            << QString(300, QLatin1Char('b')) + QStringLiteral("/к.vlp") << true
            << QStringLiteral("The name is too long");
    }
    void aMissingFileOrFolderIsToldInOwnWords() {
        QFETCH(QString, name);
        QFETCH(bool, write);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Sections sections;
        const auto failure = Caught([&] {
            if (write)
                WriteFileAtomically(dir.filePath(name), "1\r\n");
            else
                LoadProject(sections, dir.filePath(name));
        });
        QVERIFY(failure);
        QVERIFY2(failure->reason().endsWith(reason), qPrintable(failure->reason()));
        // The whole name is in the message.
        QVERIFY(failure->path().endsWith(name));
    }

    // Linjo started from Explorer's menu of a text file has neither a window nor a console:
    // its failure line shows in a box titled "Linjo". With its standard error read, the line
    // goes there and no box waits for an answer nobody gives.
    void linjoWithoutAConsoleSaysWhyInABox() {
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("строки.txt"));
        const QString output = input + QStringLiteral(".bin");
        WriteBytes(input, "one\r\ntwo\r\n");
        WriteBytes(output, "old");
        QVERIFY(SetFileAttributesW(Wide(output).c_str(), FILE_ATTRIBUTE_READONLY));
        const auto writable =
            qScopeGuard([&] { SetFileAttributesW(Wide(output).c_str(), FILE_ATTRIBUTE_NORMAL); });
        const QString linjo = QStringLiteral(LINJO_PATH);
        std::wstring command = L"\"" + QDir::toNativeSeparators(linjo).toStdWString() + L"\" \"" +
                               QDir::toNativeSeparators(input).toStdWString() + L"\"";
        // No standard handles at all, as Explorer starts a windowed program.
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        PROCESS_INFORMATION process{};
        QVERIFY(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                               nullptr, nullptr, &startup, &process));
        const auto ended = qScopeGuard([&] {
            TerminateProcess(process.hProcess, 9);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        });
        HWND box = nullptr;
        for (int i = 0; i < 600 && !box; ++i) {
            box = WindowOf(process.dwProcessId, L"Linjo");
            if (!box && WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0)
                break;
        }
        QVERIFY2(box, "no box titled Linjo showed");
        wchar_t said[2048] = {};
        // The text of a system message box.
        GetDlgItemTextW(box, 0xFFFF, said, 2048);
        const QString line = QString::fromWCharArray(said);
        QVERIFY2(line.startsWith(QStringLiteral("linjo: ")) &&
                     line.contains(QStringLiteral("строки.txt.bin")),
                 qPrintable(line));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        QCOMPARE(WaitForSingleObject(process.hProcess, 30000), DWORD(WAIT_OBJECT_0));
        DWORD status = 0;
        GetExitCodeProcess(process.hProcess, &status);
        QCOMPARE(status, DWORD(1));
        QCOMPARE(ReadBytes(output), QByteArray("old"));

        QProcess read;
        read.start(linjo, {input});
        QVERIFY(read.waitForFinished(30000));
        QCOMPARE(read.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(read.readAllStandardError()).trimmed(), line);
    }

    // Task Manager and Explorer show a program's description from its version resource: in
    // Russian, as the programs speak.
    void theProgramsDescribeThemselvesInRussian() {
        const std::wstring linjo =
            QDir::toNativeSeparators(QStringLiteral(LINJO_PATH)).toStdWString();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(linjo.c_str(), &ignored);
        QVERIFY(size > 0);
        std::string info(size, '\0');
        QVERIFY(GetFileVersionInfoW(linjo.c_str(), 0, size, info.data()));
        wchar_t* text = nullptr;
        UINT length = 0;
        QVERIFY(VerQueryValueW(info.data(), L"\\StringFileInfo\\041904B0\\FileDescription",
                               reinterpret_cast<void**>(&text), &length));
        QCOMPARE(QString::fromWCharArray(text, int(length)).remove(QChar(0)),
                 QStringLiteral("Linjo — соединение строк текстового файла"));
    }

    // A file with another name (a hard link) is written in place: both names see the new
    // content, and the copy kept while writing is gone.
    void aHardLinkedFileKeepsBothNames() {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Книга.vlp");
        const QString other = dir.path() + QStringLiteral("/Другое имя.vlp");
        WriteBytes(path, "old content");
        QVERIFY(CreateHardLinkW(Wide(other).c_str(), Wide(path).c_str(), nullptr));
        Save(path, "new");
        QCOMPARE(ReadBytes(path), QByteArray("new"));
        QCOMPARE(ReadBytes(other), QByteArray("new"));
        QCOMPARE(FolderEntries(dir.path()),
                 (QStringList{QStringLiteral("Другое имя.vlp"), QStringLiteral("Книга.vlp")}));
    }

    // The dialog for a new project opens in a portable folder of the programs, but not in the
    // folder the installer put them in, where the uninstaller would leave a project behind.
    void theDialogOpensInAPortableFolderOnly() {
        QTemporaryDir dir;
        QCOMPARE(ProjectDialogFolder(dir.path()), dir.path());
        WriteBytes(dir.path() + QStringLiteral("/uninstall.exe"), "MZ");
        QCOMPARE(ProjectDialogFolder(dir.path()),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    // A launcher's address of a project names it with its drive.
    void aFilesAddressNamesTheProjectWithItsDrive_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("path");
        QTest::newRow("an address") << "file:///C:/Users/%D0%9A%D0%BD%D0%B8%D0%B3%D0%B0%201.vlp"
                                    << QStringLiteral("C:/Users/Книга 1.vlp");
        QTest::newRow("localhost") << "file://localhost/D:/a%26b.vlp"
                                   << "D:/a&b.vlp";
    }
    void aFilesAddressNamesTheProjectWithItsDrive() {
        QFETCH(QString, argument);
        QFETCH(QString, path);
        QCOMPARE(ProjectFromArgument(argument), path);
    }
};

QTEST_GUILESS_MAIN(TestWinFiles)
#include "tst_winfiles.moc"
