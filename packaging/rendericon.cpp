// SPDX-License-Identifier: GPL-3.0-or-later
// Draws an SVG icon as a square PNG of the given size, for themes and docks that take no SVG,
// or as a Windows icon file holding it in several sizes, for the programs' own files.
// Usage: rendericon ICON.svg SIZE OUTPUT.png
//        rendericon ICON.svg OUTPUT.ico SIZE...

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

QImage Drawn(const char* svg, int size) {
    QImageReader reader(QString::fromLocal8Bit(svg));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(std::string(svg) + ": " + reader.errorString().toStdString());
    return image;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw std::runtime_error(writer.errorString().toStdString());
    return bytes;
}

// An icon file of PNG images, as Windows takes them from Vista on: a header, one entry for
// each size, then the images.
QByteArray Ico(const std::vector<QByteArray>& pngs, const std::vector<int>& sizes) {
    QByteArray ico;
    const auto put16 = [&ico](quint16 v) { ico.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xffff));
        put16(quint16(v >> 16));
    };
    put16(0);
    put16(1);
    put16(quint16(pngs.size()));
    quint32 offset = quint32(6 + 16 * pngs.size());
    for (size_t i = 0; i < pngs.size(); ++i) {
        // A size of 256 is written as 0.
        ico.append(char(sizes[i] & 0xff)).append(char(sizes[i] & 0xff));
        ico.append(char(0)).append(char(0));
        put16(1);
        put16(32);
        put32(quint32(pngs[i].size()));
        put32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        ico.append(png);
    return ico;
}

void Write(const char* name, const QByteArray& bytes) {
    QFile file(QString::fromLocal8Bit(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error(std::string(name) + ": " + file.errorString().toStdString());
}

int SizeOf(const char* text) {
    bool sized = false;
    const int size = QByteArray(text).toInt(&sized);
    if (!sized || size <= 0 || size > 256)
        throw std::invalid_argument(text);
    return size;
}

} // namespace

int main(int argc, char** argv) {
    // Drawn without a display, in a build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        if (argc >= 4 && QByteArray(argv[2]).endsWith(".ico")) {
            std::vector<QByteArray> pngs;
            std::vector<int> sizes;
            for (int i = 3; i < argc; ++i) {
                sizes.push_back(SizeOf(argv[i]));
                pngs.push_back(Png(Drawn(argv[1], sizes.back())));
            }
            Write(argv[2], Ico(pngs, sizes));
        } else if (argc == 4) {
            Write(argv[3], Png(Drawn(argv[1], SizeOf(argv[2]))));
        } else {
            throw std::invalid_argument("arguments");
        }
    } catch (const std::invalid_argument&) {
        std::fputs("Usage: rendericon ICON.svg SIZE OUTPUT.png\n"
                   "       rendericon ICON.svg OUTPUT.ico SIZE...\n",
                   stderr);
        return 2;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "rendericon: %s\n", failure.what());
        return 1;
    }
    return 0;
}
