// SPDX-License-Identifier: GPL-3.0-or-later
// Times LoadProject and SaveProject of a project of 1,000,000 sections beside cp of the
// same file and a plain C++ read of it split into lines, and CompileImage of a project at
// the image's limit.

#include "benchsupport.h"
#include "browse.h"
#include "compile.h"
#include "image.h"
#include "program.h"
#include "projectfile.h"
#include "sections.h"
#include "support.h"
#include "textfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program as a process of its own, started and waited for directly.
void Run(std::vector<QByteArray> words) {
    std::vector<char*> arguments;
    for (QByteArray& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) == 0)
        waitpid(child, &status, 0);
}

// The plain way to read a file of lines: each line a string of its own, CR and all.
std::size_t ReadAndSplit(const QString& path) {
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(std::move(line));
    return lines.size();
}

// The plain way to save the same file: each section's offset, text and name converted to
// Windows-1251 through a table of the code page, one pass into one buffer, written to a
// temporary file beside the target, synced and renamed over it.
void PlainSave(const Sections& sections, const QString& path) {
    static const std::vector<char> codes = [] {
        std::vector<char> table(65536, '?');
        QStringDecoder decode("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString c = decode(QByteArrayView(&byte, 1));
            table[c.at(0).unicode()] = byte;
        }
        return table;
    }();
    std::size_t size = 16;
    for (int i = 0; i <= sections.HighestIndex(); ++i)
        size += 11 + std::size_t(sections[i].Text.size() + sections[i].Name.size());
    std::string out(size, '\0');
    char* w = out.data();
    const auto append = [&](const QString& text) {
        for (const QChar c : text)
            *w++ = codes[c.unicode()];
        *w++ = '\r';
        *w++ = '\n';
    };
    append(QString::number(sections.HighestIndex()));
    for (int i = 0; i <= sections.HighestIndex(); ++i) {
        // Five digits, as the file keeps each offset.
        for (int k = 4, value = sections[i].Offset; k >= 0; --k, value /= 10)
            w[k] = char('0' + value % 10);
        w += 5;
        append(sections[i].Text);
        append(sections[i].Name);
    }
    out.resize(std::size_t(w - out.data()));
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".plain-tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, out.data(), out.size()) != ssize_t(out.size()) ||
        ::fdatasync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(temporary.constData(), target.constData()) != 0)
        std::perror("plain save");
}

} // namespace

namespace {

// A toolkit that answers every input box with one text, and counts its messages.
class AnsweringToolkit : public SilentToolkit {
public:
    explicit AnsweringToolkit(QString answer) : Answer(std::move(answer)) {}
    QString InputBox(const QString&, const QString&, const QString&) override { return Answer; }
    QString Answer;
};

} // namespace

