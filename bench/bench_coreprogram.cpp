// SPDX-License-Identifier: GPL-3.0-or-later
// The peer of the command line's runs: a program of Qt Core alone that starts, reads its file
// whole and prints one line, the least that a run for a script does.
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    std::printf("%s: %lld bytes\n", argv[1], static_cast<long long>(bytes.size()));
    return 0;
}
