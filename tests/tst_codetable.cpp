// SPDX-License-Identifier: GPL-3.0-or-later
#include "codetable.h"
#include "failure.h"
#include "fixtures.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

class TestCodeTable : public QObject {
    Q_OBJECT

private slots:
    void loadTakesTheFirst256Bytes_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("exactly 256") << ReversedTable();
        // 256 + 44 = 300 bytes: the tail of sevens must neither reach the table nor make the load
        // fail.
        QTest::newRow("300 bytes") << ReversedTable() + QByteArray(44, '\x07');
    }
    void loadTakesTheFirst256Bytes() {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        WriteCodeTable(dir.path(), file);
        const CodeTable table = LoadCodeTable(dir.path());
        // The length is given because a table may hold a zero byte, where a plain C string would
        // end.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(table.Entries.data()), 256),
                 ReversedTable());
    }

    // A FIFO there fails at once, without waiting for a writer; a loop of links is named
    // as what it is, not as a missing table.
    void anUnusableTableFailsNamingTheFile_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << -1 << "" << QString();
        QTest::newRow("empty") << 0 << "" << QStringLiteral("holds 0 bytes");
        QTest::newRow("255 bytes") << 255 << "" << QStringLiteral("holds 255 bytes");
        QTest::newRow("a FIFO") << -1 << "fifo" << QStringLiteral("not a regular file");
        // The system's own text for the error, so the row holds whatever wording the platform
        // uses.
        QTest::newRow("a loop of links") << -1 << "loop" << qt_error_string(ELOOP);
    }
    void anUnusableTableFailsNamingTheFile() {
        QFETCH(int, size);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("Table.dec");
        // Size 0 still creates a file, an empty one; -1 leaves the path free for the FIFO, the
        // link or nothing.
        if (size >= 0)
            WriteBytes(path, ReversedTable().left(size));
        if (kind == "fifo")
#ifdef Q_OS_WIN
            QSKIP("Windows keeps no FIFO among the files of a folder");
#else
            // Mode 0600 lets the owner read it, so the refusal comes from the kind of file and not
            // from its permissions.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
#ifdef Q_OS_WIN
        if (kind == "loop")
            QSKIP("a link made on Windows is a shortcut, which no file call follows");
#else
        // The relative target is resolved in the link's own folder, so the link leads to itself.
        if (kind == "loop")
            QVERIFY(QFile::link("Table.dec", path));
#endif
        const std::optional<Failure> failure = Caught([&] { (void)LoadCodeTable(dir.path()); });
        // Must come before the dereferences below: a failed check returns from the test while the
        // optional is empty.
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->path(), path);
        QVERIFY2(failure->reason().contains(reason), qPrintable(failure->reason()));
        // `exists` follows links, so the loop counts as absent, like the missing file. For the
        // other rows this shows that the failed load removed nothing.
        QCOMPARE(QFile::exists(path), size >= 0 || kind == "fifo");
    }

    // The user's own table wins, so that a table the user saved is the one the device gets;
    // then the one beside the programs, as a portable copy keeps it. Every combination.
    void theUsersOwnTableWinsOverTheOneBesideThePrograms_data() {
        QTest::addColumn<bool>("besidePrograms");
        QTest::addColumn<bool>("inConfiguration");
        QTest::newRow("beside the programs") << true << false;
        QTest::newRow("the user's own") << false << true;
        QTest::newRow("both") << true << true;
        QTest::newRow("neither") << false << false;
    }
    void theUsersOwnTableWinsOverTheOneBesideThePrograms() {
        QFETCH(bool, besidePrograms);
        QFETCH(bool, inConfiguration);
#ifdef Q_OS_WIN
        if (inConfiguration)
            QSKIP("the user's folder is Windows' own (%APPDATA%), which a test cannot move");
#endif
        QTemporaryDir program, config;
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", before); });
        const QString user = UserCodeTableFolder() + "/Table.dec";
#ifndef Q_OS_WIN
        QCOMPARE(user, config.filePath("velmora/Table.dec"));
#endif
        QCOMPARE(CodeTablePlaces(program.path()),
                 (QStringList{user, program.filePath("Table.dec")}));
        if (besidePrograms)
            WriteCodeTable(program.path(), ReversedTable());
        if (inConfiguration) {
            QVERIFY(QDir(config.path()).mkdir("velmora"));
            WriteBytes(user, AllBytes());
        }
        try {
            const CodeTable table = LoadCodeTable(program.path());
            QVERIFY(besidePrograms || inConfiguration);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(table.Entries.data()), 256),
                     inConfiguration ? AllBytes() : ReversedTable());
            QCOMPARE(CodeTablePath(program.path()),
                     inConfiguration ? user : program.filePath("Table.dec"));
        } catch (const Failure& failure) {
            QVERIFY2(!besidePrograms && !inConfiguration, qPrintable(failure.message()));
            QCOMPARE(failure.path(), program.filePath("Table.dec"));
            QVERIFY2(failure.reason().contains(ShownPath(user)), qPrintable(failure.reason()));
            QVERIFY(!QFile::exists(program.filePath("Table.dec")) && !QFile::exists(user));
        }
    }

    // Programs that the system's packages installed look in the system's configuration last,
    // where the package keeps the table for every user; a copy of the programs elsewhere
    // does not.
    void installedProgramsLookInTheSystemsConfigurationLast() {
        const QStringList installed = CodeTablePlaces(QStringLiteral("/usr/lib/velmora"));
#ifdef Q_OS_WIN
        QCOMPARE(installed.size(), 2);
#else
        QCOMPARE(installed.size(), 3);
        QCOMPARE(installed[1], QStringLiteral("/usr/lib/velmora/Table.dec"));
        QCOMPARE(installed[2], QStringLiteral("/etc/velmora/Table.dec"));
#endif
        QTemporaryDir program;
        QCOMPARE(CodeTablePlaces(program.path()).size(), 2);
    }

    // Installed, the table beside the programs is a link to the system's configuration; once
    // root has deleted that, the link is no table, and the failure says where each place is.
    void aLinkBesideTheProgramsThatLeadsNowhereIsNoTable() {
#ifdef Q_OS_WIN
        QSKIP("a link made on Windows is a shortcut, which no file call follows");
#else
        QTemporaryDir program, config;
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", before); });
        QVERIFY(QFile::link(program.filePath("deleted/Table.dec"), program.filePath("Table.dec")));
        const std::optional<Failure> failure = Caught([&] { (void)LoadCodeTable(program.path()); });
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->path(), program.filePath("Table.dec"));
        QVERIFY2(failure->reason().contains(config.filePath("velmora/Table.dec")),
                 qPrintable(failure->reason()));
