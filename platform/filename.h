// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A file's name is bytes to the file system, and they need not be valid UTF-8: names copied
// from old disks are often in Windows-1251. The system holds a name in a string without
// losing a byte: valid UTF-8 as its characters, and each byte that is not part of valid
// UTF-8 as one of the characters U+DC80 to U+DCFF, which no valid text holds alone. Every
// file is opened through PathBytes, so such a name still names its file.

// The name held in a string.
QString PathFromBytes(QByteArrayView bytes);

// The bytes that the file system knows the name by.
QByteArray PathBytes(QStringView path);

// A text as shown to a person: each byte of a name that is not valid UTF-8 as the
// replacement character.
QString ShownText(QString text);

// A file's name as shown to a person: as ShownText, with the system's own separators
// (backslashes on Windows), whatever the user typed.
QString ShownPath(const QString& path);

// The folder part of a path in bytes: "." for a bare name, "/" for a name at the root.
QByteArray FolderOf(const QByteArray& path);

// The last part of a path, the file's own name: all of a bare name.
QByteArray LastPartOf(const QByteArray& path);
QString LastPartOf(const QString& path);
