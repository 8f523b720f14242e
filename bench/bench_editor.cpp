// SPDX-License-Identifier: GPL-3.0-or-later
// Times the section editor's open and close on one long text, as the user meets them: the
// editor window filled from the section and painted, then closed and stored.

#include "benchsupport.h"
#include "frmedit.h"
#include "sections.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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
    void Repaint() override {}
};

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
            // Words of a notebook's text, no line break: a section's text is one paragraph.
            QString text;
            while (text.size() < length)
                text += QStringLiteral("слово текст раздела ");
            table[0].Text = text.left(length);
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
            editor.OpenModal(0, {});
            if (table[0].Text.size() != length)
                return 1;
            opens.push_back(opened);
            closes.push_back(closed);
        }
        std::printf("  %-28s %8.1f ms %8.1f ms\n",
                    qPrintable(QStringLiteral("%1 characters").arg(length)), Median(opens),
                    Median(closes));
    }
    return 0;
}
