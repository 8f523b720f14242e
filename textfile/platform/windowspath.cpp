// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowspath.h"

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
