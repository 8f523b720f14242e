// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"
#include "compile.h"
#include "failure.h"
#include "fileerrorbox.h"
#include "fixtures.h"
#include "image.h"
#include "scriptedtoolkit.h"
#include "sections.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Overflow = QStringLiteral("Ошибка переполнения, слишком много данных");

// A project folder and a program folder holding the reversed code table, where a byte
// that skipped the table shows.
struct CompileFixture {
    QTemporaryDir ProjectDir;
    QTemporaryDir ProgramDir;
    ScriptedToolkit Ui;
    Sections Table;

    CompileFixture() {
        WriteCodeTable(ProgramDir.path(), ReversedTable());
        ResetSections(Table);
    }

    // Sets the table to sections of these names and texts.
    void Fill(const QStringList& names, const QStringList& texts) {
        ResetSections(Table);
        for (qsizetype i = 1; i < names.size(); ++i)
            AppendSection(Table, QString());
        for (qsizetype i = 0; i < names.size(); ++i) {
            Table[int(i)].Name = names[i];
            Table[int(i)].Text = texts[i];
        }
    }

    QString ProjectPath() const { return ProjectDir.filePath("book.vlp"); }
    QString ImageFile() const { return ProjectDir.filePath("book.bin"); }

    void Compile(const QString& projectPath) {
        CompileImage(Table, projectPath, ProgramDir.path(), Ui);
    }
    void Compile() { Compile(ProjectPath()); }
};

// The reversed table's byte for a character below 128.
char R(char c) {
    return static_cast<char>(255 - static_cast<unsigned char>(c));
}

} // namespace

