// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

// Plain reference forms of the line rules, to check the real code against: split at
// every LF, a CR just before an LF dropped with it, no line after a final line end.
inline QList<QByteArray> ReferenceLines(const QByteArray& data) {
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == '\n') {
            if (line.endsWith('\r'))
                line.chop(1);
            lines.append(line);
            line.clear();
        } else {
            line.append(data[i]);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// Each line preceded by a space, then CR LF.
inline QByteArray ReferenceJoin(const QByteArray& data) {
    QByteArray joined;
    for (const QByteArray& line : ReferenceLines(data))
        joined += ' ' + line;
    return joined + "\r\n";
}
