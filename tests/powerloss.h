// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filename.h"
#include "platform.h"
#include "writefaults.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A disk that keeps only what was put on it, for the tests of what a power cut leaves: the
// calls a save made, recorded through WriteFaults::Record, replayed over the files its
// folders held before, and after each call every state the disk could come back in. A
// file's data is on the disk once it was synced; until then the disk may hold its new bytes,
// those of its last sync, or a part of each, each file apart. A folder's names are on the disk once
// the folder was synced; until then the disk may hold its names as they are now or as they were at
// its last sync (a journal keeps the names in order, or loses the unsynced ones).
class PowerLossModel {
public:
    // What the disk holds of the files in `folders`, all of it on the disk.
    explicit PowerLossModel(const QStringList& folders) {
        for (const QString& folder : folders)
            for (const QString& name :
                 QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                const QString path = folder + '/' + name;
                const platform::Status status = platform::StatusOf(path);
                QFile file(path);
                if (!status.Regular || !file.open(QIODevice::ReadOnly))
                    continue;
                const quint64 inode = status.Inode;
                Names[PathBytes(path)] = inode;
                Content[inode] = file.readAll();
            }
        DurableNames = Names;
        DurableContent = Content;
    }

    // What a name holds in one state of the disk; none where it names nothing.
    using Disk = std::function<std::optional<QByteArray>(const QByteArray& name)>;

    // Replays `calls` one by one, and asks `acceptable` of every state the disk could be in
    // after each of them, the first too; describes the first state it refuses, or says
    // nothing. After the last call, `finally` is asked of the state that kept least.
    QString Check(const std::vector<SavedCall>& calls,
                  const std::function<bool(const Disk&)>& acceptable,
                  const std::function<bool(const Disk&)>& finally) {
        for (size_t done = 0;; ++done) {
            if (const QString refused = EveryState(acceptable); !refused.isEmpty())
                return QStringLiteral("after %1 of %2 calls (%3): %4")
                    .arg(done)
                    .arg(calls.size())
                    .arg(done == 0 ? QStringLiteral("none") : Described(calls[done - 1]), refused);
            if (done == calls.size())
                break;
            Apply(calls[done]);
        }
        if (!finally(State(DurableNames, [&](quint64 inode) { return DurableOf(inode); })))
            return QStringLiteral("after all %1 calls, with only what was synced on the disk, "
                                  "the save's outcome is not there")
                .arg(calls.size());
        return {};
    }

private:
    QHash<QByteArray, quint64> Names, DurableNames;
    QHash<quint64, QByteArray> Content, DurableContent;

    QByteArray DurableOf(quint64 inode) const { return DurableContent.value(inode); }

    Disk State(const QHash<QByteArray, quint64>& names,
               const std::function<QByteArray(quint64)>& content) const {
        return [names, content](const QByteArray& name) -> std::optional<QByteArray> {
            const auto found = names.find(name);
            if (found == names.end())
                return std::nullopt;
            return content(found.value());
        };
    }

    // Every state: the names as now or as last synced, and each file that differs from its
    // last sync with its new bytes, its synced ones, or torn between them (the first half of
    // its new bytes on the disk, the rest as last synced).
    QString EveryState(const std::function<bool(const Disk&)>& acceptable) const {
        QList<quint64> unsynced;
        for (auto it = Content.begin(); it != Content.end(); ++it)
            if (DurableContent.value(it.key()) != it.value())
                unsynced.append(it.key());
        int states = 1;
        for (qsizetype i = 0; i < unsynced.size(); ++i)
            states *= 3;
        for (const bool namesSynced : {false, true})
            for (int state = 0; state < states; ++state) {
                QHash<quint64, int> kept;
                for (qsizetype i = 0, rest = state; i < unsynced.size(); ++i, rest /= 3)
                    kept[unsynced[i]] = int(rest % 3);
                const Disk disk = State(namesSynced ? DurableNames : Names, [&](quint64 inode) {
                    const QByteArray now = Content.value(inode);
                    const QByteArray synced = DurableContent.value(inode);
                    switch (kept.value(inode)) {
                    case 1:
                        return synced;
                    case 2:
                        return now.left(now.size() / 2) + synced.mid(now.size() / 2);
                    default:
                        return now;
                    }
                });
                if (!acceptable(disk))
                    return QStringLiteral("names %1, state %2 of the %3 unsynced files")
                        .arg(namesSynced ? "as last synced" : "as now")
                        .arg(state)
                        .arg(unsynced.size());
            }
        return {};
    }

    static QString Described(const SavedCall& call) {
        static const char* const kinds[] = {"made",          "wrote", "cut",     "copied", "synced",
                                            "synced folder", "named", "renamed", "removed"};
        return QStringLiteral("%1 %2 %3")
            .arg(kinds[int(call.What)], QString::fromUtf8(call.Name), QString::fromUtf8(call.To));
    }

    void Apply(const SavedCall& call) {
        switch (call.What) {
        case SavedCall::Kind::Made:
            Content[call.File] = {};
            DurableContent[call.File] = {};
            if (!call.Name.isEmpty())
                Names[call.Name] = call.File;
            break;
        case SavedCall::Kind::Wrote: {
            QByteArray& bytes = Content[call.File];
            if (bytes.size() < call.Offset + call.Size)
                bytes.resize(call.Offset + call.Size, '\0');
            bytes.replace(call.Offset, call.Size, call.Bytes);
            break;
        }
        case SavedCall::Kind::Cut:
            Content[call.File].resize(call.Size, '\0');
            break;
        case SavedCall::Kind::Copied: {
            const QByteArray from = Content.value(call.From).mid(call.Offset, call.Size);
            QByteArray& bytes = Content[call.File];
            if (bytes.size() < call.Offset + from.size())
                bytes.resize(call.Offset + from.size(), '\0');
            bytes.replace(call.Offset, from.size(), from);
            break;
        }
        case SavedCall::Kind::Synced:
            DurableContent[call.File] = Content.value(call.File);
            break;
        case SavedCall::Kind::SyncedFolder:
            for (auto it = DurableNames.begin(); it != DurableNames.end();)
                it = FolderOf(it.key()) == call.Name ? DurableNames.erase(it) : std::next(it);
            for (auto it = Names.begin(); it != Names.end(); ++it)
                if (FolderOf(it.key()) == call.Name)
                    DurableNames[it.key()] = it.value();
            break;
        case SavedCall::Kind::Named:
            Names[call.Name] = call.File;
            break;
        case SavedCall::Kind::Renamed:
            if (Names.contains(call.Name))
                Names[call.To] = Names.take(call.Name);
            break;
        case SavedCall::Kind::Removed:
            Names.remove(call.Name);
            break;
        }
    }
};
