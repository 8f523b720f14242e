// SPDX-License-Identifier: GPL-3.0-or-later
// Times the section editor's open and close on one long text, as the user meets them: the
// editor window filled from the section and painted, then closed and stored; and a
// keystroke in the long text with the journal against a crash and without it.

#include "benchsupport.h"
#include "frmedit.h"
#include "journal.h"
#include "sections.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// A window that stands for the browse window the editor opens beside.
class Beside : public Window {
public:
    void SetCaption(const QString&) override {}
    int Left() const override { return 10; }
    int Top() const override { return 10; }
    int OuterWidth() const override { return 180; }
    int OuterHeight() const override { return 260; }
    void Move(int, int) override {}
    QRect ScreenArea() const override { return {0, 0, 1280, 1024}; }
    int ClientWidth() const override { return 173; }
    int ClientHeight() const override { return 233; }
};

// A text of `length` characters of a notebook's words, no line break: a section's text is
// one paragraph.
QString WordsOf(int length) {
    QString text;
    while (text.size() < length)
        text += QStringLiteral("слово текст раздела ");
    return text.left(length);
}

struct Keystrokes {
    double Median = 0, Slowest = 0, LongestJournalCall = 0;
};

// Types in the middle of the text, a keystroke every 60 ms for long enough that the journal
// is written twice or more, each keystroke timed until its line is painted.
Keystrokes TypeInto(const Window& browse, int length, bool journaled) {
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    Sections table;
    table.Resize(1);
    table[0].Text = WordsOf(length);
    FrmEdit editor(table, browse, nullptr);
    std::optional<Journal> journal;
    Keystrokes figures;
    ModalWindow::Opening opening;
    if (journaled) {
        journal.emplace(state.filePath("project.vlp"), 0, QString());
        opening.Typed = [&](const QString& name, const QString& text) {
            QElapsedTimer call;
            call.start();
            journal->Write(name, text);
            figures.LongestJournalCall =
                std::max(figures.LongestJournalCall, double(call.nsecsElapsed()) / 1e6);
        };
    }
    std::vector<double> strokes;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(&editor))
            std::fprintf(stderr, "the editor never showed\n");
        auto* box = editor.findChild<QPlainTextEdit*>();
        QTextCursor middle = box->textCursor();
        middle.setPosition(length / 2);
        box->setTextCursor(middle);
        for (int i = 0; i < 45; ++i) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(box, Qt::Key_A, Qt::NoModifier);
            box->viewport()->repaint();
            strokes.push_back(double(timer.nsecsElapsed()) / 1e6);
            QTest::qWait(60);
        }
        editor.close();
    });
    editor.OpenModal(0, opening);
    journal.reset();
    if (journaled && !QFile::exists(JournalPathOf(state.filePath("project.vlp"))))
        std::fprintf(stderr, "the journal was never written\n");
    figures.Median = Median(strokes);
    figures.Slowest = *std::max_element(strokes.begin(), strokes.end());
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const Beside browse;
    std::printf("  %-28s %10s %10s\n", "section editor", "open", "close");
    for (const int length : {32767, 70000}) {
        std::vector<double> opens, closes;
        for (int run = 0; run < 7; ++run) {
            Sections table;
            table.Resize(1);
            table[0].Text = WordsOf(length);
            FrmEdit editor(table, browse, nullptr);
            double opened = 0, closed = 0;
            QElapsedTimer timer;
            QTimer::singleShot(0, [&] {
                // The window is up: paint it once more, as the first sight does, and close.
                if (!QTest::qWaitForWindowExposed(&editor))
                    std::fprintf(stderr, "the editor never showed\n");
                editor.repaint();
                opened = double(timer.nsecsElapsed()) / 1e6;
                timer.restart();
                editor.close();
                closed = double(timer.nsecsElapsed()) / 1e6;
            });
            timer.start();
            editor.OpenModal(0, ModalWindow::Opening{});
            if (table[0].Text.size() != length)
                return 1;
            opens.push_back(opened);
            closes.push_back(closed);
        }
        std::printf("  %-28s %8.1f ms %8.1f ms\n",
                    qPrintable(QStringLiteral("%1 characters").arg(length)), Median(opens),
                    Median(closes));
    }
    // Alternating runs, so that neither side has the warmer machine.
    std::vector<double> with, without, slowestWith, slowestWithout, calls;
    for (int run = 0; run < 5; ++run) {
        const Keystrokes on = TypeInto(browse, 32767, true);
        const Keystrokes off = TypeInto(browse, 32767, false);
        with.push_back(on.Median);
        slowestWith.push_back(on.Slowest);
        calls.push_back(on.LongestJournalCall);
        without.push_back(off.Median);
        slowestWithout.push_back(off.Slowest);
    }
    qunsetenv("XDG_STATE_HOME");
    std::printf("  a keystroke at 32767 characters, until painted:\n");
    std::printf("    with the journal %.2f ms (slowest %.2f ms)   without %.2f ms (slowest %.2f "
                "ms)   ratio %.2f\n",
                Median(with), Median(slowestWith), Median(without), Median(slowestWithout),
                Median(with) / Median(without));
    std::printf("    the journal's longest call on the window's thread %.3f ms\n", Median(calls));
    return 0;
}
