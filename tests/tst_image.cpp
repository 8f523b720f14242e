// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"
#include "codetable.h"
#include "commandline.h"
#include "compile.h"
#include "failure.h"
#include "fileerrorbox.h"
#include "fixtures.h"
#include "image.h"
#include "projectfile.h"
#include "readback.h"
#include "scriptedtoolkit.h"
#include "sections.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// Saves the fixture's sections as its project.
void SaveFixtureProject(CompileFixture& f) {
    SaveProject(f.Table, f.ProjectPath());
}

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

    // Read back through the table it was compiled with, an image gives each entry's offset,
    // name and text as the compiler laid them out: with the identity table, and with tables
    // where a space, the marker and the separator stand for other characters, and names
    // hold the bytes that end a name.
    void anImageReadsBackAsItWasCompiled_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("identity") << AllBytes() << QStringList{"Введение", "", "Part two"};
        QTest::newRow("reversed") << ReversedTable() << QStringList{"a b", "э", "x"};
        QByteArray awkward = AllBytes();
        // A space becomes the marker, "a" the separator and "э" an "a": names that hold
        // spaces look like the end of an entry and the next one.
        std::swap(awkward[0xFD], awkward['a']);
        std::swap(awkward[' '], awkward['a']);
        QTest::newRow("a name's bytes look like the next entry")
            << awkward << QStringList{"bay\x01\x10", "a э", "", "q"};
    }
    void anImageReadsBackAsItWasCompiled() {
        QFETCH(QByteArray, table);
        QFETCH(QStringList, names);
        Sections sections;
        ResetSections(sections);
        for (int i = 0; i < names.size(); ++i) {
            if (i > 0)
                AppendSection(sections, QString());
            sections[i].Name = names[i];
            sections[i].Text = QStringLiteral("Текст %1 ").arg(i).repeated(i);
        }
        CodeTable codes;
        std::copy(table.begin(), table.end(), codes.Entries.begin());
        const QByteArray image = CompiledImage(sections, codes);
        const ImageContents contents = ReadImage(image, codes.Entries[' ']);
        const ImageLayout layout = LayoutOf(sections);
        QCOMPARE(contents.Size, image.size());
        QCOMPARE(contents.TableOfContents, layout.TableOfContents);
        QCOMPARE(contents.Entries.size(), size_t(names.size()));
        const InverseTable inverse = InverseOf(codes);
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(contents.Entries[size_t(i)].Offset, layout.Starts[size_t(i)]);
            QCOMPARE(ReadBack(inverse, contents.Entries[size_t(i)].Name), names[i]);
            QCOMPARE(ReadBack(inverse, contents.Entries[size_t(i)].Text), sections[i].Text);
        }
    }

    // Bytes that are no image of the format are named with their first fault.
    void whatIsNoImageIsNamed_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fault");
        QTest::newRow("empty") << QByteArray() << "no entry marker at byte 0";
        QTest::newRow("another file") << QByteArray("hello\r\n") << "no entry marker at byte 0";
        // One entry named "A": its text at byte 6.
        const QByteArray whole("\xFD\x00\x06\x41\x42\x20x \r\n", 10);
        QTest::newRow("cut before its text")
            << whole.left(6) << "the first offset points to byte 6, outside the file";
        QTest::newRow("a table of contents past the file")
            << QByteArray("\xFD\x7F\xFF\x41\x20x \r\n", 9)
            << "the first offset points to byte 32767, outside the file";
        QTest::newRow("a table of contents that ends elsewhere")
            << QByteArray("\xFD\x00\x05\x41\x42x \r\n", 9)
            << "the table of contents does not end where the first offset says, at byte 5";
        QTest::newRow("no separator") << QByteArray("\xFD\x00\x05\x41\x20xy\r\n", 9)
                                      << "no separator after the text that ends at byte 6";
        QTest::newRow("no CR LF") << QByteArray("\xFD\x00\x05\x41\x20x \n\n", 9)
                                  << "no CR LF at byte 7, the end";
    }
    void whatIsNoImageIsNamed() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fault);
        const std::optional<Failure> failure = Caught([&] { (void)ReadImage(bytes, ' '); });
        QVERIFY(failure);
        QCOMPARE(failure->reason(), "Not an image of the notebook: " + fault);
    }

    // Without a window: --compile writes what the compile button writes, or reports each
    // failure in one line with the compile's own words, status 1 and no image; --show reads
    // the image back, marking what the notebook cannot tell apart.
    void theCommandLineCompilesAndShows_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("failure");
        QTest::newRow("compiled") << ""
                                  << "";
        QTest::newRow("a path too short") << "short path"
                                          << "too short to name an image";
        QTest::newRow("too much") << "overflow"
                                  << "at most 32767 fit";
        QTest::newRow("a table too short") << "short table"
                                           << "holds 10 bytes; it needs 256";
        QTest::newRow("no project") << "no project"
                                    << "Cannot open for reading";
        QTest::newRow("nowhere to write") << "closed output"
                                          << "Cannot open for writing";
    }
    void theCommandLineCompilesAndShows() {
        QFETCH(QString, setting);
        QFETCH(QString, failure);
        CompileFixture f;
        f.Fill({"Intro", "ёлка"}, {"Hello", "ёж"});
        if (setting == "overflow")
            f.Table[0].Text = QString(33000, u'x');
        if (setting != "no project")
            SaveFixtureProject(f);
        if (setting == "short table")
            WriteCodeTable(f.ProgramDir.path(), QByteArray(10, 'x'));
        const QString output =
            setting == "closed output" ? f.ProjectDir.filePath("none/book.bin") : QString();
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        // A project named "abc" in the folder it is run in.
        const QString earlier = QDir::currentPath();
        if (setting == "short path") {
            QVERIFY(QDir::setCurrent(f.ProjectDir.path()));
            QVERIFY(QFile::rename(f.ProjectPath(), "abc"));
        }
        const int status = CompileProject(setting == "short path" ? "abc" : f.ProjectPath(), output,
                                          f.ProgramDir.path(), errors);
        QDir::setCurrent(earlier);
        if (!failure.isEmpty()) {
            QCOMPARE(status, 1);
            const QByteArray line = errors.data();
            QVERIFY2(line.startsWith("velmora: ") && line.contains(failure.toUtf8()) &&
                         line.endsWith('\n') && line.count('\n') == 1,
                     line.constData());
            QVERIFY(!QFile::exists(f.ImageFile()));
            return;
        }
        QCOMPARE(status, 0);
        QCOMPARE(errors.data(), QByteArray());
        const QByteArray compiled = ReadBytes(f.ImageFile());
        QFile::remove(f.ImageFile());
        f.Compile();
        QCOMPARE(compiled, ReadBytes(f.ImageFile()));

        // The reversed table gives every character a byte of its own: nothing marked. A
        // table where "ё" and "е" share a byte reads that byte back as the first of them (no
        // character is at home on it), and tells each such byte beside the text, with the
        // device's bytes.
        for (const bool shared : {false, true}) {
            if (shared) {
                QByteArray table = ReversedTable();
                table[0xB8] = table[0xE5];
                WriteCodeTable(f.ProgramDir.path(), table);
                QCOMPARE(CompileProject(f.ProjectPath(), {}, f.ProgramDir.path(), errors), 0);
            }
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            QCOMPARE(ShowImage(f.ImageFile(), f.ProgramDir.path(), true, out, errors), 0);
            const QJsonObject shown = QJsonDocument::fromJson(out.data()).object();
            QCOMPARE(shown["sections"].toInt(), 2);
            QCOMPARE(shown["tableOfContents"].toInt(), 17);
            QCOMPARE(shown["size"].toInt(), 17 + 6 + 3 + 2);
            QCOMPARE(shown["room"].toInt(), 32767 - 23);
            QCOMPARE(shown["table"].toString(),
                     QDir::toNativeSeparators(f.ProgramDir.filePath("Table.dec")));
            // Numbered from 1, as the plain text numbers them.
            QCOMPARE(shown["entries"].toArray()[0].toObject()["number"].toInt(), 1);
            const QJsonObject second = shown["entries"].toArray()[1].toObject();
            QCOMPARE(second["number"].toInt(), 2);
            QCOMPARE(second["offset"].toInt(), 23);
            QCOMPARE(second["name"].toString(), QStringLiteral("ёлка"));
            QCOMPARE(second["text"].toString(), QStringLiteral("ёж"));
            // "ёж" reversed: 0xB8 and 0xE6 become 0x47 and 0x19, or 0x1A for a shared "ё".
            QCOMPARE(second["textHex"].toString(),
                     shared ? QStringLiteral("1A19") : QStringLiteral("4719"));
            QCOMPARE(second["nameHex"].toString().size(), 8);
            const QJsonArray marks = second["marks"].toArray();
            QCOMPARE(marks.size(), shared ? 2 : 0);
            if (shared) {
                const QJsonObject inText = marks[1].toObject();
                QCOMPARE(inText["in"].toString(), QStringLiteral("text"));
                QCOMPARE(inText["at"].toInt(), 0);
                QCOMPARE(inText["byte"].toString(), QStringLiteral("1A"));
                QCOMPARE(inText["typed"].toString(), QStringLiteral("ё"));
                QCOMPARE(inText["characters"].toArray(), (QJsonArray{"ё", "е"}));
                QCOMPARE(marks[0].toObject()["in"].toString(), QStringLiteral("name"));
            }
            QCOMPARE(shown["marked"].toInt(), shared ? 2 : 0);
        }
        QBuffer plain;
        plain.open(QIODevice::WriteOnly);
        QCOMPARE(ShowImage(f.ImageFile(), f.ProgramDir.path(), false, plain, errors), 0);
        QVERIFY2(plain.data().contains("#2 at 23: " + QStringLiteral("ёлка\n  ёж\n").toUtf8()),
                 plain.data().constData());
        QVERIFY2(plain.data().endsWith("marked: 2 bytes\n"), plain.data().constData());
    }

    // Each byte of an image belongs to one section: its entry (the marker, two offset bytes,
    // the name and a space), or its text with the separator after it; the CR LF to the last.
    // Sections "A" and "BB" with texts "xy" and "z": entries at 0 and 5, texts at 11 and 14.
    void eachByteBelongsToItsSection_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("section");
        for (const auto& [byte, section] :
             {std::pair{0, 0}, {4, 0}, {5, 1}, {10, 1}, {11, 0}, {13, 0}, {14, 1}, {17, 1}})
            QTest::addRow("byte %d", byte) << byte << section;
    }
    void eachByteBelongsToItsSection() {
        QFETCH(int, byte);
        QFETCH(int, section);
        CompileFixture f;
        f.Fill({"A", "BB"}, {"xy", "z"});
        const ImageLayout layout = LayoutOf(f.Table);
        QCOMPARE(layout.TableOfContents, 11);
        QCOMPARE(layout.Starts, (std::vector<qint64>{11, 14}));
        QCOMPARE(SectionAt(f.Table, layout, byte), section);
    }

    // Without a code table, the command line's failure names where the table was looked
    // for, not the project or the image.
    void aMissingCodeTableIsNamedByItsPlace() {
        CompileFixture f;
        SaveFixtureProject(f);
        WriteBytes(f.ImageFile(), "not yet\r\n");
        QFile::remove(f.ProgramDir.filePath("Table.dec"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(f.ProgramDir.filePath("no config")));
        QBuffer errors, out;
        errors.open(QIODevice::WriteOnly);
        out.open(QIODevice::WriteOnly);
        QCOMPARE(CompileProject(f.ProjectPath(), {}, f.ProgramDir.path(), errors), 1);
        QCOMPARE(ShowImage(f.ImageFile(), f.ProgramDir.path(), false, out, errors), 1);
        qunsetenv("XDG_CONFIG_HOME");
        const QByteArray place =
            "velmora: " + PathBytes(ShownPath(f.ProgramDir.filePath("Table.dec"))) + ": ";
        const QList<QByteArray> lines = errors.data().split('\n');
        QCOMPARE(lines.size(), 3);
        for (int i = 0; i < 2; ++i)
            QVERIFY2(lines[i].startsWith(place), lines[i].constData());
    }

    // The arguments: a path of several words, --output and --json where they stand; a file
    // named by all the arguments together is a project to open.
    void theCommandLineIsRead_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("json");
        const int none = int(CommandLineRun::Kind::None),
                  compile = int(CommandLineRun::Kind::Compile),
                  show = int(CommandLineRun::Kind::Show), usage = int(CommandLineRun::Kind::Usage);
        QTest::newRow("a project") << QStringList{"book.vlp"} << none << ""
                                   << "" << false;
        QTest::newRow("compile") << QStringList{"--compile", "my", "book.vlp"} << compile
                                 << "my book.vlp"
                                 << "" << false;
        QTest::newRow("compile to")
            << QStringList{"--compile", "book.vlp", "--output", "out", "x.bin"} << compile
            << "book.vlp"
            << "out x.bin" << false;
        QTest::newRow("compile nothing") << QStringList{"--compile"} << usage << ""
                                         << "" << false;
        QTest::newRow("compile to nowhere")
            << QStringList{"--compile", "book.vlp", "--output"} << usage << "book.vlp"
            << "" << false;
        QTest::newRow("show nothing") << QStringList{"--show"} << usage << ""
                                      << "" << false;
        QTest::newRow("show nothing as JSON") << QStringList{"--show", "--json"} << usage << ""
                                              << "" << true;
        QTest::newRow("show") << QStringList{"--show", "book.bin"} << show << "book.bin"
                              << "" << false;
        QTest::newRow("show as JSON")
            << QStringList{"--show", "--json", "a", "b.bin"} << show << "a b.bin"
            << "" << true;
        QTest::newRow("show as JSON, last")
            << QStringList{"--show", "b.bin", "--json"} << show << "b.bin"
            << "" << true;
    }
    void theCommandLineIsRead() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QString, output);
        QFETCH(bool, json);
        const CommandLineRun run = RunAskedFor(arguments);
        QCOMPARE(int(run.What), kind);
        if (kind == int(CommandLineRun::Kind::None) || kind == int(CommandLineRun::Kind::Usage))
            return;
        QCOMPARE(run.File, file);
        QCOMPARE(run.Output, output);
        QCOMPARE(run.Json, json);
    }
};

QTEST_GUILESS_MAIN(TestImage)
#include "tst_image.moc"
