// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <functional>
#include <string>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The files of the tests that each system makes its own way: second names, a file another
// save holds, times set or carried over, and a rename over a file.

// Gives the file `existing` the second name `name`, as a hard link.
inline bool HardLink(const QString& existing, const QString& name) {
#ifdef Q_OS_WIN
    const std::wstring from = QDir::toNativeSeparators(existing).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(name).toStdWString();
    return CreateHardLinkW(to.c_str(), from.c_str(), nullptr);
#else
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) ==
           0;
#endif
}

// Holds the file `path` as a running save holds its files while it lives: locked on POSIX
// systems, open without sharing on Windows.
class HeldFile {
public:
    explicit HeldFile(const QString& path) {
#ifdef Q_OS_WIN
        Handle = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ, 0,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY2(Handle != INVALID_HANDLE_VALUE, qPrintable(path));
#else
        Fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY2(Fd >= 0 && ::flock(Fd, LOCK_EX) == 0, qPrintable(path));
#endif
    }
    ~HeldFile() {
        Release();
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    void Release() {
#ifdef Q_OS_WIN
        if (Handle != INVALID_HANDLE_VALUE)
            CloseHandle(std::exchange(Handle, INVALID_HANDLE_VALUE));
#else
        if (Fd >= 0)
            ::close(std::exchange(Fd, -1));
#endif
    }

private:
#ifdef Q_OS_WIN
    HANDLE Handle = INVALID_HANDLE_VALUE;
#else
    int Fd = -1;
#endif
};

// Sets the time of a file's last change, as another program may.
inline void SetModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(path));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Sets a file's time of its last change back, as of a file left there a while ago.
inline void Age(const QString& path, int seconds) {
    SetModified(path, QDateTime::currentDateTime().addSecs(-seconds));
}

// A file's times to the system's own precision, to put back on a file as `cp -p` does.
struct FileTimes {
#ifdef Q_OS_WIN
    FILETIME Created{}, Accessed{}, Written{};
#else
    timespec Accessed{}, Written{};
#endif
};

#ifdef Q_OS_WIN
// Reads or sets the times of the file `path` through a handle that shares it with everyone.
inline bool WithTimes(const QString& path, DWORD access,
                      const std::function<bool(HANDLE file)>& work) {
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool done = work(file);
    CloseHandle(file);
    return done;
}
#endif

inline void ReadTimes(const QString& path, FileTimes& times) {
#ifdef Q_OS_WIN
    QVERIFY2(WithTimes(path, FILE_READ_ATTRIBUTES,
                       [&](HANDLE file) {
                           return GetFileTime(file, &times.Created, &times.Accessed,
                                              &times.Written) != 0;
                       }),
             qPrintable(path));
#else
    struct stat status;
    QVERIFY2(::stat(QFile::encodeName(path).constData(), &status) == 0, qPrintable(path));
    times.Accessed = status.st_atim;
    times.Written = status.st_mtim;
#endif
}

inline void PutTimes(const QString& path, const FileTimes& times) {
#ifdef Q_OS_WIN
    QVERIFY2(WithTimes(path, FILE_WRITE_ATTRIBUTES,
                       [&](HANDLE file) {
                           return SetFileTime(file, &times.Created, &times.Accessed,
                                              &times.Written) != 0;
                       }),
             qPrintable(path));
#else
    const timespec both[2] = {times.Accessed, times.Written};
    QVERIFY2(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, 0) == 0,
             qPrintable(path));
#endif
}

// Renames `from` over the file `to`, as a program that saves by renaming does.
inline void RenameOver(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    QVERIFY(MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                        QDir::toNativeSeparators(to).toStdWString().c_str(),
                        MOVEFILE_REPLACE_EXISTING));
#else
    QVERIFY(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0);
#endif
}
