// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowspath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

std::wstring NativePath(const QString& path) {
    QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (native.startsWith(QLatin1String("\\\\?\\")))
        return native.toStdWString();
    if (native.startsWith(QLatin1String("\\\\")))
        native = QStringLiteral("\\\\?\\UNC\\") + native.mid(2);
    else
        native = QStringLiteral("\\\\?\\") + native;
    return native.toStdWString();
}

QString PortablePath(const std::wstring& path) {
    QString portable = QString::fromStdWString(path);
    if (portable.startsWith(QLatin1String("\\\\?\\UNC\\")))
        portable = QStringLiteral("\\\\") + portable.mid(8);
    else if (portable.startsWith(QLatin1String("\\\\?\\")))
        portable = portable.mid(4);
    return QDir::fromNativeSeparators(portable);
}

QString SystemReason(DWORD error) {
    // The errors a user meets most, in the program's own words, which its translation gives
    // in the user's language whatever the language of Windows; the system's text for the rest.
    const char* own = nullptr;
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        own = QT_TRANSLATE_NOOP("Failure", "No such file");
        break;
    case ERROR_PATH_NOT_FOUND:
        own = QT_TRANSLATE_NOOP("Failure", "No such folder");
        break;
    case ERROR_ACCESS_DENIED:
        own = QT_TRANSLATE_NOOP("Failure", "Access is denied");
        break;
    case ERROR_SHARING_VIOLATION:
        own = QT_TRANSLATE_NOOP("Failure", "Another program holds the file open");
        break;
    case ERROR_LOCK_VIOLATION:
        own = QT_TRANSLATE_NOOP("Failure", "Another program has locked a part of the file");
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        own = QT_TRANSLATE_NOOP("Failure", "The disk is full");
        break;
    case ERROR_WRITE_PROTECT:
        own = QT_TRANSLATE_NOOP("Failure", "The disk is write-protected");
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        own = QT_TRANSLATE_NOOP("Failure", "The name is too long");
        break;
    case ERROR_INVALID_NAME:
        own = QT_TRANSLATE_NOOP("Failure", "The name is not valid here");
        break;
    case ERROR_DIRECTORY:
        // A folder's name where a file's is wanted, as opening a folder to read it.
        own = QT_TRANSLATE_NOOP("Failure", "Is a folder");
        break;
    default:
        break;
    }
    if (own)
        return QCoreApplication::translate("Failure", own);
    wchar_t* text = nullptr;
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString reason = size ? QString::fromWCharArray(text, int(size)).trimmed()
                          : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    // One line, without the full stop that would end the message early.
    reason.replace(QLatin1String("\r\n"), QLatin1String(" "));
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}
