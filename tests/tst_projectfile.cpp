// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure.h"
#include "fixtures.h"
#include "projectfile.h"
#include "sections.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Each entry as "offset|text|name", to compare whole tables at once.
QStringList Entries(const Sections& sections) {
    QStringList entries;
    // HighestIndex() is the index of the last section, not a count, so the loop has to include it.
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        entries.append(QStringLiteral("%1|%2|%3")
                           .arg(sections[i].Offset)
                           .arg(sections[i].Text, sections[i].Name));
    return entries;
}

// The reverse of Entries(). An entry needs both bars, since fields[1] and fields[2] are read
// unchecked, and neither text nor name can hold a bar of its own. The offset has to fit in 16
// bits.
Sections FromEntries(const QStringList& entries) {
    Sections sections;
    sections.Resize(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringList fields = entries[i].split(u'|');
        sections[int(i)] = Section{fields[1], qint16(fields[0].toInt()), fields[2]};
    }
    return sections;
}

// The table a load starts from. Its offset, text and name all differ from the empty section "0||",
// so a table left alone can be told from one that was replaced and only partly filled.
const QStringList EarlierTable{"3|old|keep"};

} // namespace

class TestProjectFile : public QObject {
    Q_OBJECT

private slots:
    // The first line of the format holds the highest index, so two sections give "1". Each section
    // then takes two lines: five characters of offset with the text right behind them, and the
    // name. "5|World|Part" becomes "00005World" and "Part".
    void saveWritesTheFormat_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("start table")
            << QStringList{"0||"} << QByteArray("\x30\x0D\x0A\x30\x30\x30\x30\x30\x0D\x0A\x0D\x0A");
        QTest::newRow("two sections")
            << QStringList{"0|Hello|Intro", "5|World|Part"}
            << QByteArray("1\r\n00000Hello\r\nIntro\r\n00005World\r\nPart\r\n");
        // Only the fixed width parts offset from text: "00007123 x" is offset 7 and text "123 x".
        // Blanks at either end of a text or name belong to it.
        QTest::newRow("digits and blanks")
            << QStringList{"7|123 x|  spaced  ", "32767|  lead|"}
            << QByteArray("1\r\n00007123 x\r\n  spaced  \r\n32767  lead\r\n\r\n");
        // The sign takes one of the five places, so -12 is written "-0012" and -9999 is the lowest
        // offset that fits.
        QTest::newRow("negative offset")
            << QStringList{"-12|t|n", "-9999||"} << QByteArray("1\r\n-0012t\r\nn\r\n-9999\r\n\r\n");
        // One byte for each letter, as in Windows-1251: the five letters of "Текст" take five
        // bytes, not the ten of UTF-8.
        QTest::newRow("cyrillic") << QStringList{"0|Текст|Раздел"}
                                  << QByteArray("0\r\n00000\xD2\xE5\xEA\xF1\xF2\r\n"
                                                "\xD0\xE0\xE7\xE4\xE5\xEB\r\n");
    }
    void saveWritesTheFormat() {
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("book.vlp");
        // The start table takes 12 bytes and this content 31, so a save that wrote over the
        // beginning without cutting the rest would leave a tail.
        WriteBytes(path, "an earlier, longer project file");
        const Sections sections = FromEntries(entries);
        SaveProject(sections, path);
        QCOMPARE(ReadBytes(path), bytes);
        QCOMPARE(FolderEntries(dir.path()), QStringList{"book.vlp"});

        Sections loaded;
        LoadProject(loaded, path);
        QCOMPARE(Entries(loaded), entries);
    }

    void everyByteSurvivesLoadAndSave() {
        QByteArray text = AllBytes();
        // Bytes 13 and 10 end lines and cannot stand in a text. The higher position goes first;
        // removing 10 first would move 13 to position 12.
        text.remove(13, 1).remove(10, 1);
        // Byte 0x98, which has no character in Windows-1251, also stands alone as a name, and has
        // to come back as the same byte.
        const QByteArray file = "1\r\n00000" + text + "\r\n" + text + "\r\n00254\r\n\x98\r\n";
        QTemporaryDir dir;
        const QString path = dir.filePath("all.vlp");
        WriteBytes(path, file);
        Sections sections;
        LoadProject(sections, path);
        // 256 byte values less the two line ends: each byte has to load as exactly one QChar.
        QCOMPARE(sections[0].Text.size(), 254);
        SaveProject(sections, path);
        QCOMPARE(ReadBytes(path), file);
    }

    void aCharacterWithoutCodeFailsTheSaveAndKeepsTheFile_data() {
        QTemporaryDir dir;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("where");
        // Characters are counted from 1, so the one after "имя" and the blank is number 5. The
        // text "x" can be written, which leaves the name as the only cause.
        QTest::newRow("in a name")
            << QStringLiteral("x") << QStringLiteral("U+4E2D")
            << QStringLiteral("In the name of the section «имя 中», character 5: ");
        // Long enough to be written in more than one block, and ending in half a pair.
        QTest::newRow("lone surrogate ending a long text")
            << QString(300000, u'a') + QChar(0xD83D) << QStringLiteral("U+D83D")
            << QStringLiteral("In the text of the section «x», character 300001: ");
        // The emoji has no code either, but the message has to give the earlier arrow, at place 3.
        QTest::newRow("the first of several")
            << QStringLiteral("ab→c😀") << QStringLiteral("U+2192")
            << QStringLiteral("In the text of the section «x», character 3: ");
    }
    void aCharacterWithoutCodeFailsTheSaveAndKeepsTheFile() {
        QFETCH(QString, text);
        QFETCH(QString, named);
        QFETCH(QString, where);
        QTemporaryDir dir;
        const QString path = dir.filePath("book.vlp");
        WriteBytes(path, "0\r\n00000\r\n\r\n");
        // Section 0 can be written, so the save meets the bad character only after good content;
        // the file must still keep its old bytes.
        Sections sections = FromEntries({"0|Текст|ok", "4|x|x"});
        sections[1].Text = text;
        if (named == "U+4E2D")
            sections[1].Name = QStringLiteral("имя 中");
        const std::optional<Failure> failure = Caught([&] { SaveProject(sections, path); });
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->path(), path);
        QVERIFY2(failure->reason().contains(named), qPrintable(failure->reason().left(200)));
        QVERIFY2(failure->reason().startsWith(where), qPrintable(failure->reason().left(200)));
        QCOMPARE(ReadBytes(path), QByteArray("0\r\n00000\r\n\r\n"));
        QCOMPARE(FolderEntries(dir.path()), QStringList{"book.vlp"});
    }

    void saveToAFolderThatCannotTakeTheFileFails() {
        QTemporaryDir dir;
        const Sections sections = FromEntries({"0||"});
        QVERIFY_THROWS_EXCEPTION(Failure, SaveProject(sections, dir.filePath("none/book.vlp")));
        // Here the path is the folder itself, which exists but cannot be replaced by a file.
        QVERIFY_THROWS_EXCEPTION(Failure, SaveProject(sections, dir.path()));
        QVERIFY(FolderEntries(dir.path()).isEmpty());
    }

    // An empty failure means the load has to succeed; otherwise it is a part of the expected
    // reason. The entries are the table afterwards in both cases: once the first line is accepted
    // the table has its new size, and sections not reached stay "0||".
    void load_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("failure");

        QTest::newRow("first line only") << QByteArray("0") << QStringList{"0||"} << QString();
        QTest::newRow("lf line ends")
            << QByteArray("0\n00004ab\nN\n") << QStringList{"4|ab|N"} << QString();
        // "2" announces three sections; the two that are missing stay empty and are no failure.
        QTest::newRow("fewer than announced")
            << QByteArray("2\r\n00000Hello\r\nIntro\r\n")
            << QStringList{"0|Hello|Intro", "0||", "0||"} << QString();
        QTest::newRow("last name without line end")
            << QByteArray("1\r\n00000Hello\r\nIntro\r\n00005World\r\nPart")
            << QStringList{"0|Hello|Intro", "5|World|Part"} << QString();
        QTest::newRow("short offset field")
            << QByteArray("0\r\n42\r\nN\r\n") << QStringList{"42||N"} << QString();
        QTest::newRow("blank then x")
            << QByteArray("0\r\n00007 x\r\nN\r\n") << QStringList{"7| x|N"} << QString();
        QTest::newRow("highest offset")
            << QByteArray("0\r\n32767abc\r\nN\r\n") << QStringList{"32767|abc|N"} << QString();
        QTest::newRow("negative offset")
            << QByteArray("0\r\n-0012abc\r\nN\r\n") << QStringList{"-12|abc|N"} << QString();
        // The offset field is the five characters " +12 ", so the text starts at "abc".
        QTest::newRow("blanks and sign")
            << QByteArray(" 0 \r\n +12 abc\r\nN\r\n") << QStringList{"12|abc|N"} << QString();
        QTest::newRow("offsets not checked") << QByteArray("1\r\n00900a\r\nA\r\n00003b\r\nB\r\n")
                                             << QStringList{"900|a|A", "3|b|B"} << QString();

        // A section may be missing as a whole, but once its offset line is there, its name line
        // has to follow.
        QTest::newRow("missing name of empty last")
            << QByteArray("0\r\n00000") << QStringList{"0||"} << QStringLiteral("Line 3");
        QTest::newRow("more than announced")
            << QByteArray("0\r\n00000a\r\nA\r\n00001b\r\nB\r\n") << QStringList{"0|a|A"}
            << QStringLiteral("Line 4: the file holds more sections");
        QTest::newRow("blank line at the end") << QByteArray("0\r\n00000\r\n\r\n\r\n")
                                               << QStringList{"0||"} << QStringLiteral("Line 4");
        QTest::newRow("blank line where a section starts")
            << QByteArray("1\r\n00000a\r\nA\r\n\r\n") << QStringList{"0|a|A", "0||"}
            << QStringLiteral("Line 4: the offset field");
        QTest::newRow("offset too large")
            << QByteArray("1\r\n00000a\r\nA\r\n99999b\r\nB\r\n") << QStringList{"0|a|A", "0||"}
            << QStringLiteral("Line 4: the offset 99999");
        // The field is "0x012", which has to be refused and not read as hexadecimal 18.
        QTest::newRow("offset no number") << QByteArray("0\r\n0x012abc\r\nN\r\n")
                                          << QStringList{"0||"} << QStringLiteral("Line 2");

        // From here on the first line itself is refused, so the earlier table has to stay whole.
        QTest::newRow("empty file") << QByteArray() << EarlierTable << QStringLiteral("empty");
        QTest::newRow("first line no number")
            << QByteArray("abc\r\n") << EarlierTable << QStringLiteral("Line 1");
        QTest::newRow("first line fraction")
            << QByteArray("1.5\r\n") << EarlierTable << QStringLiteral("Line 1");
        QTest::newRow("first line below 0")
            << QByteArray("-1\r\n") << EarlierTable << QStringLiteral("below 0");
        // This is 2 to the power of 32: cut to 32 bits it would be 0 and pass for a table of one
        // section.
        QTest::newRow("first line too large")
            << QByteArray("4294967296\r\n") << EarlierTable << QStringLiteral("cannot be made");
        // 56 GB of empty sections: past a quarter of what any machine here has to spare.
        QTest::newRow("first line beyond memory")
            << QByteArray("999999999\r\n") << EarlierTable << QStringLiteral("cannot be made");
        QTest::newRow("first line beyond 64 bits") << QByteArray("99999999999999999999999\r\n")
                                                   << EarlierTable << QStringLiteral("too large");
    }
    void load() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, entries);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath("book.vlp");
        WriteBytes(path, content);
        Sections sections = FromEntries(EarlierTable);
        try {
            LoadProject(sections, path);
            QVERIFY2(failure.isEmpty(), "the load did not fail");
        } catch (const Failure& caught) {
            QVERIFY2(!failure.isEmpty(), qPrintable(caught.message()));
            QVERIFY2(caught.reason().contains(failure), qPrintable(caught.reason()));
            QCOMPARE(caught.path(), path);
        }
        // Reached after a load that succeeded and after an expected failure alike, so what a
        // failed load leaves behind is checked too.
        QCOMPARE(Entries(sections), entries);
    }

    // A project that is no regular file fails at once, where reading a FIFO would wait for a
    // writer for ever; the table stays as it was.
    void loadOfWhatIsNoProjectFileFails_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.vlp"
                                 << "No such file";
#ifdef Q_OS_WIN
        QTest::newRow("a folder") << "folder.vlp"
                                  << "Is a folder";
#else
        QTest::newRow("a folder") << "folder.vlp"
                                  << "Is a directory";
#endif
        QTest::newRow("a FIFO") << "fifo.vlp"
                                << "not a regular file";
        // Reading /dev/zero would never come to an end, so it has to be refused by its kind and
        // not by its content.
        QTest::newRow("a device") << "/dev/zero"
                                  << "not a regular file";
    }
    void loadOfWhatIsNoProjectFileFails() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("folder.vlp");
#ifdef Q_OS_WIN
        if (name == "fifo.vlp")
            QSKIP("Windows keeps no FIFO among the files of a folder");
#else
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo.vlp")).constData(), 0600), 0);
#endif
        // A name that starts with a slash is a full path already; the others lie in the temporary
        // folder.
        const QString path = name.startsWith('/') ? name : dir.filePath(name);
        Sections sections = FromEntries(EarlierTable);
        const std::optional<Failure> failure = Caught([&] { LoadProject(sections, path); });
        QVERIFY(failure);
        QVERIFY2(failure->reason().contains(reason), qPrintable(failure->reason()));
        QCOMPARE(Entries(sections), EarlierTable);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
