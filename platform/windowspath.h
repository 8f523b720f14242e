// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names as the wide API of Windows takes them, shared by the Windows files of the platform.

#include <QString>
#include <QtGlobal>

#include <string>

#include <windows.h>

// The name for the wide API: backslashes, and an extended-length path ("\\?\") where it is
// absolute, so that a name past 260 characters opens too.
std::wstring NativePath(const QString& path);

// A name the wide API gave, with forward slashes as the rest of the system holds names.
QString PortablePath(const std::wstring& path);

// The system's words for the error `error`, in the user's language.
QString SystemReason(DWORD error);

// The error a call on the name `path` gave, as the user should read it: a name longer than
// Windows takes (a part past 255 characters, or the whole past 32,767) is too long, though
// the file system may say instead that it or its folder is not there, or is not valid.
DWORD ErrorOn(const QString& path, DWORD error);
