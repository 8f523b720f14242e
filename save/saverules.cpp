// SPDX-License-Identifier: GPL-3.0-or-later
// The save's rules for links, kinds of file, owners and its own names.
#include "saverules.h"

#include "failure.h"
#include "filename.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>

using namespace savecalls;

namespace saverules {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MostLinks = 40;
// The others' write bit, as POSIX numbers it.
constexpr uint OthersWrite = 0002;
// Group's and others' bits.
constexpr uint OpenToOthers = 0077;

// Looks the text up at run time. The context "Failure" must match the one in QT_TRANSLATE_NOOP, or
// the marked text is not found and appears untranslated.
QString Translated(const char* reason) {
    return QCoreApplication::translate("Failure", reason);
}

// What a file that is not a regular one is, in the words of a refusal.
const char* KindOf(Status::Type type) {
    // Without a default, a compiler can warn when a new type is not handled here. OpenTarget
    // follows or refuses links before it asks.
    switch (type) {
    case Status::Type::Folder:
        return QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: this is a folder, not a "
                                            "file; nothing was written");
    case Status::Type::Device:
        return QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: this is a device, not a "
                                            "regular file; nothing was written");
    case Status::Type::Pipe:
        return QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: this is a named pipe, "
                                            "not a regular file; nothing was written");
    case Status::Type::Socket:
        return QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: this is a socket, not a "
                                            "regular file; nothing was written");
    case Status::Type::Regular:
    case Status::Type::Link:
    case Status::Type::Other:
        break;
    }
    return QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: this is not a regular file; "
                                        "nothing was written");
}

} // namespace

