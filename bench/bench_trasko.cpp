// SPDX-License-Identifier: GPL-3.0-or-later
// Trasko's job beside its floor, a label set and repainted once per character.
//   bench_trasko FOLDER    runs every measure with files made in FOLDER
//   bench_trasko bare N    only the floor, as a whole program, for N characters

#include "benchsupport.h"
#include "frminfo.h"
#include "support.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The floor: a window like Trasko's, its label set and repainted n times.
void Floor(int n) {
    QWidget window(nullptr, Qt::Tool);
    window.setFixedSize(238, 15);
    QLabel label(&window);
    label.setGeometry(0, 0, 233, 17);
    window.show();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const QString total = QLatin1Char('/') + QString::number(n);
    for (int i = 1; i <= n; ++i) {
        label.setText(QStringLiteral("Processing ") + QString::number(i) + total);
        window.repaint();
    }
}

void RunTrasko(const QString& input, const QString& folder) {
    QtInfoWindow info;
    SilentToolkit toolkit;
    QBuffer errors;
    errors.open(QIODevice::WriteOnly);
    trasko::Support job;
    if (job.Main(input, folder, info, toolkit, errors) != 0)
        std::fprintf(stderr, "the run stopped: %s\n", errors.data().constData());
}

void WriteFile(const QString& path, const QByteArray& firstLine, qint64 restBytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(firstLine + "\r\n");
    const QByteArray block(1 << 20, 'x');
    for (qint64 written = 0; written < restBytes; written += block.size())
        file.write(block);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The bare peer, as a program of its own: bench_trasko bare N
    if (argc == 3 && QByteArray(argv[1]) == "bare") {
        Floor(QByteArray(argv[2]).toInt());
        return 0;
    }
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/dev/shm");
    QFile table(folder + QStringLiteral("/Table.dec"));
    table.open(QIODevice::WriteOnly);
    for (int i = 0; i < 256; ++i)
        table.putChar(char(255 - i));
    table.close();

    for (int n : {1000, 20000}) {
        const QString input = folder + QStringLiteral("/line.txt");
        WriteFile(input, QByteArray(n, 'a'), 0);
        const double trasko = MedianMs(5, [&] { RunTrasko(input, folder); });
        const double floor = MedianMs(5, [&] { Floor(n); });
        std::printf(
            "  first line of %5d characters: Trasko %8.1f ms   floor %8.1f ms   ratio %.2f\n", n,
            trasko, floor, trasko / floor);
    }
    const QString small = folder + QStringLiteral("/short.txt");
    const QString big = folder + QStringLiteral("/big.txt");
    WriteFile(small, "short line", 0);
    WriteFile(big, "short line", qint64(1) << 30);
    const double one = MedianMs(5, [&] { RunTrasko(small, folder); });
    const double huge = MedianMs(5, [&] { RunTrasko(big, folder); });
    std::printf("  short first line: one-line file %.1f ms   1 GiB file %.1f ms\n", one, huge);
    for (const char* name : {"/line.txt", "/line.txt.bin", "/short.txt", "/short.txt.bin",
                             "/big.txt", "/big.txt.bin", "/Table.dec"})
        QFile::remove(folder + QLatin1String(name));
    return 0;
}
