// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform.h"

// The system's calls as the save makes them: each is platform.h's, with the faults a test
// injected (writefaults.h) inside it and recorded where a test records, so that the save's
// own steps carry no test hooks. Private to the save.
namespace savecalls {

using platform::Handle;
using platform::NoHandle;
using platform::Opened;
using platform::Status;
using platform::SystemError;
using platform::UserId;
using Kind = platform::SystemError::Kind;

Handle OpenItself(const QByteArray& name);
QByteArray LinkText(Handle link);
Handle Reopen(Handle inspected, const QByteArray& name, bool write);
Handle OpenForWriting(const QByteArray& name, bool create = false);
Opened OpenToLook(const QByteArray& name);
Opened CreateNew(const QByteArray& name, uint mode);
Opened CreateAnonymous(const QByteArray& folder, uint mode);
std::optional<SystemError> GiveName(Handle file, const QByteArray& name);
qint64 WriteAt(Handle file, const char* data, qint64 size, qint64 offset);
qint64 ReadAt(Handle file, char* data, qint64 size, qint64 offset);
qint64 CopyAt(Handle from, Handle to, qint64 size, qint64 offset);
void Truncate(Handle file, qint64 size);
void Sync(Handle file);
void SyncFolderOf(const QByteArray& name);
std::optional<SystemError> GiveOwner(Handle file, const UserId& owner, uint group);
void GiveMode(Handle file, uint mode);
bool RenameNoReplace(Handle& file, const QByteArray& from, const QByteArray& to);
void Replace(Handle& file, const QByteArray& from, const QByteArray& to);
void RemoveQuietly(const QByteArray& name) noexcept;
void RemoveOpened(Handle& file, const QByteArray& name);
void MakeFolder(const QByteArray& name) noexcept;

using platform::Close;
using platform::CloseQuietly;
using platform::CurrentUser;
using platform::IsCurrentUser;
using platform::NameOf;
using platform::NamesIn;
using platform::NewFileMode;
using platform::OpenFolder;
using platform::PathOf;
using platform::Privileged;
using platform::StatusOf;
using platform::TryLock;
using platform::UserName;

} // namespace savecalls
