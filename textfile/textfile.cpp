#include "textfile.h"

#include "codepage.h"
#include "failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

void OpenForReading(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open for reading: %1").arg(file.errorString()),
                      file.fileName());
}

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

void WriteAll(QFileDevice& file, QByteArrayView bytes, const QString& path) {
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            throw Failure(QStringLiteral("Cannot write: %1").arg(file.errorString()), path);
        bytes = bytes.sliced(written);
    }
}

void WriteFileAtomically(const QString& path, QByteArrayView bytes) {
    QSaveFile file(path);
    // Unbuffered, so that a write the disk cannot take fails at once, with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Failure(QStringLiteral("Cannot open for writing: %1").arg(file.errorString()), path);
    WriteAll(file, bytes, path);
    if (!file.commit())
        throw Failure(QStringLiteral("Cannot write: %1").arg(file.errorString()), path);
}

namespace {

constexpr qsizetype PendingLimit = 1 << 18;

} // namespace

TextFileWriter::TextFileWriter(const QString& path) : Path(path), File(new QSaveFile(path)) {
    if (!File->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = File->errorString();
        delete File;
        throw Failure(QStringLiteral("Cannot open for writing: %1").arg(reason), path);
    }
    Pending.reserve(PendingLimit + 1024);
}

TextFileWriter::~TextFileWriter() {
    delete File; // discards the temporary file unless committed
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
    WriteAll(*File, bytes, Path);
    Pending.resize(0);
}

void TextFileWriter::Commit() {
    Flush();
    if (!File->commit())
        throw Failure(QStringLiteral("Cannot write: %1").arg(File->errorString()), Path);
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
