#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QSaveFile;

// Every line the system writes ends with these two bytes.
inline constexpr QByteArrayView LineEnd{"\r\n", 2};

// The first line of a file without its line end, read up to the first line end and no
// further. Fails when the file cannot be read or is empty, so that it has no first line.
QByteArray ReadFirstLine(const QString& path);

class QFileDevice;

// Writes all of `bytes`, going on after a short write, so that a failure carries its
// reason (a full disk, say); fails, naming the file, when a write fails.
void WriteAll(QFileDevice& file, QByteArrayView bytes, const QString& path);

// Replaces the file at `path` with `bytes`: written in full to a temporary file in the
// same folder, flushed and renamed over the target. On any failure the earlier file is
// left as it was and no temporary file remains.
void WriteFileAtomically(const QString& path, QByteArrayView bytes);

// Writes a text file in the code page a block at a time, replacing its target atomically
// on Commit: until then the earlier file stays as it was, and a writer dropped without a
// commit leaves no trace. A character without a code fails the write, naming it.
class TextFileWriter {
public:
    explicit TextFileWriter(const QString& path);
    ~TextFileWriter();

    void Write(QStringView text);
    // The text, then CR LF.
    void WriteLine(QStringView text);
    void Commit();

private:
    void Flush();

    QString Path;
    QSaveFile* File;
    QString Pending;
};

// The folder of the running program, without a trailing separator.
QString ProgramFolder();

// The program's argument: every argument after the program name joined by single
// spaces, so that an unquoted path with spaces still names one file. Empty when there
// is none.
QString CommandLineArgument(int argc, char** argv);
