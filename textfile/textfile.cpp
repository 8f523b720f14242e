#include "textfile.h"

#include "codepage.h"
#include "failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

void OpenForReading(QFile& file, QIODevice::OpenMode extra) {
    if (!file.open(QIODevice::ReadOnly | extra))
        throw Failure(QStringLiteral("Cannot open for reading: %1").arg(file.errorString()),
                      file.fileName());
}

namespace {

[[noreturn]] void ReadFailed(const QFile& file) {
    throw Failure(QStringLiteral("Cannot read: %1").arg(file.errorString()), file.fileName());
}

} // namespace

QByteArray ReadFirstLine(const QString& path) {
    QFile file(path);
    OpenForReading(file);
    QByteArray line;
    char block[4096];
    for (;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got < 0)
            ReadFailed(file);
        if (got == 0)
            break;
        const QByteArrayView view(block, got);
        const qsizetype lf = view.indexOf('\n');
        if (lf >= 0) {
            line.append(view.first(lf));
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        line.append(view);
    }
    if (line.isEmpty())
        throw Failure(QStringLiteral("The file is empty: it has no first line"), path);
    return line;
}

ReplacingFile::ReplacingFile(const QString& path) : File(path) {
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Failure(QStringLiteral("Cannot open for writing: %1").arg(File.errorString()), path);
}

void ReplacingFile::Write(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 written = File.write(bytes.data(), bytes.size());
        if (written <= 0)
            throw Failure(QStringLiteral("Cannot write: %1").arg(File.errorString()),
                          File.fileName());
        bytes = bytes.sliced(written);
    }
}

void ReplacingFile::Commit() {
    if (!File.commit())
        throw Failure(QStringLiteral("Cannot write: %1").arg(File.errorString()), File.fileName());
}

void WriteFileAtomically(const QString& path, QByteArrayView bytes) {
    ReplacingFile file(path);
    file.Write(bytes);
    file.Commit();
}

namespace {

constexpr qsizetype PendingLimit = 1 << 18;

} // namespace

TextFileWriter::TextFileWriter(const QString& path) : Path(path), File(path) {
    Pending.reserve(PendingLimit + 1024);
}

void TextFileWriter::Write(QStringView text) {
    Pending += text;
    if (Pending.size() >= PendingLimit)
        Flush();
}

void TextFileWriter::WriteLine(QStringView text) {
    Write(text);
    Write(u"\r\n");
}

void TextFileWriter::Flush() {
    QByteArray bytes;
    try {
        bytes = ToCodePage(Pending);
    } catch (const Failure& failure) {
        throw Failure(QStringLiteral("Cannot write: %1").arg(failure.reason()), Path);
    }
    File.Write(bytes);
    Pending.resize(0);
}

void TextFileWriter::Commit() {
    Flush();
    File.Commit();
}

QString ProgramFolder() {
    // The executable itself, links resolved, so that a link to the program elsewhere
    // still finds the files that travel with it.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!self.isEmpty())
        return QFileInfo(self).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString CommandLineArgument(int argc, char** argv) {
    QByteArray joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined.append(' ');
        joined.append(argv[i]);
    }
    return QFile::decodeName(joined);
}
