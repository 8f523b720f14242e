// SPDX-License-Identifier: GPL-3.0-or-later
// Draws an SVG icon as a square PNG of the given size, for themes and docks that take no SVG.
// Usage: rendericon ICON.svg SIZE OUTPUT.png

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char** argv) {
    // Drawn without a display, in a build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bool sized = false;
    const int size = argc == 4 ? QByteArray(argv[2]).toInt(&sized) : 0;
    if (!sized || size <= 0) {
        std::fputs("Usage: rendericon ICON.svg SIZE OUTPUT.png\n", stderr);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "rendericon: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[3]), "png");
    if (!writer.write(image)) {
        std::fprintf(stderr, "rendericon: %s: %s\n", argv[3], qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
