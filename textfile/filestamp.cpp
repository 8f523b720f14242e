// SPDX-License-Identifier: GPL-3.0-or-later
#include "filestamp.h"

#include "filename.h"

#include <sys/stat.h>

FileStamp StampOf(const QString& path) {
    struct stat status;
    if (::stat(PathBytes(path).constData(), &status) != 0)
        return {};
    return {true,
            quint64(status.st_dev),
            quint64(status.st_ino),
            qint64(status.st_size),
            qint64(status.st_mtim.tv_sec),
            qint64(status.st_mtim.tv_nsec)};
}