QByteArray TemporaryName(const QByteArray& folder) {
    // A 64-bit number takes at most 13 digits in base 36, so the name is at most 26 bytes long
    // with the prefix.
    return folder + '/' + TemporaryPrefix.toByteArray() +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

bool IsTemporaryName(QByteArrayView name) {
    if (!name.startsWith(TemporaryPrefix))
        return false;
    const QByteArrayView rest = name.sliced(TemporaryPrefix.size());
    // Thirteen is the most digits TemporaryName can produce; a longer or empty rest belongs to
    // some other file, which must not be taken for a leftover.
    return !rest.isEmpty() && rest.size() <= 13 &&
           std::all_of(rest.begin(), rest.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

QByteArray OwnCacheFolder(bool make) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QByteArray folder = NameOf(cache) + "/velmora";
    if (make) {
        // The parent comes first, as the folder inside it needs it. Neither call reports a
        // failure; opening the folder below shows whether it is there.
        MakeFolder(NameOf(cache));
        MakeFolder(folder);
    }
    // Another user who made it first (a cache folder in a shared place) could remove the
    // copy there while it is the only whole old content.
    const HeldOpen opened(OpenFolder(folder));
    if (opened.File == NoHandle)
        return {};
    try {
        // Asked of the opened folder, not of its name, so that the owner checked and the mode
        // changed belong to the same folder.
        const Status status = StatusOf(opened.File);
        if (!IsCurrentUser(status.Owner))
            return {};
        // A mode of 0755 has the bits 055 in common with 0077 and is set to 0700; 0700 has none
        // and is left as it is.
        if (status.Mode & OpenToOthers)
            GiveMode(opened.File, 0700);
    } catch (const SystemError&) {
        return {};
    }
    return folder;
}

// The order is the order of preference. The list is empty where the name beside the target is too
// long and no cache folder can be used.
std::vector<QByteArray> CopyNames(const QByteArray& target, bool make) {
    std::vector<QByteArray> names;
    const QByteArray base = LastPartOf(target);
    // The 1 is for the leading dot: with the suffix of 15 bytes, a base name of up to 239 bytes
    // still fits.
    if (base.size() + 1 + CopySuffix.size() <= MostNameBytes)
        names.push_back(FolderOf(target) + "/." + base + CopySuffix.toByteArray());
    // The hash of the whole name keeps files of the same base name in different folders apart, so
    // a copy is found again only if the target is spelled the same way. At 40 digits, a dash, 150
    // bytes and the suffix, the name stays within 206 bytes.
    if (const QByteArray cache = OwnCacheFolder(make); !cache.isEmpty())
        names.push_back(cache + '/' +
                        QCryptographicHash::hash(target, QCryptographicHash::Sha1).toHex() + '-' +
                        base.left(150) + CopySuffix.toByteArray());
    return names;
}

bool IsOwn(const Status& found, const UserId& fileOwner) {
    // A second name would mean that the file can also be reached, and changed, from elsewhere.
    // `fileOwner` counts only for a privileged user.
    return found.Regular && found.Links == 1 &&
           (IsCurrentUser(found.Owner) || (Privileged() && found.Owner == fileOwner));
}

Found Look(const QByteArray& name, const UserId& fileOwner) {
    const Opened opened = OpenToLook(name);
    if (opened.Error) {
        if (opened.Error->What() == Kind::NotFound)
            return Found::Nothing;
        // Held without sharing by a running save, on a system that says so.
        return opened.Error->What() == Kind::Busy ? Found::HeldCopy : Found::Other;
    }
    const HeldOpen held(opened.File);
    try {
        if (!IsOwn(StatusOf(held.File), fileOwner))
            return Found::Other;
    } catch (const SystemError&) {
        // A file that cannot be judged counts as not the user's, so that it is left alone.
        return Found::Other;
    }
    // A lock that can be had means that no running save holds the copy. The file is closed on
    // return, so the answer holds only for this moment.
    return TryLock(held.File, false) ? Found::LeftCopy : Found::HeldCopy;
}

Target OpenTarget(const QString& path, bool write) {
    const auto cannotOpen = [&](const SystemError& error) {
        return Failure(Translated(QT_TRANSLATE_NOOP("Failure", "Cannot open for writing: %1"))
                           .arg(error.Reason()),
                       path);
    };
    QByteArray name = NameOf(path);
    // Each pass looks at one name and returns, fails or goes on to where a link leads.
    for (int links = 0;; ++links) {
        Handle itself = NoHandle;
        try {
            itself = OpenItself(name);
        } catch (const SystemError& error) {
            throw cannotOpen(error);
        }
        // After a link that leads nowhere, `name` is the missing file it points to, so that file
        // gets written and the link stays.
        if (itself == NoHandle)
            return {name, NoHandle, {}};
        HeldOpen held(itself);
        Status status;
        try {
            status = StatusOf(itself);
        } catch (const SystemError& error) {
            throw cannotOpen(error);
        }
        if (status.Is == Status::Type::Link) {
            // Forty links are followed and the forty-first fails, which also ends a loop of links.
            if (links == MostLinks)
                throw cannotOpen(SystemError::Of(Kind::LinkLoop));
            // Another user's link, in whatever folder, leads where that user chose: into the
            // user's own files.
            if (!IsCurrentUser(status.Owner))
                throw Failure(Translated(QT_TRANSLATE_NOOP(
                                             "Failure", "Cannot open for writing: %1 is a link of "
                                                        "another user (%2); it is not followed, "
                                                        "and nothing was written"))
                                  .arg(ShownPath(PathOf(name)), UserName(status.Owner)),
                              path);
            QByteArray leadsTo;
            try {
                leadsTo = LinkText(itself);
            } catch (const SystemError& error) {
                throw cannotOpen(error);
            }
            // A relative link counts from the folder it lies in: "c" found at /home/a/b leads to
            // /home/a/c. Any ".." is kept for the system to resolve.
            name = leadsTo.startsWith('/') ? leadsTo : FolderOf(name) + '/' + leadsTo;
            continue;
        }
        if (!status.Regular)
            throw Failure(Translated(KindOf(status.Is)), path);
        if (!write)
            return {name, NoHandle, status};
        try {
            const Handle file = Reopen(itself, name, true);
            HeldOpen opened(file);
            const Status reopened = StatusOf(file);
            // The name may have come to mean another file since it was looked at; every check
            // above was made on the first one, so a different file is refused. The catch below
            // turns this into the usual failure.
            if (!reopened.SameFile(status))
                throw SystemError::Of(Kind::NotFound);
            // Release hands the open file to the caller, who must close it; until here, a failure
            // closes it.
            return {name, opened.Release(), reopened};
        } catch (const SystemError& error) {
            throw cannotOpen(error);
        }
    }
}

bool InFolderOpenToAll(const QByteArray& name) {
    // Only the others' bit counts: 1777 has it, while 0775, writable by the group, does not. A
    // missing folder gives false.
    const Status folder = StatusOf(FolderOf(name));
    return folder.Exists && (folder.Mode & OthersWrite);
}

} // namespace saverules
