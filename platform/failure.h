// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filename.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <exception>
#include <new>

// The one failure type of the system: a reason fit to show a person and, where a file
// is concerned, that file's path. Operations throw it; only the places that report to
// the user catch it. Reasons are written in English, marked with
// QCoreApplication::translate("Failure", ...), and shown in the user's language where a
// program has loaded a translation; Linjo loads none, since scripts read its messages.
class Failure : public std::exception {
public:
    explicit Failure(QString reason, QString path = {})
        : Reason(std::move(reason)), Path(std::move(path)),
          Utf8((Path.isEmpty() ? Reason : ShownPath(Path) + QStringLiteral(": ") + Reason)
                   .toUtf8()) {}

    // Why the operation failed.
    const QString& reason() const noexcept { return Reason; }
    // The file the failure concerns, as held (see filename.h); empty when none does.
    const QString& path() const noexcept { return Path; }
    // The path as shown, when there is one, then the reason.
    QString message() const { return QString::fromUtf8(Utf8); }
    const char* what() const noexcept override { return Utf8.constData(); }
    // The line a program without a window prints for it: "program: path: reason", in UTF-8,
    // the path in the bytes that name the file with the system's own separators, a control
    // character in it (a newline in a name) and a backslash that is not a separator escaped
    // as ls -b shows them, so that the line stays one line.
    QByteArray line(const char* program) const {
        QByteArray path;
        const bool backslashSeparates = QDir::separator() == u'\\';
        for (const char c : PathBytes(QDir::toNativeSeparators(Path))) {
            const auto code = static_cast<unsigned char>(c);
            if (c == '\n')
                path += "\\n";
            else if (c == '\t')
                path += "\\t";
            else if (c == '\\' && !backslashSeparates)
                path += "\\\\";
            else if (code < 0x20 || code == 0x7f)
                path += '\\' + QByteArray::number(code, 8).rightJustified(3, '0');
            else
                path += c;
        }
        return program + QByteArrayLiteral(": ") + path + QByteArrayLiteral(": ") +
               Reason.toUtf8() + '\n';
    }

private:
    QString Reason;
    QString Path;
    QByteArray Utf8;
};

// The exception being handled as a failure: a Failure as it is, memory that ran out and every
// other error of the standard library (an index out of range) in the system's own words, so
// that the places that report a failure report these too, instead of the program ending in
// an abort. Called only inside a catch block; any other exception goes on.
inline Failure CaughtFailure(const QString& path = {}) {
    try {
        throw;
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        return Failure(QCoreApplication::translate("Failure", "Not enough memory"), path);
    } catch (const std::exception& error) {
        return Failure(QString::fromLocal8Bit(error.what()), path);
    }
}
