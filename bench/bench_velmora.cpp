// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora's start-up and list refill, for bench/run.sh.
//   bench_velmora make PROJECT COUNT   writes a project of COUNT sections
//   bench_velmora startup PROJECT      starts as Velmora does and ends once the window is painted
//   bench_velmora reload PROJECT       times Reload of the loaded project and prints peak memory
//   bench_velmora empty                a minimal Qt program: one empty window, ended once painted
//   bench_velmora listview PROJECT     the plain peer of the browse window: the same lines,
//                                      read and split plainly, in a QListView beside the same
//                                      five picture buttons, ended once painted
//   bench_velmora changes PROJECT      a delete, its undo, a move, its undo and ten moves at
//                                      key-repeat speed in the browse window, each until the
//                                      list is painted, beside a QStringListModel's own
//                                      removeRows, insertRows and moveRows in a QListView

#include "benchsupport.h"
#include "frmbrowse.h"
#include "program.h"
#include "projectfile.h"
#include "support.h"
#include "textfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringListModel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

// Ends the program once `window` has been painted.
class QuitWhenPainted : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

// The labels of a project file, read, decoded from Windows-1251 and split plainly.
QStringList PlainLabels(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder("windows-1251");
    const QStringList lines = QString(decoder.decode(file.readAll())).split(QLatin1Char('\n'));
    QStringList labels;
    for (qsizetype i = 1; i + 1 < lines.size(); i += 2)
        labels.append(lines[i + 1].chopped(1) + QStringLiteral(" (") + lines[i].left(5) +
                      QLatin1Char(')'));
    return labels;
}

// Counts the paints of a list's viewport, so that a step is timed until the list shows it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QAbstractItemView* list) { list->viewport()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(watched, event);
    }
    int Paints = 0;
    // Steps whose list did not paint within a second.
    int Unpainted = 0;
};

// The time of `work` until its list has painted: every event that it posts handled, a layout
// put off to a timer included.
double UntilPainted(PaintCounter& counter, const std::function<void()>& work) {
    // Nothing of an earlier step left: a pass of the events that paints nothing.
    for (int pass = 0; pass < 100; ++pass) {
        counter.Paints = 0;
        QApplication::processEvents();
        if (counter.Paints == 0)
            break;
    }
    return Ms([&] {
        work();
        QElapsedTimer waited;
        waited.start();
        while (counter.Paints == 0 && waited.elapsed() < 1000)
            QApplication::processEvents();
        if (counter.Paints == 0)
            ++counter.Unpainted;
    });
}

// Ten Ctrl+Down presses at once, as key repeat queues them faster than they are taken: timed
// until every one of them is handled and the list painted.
double TenMoves(PaintCounter& counter, QWidget* list) {
    return UntilPainted(counter, [&] {
        for (int i = 0; i < 10; ++i)
            QApplication::postEvent(
                list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier));
        QApplication::sendPostedEvents(list, QEvent::KeyPress);
    });
}