class TestImage : public QObject {
    Q_OBJECT

private slots:
    void offsetBytesAreBigEndian_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0") << 0 << QByteArray("\x00\x00", 2);
        QTest::newRow("253 unescaped") << 253 << QByteArray("\x00\xFD", 2);
        QTest::newRow("300") << 300 << QByteArray("\x01\x2C");
        QTest::newRow("32767") << 32767 << QByteArray("\x7F\xFF");
    }
    void offsetBytesAreBigEndian() {
        QFETCH(int, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(OffsetBytes(value), bytes);
    }

    void offsetBytesRefuseWhatDoesNotFit() {
        QVERIFY_THROWS_EXCEPTION(Failure, OffsetBytes(-1));
        QVERIFY_THROWS_EXCEPTION(Failure, OffsetBytes(32768));
    }

    void imagePathReplacesTheLastFourCharacters_data() {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("image");
        QTest::newRow("extension") << "/p/book.vlp"
                                   << "/p/book.bin";
        QTest::newRow("no extension") << "/p/book"
                                      << "/p/.bin";
        QTest::newRow("four characters") << "book"
                                         << ".bin";
    }
    void imagePathReplacesTheLastFourCharacters() {
        QFETCH(QString, project);
        QFETCH(QString, image);
        QCOMPARE(ImagePath(project), image);
    }

    void smallProjectsByteForByte_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QByteArray>("image");
        const char space = R(' ');
        QTest::newRow("one empty section")
            << QStringList{""} << QStringList{""}
            << QByteArray("\xFD\x00\x04", 3) + space + QByteArray(" \r\n");
        QTest::newRow("names of one and two")
            << QStringList{"a", "bc"} << QStringList{"Hi", "x"}
            << QByteArray("\xFD\x00\x0B", 3) + R('a') + space +              //
                   QByteArray("\xFD\x00\x0E", 3) + R('b') + R('c') + space + //
                   R('H') + R('i') + ' ' + R('x') + ' ' + "\r\n";
        QTest::newRow("marker value as low offset byte")
            << QStringList{"", ""} << QStringList{QString(244, u'e'), ""}
            << QByteArray("\xFD\x00\x08", 3) + space + QByteArray("\xFD\x00\xFD", 3) + space +
                   QByteArray(244, R('e')) + "  \r\n";
    }
    void smallProjectsByteForByte() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, texts);
        QFETCH(QByteArray, image);
        CompileFixture f;
        f.Fill(names, texts);
        WriteBytes(f.ImageFile(), QByteArray(50000, 'o'));
        f.Compile();
        QCOMPARE(ReadBytes(f.ImageFile()), image);
        QVERIFY(f.Ui.Messages.isEmpty());
        QCOMPARE(FolderEntries(f.ProjectDir.path()), QStringList{"book.bin"});
    }

    void everyOffsetPointsAtItsText() {
        CompileFixture f;
        WriteCodeTable(f.ProgramDir.path(), AllBytes());
        const QStringList names{"Один", "Два", "", "Четыре", "Пять"};
        const QStringList texts{"Первый", "", "третий текст", "x", "пятый"};
        f.Fill(names, texts);
        f.Table[3].Offset = 999; // stale offsets are recomputed
        f.Compile();
        QVERIFY(f.Ui.Messages.isEmpty());
        const QByteArray image = ReadBytes(f.ImageFile());
        qsizetype entry = 0;
        int firstValue = 0;
        for (int i = 0; i < int(names.size()); ++i) {
            QCOMPARE(uchar(image[entry]), uchar(253));
            const int value = uchar(image[entry + 1]) * 256 + uchar(image[entry + 2]);
            if (i == 0)
                firstValue = value;
            QCOMPARE(image.mid(value, texts[i].size() + 1), ToCodePage(texts[i] + u' '));
            QCOMPARE(f.Table[i].Offset, value - firstValue - i);
            entry += 3 + names[i].size() + 1;
        }
        QCOMPARE(firstValue, int(entry)); // the first entry's offset is L
        QVERIFY(image.endsWith("\r\n"));
        f.Compile(); // an unchanged project compiles to the same bytes
        QCOMPARE(ReadBytes(f.ImageFile()), image);
    }

    // The detail names the true place of a text, counted in full past the offsets' limit.
    void whatDoesNotFitIsReportedAndWritesNothing_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("detail");
        QTest::newRow("32000 of text before, L 800")
            << QStringList{QString(792, u'n'), ""} << QStringList{QString(32000, u't'), ""}
            << QStringList{Overflow} << "section 2 starts at byte 32801;";
        QTest::newRow("one past the last offset")
            << QStringList{"", ""} << QStringList{QString(32759, u't'), ""} << QStringList{Overflow}
            << "section 2 starts at byte 32768;";
        QTest::newRow("table of contents too long")
            << QStringList{QString(32764, u'n')} << QStringList{""} << QStringList{Overflow}
            << "32768 bytes";
        QTest::newRow("offset field past its limit, 33000")
            << QStringList{"", ""} << QStringList{QString(33000, u't'), "end"}
            << QStringList{"Error compiling", Overflow} << "section 2 starts at byte 33009;";
        QTest::newRow("offset field past its limit, 40000")
            << QStringList{"a", "b"} << QStringList{QString(40000, u't'), "end"}
            << QStringList{"Error compiling", Overflow} << "section 2 starts at byte 40011;";
        QTest::newRow("name without code")
            << QStringList{"ok", "😀"} << QStringList{"", ""} << QStringList{Overflow} << "";
        QTest::newRow("text without code")
            << QStringList{"ok"} << QStringList{"中文"} << QStringList{Overflow} << "";
        QTest::newRow("text ending in half a surrogate pair")
            << QStringList{"ok", "b"} << QStringList{QStringLiteral("ab") + QChar(0xD83D), "c"}
            << QStringList{Overflow} << "";
    }
    void whatDoesNotFitIsReportedAndWritesNothing() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, messages);
        QFETCH(QString, detail);
        CompileFixture f;
        f.Fill(names, texts);
        WriteBytes(f.ImageFile(), "earlier image\r\n");
        f.Compile();
        QStringList shown;
        for (const ShownMessage& m : f.Ui.Messages)
            shown.append(m.Text);
        QCOMPARE(shown, messages);
        QCOMPARE(f.Ui.Messages.last().Title, QStringLiteral("Ошибка"));
        QCOMPARE(f.Ui.Messages.last().Kind, Icon::Critical);
        QVERIFY(!f.Ui.Messages.last().Detail.isEmpty());
        QVERIFY2(f.Ui.Messages.last().Detail.contains(detail),
                 qPrintable(f.Ui.Messages.last().Detail));
        QCOMPARE(ReadBytes(f.ImageFile()), QByteArray("earlier image\r\n"));
        QCOMPARE(FolderEntries(f.ProjectDir.path()), QStringList{"book.bin"});
    }

    // The layout that the room box shows is the compiler's: each offset written in the
    // image is the start the layout gives, and the image is as long as the layout says.
    void theLayoutIsTheCompiledImages_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one empty section") << QStringList{""} << QStringList{""};
        QTest::newRow("three") << QStringList{"Intro", "", "Конец"}
                               << QStringList{"Hello", "мир", QString(300, u'z')};
        QTest::newRow("at the limit")
            << QStringList{"", ""} << QStringList{QString(32758, u't'), "z"};
    }
    void theLayoutIsTheCompiledImages() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, texts);
        CompileFixture f;
        f.Fill(names, texts);
        f.Compile();
        QVERIFY(f.Ui.Messages.isEmpty());
        const QByteArray image = ReadBytes(f.ImageFile());
        const ImageLayout layout = LayoutOf(f.Table);
        QCOMPARE(layout.Total, image.size());
        QCOMPARE(layout.FirstPast, -1);
        qsizetype entry = 0;
        for (int i = 0; i < names.size(); ++i) {
            const int offset = (uchar(image[entry + 1]) << 8) | uchar(image[entry + 2]);
            QCOMPARE(qint64(offset), layout.Starts[size_t(i)]);
            entry += 4 + names[i].size();
        }
        QCOMPARE(qint64(entry), layout.TableOfContents);
        QCOMPARE(layout.TableOfContents + layout.Texts + 2, layout.Total);
    }

    void theLastOffsetMayBeExactly32767() {
        CompileFixture f;
        f.Fill({"", ""}, {QString(32758, u't'), QString(100000, u'z')});
        f.Compile();
        QVERIFY(f.Ui.Messages.isEmpty());
        QCOMPARE(ReadBytes(f.ImageFile()).mid(4, 3), QByteArray("\xFD\x7F\xFF"));
    }

    void aPathTooShortIsReported_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("no project") << QString();
        QTest::newRow("three characters") << QStringLiteral("abc");
    }
    void aPathTooShortIsReported() {
        QFETCH(QString, path);
        CompileFixture f;
        f.Compile(path);
        QCOMPARE(f.Ui.Messages.size(), 1);
        QCOMPARE(f.Ui.Messages[0].Text, Overflow);
    }

    void anUnusableCodeTableIsReported_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("missing") << -1;
        QTest::newRow("short") << 100;
    }
    void anUnusableCodeTableIsReported() {
        QFETCH(int, size);
        CompileFixture f;
        const QString table = f.ProgramDir.filePath("Table.dec");
        QFile::remove(table);
        if (size >= 0)
            WriteBytes(table, QByteArray(size, 'x'));
        f.Compile();
        CheckFileErrorBox(f.Ui.Messages, table);
        QVERIFY(FolderEntries(f.ProjectDir.path()).isEmpty());
        QCOMPARE(QFile::exists(table), size >= 0);
    }

    void aChangedCodeTableTakesEffectAtTheNextCompile() {
        CompileFixture f;
        f.Fill({"a"}, {"b"});
        f.Compile();
        WriteCodeTable(f.ProgramDir.path(), AllBytes());
        f.Compile();
        QCOMPARE(ReadBytes(f.ImageFile()), QByteArray("\xFD\x00\x05"
                                                      "a b \r\n",
                                                      9));
    }
};

QTEST_GUILESS_MAIN(TestImage)
#include "tst_image.moc"
