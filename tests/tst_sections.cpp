// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure.h"
#include "filename.h"
#include "fixtures.h"
#include "replacingfile.h"
#include "sections.h"
#include "textfile.h"
#include "textsection.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A table of the given names with texts of the given lengths.
Sections Table(const QStringList& names, const QList<int>& textLengths = {}) {
    // ResetSections already leaves one entry, so the first name goes into that and the others are
    // appended. With no names, value(0) gives an empty string and the table is one unnamed entry.
    // Offsets stay 0 until a test sets or recalculates them.
    Sections sections;
    ResetSections(sections);
    sections[0].Name = names.value(0);
    for (qsizetype i = 1; i < names.size(); ++i)
        AppendSection(sections, names[i]);
    // Surplus lengths are ignored and entries without a length keep an empty text, so one list of
    // lengths can serve tables of different sizes.
    for (qsizetype i = 0; i < std::min(textLengths.size(), names.size()); ++i)
        sections[int(i)].Text = QString(textLengths[i], u'x');
    return sections;
}

// One string for each entry, such as "Intro (125)", which lets a test compare order, names and
// offsets at once.
QStringList Labels(const Sections& sections) {
    QStringList labels;
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        labels.append(SectionLabel(sections, i));
    return labels;
}

} // namespace

// Checks the operations on a section table, the making of a section from a text file, and the
// refusal of tables too large for memory. The offset is a stored value that goes stale:
// RecalcOffsets brings it up to date, while appending, deleting and moving leave it alone, and
// several tests rely on seeing it unchanged.
class TestSections : public QObject {
    Q_OBJECT

private slots:
    // A table has at least one entry, so a reset leaves index 0 with empty text, empty name and
    // offset 0. The label of an unnamed entry starts with the blank before the bracket.
    void resetLeavesOneEmptyEntry() {
        Sections sections = Table({"A", "B"}, {3, 4});
        ResetSections(sections);
        QCOMPARE(sections.HighestIndex(), 0);
        QCOMPARE(sections[0], Section());
        QCOMPARE(SectionLabel(sections, 0), QStringLiteral(" (0)"));
    }

    // The new entries show offset 0 although 500 characters precede them: appending calculates
    // nothing. "Next" has its 500 from the earlier recalculation, and the existing text is kept.
    void appendAddsAnEmptyEntryWithItsName() {
        Sections sections = Table({"Intro", "Next"}, {500});
        QVERIFY(!RecalcOffsets(sections));
        AppendSection(sections, QString());
        AppendSection(sections, QStringLiteral("Раздел1"));
        QCOMPARE(Labels(sections), QStringList({"Intro (0)", "Next (500)", " (0)", "Раздел1 (0)"}));
        QCOMPARE(sections[0].Text.size(), 500);
    }

    // The texts are empty, so calculated offsets would both be 0. The label has to show the stored
    // values, negative ones included.
    void labelsShowTheOffsetAsItStands() {
        Sections sections = Table({"Intro", "Part"});
        sections[0].Offset = 125;
        sections[1].Offset = -12;
        QCOMPARE(Labels(sections), QStringList({"Intro (125)", "Part (-12)"}));
    }

