// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"
#include "failure.h"
#include "fixtures.h"
#include "heldfiles.h"
#include "platform.h"
#include "program.h"
#include "replacingfile.h"
#include "textfile.h"
#include "textreader.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "asuser.h"

#include <sys/socket.h>
#include <sys/un.h>
#endif

namespace {

#ifndef Q_OS_WIN
// Makes a socket of the file system at `path`.
bool MakeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}
#endif

// Where a child of this test is to write a line on each standard stream and be killed.
constexpr char WriteAndDie[] = "VELMORA_TEST_WRITE_AND_DIE";

// Where a child of this test is to say the argument it was started with.
constexpr char SayArgument[] = "VELMORA_TEST_SAY_ARGUMENT";

// The path with the system's separators, as a failure's line shows it.
QByteArray Native(const QByteArray& path) {
    // Qt changes separators only where the system's is not a slash: "/tmp/a b.txt" stays as it is
    // on Linux and becomes "\tmp\a b.txt" on Windows. The bytes go through UTF-8, so only valid
    // UTF-8 comes back unchanged.
    return QDir::toNativeSeparators(QString::fromUtf8(path)).toUtf8();
}

// Windows-1251 as a converter outside the system has it: Qt's (through ICU) where it has
// one, Windows' own where Qt has none; none where a character has no code.
QString ReferenceDecoded(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    // A byte of this code page gives one UTF-16 unit, so a buffer as long as the input is enough,
    // and the returned count trims it. For empty input the call returns 0, which leaves the string
    // empty, as it should be.
    std::wstring wide(size_t(bytes.size()), L'\0');
    wide.resize(size_t(MultiByteToWideChar(1251, 0, bytes.constData(), int(bytes.size()),
                                           wide.data(), int(wide.size()))));
    return QString::fromStdWString(wide);
#else
    return CodePageDecoder().decode(bytes);
#endif
}
std::optional<QByteArray> ReferenceEncoded(const QString& text) {
#ifdef Q_OS_WIN
    QByteArray bytes(text.size(), '\0');
    // The system sets this when a character had no code and its default character was put instead.
    // WC_NO_BEST_FIT_CHARS is needed with it: without the flag a look-alike letter could be
    // written silently, and the text would count as encodable.
    BOOL defaulted = FALSE;
    bytes.resize(WideCharToMultiByte(
        1251, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(text.utf16()),
        int(text.size()), bytes.data(), int(bytes.size()), nullptr, &defaulted));
    if (defaulted)
        return std::nullopt;
    return bytes;
#else
    // The encoder is new for each text, so an error in one cannot carry over to the next. encode()
    // converts only when its result is turned into a QByteArray, so the result's type must stay
    // spelled out and hasError() must be asked after it.
    QStringEncoder qt("windows-1251");
    const QByteArray bytes = qt.encode(text);
    if (qt.hasError())
        return std::nullopt;
    return bytes;
#endif
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void everyByteHasACharacterAndBack() {
        QByteArray bytes = AllBytes();
        // Index 13 goes first, because taking out index 10 first would move the CR to index 12.
        // The LF would end the line early. With both gone, a byte above 13 stands two places below
        // its value: 0xC0 (192) is at index 190.
        bytes.remove(13, 1).remove(10, 1);
        QTemporaryDir dir;
        WriteBytes(dir.filePath("all.txt"), bytes);
        TextReader reader(dir.filePath("all.txt"));
        const QString text = reader.ReadLine();
        QVERIFY(reader.AtEnd());
        QCOMPARE(text.size(), 254);
        QCOMPARE(text.at(0xC0 - 2), QChar(0x0410)); // А
        // Windows-1251 assigns no character to byte 98. It is expected as the control character of
        // the same number, and the next check needs it to encode back to 98.
        QCOMPARE(text.at(0x98 - 2), QChar(0x0098));
        QCOMPARE(ToCodePage(text), bytes);
    }

    // The code page's tables say what another converter says: on every byte, and on random
    // texts of characters with and without a code. Halves of surrogate pairs are left out:
    // a converter drops a lone one without a word, which the tables refuse (see below).
    void theTablesAgreeWithAnotherConverter() {
        QByteArray bytes = AllBytes();
        QCOMPARE(FromCodePage(bytes), ReferenceDecoded(bytes));
        QCOMPARE(ToCodePage(FromCodePage(bytes)), bytes);
        // The seed is fixed, so every run goes through the same texts and a failing round can be
        // repeated.
        QRandomGenerator random(1251);
        for (int round = 0; round < 2000; ++round) {
            QString text;
            // The length, 0 to 11, is drawn once, in the loop's first part. Drawn in the
            // condition, it would change at every step.
            for (int i = int(random.bounded(12)); i > 0; --i) {
                // One character in three comes from the whole range 0 to FFFF, where few have a
                // code. The others come from 0400 to 045F, where nearly all do: 0400, 040D, 0450
                // and 045D are the ones without. So both outcomes come up often, and a single
                // character without a code must make the whole text fail.
                const QChar c(char16_t(random.bounded(3) == 0 ? random.bounded(0x10000)
                                                              : 0x400 + random.bounded(0x60)));
                // A surrogate is skipped and not drawn again, so a text can come out shorter than
                // the length drawn for it, even empty.
                if (!c.isSurrogate())
                    text += c;
            }
            const std::optional<QByteArray> expected = ReferenceEncoded(text);
            bool failed = false;
            QByteArray got;
            try {
                got = ToCodePage(text);
            } catch (const Failure&) {
                failed = true;
            }
            // First both converters must agree on whether the text can be encoded at all. The
            // bytes are compared only after that, since the expected value is empty when the
            // reference refused the text.
            QCOMPARE(failed, !expected);
            if (!failed)
                QCOMPARE(got, *expected);
        }
    }

    // Decoding takes sixteen bytes at a time where it can: random texts of letters, ASCII and
    // the scattered bytes 80 to BF, of every length around a block's, decode as another
    // converter decodes them.
    void decodingAgreesWithAnotherConverter() {
        QRandomGenerator random(866);
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            // Lengths run from 0 to 69: nothing at all, less than one block of sixteen, exact
            // blocks, and up to four blocks with five bytes left over (4 * 16 + 5).
            for (int i = int(random.bounded(70)); i > 0; --i) {
                // Of the ten kinds, 0 to 5 give a letter from C0 to FF, 6 to 8 give ASCII, and 9
                // gives a byte from 80 to BF. The last kind is rare enough to leave some blocks
                // without one and common enough to fall at any place in others.
                const int kind = int(random.bounded(10));
                bytes += char(kind < 6   ? 0xC0 + random.bounded(0x40)
                              : kind < 9 ? random.bounded(0x80)
                                         : 0x80 + random.bounded(0x40));
            }
            QCOMPARE(FromCodePage(bytes), ReferenceDecoded(bytes));
        }
    }

    void characterWithoutCodeIsNamed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("chinese") << QStringLiteral("Текст 中 дальше") << QStringLiteral("U+4E2D");
        // In UTF-16 this character is the pair D83D DE00. The failure must name the joined code
        // point, 10000 + (3D << 10) + 200 = 1F600 in hexadecimal, and not either half.
        QTest::newRow("emoji") << QStringLiteral("ab😀") << QStringLiteral("U+1F600");
        // A lone half of a pair can come from the clipboard or a file; it is never dropped.
        QTest::newRow("lone high surrogate at the end")
            << QStringLiteral("ab") + QChar(0xD83D) << QStringLiteral("U+D83D");
        QTest::newRow("lone low surrogate")
            << QChar(0xDE00) + QStringLiteral("ab") << QStringLiteral("U+DE00");
        // A low half followed by a high half is no pair, so both are lone. The one named is the
        // first in the text.
        QTest::newRow("pair reversed")
            << QString(QChar(0xDE00)) + QChar(0xD83D) << QStringLiteral("U+DE00");
    }
    void characterWithoutCodeIsNamed() {
        QFETCH(QString, text);
        QFETCH(QString, named);
        const std::optional<Failure> failure = Caught([&] { (void)ToCodePage(text); });
        QVERIFY2(failure, "no failure");
        QVERIFY2(failure->reason().contains(named), qPrintable(failure->reason()));
    }

    // Line ends anywhere, and on the edges of the blocks the file is read in: a CR LF split
    // across an edge, an LF first in a block, a lone CR last in one, a CR as the last byte.
    void linesEndAtCrLfOrLf_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("blockSize");
        QTest::addColumn<QList<QByteArray>>("lines");
        using L = QList<QByteArray>;
        const qint64 whole = TextReader::DefaultBlockSize;
        // An empty file has no lines at all, not one empty line. In the same way a line end at the
        // very end of a file starts no further line: "a\r\nb\r\n" is two lines, and "\r\n\r\n" is
        // two empty ones.
        QTest::newRow("empty") << QByteArray() << whole << L{};
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << whole << L{"a", "b"};
        QTest::newRow("lf") << QByteArray("a\nb") << whole << L{"a", "b"};
        QTest::newRow("lone cr is a character")
            << QByteArray("a\rb\r\nc\r") << whole << L{"a\rb", "c\r"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << whole << L{"", ""};
        QTest::newRow("no final end") << QByteArray("x") << whole << L{"x"};
        QTest::newRow("cyrillic") << QByteArray("\xC0\xE1\r\n") << whole << L{"\xC0\xE1"};
        // A CR LF split between two blocks of the default size.
        const QByteArray big((1 << 20) - 1, 'b');
        // The CR is at offset 1048575, the last byte of the first mebibyte, and the LF is the
        // first byte of the next one. The CR must be neither kept in the line nor taken as a line
        // end of its own.
        QTest::newRow("across blocks") << big + "\r\nz" << whole << L{big, "z"};
        // The blocks are "a\r" and "\nb". When the first runs out, the reader cannot tell yet
        // whether its CR belongs to a line end; only the next block says so.
        QTest::newRow("crlf across an edge, blocks of 2")
            << QByteArray("a\r\nb") << qint64(2) << L{"a", "b"};
        // The blocks are "ab", "\nc", "d\n" and "ef". The first LF opens a block, so the line it
        // ends lies wholly in the block before. The second LF closes a block, so the next line
        // starts in a new one.
        QTest::newRow("lf first in a block, blocks of 2")
            << QByteArray("ab\ncd\nef") << qint64(2) << L{"ab", "cd", "ef"};
        // The first block is "abcdef\r", and the next begins with "g". The CR is therefore an
        // ordinary character, and the line has to be put together from both blocks with the CR
        // kept.
        QTest::newRow("lone cr last in a block, blocks of 7")
            << QByteArray("abcdef\rgh\r\n") << qint64(7) << L{"abcdef\rgh"};
        // The first block is "abc\r\nde", and the last CR is a block by itself. No byte follows
        // it, so it stays in the line, as a lone CR does elsewhere.
        QTest::newRow("last byte a cr, blocks of 7")
            << QByteArray("abc\r\nde\r") << qint64(7) << L{"abc", "de\r"};
        // With blocks of one byte every place in the content is an edge, so each line end and each
        // lone CR is met across one.
        QTest::newRow("every kind, blocks of 1") << QByteArray("a\r\nb\nc\rd\r\n\r\n\ne\r")
                                                 << qint64(1) << L{"a", "b", "c\rd", "", "", "e\r"};
        // The blocks are "line1\r\n", "line2\nl", "\r3\r\n\r\n\n" and "last\r". So a line end
        // fills out a block exactly, a lone CR comes first in one, and two empty lines follow each
        // other inside one.
        QTest::newRow("every kind, blocks of 7")
            << QByteArray("line1\r\nline2\nl\r3\r\n\r\n\nlast\r") << qint64(7)
            << L{"line1", "line2", "l\r3", "", "", "last\r"};
    }
    void linesEndAtCrLfOrLf() {
        QFETCH(QByteArray, content);
        QFETCH(qint64, blockSize);
        QFETCH(QList<QByteArray>, lines);
        QTemporaryDir dir;
        WriteBytes(dir.filePath("in.txt"), content);
        TextReader reader(dir.filePath("in.txt"), blockSize);
        QList<QByteArray> read;
        // The lines are encoded back, so that they are compared with the file's own bytes. The end
        // is asked about before each read, which is what gives an empty file no lines.
        while (!reader.AtEnd())
            read.append(ToCodePage(reader.ReadLine()));
        QCOMPARE(read, lines);
        // The count includes a last line that has no line end.
        QCOMPARE(reader.LinesRead(), lines.size());
    }

    void firstLineStopsAtItsEnd_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("several") << QByteArray("one\r\ntwo\r\n") << QByteArray("one");
        // An empty first line is a good answer. Only a file with no bytes at all is refused, as
        // the test after this one checks.
        QTest::newRow("empty first") << QByteArray("\r\nrest") << QByteArray("");
        QTest::newRow("no end") << QByteArray("only") << QByteArray("only");
        QTest::newRow("long") << QByteArray(10000, 'x') + "\nnext" << QByteArray(10000, 'x');
        // The CR is the 4096th byte and the LF the 4097th, so a read of 4096 bytes ends between
        // them. The CR must still not be part of the line.
        QTest::newRow("cr at block edge")
            << QByteArray(4095, 'y') + "\r\nz" << QByteArray(4095, 'y');
    }
    void firstLineStopsAtItsEnd() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        WriteBytes(dir.filePath("in.txt"), content);
        QCOMPARE(ReadFirstLine(dir.filePath("in.txt")), line);
    }

    void firstLineOfEmptyOrMissingFileFails() {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("empty.txt"), QByteArray());
        QVERIFY_THROWS_EXCEPTION(Failure, ReadFirstLine(dir.filePath("empty.txt")));
        const std::optional<Failure> failure =
            Caught([&] { (void)ReadFirstLine(dir.filePath("missing.txt")); });
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->path(), dir.filePath("missing.txt"));
    }

    void atomicWriteReplacesWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bin");
        // The old content is much longer than the new, so a write over it that did not cut the
        // file would leave a tail of "o".
        WriteBytes(path, QByteArray(1000, 'o'));
        WriteFileAtomically(path, "new\r\n");
        QCOMPARE(ReadBytes(path), QByteArray("new\r\n"));
        QCOMPARE(FolderEntries(dir.path()), QStringList{"out.bin"});
    }

    void atomicWriteFailureNamesTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("no such folder/out.bin");
        const std::optional<Failure> failure = Caught([&] { WriteFileAtomically(path, "x"); });
        QVERIFY2(failure, "no failure");
        // The failure must carry the path the caller gave, not the name of some temporary file.
        // The missing folder must not be made on the way either, so the temporary folder stays
        // empty.
        QCOMPARE(failure->path(), path);
        QVERIFY(FolderEntries(dir.path()).isEmpty());
    }

    // A name's bytes survive being held as a string, valid UTF-8 or not.
    void namesOfAnyBytesAreKeptWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ascii") << QByteArray("/tmp/a b.txt") << true;
        QTest::newRow("cyrillic in utf-8") << QByteArray("Пример.txt") << true;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
        QTest::newRow("windows-1251") << NotUtf8Name << false;
        // C0 AF is a slash (2F) written in two bytes where one is enough, which UTF-8 forbids. The
        // literal is in two parts because "b" is a hexadecimal digit and would otherwise be read
        // as part of the escape before it.
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                      "b")
                                        << false;
        // These three bytes would decode to DC80, half of a surrogate pair, which UTF-8 may not
        // encode.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80") << false;
        QTest::newRow("cut short") << QByteArray("x\xe2\x82") << false;
        // These four bytes would decode to 110000, one past the last Unicode code point, 10FFFF.
        QTest::newRow("past unicode") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("lone continuation") << QByteArray("\x80\xbf") << false;
    }
    void namesOfAnyBytesAreKeptWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const QString path = PathFromBytes(bytes);
        QCOMPARE(PathBytes(path), bytes);
        if (utf8)
            QCOMPARE(path, QString::fromUtf8(bytes));
        const QString shown = ShownPath(path);
        // The shown form is for reading only: a name that is not UTF-8 gets replacement characters
        // in it and cannot be turned back into the file's bytes. Files are opened by the path
        // itself, whose bytes come back whole.
        QCOMPARE(shown.contains(QChar::ReplacementCharacter), !utf8);
        QCOMPARE(shown.toUtf8().toStdString().find('?'), std::string::npos);
    }

    // A file whose name is not UTF-8 is written, replaced and read under that very name.
    void aNameThatIsNotUtf8NamesItsFile() {
#ifdef Q_OS_WIN
        QSKIP("A Windows name is UTF-16: no name there is bytes that are not UTF-8");
#else
        QTemporaryDir dir;
        const RemovesRawNames cleanup{dir.path()};
        const QString path = dir.path() + '/' + PathFromBytes(NotUtf8Name);
        WriteFileAtomically(path, "first\r\n");
        WriteFileAtomically(path, "line\r\nmore\r\n");
        QCOMPARE(RawEntries(dir.path()), QList<QByteArray>{NotUtf8Name});
        QCOMPARE(ReadFirstLine(path), QByteArray("line"));
        TextReader reader(path);
        QCOMPARE(reader.ReadLine(), QStringLiteral("line"));
        QCOMPARE(platform::PathExists(path), true);
        const std::optional<Failure> failure =
            Caught([&] { (void)ReadFirstLine(path + PathFromBytes("\xff")); });
        QVERIFY2(failure, "no failure");
        QVERIFY2(failure->message().contains(QChar::ReplacementCharacter),
                 qPrintable(failure->message()));
#endif
    }

    // A name typed in Cyrillic finds the file and the folders that have it in Windows-1251
    // bytes where none has it in UTF-8; a name that names nothing stays as typed.
    void aTypedNameFindsItsWindows1251File_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("found");
        const QByteArray archive = ToCodePage(u"Архив");
        QTest::newRow("in UTF-8") << "Книга.vlp" << QByteArray("Книга.vlp");
        // Both files are there, so this row settles the order: the name in UTF-8 wins over the one
        // in Windows-1251.
        QTest::newRow("in UTF-8 and in Windows-1251") << "Пример.vlp" << QByteArray("Пример.vlp");
        QTest::newRow("in Windows-1251") << "Пример.txt" << NotUtf8Name;
        // The folder and the file both have their names only in Windows-1251, so each part of the
        // path has to be looked for in turn.
        QTest::newRow("in a folder in Windows-1251")
            << "Архив/Пример.txt" << archive + '/' + NotUtf8Name;
        // The folder is found in Windows-1251, but nothing in it has the last name in either form.
        // The result therefore mixes the two: the folder's real bytes, then the file name in UTF-8
        // as typed.
        QTest::newRow("nowhere") << "Архив/Нет.txt" << archive + "/Нет.txt";
        // The emoji has no code in Windows-1251, so there is no second form of this name to look
        // for. That must not turn into a failure.
        QTest::newRow("not in the code page") << "Пример€😀.txt" << QByteArray("Пример€😀.txt");
    }
    void aTypedNameFindsItsWindows1251File() {
#ifdef Q_OS_WIN
        QSKIP("A Windows name is UTF-16: no name there is in Windows-1251 bytes");
#else
        QFETCH(QString, typed);
        QFETCH(QByteArray, found);
        QTemporaryDir dir;
        // The paths are put together as bytes, because one path can hold parts in both encodings.
        const QByteArray root = PathBytes(dir.path()) + '/';
        const QByteArray archive = root + ToCodePage(u"Архив");
        QCOMPARE(::mkdir(archive.constData(), 0700), 0);
        for (const QByteArray& name :
             {root + "Книга.vlp", root + "Пример.vlp", root + ToCodePage(u"Пример.vlp"),
              root + NotUtf8Name, archive + '/' + NotUtf8Name, root + "Пример€😀.txt"})
            WriteFileAtomically(PathFromBytes(name), "1\r\n");
        QCOMPARE(TypedPath(dir.path() + '/' + typed), PathFromBytes(root + found));
        // The names Qt cannot list, for the folder to go.
        std::filesystem::remove_all(archive.toStdString());
        std::filesystem::remove((root + ToCodePage(u"Пример.vlp")).toStdString());
        std::filesystem::remove((root + NotUtf8Name).toStdString());
#endif
    }

    // A link stays a link, and the file keeps its permissions.
    void replacingFollowsALinkAndKeepsPermissions() {
#ifdef Q_OS_WIN
        QSKIP("Modes are POSIX's, and a symbolic link on Windows takes a right that an ordinary "
              "user lacks");
#else
        QTemporaryDir dir;
        const QString real = dir.filePath("real.txt"), link = dir.filePath("link.txt");
        WriteBytes(real, "old\r\n");
        // A new file would usually get 0644, and a private temporary one 0600. With 0640 a
        // replacement that lost the old file's mode shows itself either way.
        QVERIFY(::chmod(PathBytes(real).constData(), 0640) == 0);
        QVERIFY(QFile::link(real, link));
        WriteFileAtomically(link, "new\r\n");
        // Putting a new file in place of the link's own name would make it an ordinary file and
        // leave the real one with its old content.
        QCOMPARE(QFileInfo(link).isSymLink(), true);
        QCOMPARE(ReadBytes(real), QByteArray("new\r\n"));
        struct stat status;
        QVERIFY(::stat(PathBytes(real).constData(), &status) == 0);
        QCOMPARE(status.st_mode & 07777, 0640u);
        QCOMPARE(FolderEntries(dir.path()), (QStringList{"link.txt", "real.txt"}));
#endif
    }

    // What the target is decides how it is replaced: each way leaves one file of the new
    // content where it was, every other name of it and every link kept, and nothing beside.
    void theTargetKeepsItsNamesAndLinks_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("two hard links") << "hard link";
        QTest::newRow("a dangling link") << "dangling";
        QTest::newRow("a link to a link") << "chain";
        QTest::newRow("a name of 255 bytes") << "long name";
        QTest::newRow("a new file of 255 bytes") << "long new name";
        // Written in place, its copy of the old content in the user's cache folder.
        QTest::newRow("a writable file in a closed folder of the user's own") << "closed folder";
    }
    void theTargetKeepsItsNamesAndLinks() {
        QFETCH(QString, kind);
#ifdef Q_OS_WIN
        if (kind == "dangling" || kind == "chain")
            QSKIP("A symbolic link on Windows takes a right that an ordinary user lacks");
        if (kind == "closed folder")
            QSKIP("A Windows folder is closed by its security, which a save keeps, not by a mode");
#else
        // Declared before the temporary folder, so it is destroyed after it: the folder, which
        // belongs to Nobody by then, is removed before the destructor here runs.
        std::optional<AsUser> asUser;
#endif
        QTemporaryDir dir;
        QString target = dir.filePath("out.bin");
        QString other;
        QStringList entries{"out.bin"};
        if (kind == "hard link") {
            // A new file put under one name would leave the other name with the old content, so
            // both have to be read afterwards. The old text is longer than the new, to show a tail
            // left by a write in place.
            WriteBytes(target, "old text, longer than the new\r\n");
            other = dir.filePath("other.bin");
            QVERIFY(HardLink(target, other));
            entries = QStringList{"other.bin", "out.bin"};
        }
#ifndef Q_OS_WIN
        else if (kind == "dangling") {
            // The link names a file that does not exist yet, relative to the link's own folder.
            // The write has to make that file there and leave the link as it is.
            QVERIFY(QFile::link("made.bin", target));
            other = dir.filePath("made.bin");
            entries = QStringList{"made.bin", "out.bin"};
        } else if (kind == "chain") {
            WriteBytes(dir.filePath("real.bin"), "old\r\n");
            QVERIFY(QFile::link("real.bin", dir.filePath("middle.bin")));
            QVERIFY(QFile::link("middle.bin", target));
            other = dir.filePath("real.bin");
            entries = QStringList{"middle.bin", "out.bin", "real.bin"};
        } else if (kind == "closed folder") {
            // Root writes into a closed folder: the row is the ordinary user's, as nobody.
            if (::geteuid() == 0) {
                // The owner is changed while the test is still root, since an ordinary user may
                // not give files away. Everything made in the folder after the switch then belongs
                // to Nobody.
                QVERIFY(::chown(PathBytes(dir.path()).constData(), Nobody, NoGroup) == 0);
                asUser.emplace(Nobody, NoGroup, QList<gid_t>{});
            }
            QDir(dir.path()).mkdir("closed");
            target = dir.filePath("closed/out.bin");
            WriteBytes(target, "old text, longer than the new\r\n");
            QVERIFY(::chmod(PathBytes(target).constData(), 0640) == 0);
            // With 0555 the owner can neither add a file to the folder nor rename one in it, so no
            // new file can be swapped in. The file itself can still be written. The folder is
            // closed only after the file has been made in it.
            QVERIFY(::chmod(PathBytes(dir.filePath("closed")).constData(), 0555) == 0);
            // The cache folder is moved into the temporary one, so the user's real cache is not
            // touched and what is left in it can be listed.
            qputenv("XDG_CACHE_HOME", PathBytes(dir.filePath("cache")));
            entries = QStringList{"cache", "closed"};
        }
#endif
        else {
            // This branch serves both long names, and only "long name" gets an old file. 255 bytes
            // is the limit of common file systems, so a temporary name made by adding to the
            // target's own would be too long to create.
            target = dir.filePath(QString(255, u'x'));
            entries = QStringList{QString(255, u'x')};
            if (kind == "long name")
                WriteBytes(target, "old\r\n");
        }
        WriteFileAtomically(target, "new\r\n");
#ifndef Q_OS_WIN
        if (kind == "closed folder") {
            // The variable is cleared before the checks: one that fails leaves the test at once,
            // and later tests would then go on using this cache folder.
            qunsetenv("XDG_CACHE_HOME");
            QCOMPARE(FolderEntries(dir.filePath("closed")), QStringList{"out.bin"});
            QCOMPARE(FolderEntries(dir.filePath("cache/velmora")), QStringList());
            // Qt keeps permissions as one hexadecimal digit each for owner, current user, group
            // and others, hence the mask 0x7777. Mode 0640 shows as 0x6640, the user's digit
            // repeating the owner's because the test runs as the owner.
            QCOMPARE(QFileInfo(target).permissions() & 0x7777,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser | QFileDevice::ReadGroup);
            ::chmod(PathBytes(dir.filePath("closed")).constData(), 0755);
        }
#endif
        QCOMPARE(ReadBytes(target), QByteArray("new\r\n"));
        if (!other.isEmpty())
            QCOMPARE(ReadBytes(other), QByteArray("new\r\n"));
        if (kind == "dangling" || kind == "chain")
            QVERIFY(QFileInfo(target).isSymLink());
        // The whole listing is compared, so a temporary file left behind fails the test as surely
        // as a lost name does.
        QCOMPARE(FolderEntries(dir.path()), entries);
    }

    void aLoopOfLinksIsNamed() {
#ifdef Q_OS_WIN
        QSKIP("A symbolic link on Windows takes a right that an ordinary user lacks");
#else
        QTemporaryDir dir;
        const QString target = dir.filePath("loop.bin");
        // The link points at its own name, so following it never reaches a file. The write must
        // give up with the system's own error for this and leave the link alone.
        QVERIFY(QFile::link("loop.bin", target));
        const std::optional<Failure> failure =
            Caught([&] { WriteFileAtomically(target, "x\r\n"); });
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->path(), target);
        QVERIFY2(failure->reason().contains(qt_error_string(ELOOP)), qPrintable(failure->reason()));
        QVERIFY(QFileInfo(target).isSymLink());
        QCOMPARE(RawEntries(dir.path()), QList<QByteArray>{"loop.bin"});