#endif
    }

    // A byte that several characters share reads back as the character at home on it (its
    // own code is the byte, and the table keeps it there), else as the first by code; only
    // what comes back otherwise than typed is marked, where the typed text is known.
    void aSharedByteReadsBackAsTheNotebookShowsIt_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("marked");
        // "ёлка е": the "ё" typed first, then an "е" of its own.
        QTest::newRow("ё put on the byte of е") << 0xB8 << 0xE5 << "елка е" << 1;
        QTest::newRow("е put on the byte of ё") << 0xE5 << 0xB8 << "ёлка ё" << 1;
    }
    void aSharedByteReadsBackAsTheNotebookShowsIt() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, read);
        QFETCH(int, marked);
        CodeTable table = IdentityTable();
        table.Entries[size_t(from)] = uchar(to);
        const InverseTable inverse = InverseOf(table);
        const QString typed = QStringLiteral("ёлка е");
        const QByteArray bytes = RecodeText(table, typed);
        QCOMPARE(ReadBack(inverse, bytes), read);
        QCOMPARE(ReadBackMarked(inverse, bytes, &typed).Marks.size(), marked);
        // Without the typed text, every shared byte is marked.
        QCOMPARE(ReadBackMarked(inverse, bytes).Marks.size(), 2);
        // Neither at home, on a byte whose own character went elsewhere: the first by code.
        table.Entries[0xB8] = table.Entries[0xE5] = 0x1A;
        table.Entries[0x1A] = 0x1B;
        QCOMPARE(ReadBack(InverseOf(table), RecodeText(table, typed)), QStringLiteral("ёлка ё"));
        // A byte that no character has is marked in the text.
        QCOMPARE(ReadBack(InverseOf(table), QByteArray("\xE5")), QStringLiteral("⟨0xE5⟩"));
    }

    void everyByteGoesThroughTheTable() {
        CodeTable table;
        // Entry i holds 255 - i, so results can be worked by hand: 13 gives 242 (F2), 10 gives 245
        // (F5), 0 gives 255 (FF) and 253 gives 2 (02).
        for (int i = 0; i < 256; ++i)
            table.Entries[size_t(i)] = static_cast<unsigned char>(255 - i);
        QCOMPARE(RecodeBytes(table, AllBytes()), ReversedTable());
        // Empty text gives empty output, not a failure. In the check after it, the length 3 keeps
        // the zero character in the string.
        QCOMPARE(RecodeText(table, QString()), QByteArray());
        // 13, 10, 0 and 253 are codes like any other.
        QCOMPARE(RecodeText(table, QString::fromLatin1("\r\n\0", 3) + QStringLiteral("э")),
                 QByteArray("\xF2\xF5\xFF\x02"));
        // The space would have given 223 (DF) and now gives 95 (5F), while a (97) and b (98) still
        // give 9E and 9D. Code 160 gives 95 too, so a table need not be one-to-one.
        table.Entries[32] = 95;
        QCOMPARE(RecodeText(table, QStringLiteral("a b")), QByteArray("\x9E\x5F\x9D"));
    }

    // The leading "ok " can be encoded, yet the whole call must throw instead of returning the
    // part before the emoji. The table's content does not matter here.
    void aCharacterWithoutCodeFailsTheRecoding() {
        const CodeTable table;
        QVERIFY_THROWS_EXCEPTION(Failure, RecodeText(table, QStringLiteral("ok 😀")));
    }
};

// Needs no display, as it creates a QCoreApplication. The moc output is included after the class
// because Q_OBJECT stands in a source file.
QTEST_GUILESS_MAIN(TestCodeTable)
#include "tst_codetable.moc"