// The plain peer of the list's changes: a QStringListModel in a QListView of the same size,
// whose Ctrl+Down moves the current line down with moveRows.
class PlainList : public QObject {
public:
    explicit PlainList(const QStringList& labels) : Model(labels) {
        View.setUniformItemSizes(true);
        View.setModel(&Model);
        View.resize(169, 199);
        View.installEventFilter(this);
        View.show();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::ControlModifier) {
            const int row = View.currentIndex().row();
            Model.moveRows(QModelIndex(), row, 1, QModelIndex(), row + 2);
            View.setCurrentIndex(Model.index(row + 1));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    QStringListModel Model;
    QListView View;
};

int Changes(const QString& path) {
    velmora::Support support;
    support.ProgramFolder = ProgramFolder();
    FrmBrowse browse(support);
    if (browse.Load(path) == BrowseState::Ended)
        return 1;
    browse.show();
    PlainList plain(PlainLabels(path));
    QApplication::processEvents();
    auto* list = browse.findChild<QListView*>(QStringLiteral("TopList"));
    BrowseHandlers& logic = browse.Handlers();
    const int count = support.ProjectSections.HighestIndex() + 1;
    // A line in the middle, in sight, as the user would have scrolled to it.
    const int line = count / 2;
    const auto select = [&](int row) {
        list->setCurrentIndex(list->model()->index(row, 0));
        list->scrollTo(list->model()->index(row, 0));
        QApplication::processEvents();
    };
    PaintCounter velmora(list), peer(&plain.View);
    constexpr int Runs = 7;
    std::vector<double> v[5], p[5];
    for (int run = 0; run < Runs; ++run) {
        select(line);
        v[0].push_back(UntilPainted(velmora, [&] { logic.Command2Click(); }));
        v[1].push_back(UntilPainted(velmora, [&] { logic.Undo(); }));
        select(line);
        v[2].push_back(UntilPainted(velmora, [&] { logic.MoveDown(); }));
        v[3].push_back(UntilPainted(velmora, [&] { logic.Undo(); }));
        select(line);
        v[4].push_back(TenMoves(velmora, list));
        for (int i = 0; i < 10; ++i)
            logic.Undo();

        QListView& view = plain.View;
        view.setCurrentIndex(plain.Model.index(line));
        view.scrollTo(plain.Model.index(line));
        QApplication::processEvents();
        const QString label = plain.Model.index(line).data().toString();
        // The same steps as Velmora's: each change leaves the line it concerns current.
        p[0].push_back(UntilPainted(peer, [&] { plain.Model.removeRows(line, 1); }));
        p[1].push_back(UntilPainted(peer, [&] {
            plain.Model.insertRows(line, 1);
            plain.Model.setData(plain.Model.index(line), label);
            view.setCurrentIndex(plain.Model.index(line));
        }));
        p[2].push_back(UntilPainted(peer, [&] {
            plain.Model.moveRows(QModelIndex(), line, 1, QModelIndex(), line + 2);
            view.setCurrentIndex(plain.Model.index(line + 1));
        }));
        p[3].push_back(UntilPainted(peer, [&] {
            plain.Model.moveRows(QModelIndex(), line + 1, 1, QModelIndex(), line);
            view.setCurrentIndex(plain.Model.index(line));
        }));
        view.setCurrentIndex(plain.Model.index(line));
        p[4].push_back(TenMoves(peer, &view));
        plain.Model.moveRows(QModelIndex(), line + 10, 1, QModelIndex(), line);
    }
    const char* names[5] = {"delete", "undo of a delete", "move", "undo of a move",
                            "ten moves at key-repeat speed"};
    std::printf("  %d sections (medians of %d alternating runs):\n", count, Runs);
    for (int i = 0; i < 5; ++i)
        std::printf("    %-30s Velmora %8.2f ms   QStringListModel %8.2f ms   ratio %.2f\n",
                    names[i], Median(v[i]), Median(p[i]), Median(v[i]) / Median(p[i]));
    if (velmora.Unpainted + peer.Unpainted > 0)
        std::printf("    steps not painted within a second: Velmora %d, QStringListModel %d\n",
                    velmora.Unpainted, peer.Unpainted);
    return 0;
}

int Make(const QString& path, int count) {
    SaveProject(BigProject(count), path);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const QByteArray mode = argv[1];
    if (mode == "make" && argc == 4)
        return Make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));

    QApplication app(argc, argv);
    QuitWhenPainted quit;
    if (mode == "empty") {
        QWidget window;
        window.installEventFilter(&quit);
        window.show();
        return QApplication::exec();
    }
    if (argc != 3)
        return 2;
    if (mode == "changes")
        return Changes(QString::fromLocal8Bit(argv[2]));
    if (mode == "listview") {
        const QStringList labels = PlainLabels(QString::fromLocal8Bit(argv[2]));
        if (labels.isEmpty())
            return 1;
        QWidget window;
        window.setFixedSize(173, 233);
        int left = 0;
        for (const char* icon : {"save", "compile", "about", "add", "delete"}) {
            auto* button = new QPushButton(&window);
            button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
            button->setIconSize(QSize(16, 16));
            button->setGeometry(left, 0, 25, 25);
            left += 32;
        }
        QStringListModel model(labels);
        QListView list(&window);
        list.setUniformItemSizes(true);
        list.setModel(&model);
        list.setGeometry(0, 32, 169, 199);
        window.installEventFilter(&quit);
        window.show();
        return QApplication::exec();
    }
    velmora::Support support;
    support.ProgramFolder = ProgramFolder();
    FrmBrowse browse(support);
    if (browse.Load(QString::fromLocal8Bit(argv[2])) == BrowseState::Ended)
        return 1;
    browse.installEventFilter(&quit);
    browse.show();
    if (mode == "startup")
        return QApplication::exec();

    QApplication::exec();
    const double reload = MedianMs(5, [&] {
        browse.Handlers().Reload();
        QApplication::processEvents(); // the list lays itself out and repaints
    });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  Reload of %d sections: %.1f ms (median of 5); peak memory %.0f MiB\n",
                support.ProjectSections.HighestIndex() + 1, reload, double(usage.ru_maxrss) / 1024);
    return 0;
}