    void deleteRemovesOneEntry_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("labels");
        // Texts of 3, 4 and 5 characters put the offsets at 0, 3 and 7. With B gone, C would
        // belong at 3 but keeps its 7 until the next recalculation.
        QTest::newRow("middle keeps stale offset")
            << QStringList{"A", "B", "C"} << 1 << QStringList{"A (0)", "C (7)"};
        QTest::newRow("last") << QStringList{"A", "B", "C"} << 2 << QStringList{"A (0)", "B (3)"};
        QTest::newRow("first of two") << QStringList{"A", "B"} << 0 << QStringList{"B (3)"};
        // Deleting the only entry empties it instead, so the table never falls to zero entries.
        QTest::newRow("only entry") << QStringList{"A"} << 0 << QStringList{" (0)"};
        // An index outside the table changes nothing and raises no failure; for two entries that
        // means -1 as well as 2.
        QTest::newRow("below range")
            << QStringList{"A", "B"} << -1 << QStringList{"A (0)", "B (3)"};
        QTest::newRow("above range") << QStringList{"A", "B"} << 2 << QStringList{"A (0)", "B (3)"};
    }
    void deleteRemovesOneEntry() {
        QFETCH(QStringList, names);
        QFETCH(int, index);
        QFETCH(QStringList, labels);
        Sections sections = Table(names, {3, 4, 5});
        QVERIFY(!RecalcOffsets(sections));
        DeleteSection(sections, index);
        QCOMPARE(Labels(sections), labels);
    }

    void recalcCountsTextCharactersOnly_data() {
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QList<int>>("offsets");
        // Each offset is the sum of the text lengths before it: 0, 5, 5 + 3 = 8, and 8 again after
        // the empty text. The last length, 2, counts for no entry.
        QTest::newRow("example") << QList<int>{5, 3, 0, 2} << QList<int>{0, 5, 8, 8};
        QTest::newRow("empty texts") << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
        // An entry's own length affects later entries alone, so a single long text does not reach
        // the limit.
        QTest::newRow("one long entry") << QList<int>{100000} << QList<int>{0};
        // 32767 is the largest value of the 16-bit offset and still counts as fitting.
        QTest::newRow("up to the limit") << QList<int>{32767, 5} << QList<int>{0, 32767};
    }
    void recalcCountsTextCharactersOnly() {
        QFETCH(QList<int>, lengths);
        QFETCH(QList<int>, offsets);
        // Every entry has a name of one character; if names counted, the offsets would come out
        // too high.
        Sections sections = Table(QStringList(lengths.size(), QStringLiteral("n")), lengths);
        // A wrong value in every entry shows that each offset is written anew, the first one
        // included.
        for (int i = 0; i <= sections.HighestIndex(); ++i)
            sections[i].Offset = 999;
        QVERIFY(!RecalcOffsets(sections));
        QList<int> got;
        for (int i = 0; i <= sections.HighestIndex(); ++i)
            got.append(sections[i].Offset);
        QCOMPARE(got, offsets);
    }

    // Past what the field holds, every later offset holds the limit, and the caller is told
    // to warn, each time.
    void recalcPastTheFieldHoldsTheLimitAndSaysSo() {
        // The second entry would start at 32768, one past the limit. The sums go on to 32769 and
        // 102769, and these too must hold at 32767 instead of wrapping to a negative number.
        Sections sections = Table({"a", "b", "c", "d"}, {32768, 1, 70000, 1});
        QVERIFY(RecalcOffsets(sections));
        QCOMPARE(Labels(sections), QStringList({"a (0)", "b (32767)", "c (32767)", "d (32767)"}));
        // The offsets already stand at the limit, yet the answer is true again: it depends on the
        // lengths, not on whether an offset changed.
        QVERIFY(RecalcOffsets(sections));
        // The exact boundary: the same offset 32767, here reached without being cut, so there is
        // nothing to warn of.
        Sections fits = Table({"a", "b"}, {32767, 1});
        QVERIFY(!RecalcOffsets(fits));
        QCOMPARE(Labels(fits), QStringList({"a (0)", "b (32767)"}));
    }

    // Each entry keeps its text, name and offset as it moves; the others close up.
    void moveTakesAnEntryToAnotherPlace_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        QTest::newRow("first to last") << 0 << 3 << "bcda";
        QTest::newRow("last to first") << 3 << 0 << "dabc";
        QTest::newRow("neighbours swap down") << 1 << 2 << "acbd";
        QTest::newRow("neighbours swap up") << 2 << 1 << "acbd";
        // The target is the index the entry has after the move: b goes from 1 to 3 and ends up
        // last, with c and d each one place lower.
        QTest::newRow("inner, down") << 1 << 3 << "acdb";
        QTest::newRow("same place") << 2 << 2 << "abcd";
        // If either index is outside 0 to 3, the order stays as it was; a bad target is not pulled
        // back to the nearest end.
        QTest::newRow("from outside") << 4 << 0 << "abcd";
        QTest::newRow("to outside") << 0 << 4 << "abcd";
        QTest::newRow("below 0") << -1 << 2 << "abcd";
        QTest::newRow("to below 0") << 2 << -1 << "abcd";
    }
    void moveTakesAnEntryToAnotherPlace() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        Sections sections = Table({"a", "b", "c", "d"}, {1, 2, 3, 4});
        // Offsets of 100 to 103 match no sum of the text lengths, so a move that recalculated them
        // would be noticed.
        for (int i = 0; i < 4; ++i)
            sections[i].Offset = qint16(100 + i);
        MoveSection(sections, from, to);
        QCOMPARE(sections.HighestIndex(), 3);
        for (int i = 0; i < 4; ++i) {
            // The letter gives the entry's original index. In "bcda" the first place holds b,
            // which was 1, so its text has 2 characters and its offset is 101.
            const int was = order[i].unicode() - u'a';
            QCOMPARE(sections[i].Name, QString(order[i]));
            QCOMPARE(sections[i].Text.size(), was + 1);
            QCOMPARE(sections[i].Offset, qint16(100 + was));
        }
    }

    // A dropped text file: its name less the last extension, its lines joined by spaces,
    // read as UTF-8 where it is valid UTF-8 and as Windows-1251 otherwise.
    void aTextFileMakesASection_data() {
        // File names are bytes, because one row has a name that is not valid UTF-8 and could not
        // be given as a string without loss.
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The mark does not become part of the text, and the line end after the last line adds no
        // blank.
        QTest::newRow("utf-8 with a byte-order mark, CR LF")
            << QByteArray("Покупки.txt") << QByteArray("\xEF\xBB\xBFмолоко\r\nхлеб\r\n")
            << "Покупки"
            << "молоко хлеб";
        QTest::newRow("LF, no last line end")
            << QByteArray("a.txt") << QByteArray("one\ntwo") << "a"
            << "one two";
        // The lines are "a", "", "b" and "". Joined by single spaces they give two blanks in the
        // middle and one at the end; just the final line end disappears.
        QTest::newRow("empty lines and mixed ends")
            << QByteArray("b.txt") << QByteArray("a\r\n\nb\r\n\r\n") << "b"
            << "a  b ";
        QTest::newRow("a lone CR") << QByteArray("c.txt") << QByteArray("a\rb\r\n") << "c"
                                   << "a b";
        QTest::newRow("empty") << QByteArray("d.txt") << QByteArray() << "d"
                               << "";
        QTest::newRow("windows-1251")
            << QByteArray("e.txt") << QByteArray("\xEC\xEE\xEB\xEE\r\n") << "e"
            << "моло";
        // The first two bytes alone would be a valid UTF-8 letter, but the third starts a
        // character that never ends. The encoding is chosen for the whole file, so all three bytes
        // are read as Windows-1251.
        QTest::newRow("utf-8 cut short is windows-1251")
            << QByteArray("f.txt") << QByteArray("\xD0\xBC\xD0") << "f"
            << "РјР";
        // The mark does not settle the encoding: 0xFF cannot occur in UTF-8, so the mark's three
        // bytes are read as ordinary Windows-1251 characters and stay in the text.
        QTest::newRow("a mark before bytes that are not utf-8")
            << QByteArray("g.txt") << QByteArray("\xEF\xBB\xBF\xFF") << "g"
            << "п»їя";
        QTest::newRow("only the last extension goes")
            << QByteArray("notes.tar.gz") << QByteArray("x") << "notes.tar"
            << "x";
        // The leading dot does not start an extension; otherwise the name would be empty.
        QTest::newRow("a name that starts with its dot")
            << QByteArray(".profile") << QByteArray("x") << ".profile"
            << "x";
        QTest::newRow("no extension") << QByteArray("plain") << QByteArray("x") << "plain"
                                      << "x";
        // In a name, CR and LF each become a space, so CR LF gives two, where in the content the
        // pair counts as one line end.
        QTest::newRow("line breaks in the name")
            << QByteArray("two\r\nlines\n.txt") << QByteArray("x") << "two  lines "
            << "x";
        QTest::newRow("a name in windows-1251") << NotUtf8Name << QByteArray("x") << "Пример"
                                                << "x";
    }
    void aTextFileMakesASection() {
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, text);
#ifdef Q_OS_WIN
        if (fileName.contains('\n'))
            QSKIP("a Windows name holds no line break");
        if (fileName == NotUtf8Name)
            QSKIP("a Windows name is UTF-16: no name is in other bytes");
