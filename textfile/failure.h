// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filename.h"

#include <QCoreApplication>
#include <QString>

#include <exception>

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
    // The line a program without a window prints for it: "program: path: reason", the path
    // in the bytes that name the file.
    QByteArray line(const char* program) const {
        return program + QByteArrayLiteral(": ") + PathBytes(Path) + QByteArrayLiteral(": ") +
               Reason.toLocal8Bit() + '\n';
    }

private:
    QString Reason;
    QString Path;
    QByteArray Utf8;
};
