// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history over 10,000 closings of the editor on one 30,000-character text, each
// changing one character, as the browse window takes them (the step kept, the offsets
// recomputed, the project saved): the bytes of memory each step keeps, and the time of a
// closing among the first thousand beside one among the last.
//   bench_history [FOLDER]   the project is saved in FOLDER (/dev/shm unless told)

#include "benchsupport.h"
#include "browse.h"
#include "support.h"

#include <QString>

#include <cstdio>
#include <malloc.h>

namespace {

// The editor as a user who changes one character of the text at each opening.
class OneLetterEditor : public ModalWindow {
public:
    explicit OneLetterEditor(Sections& sections) : ProjectSections(sections) {}
    void ShowModal(int topNum, const Opening&) override {
        QString& text = ProjectSections[topNum].Text;
        const qsizetype at = (Closings++ * 7919) % text.size();
        text[at] = text[at] == u'а' ? u'б' : u'а';
    }

private:
    Sections& ProjectSections;
    qsizetype Closings = 0;
};

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

int main(int argc, char** argv) {
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/dev/shm");
    velmora::Support data;
    data.ProjectSections = BigProject(100);
    data.ProjectSections[99].Text = QString(30000, u'а');
    data.ProjectPath = folder + QStringLiteral("/bench-history.vlp");
    SilentToolkit ui;
    CountingList list;
    OneLetterEditor editor(data.ProjectSections);
    NoViews windows;
    BrowseHandlers browse(data, ui, windows, list, list.Delete, editor);
    browse.Reload();

    constexpr int Closings = 10000, Sample = 1000;
    std::vector<double> first, last;
    const size_t before = HeapInUse();
    for (int i = 0; i < Closings; ++i) {
        list.Line = 99;
        const double ms = Ms([&] { browse.TopListDblClick(); });
        if (i < Sample)
            first.push_back(ms);
        else if (i >= Closings - Sample)
            last.push_back(ms);
    }
    const size_t after = HeapInUse();
    std::printf("  %d closings of the editor, one letter of 30,000 changed each: %.0f bytes a step"
                " (%.1f MiB in all); a closing %.3f ms among the first %d, %.3f ms among the last"
                " %d (medians), ratio %.2f; %d messages\n",
                Closings, double(after - before) / Closings, double(after - before) / (1 << 20),
                Median(first), Sample, Median(last), Sample, Median(last) / Median(first),
                ui.Shown);
    std::remove(qPrintable(data.ProjectPath));
    return 0;
}