#endif
    }

    // An output that is there and is no regular file is refused before a byte is written or
    // copied anywhere, with what it is; as is an output that is a file the run reads, by any
    // name.
    void anOutputThatIsNoRegularFileOrAnInputIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("a folder") << "folder"
                                  << "a folder";
        QTest::newRow("a device") << "device"
                                  << "a device";
        QTest::newRow("a named pipe") << "pipe"
                                      << "a named pipe";
        QTest::newRow("a socket") << "socket"
                                  << "a socket";
        QTest::newRow("the input") << "input"
                                   << "which this run reads";
        QTest::newRow("the input by a link of the user's") << "link to input"
                                                           << "which this run reads";
        QTest::newRow("the input by a second name") << "second name"
                                                    << "which this run reads";
    }
    void anOutputThatIsNoRegularFileOrAnInputIsRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        QTemporaryDir dir;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache")));
        const QString input = dir.filePath("in.txt");
        QString output = dir.filePath("in.txt.bin");
        WriteBytes(input, "read\r\n");
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(output));
        } else if (kind == "second name") {
            QVERIFY(HardLink(input, output));
        } else {
#ifdef Q_OS_WIN
            QSKIP("Devices, pipes, sockets and links of an ordinary user are POSIX's here");
#else
            if (kind == "device")
                output = "/dev/null";
            else if (kind == "pipe")
                QVERIFY(::mkfifo(QFile::encodeName(output).constData(), 0600) == 0);
            else if (kind == "socket")
                QVERIFY(MakeSocket(output));
            else
                QVERIFY(QFile::link(input, output));
#endif
        }
        const QStringList before = FolderEntries(dir.path());
        const std::optional<Failure> failure =
            Caught([&] { WriteFileAtomically(output, "written\r\n", {input}); });
        qunsetenv("XDG_CACHE_HOME");
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->path(), output);
        QVERIFY2(failure->reason().contains(words), qPrintable(failure->reason()));
        QCOMPARE(ReadBytes(input), QByteArray("read\r\n"));
        QCOMPARE(FolderEntries(dir.path()), before);
    }

    // A whole file larger than the memory it may take is refused by its size, before a byte
    // of it is read: a sparse file of 64 GiB takes no time and no memory.
    void aWholeFileBeyondItsBudgetIsRefusedByItsSize() {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(64) << 30));
        file.close();
        const std::optional<Failure> failure =
            Caught([&] { (void)ReadWholeFile(path, qint64(1) << 20); });
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->path(), path);
        QVERIFY2(failure->reason().contains(QString::number(qint64(64) << 30)),
                 qPrintable(failure->reason()));
        WriteBytes(path, QByteArray(1000, 'x'));
        QCOMPARE(ReadWholeFile(path, 1000), QByteArray(1000, 'x'));
    }

    // A first line that never ends (a device, a file of zeros) fails within its budget,
    // naming how far it got.
    void aFirstLineBeyondItsBudgetFails() {
        QTemporaryDir dir;
        const QString path = dir.filePath("zeros");
        WriteBytes(path, QByteArray(100000, '\0'));
        const std::optional<Failure> failure = Caught([&] { (void)ReadFirstLine(path, 50000); });
        QVERIFY2(failure, "no failure");
        QCOMPARE(failure->path(), path);
        QVERIFY2(failure->reason().contains("without ending"), qPrintable(failure->reason()));
        // The same file is read whole once the budget is larger than it, giving all 100000 bytes.
        // So a missing line end is no failure in itself, and zero bytes are ordinary characters
        // that do not end a line.
        QCOMPARE(ReadFirstLine(path, 200000).size(), 100000);
    }

    // A failure's line for standard error stays one line whatever the name: control
    // characters and backslashes are escaped, every other byte kept.
    void aFailuresLineStaysOneLine_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain") << QByteArray("/tmp/a b.txt") << Native("/tmp/a b.txt");
        QTest::newRow("a newline") << QByteArray("/tmp/a\nb") << Native("/tmp/a") + "\\nb";
        // A tab has a short escape of its own. The CR and DEL are written as three octal digits:
        // 13 is 015 and 127 is 177.
        QTest::newRow("a tab, a CR and DEL")
            << QByteArray("a\tb\rc\x7f") << QByteArray("a\\tb\\015c\\177");
        // Where a backslash separates folders, it stays one.
        QTest::newRow("a backslash")
            << QByteArray("a\\n") << QByteArray(QDir::separator() == u'\\' ? "a\\n" : "a\\\\n");
        // Bytes that are not UTF-8 go out as they are, with no replacement characters, so the line
        // still gives the file's exact name.
        QTest::newRow("not UTF-8") << NotUtf8Name << NotUtf8Name;
    }
    void aFailuresLineStaysOneLine() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, shown);
        const QByteArray line =
            Failure(QStringLiteral("reason"), PathFromBytes(name)).line("linjo");
        QCOMPARE(line, "linjo: " + shown + ": reason\n");
        QCOMPARE(line.count('\n'), 1);
    }

    // Every error of the standard library reaches the reporting places as a failure.
    void theStandardLibrarysErrorsBecomeFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("memory") << 0 << "Not enough memory";
        QTest::newRow("out of range") << 1 << "index 7";
        QTest::newRow("a failure") << 2 << "as it was";
    }
    void theStandardLibrarysErrorsBecomeFailures() {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        std::optional<Failure> caught;
        try {
            if (kind == 0)
                throw std::bad_alloc();
            if (kind == 1)
                throw std::out_of_range("index 7");
            throw Failure("as it was", "a.txt");
        } catch (...) {
            // The helper is given only a path, so it has to take the exception from the handler
            // that is running. It must be called inside a catch block.
            caught = CaughtFailure("f.bin");
        }
        QVERIFY(caught);
        QCOMPARE(caught->reason(), reason);
        // The path passed in is for errors that know no file. A Failure already names its own,
        // "a.txt" here, and that must not be overwritten.
        QCOMPARE(caught->path(), kind == 2 ? QStringLiteral("a.txt") : QStringLiteral("f.bin"));
    }

    void argumentIsTheWholeArgumentString_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("argument");
        QTest::newRow("none") << QStringList{"prog"} << QString();
        QTest::newRow("one") << QStringList{"prog", "/tmp/a b.vlp"}
                             << QStringLiteral("/tmp/a b.vlp");
        // Arguments that the shell split at a space are joined again with one space, so a path
        // typed without quotes still names its file.
        QTest::newRow("unquoted spaces")
            << QStringList{"prog", "/tmp/my", "book.vlp"} << QStringLiteral("/tmp/my book.vlp");
        QTest::newRow("cyrillic") << QStringList{"prog", "Книга.txt"}
                                  << QStringLiteral("Книга.txt");
        QTest::newRow("not utf-8") << QStringList{"prog", "dir/" + QString::fromLatin1(NotUtf8Name)}
                                   << "dir/" + PathFromBytes(NotUtf8Name);
    }
    void argumentIsTheWholeArgumentString() {
        QFETCH(QStringList, args);
        QFETCH(QString, argument);
#ifdef Q_OS_WIN
        // Windows gives a program its command line as wide text, not through argv: this
        // program, started with the arguments, says what it was given.
        if (ShownText(argument) != argument)
            QSKIP("A Windows name is UTF-16: no argument there is bytes that are not UTF-8");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(SayArgument, "1");
        QProcess child;
        child.setProcessEnvironment(environment);
        // The child is this same program. The variable in its environment makes main print the
        // argument and leave before any test runs. The first item is dropped because the system
        // supplies the program's name itself.
        child.start(QCoreApplication::applicationFilePath(), args.mid(1));
        QVERIFY(child.waitForFinished());
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), argument);
#else
        // The list owns the bytes that argv points into, so it must outlive the call, and the
        // pointers are taken only once it is full. "Книга.txt" does not survive a trip through
        // Latin-1 and goes in as UTF-8, while a string made from raw bytes does and goes in as
        // those bytes.
        QList<QByteArray> storage;
        std::vector<char*> argv;
        // A Latin-1 string stands for raw bytes, so that names that are not UTF-8 can be given.
        for (const QString& arg : args)
            storage.append(arg == QString::fromLatin1(arg.toLatin1()) ? arg.toLatin1()
                                                                      : arg.toUtf8());
        for (QByteArray& bytes : storage)
            argv.push_back(bytes.data());
        QCOMPARE(CommandLineArgument(int(argv.size()), argv.data()), argument);