int main(int argc, char** argv) {
    // One load in a process of its own, on a heap as fresh as at Velmora's start.
    if (argc == 3 && QByteArrayView(argv[1]) == "load") {
        Sections loaded;
        LoadProject(loaded, QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/dev/shm");
    const QString path = folder + QStringLiteral("/bench-project.vlp");
    const QString copy = folder + QStringLiteral("/bench-copy.vlp");
    constexpr int Count = 1000000;

    const Sections sections = BigProject(Count);
    SaveProject(sections, path);
    const qint64 size = QFileInfo(path).size();

    const int runs = 7;
    const QByteArray self = "/proc/self/exe";
    const QByteArray source = QFile::encodeName(path), target = QFile::encodeName(copy);
    double load = 0, save = 0, cp = 0, split = 0, fresh = 0, plain = 0;
    // Alternate them all so that none gains from the state the others leave.
    std::vector<double> loads, saves, cps, splits, freshes, plains;
    const QString plainCopy = folder + QStringLiteral("/bench-plain.vlp");
    const QString linked = folder + QStringLiteral("/bench-linked.vlp");
    const QString linkedTwin = folder + QStringLiteral("/bench-linked-twin.vlp");
    std::vector<double> inPlaces;
    std::size_t lines = 0;
    for (int r = 0; r < runs; ++r) {
        // Loaded into a new table, as at Velmora's start; the table goes after the timing.
        Sections loaded;
        loads.push_back(Ms([&] { LoadProject(loaded, path); }));
        saves.push_back(Ms([&] { SaveProject(sections, copy); }));
        plains.push_back(Ms([&] { PlainSave(sections, plainCopy); }));
        // A file with a second name is written in place, its old content kept aside first.
        QFile::remove(linked);
        QFile::remove(linkedTwin);
        SaveProject(sections, linked);
        if (::link(QFile::encodeName(linked).constData(),
                   QFile::encodeName(linkedTwin).constData()) != 0)
            std::perror("link");
        inPlaces.push_back(Ms([&] { SaveProject(sections, linked); }));
        cps.push_back(Ms([&] { Run({"cp", source, target}); }));
        freshes.push_back(Ms([&] { Run({self, "load", source}); }));
        splits.push_back(Ms([&] { lines = ReadAndSplit(path); }));
    }
    load = Median(loads);
    save = Median(saves);
    cp = Median(cps);
    split = Median(splits);
    fresh = Median(freshes);
    plain = Median(plains);
    // The peer writes the same bytes, or its figure compares nothing.
    QFile saved(copy), plainSaved(plainCopy);
    if (!saved.open(QIODevice::ReadOnly) || !plainSaved.open(QIODevice::ReadOnly) ||
        saved.readAll() != plainSaved.readAll())
        std::fprintf(stderr, "the plain save wrote other bytes than SaveProject\n");
    QFile::remove(plainCopy);
    QFile::remove(linked);
    QFile::remove(linkedTwin);
    const double inPlace = Median(inPlaces);
    std::printf("project of %d sections, %lld bytes, in %s\n", Count, size, qPrintable(folder));
    std::printf("  LoadProject %8.1f ms   ratio to cp %.2f, to a plain read and split %.2f\n", load,
                load / cp, load / split);
    std::printf("  LoadProject %8.1f ms   ratio to cp %.2f, alone in a new process, whole run\n",
                fresh, fresh / cp);
    std::printf("  SaveProject %8.1f ms   ratio to cp %.2f, to a plain conversion written through"
                " a synced temporary file and a rename (%.1f ms) %.2f\n",
                save, save / cp, plain, save / plain);
    std::printf(
        "  SaveProject %8.1f ms   in place (a file with two names), ratio to the plain save "
        "%.2f\n",
        inPlace, inPlace / plain);
    std::printf("  cp          %8.1f ms\n", cp);
    std::printf("  read and split into %zu strings %8.1f ms\n", lines, split);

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
    // "Образ…" on the same project: compiled in memory and read back for the window, beside
    // the compile alone, alternating.
    {
        velmora::Support viewed;
        viewed.ProjectSections = limit;
        viewed.ProjectPath = project;
        viewed.ProgramFolder = ProgramFolder();
        CountingList lines;
        NoEditor none;
        NoViews windows;
        BrowseHandlers handlers(viewed, ui, windows, lines, lines.Delete, none);
        std::vector<double> views, compiles;
        for (int r = 0; r < runs; ++r) {
            views.push_back(Ms([&] { handlers.ShowImage(); }));
            compiles.push_back(Ms([&] { CompileImage(limit, project, ProgramFolder(), ui); }));
        }
        const double view = Median(views), alone = Median(compiles);
        std::printf("The image read back for its window at the limit (%d sections): %.2f ms   "
                    "the compile alone %.2f ms   ratio %.2f (%d messages)\n",
                    sectionsAtLimit, view, alone, view / alone, ui.Shown);
    }
    if (madeTable)
        table.remove();

    // Find through the whole big project for a text no section holds, beside a plain loop of
    // QString::contains over the same names and texts, alternating.
    velmora::Support data;
    data.ProjectSections = sections;
    AnsweringToolkit asking(QStringLiteral("нет такого"));
    CountingList list;
    NoEditor editor;
    NoViews windows;
    BrowseHandlers browse(data, asking, windows, list, list.Delete, editor);
    std::vector<double> finds, loops;
    int found = 0;
    for (int r = 0; r < runs; ++r) {
        finds.push_back(Ms([&] { browse.Find(); }));
        loops.push_back(Ms([&] {
            for (int i = 0; i <= sections.HighestIndex(); ++i)
                found += sections[i].Name.contains(asking.Answer, Qt::CaseInsensitive) ||
                         sections[i].Text.contains(asking.Answer, Qt::CaseInsensitive);
        }));
    }
    const double find = Median(finds), loop = Median(loops);
    std::printf("Find through %d sections, nothing found: %.1f ms   plain contains loop %.1f ms"
                "   ratio %.2f (%d found, %d messages)\n",
                Count, find, loop, find / loop, found, asking.Shown);
    QFile::remove(path);
    QFile::remove(copy);
    QFile::remove(ImagePath(project));
    return ui.Shown == 0 ? 0 : 1;
}
