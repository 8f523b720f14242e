// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks share: a toolkit that answers at once, timings and their medians,
// and the big project that the tests save too.

#include "bigproject.h"
#include "toolkit.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Answers every dialog at once, so that a run ends by itself. Each message is counted, and
// one that gives a reason goes to the standard error.
class SilentToolkit : public Toolkit {
public:
    int Shown = 0;
    void MessageBox(const QString& text, const QString&, Icon, const QString& detail) override {
        ++Shown;
        if (!detail.isEmpty())
            std::fprintf(stderr, "%s: %s\n", qPrintable(text), qPrintable(detail));
    }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileDialog(const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFileDialog(const QString&, const QString&, const QString&) override { return {}; }
    QStringList OpenFilesDialog(const QString&, const QString&, const QString&) override {
        return {};
    }
    QString FolderDialog(const QString&, const QString&) override { return {}; }
    std::optional<ReplaceRequest> AskReplace(const ReplaceRequest&) override {
        return std::nullopt;
    }
    std::optional<QList<Repair>> AskRepairs(const QString&, const QList<Repair>&,
                                            const QString&) override {
        return std::nullopt;
    }
    SaveAnswer AskToSave(const QString&) override { return SaveAnswer::Cancel; }
    Choice Choose(const QString&, const QString&, const QString&) override { return Choice::First; }
};

inline double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

// The milliseconds that one run of `work` takes.
inline double Ms(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of `runs` runs of `work`, in milliseconds.
inline double MedianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(Ms(work));
    return Median(times);
}

// A list that holds nothing but its selection and current line.
class CountingList : public ListBox {
public:
    class Button : public PushButton {
    public:
        void SetEnabled(bool) override {}
        bool Enabled() const override { return true; }
    } Delete;
    int Line = -1;
    void SetLabels(std::function<QString(int)>) override {}
    void Refill(int) override { Line = -1; }
    void Inserted(int, int) override {}
    void Removed(int, int) override {}
    void Moved(int, int) override {}
    void Relabelled(int) override {}
    void RelabelledBetween(int, int) override {}
    int ListIndex() const override { return Line; }
    void Select(int index) override { Line = index; }
    void SetCurrent(int index) override { Line = index; }
    int CurrentLine() const override { return Line; }
    void SetToolTips(std::function<QString(int)>) override {}
};

class NoEditor : public ModalWindow {
public:
    void ShowModal(int, const Opening&) override {}
};