#endif
        QTemporaryDir dir;
        // Declared after the folder object, so it is destroyed first, while the folder still
        // exists.
        const RemovesRawNames cleanup{dir.path()};
        const QString path = dir.path() + '/' + PathFromBytes(fileName);
        WriteFileAtomically(path, content);
        const Section section = SectionFromTextFile(path);
        QCOMPARE(section.Name, name);
        QCOMPARE(section.Text, text);
        // The section does not know its place in a table yet, so its offset starts at 0.
        QCOMPARE(section.Offset, qint16(0));
    }

    void aFileThatMakesNoSectionFails_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a character without a code") << "a.txt"
                                                    << "U+4E2D";
        // The content of this file can be encoded, so the failure has to come from the name, which
        // becomes the section's name.
        QTest::newRow("a name without a code") << "中.txt"
                                               << "U+4E2D";
        QTest::newRow("missing") << "missing.txt"
                                 << "Cannot open for reading";
        QTest::newRow("a folder") << "folder.txt"
                                  << "not a regular file";
        QTest::newRow("a pipe") << "pipe.txt"
                                << "not a regular file";
        QTest::newRow("too large for the memory at hand") << "large.txt"
                                                          << "too large";
        QTest::newRow("a NUL byte") << "zero.txt"
                                    << "not a text file";
        // Counted as joined: two lines of 16,384 and 16,383 and the space between them.
        QTest::newRow("longer than an image holds") << "long.txt"
                                                    << "32768 characters";
    }
    // Every run creates all the files and the row picks one by name; "missing.txt" is never
    // created.
    void aFileThatMakesNoSectionFails() {
        QFETCH(QString, fileName);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        WriteBytes(dir.filePath("a.txt"), "слово 中\r\n");
        WriteBytes(dir.filePath("中.txt"), "слово\r\n");
        QDir(dir.path()).mkdir("folder.txt");
#ifdef Q_OS_WIN
        if (fileName == "pipe.txt")
            QSKIP("Windows keeps no FIFO among the files of a folder");
#else
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("pipe.txt")).constData(), 0600), 0);
#endif
        const QString path = dir.filePath(fileName);
        WriteBytes(dir.filePath("large.txt"), QByteArray(1000, 'x'));
        // The length is given because the constructor would otherwise stop at the NUL: 4 + 1 + 4 +
        // 2 = 11 bytes.
        WriteBytes(dir.filePath("zero.txt"), QByteArray("text\0more\r\n", 11));
        WriteBytes(dir.filePath("long.txt"),
                   QByteArray(16384, 'x') + "\r\n" + QByteArray(16383, 'y'));
        // For the large file, the budget as if 4,000 bytes were all the memory at hand: 800
        // bytes of a file fit.
        const qint64 budget = fileName == "large.txt" ? 4000 : qint64(1) << 30;
        const std::optional<Failure> failure =
            Caught([&] { (void)SectionFromTextFile(path, budget); });
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->path(), path);
        // Letter case is ignored because the expected words may stand at the start of the message
        // or inside it.
        QVERIFY2(failure->reason().contains(reason, Qt::CaseInsensitive),
                 qPrintable(failure->reason()));
    }

    void aTableTooLargeForMemoryFails() {
        Sections sections = Table({"keep"});
        // 2 to the power of 32 becomes 0 when cut to 32 bits, so the size has to be checked before
        // it is narrowed.
        QVERIFY_THROWS_EXCEPTION(Failure, sections.Resize(qint64(1) << 32));
        // This count fits a 32-bit int, so here it is the memory budget that has to refuse it.
        QVERIFY_THROWS_EXCEPTION(Failure, sections.Resize(2000000000, TableMemoryBudget()));
        // Neither refusal may cost the table what it held before.
        QCOMPARE(Labels(sections), QStringList{"keep (0)"});
    }
};

QTEST_GUILESS_MAIN(TestSections)
#include "tst_sections.moc"
