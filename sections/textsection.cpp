// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsection.h"

#include "codepage.h"
#include "failure.h"
#include "filename.h"
#include "platform.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <limits>

namespace {

// The lines joined by single spaces. A CR that ends no line becomes a space as well, as in
// the editor, since no section's text holds a line break.
QString JoinedLines(QString text) {
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(text.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return WithoutLineBreaks(text);
}

// The file's name less its last extension; a name that starts with its only dot keeps it.
// A line break in it becomes a space, since no section's name holds one.
QString NameOf(const QString& path) {
    QByteArray name = LastPartOf(PathBytes(path));
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0)
        name.truncate(dot);
    return WithoutLineBreaks(DecodedText(name));
}

} // namespace

Section SectionFromTextFile(const QString& path, qint64 memoryBudget, bool checked) {
    // Opening a pipe or a device could wait for ever or read without end.
    if (const platform::Status status = platform::StatusOf(path); status.Exists) {
        if (!status.Regular)
            throw Failure(QCoreApplication::translate("Failure", "This is not a regular file"),
                          path);
        // Its bytes, then two for each character, and as much again for the joined text.
        if (status.Size > memoryBudget / 5)
            throw Failure(QCoreApplication::translate(
                              "Failure", "At %1 bytes the file is too large for a section's text")
                              .arg(status.Size),
                          path);
    }
    QFile file(path);
    OpenForReading(file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ReadFailed(file);
    // A NUL byte holds no text in any code page: a program, a picture or an archive.
    if (bytes.contains('\0'))
        throw Failure(
            QCoreApplication::translate("Failure", "This is not a text file: it holds a NUL byte"),
            path);
    Section section{JoinedLines(DecodedText(bytes)), 0, NameOf(path)};
    if (checked)
        RequireImportable(section, path);
    return section;
}

void RequireImportable(const Section& section, const QString& path) {
    // No image holds a text past the offsets' limit, wherever the section stands.
    constexpr qsizetype Longest = std::numeric_limits<qint16>::max();
    if (section.Text.size() > Longest)
        throw Failure(QCoreApplication::translate(
                          "Failure", "The text has %1 characters; an image holds at most %2")
                          .arg(section.Text.size())
                          .arg(Longest),
                      path);
    // Both go into the project file and the image in the code page: a character that has no
    // code there is refused now, while the user still knows which file held it.
    try {
        (void)ToCodePage(section.Name);
        (void)ToCodePage(section.Text);
    } catch (const Failure& failure) {
        throw Failure(failure.reason(), path);
    }
}
