// Times LoadProject and SaveProject of a project of 1,000,000 sections beside cp of the
// same file, and CompileImage of a project at the image's limit.

#include "image.h"
#include "projectfile.h"
#include "sections.h"
#include "textfile.h"
#include "toolkit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

namespace {

class SilentToolkit : public Toolkit {
public:
    int Shown = 0;
    void MessageBox(const QString& text, const QString&, Icon, const QString& detail) override {
        ++Shown;
        std::fprintf(stderr, "message: %s %s\n", qPrintable(text), qPrintable(detail));
    }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileDialog(const QString&, const QString&, const QString&) override { return {}; }
};

// cp as a process of its own, started and waited for directly.
void Copy(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    char* const arguments[] = {const_cast<char*>("cp"), const_cast<char*>(source.constData()),
                               const_cast<char*>(target.constData()), nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, "cp", nullptr, nullptr, arguments, environ) == 0)
        waitpid(child, &status, 0);
}

double MedianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/dev/shm");
    const QString path = folder + QStringLiteral("/bench-project.vlp");
    const QString copy = folder + QStringLiteral("/bench-copy.vlp");
    constexpr int Count = 1000000;

    Sections sections;
    sections.Resize(Count);
    for (int i = 0; i < Count; ++i) {
        sections[i].Name = QStringLiteral("Раздел %1").arg(i);
        sections[i].Text = QStringLiteral("Текст раздела номер %1, немного слов.").arg(i);
        sections[i].Offset = qint16(i % 32768);
    }
    SaveProject(sections, path);
    const qint64 size = QFileInfo(path).size();

    const int runs = 7;
    double load = 0, save = 0, cp = 0;
    // Alternate the three so that none gains from the state the others leave.
    std::vector<double> loads, saves, cps;
    for (int r = 0; r < runs; ++r) {
        // Loaded into a new table, as at Velmora's start; the table goes after the timing.
        Sections loaded;
        loads.push_back(MedianMs(1, [&] { LoadProject(loaded, path); }));
        saves.push_back(MedianMs(1, [&] { SaveProject(sections, copy); }));
        cps.push_back(MedianMs(1, [&] { Copy(path, copy); }));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    load = median(loads);
    save = median(saves);
    cp = median(cps);
    std::printf("project of %d sections, %lld bytes, in %s\n", Count, size, qPrintable(folder));
    std::printf("  LoadProject %8.1f ms   ratio to cp %.2f\n", load, load / cp);
    std::printf("  SaveProject %8.1f ms   ratio to cp %.2f\n", save, save / cp);
    std::printf("  cp          %8.1f ms\n", cp);

    // A project at the image's limit: names and texts filling 32767 bytes.
    Sections limit;
    ResetSections(limit);
    const int sectionsAtLimit = 2000;
    for (int i = 1; i < sectionsAtLimit; ++i)
        AppendSection(limit, QString());
    // Table of contents: 4 bytes an entry plus the names; texts and separators after it.
    for (int i = 0; i < sectionsAtLimit; ++i) {
        limit[i].Name = QString(4, u'и');
        limit[i].Text = QString(7, u'т');
    }
    // The last text counts into no offset: make the last offset exactly 32767.
    const int beforeLast = sectionsAtLimit * 8 + (sectionsAtLimit - 1) * 8;
    limit[sectionsAtLimit - 2].Text += QString(32767 - beforeLast, u'т');
    limit[sectionsAtLimit - 1].Text = QString(30000, u'к');
    QFile table(QDir(ProgramFolder()).filePath("Table.dec"));
    const bool madeTable = !table.exists();
    if (madeTable) {
        table.open(QIODevice::WriteOnly);
        for (int i = 0; i < 256; ++i)
            table.putChar(char(i));
        table.close();
    }
    SilentToolkit ui;
    const QString project = folder + QStringLiteral("/bench-limit.vlp");
    const double compile =
        MedianMs(runs, [&] { CompileImage(limit, project, ProgramFolder(), ui); });
    const qint64 imageSize = QFileInfo(ImagePath(project)).size();
    std::printf("CompileImage at the limit (%d sections, image %lld bytes): %.2f ms, %d messages\n",
                sectionsAtLimit, imageSize, compile, ui.Shown);
    if (madeTable)
        table.remove();
    QFile::remove(path);
    QFile::remove(copy);
    QFile::remove(ImagePath(project));
    return ui.Shown == 0 ? 0 : 1;
}