#endif
    }

    // A line written on a standard stream has left the program once the write returns: a
    // program killed right after it (a logout, a kill) loses none, even into a pipe.
    void aLineWrittenSurvivesAKillRightAfter() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(WriteAndDie, "1");
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished());
        QByteArray out = child.readAllStandardOutput(), errors = child.readAllStandardError();
        out.replace("\r\n", "\n");
        errors.replace("\r\n", "\n");
        QCOMPARE(out, QByteArray("out line\n"));
        QCOMPARE(errors, QByteArray("error line\n"));
    }

    // "--help" and "--version" alone are questions to the program, unless a file has that
    // name: then they name the file, as every other argument does.
    void helpAndVersionAreAnsweredWhereNoFileHasTheirName_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("help") << "--help" << false << QByteArray("Usage: prog FILE\n");
        QTest::newRow("version") << "--version" << false
                                 << QByteArray("prog (Velmora) " VELMORA_VERSION "\n");
        // An empty answer means that the argument is no question, and the program should treat it
        // as a file name.
        QTest::newRow("a file named --help") << "--help" << true << QByteArray();
        QTest::newRow("a file named --version") << "--version" << true << QByteArray();
        // The argument is compared as a whole, so "--help" followed by anything else is a name
        // like any other.
        QTest::newRow("with a file") << "--help x" << false << QByteArray();
        QTest::newRow("a plain file") << "book.vlp" << false << QByteArray();
    }
    void helpAndVersionAreAnsweredWhereNoFileHasTheirName() {
        QFETCH(QString, argument);
        QFETCH(bool, fileThere);
        QFETCH(QByteArray, answer);
        QTemporaryDir dir;
        // The current folder belongs to the whole process. It is put back before the comparison,
        // because a failed one leaves the test at once and later tests would run in a folder that
        // has been removed.
        const QString folder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        if (fileThere)
            WriteBytes(argument, "text\r\n");
        const QByteArray got = CommandLineAnswer(argument, "prog", "Usage: prog FILE\n");
        QDir::setCurrent(folder);
        QCOMPARE(got, answer);
    }

    void programFolderHoldsThisProgram() {
        QVERIFY(QFile::exists(ProgramFolder() + QStringLiteral("/tst_textfile") +
                              (QDir::separator() == u'\\' ? ".exe" : "")));
    }

    // Started through a link elsewhere, as from an installed bin folder, the program still
    // finds its own folder, where Table.dec lies.
    void programFolderIsFoundThroughALink() {
#ifdef Q_OS_WIN
        QSKIP("A symbolic link on Windows takes a right that an ordinary user lacks");
#else
        QTemporaryDir dir;
        const QString link = dir.filePath("linked");
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
        QProcess process;
        // The child runs this one test and no other, so it does not start a further child. Qt
        // Test's exit code is the number of failed tests, and 0 means that the folder was found
        // through the link.
        process.start(link, {"programFolderHoldsThisProgram"});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
#endif
    }
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(WriteAndDie)) {
        platform::WriteStandard(platform::Standard::Output, "out line\n");
        platform::WriteStandard(platform::Standard::Error, "error line\n");
        platform::KillThisProcess();
    }
    if (qEnvironmentVariableIsSet(SayArgument)) {
        const QByteArray said = CommandLineArgument(argc, argv).toUtf8();
        return std::fwrite(said.data(), 1, size_t(said.size()), stdout) == size_t(said.size()) ? 0
                                                                                               : 1;
    }
    TestTextFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_textfile.moc"
