// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scriptedtoolkit.h"

#include <QDir>
#include <QTest>

// Checks that the one message shown is the box of a failure in the file at `path` (written
// with the system's own separators), with a reason that holds `reason`.
inline void CheckFileErrorBox(const QList<ShownMessage>& messages, const QString& path,
                              const QString& reason = {}) {
    QCOMPARE(messages.size(), 1);
    const ShownMessage& shown = messages.constFirst();
    QCOMPARE(shown.Text, QStringLiteral("Ошибка в файле ") + QDir::toNativeSeparators(path));
    QCOMPARE(shown.Title, QStringLiteral("Ошибка..."));
    QCOMPARE(shown.Kind, Icon::Critical);
    QVERIFY2(!shown.Detail.isEmpty() && shown.Detail.contains(reason), qPrintable(shown.Detail));
}
