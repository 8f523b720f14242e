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

DWORD ErrorOn(const QString& path, DWORD error) {
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
        error != ERROR_INVALID_NAME)
        return error;
    // The longest part of a name that NTFS and FAT keep, and the longest name the wide API takes.
    constexpr qsizetype LongestPart = 255, LongestName = 32767;
    if (NativePath(path).size() > LongestName)
        return ERROR_FILENAME_EXCED_RANGE;
    for (const QString& part : QDir::fromNativeSeparators(path).split(QLatin1Char('/')))
        if (part.size() > LongestPart)
            return ERROR_FILENAME_EXCED_RANGE;
    return error;
}

QString SystemReason(DWORD error) {
    // The errors a user meets most, in the program's own words, which its translation gives
    // in the user's language whatever the language of Windows; the system's text for the rest.
    struct OwnWords {
        DWORD Error;
        const char* Text;
    };
    static constexpr OwnWords Own[] = {
        {ERROR_FILE_NOT_FOUND, QT_TRANSLATE_NOOP("Failure", "No such file")},
        {ERROR_PATH_NOT_FOUND, QT_TRANSLATE_NOOP("Failure", "No such folder")},
        {ERROR_ACCESS_DENIED, QT_TRANSLATE_NOOP("Failure", "Access is denied")},
        {ERROR_SHARING_VIOLATION,
         QT_TRANSLATE_NOOP("Failure", "Another program holds the file open")},
        {ERROR_LOCK_VIOLATION,
         QT_TRANSLATE_NOOP("Failure", "Another program has locked a part of the file")},
        {ERROR_DISK_FULL, QT_TRANSLATE_NOOP("Failure", "The disk is full")},
        {ERROR_HANDLE_DISK_FULL, QT_TRANSLATE_NOOP("Failure", "The disk is full")},
        {ERROR_WRITE_PROTECT, QT_TRANSLATE_NOOP("Failure", "The disk is write-protected")},
        {ERROR_FILENAME_EXCED_RANGE, QT_TRANSLATE_NOOP("Failure", "The name is too long")},
        {ERROR_INVALID_NAME, QT_TRANSLATE_NOOP("Failure", "The name is not valid here")},
        // A folder's name where a file's is wanted, as opening a folder to read it.
        {ERROR_DIRECTORY, QT_TRANSLATE_NOOP("Failure", "Is a folder")},
    };
    for (const OwnWords& own : Own)
        if (own.Error == error)
            return QCoreApplication::translate("Failure", own.Text);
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
