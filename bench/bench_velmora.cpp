// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora's start-up and list refill, for bench/run.sh.
//   bench_velmora make PROJECT COUNT   writes a project of COUNT sections
//   bench_velmora startup PROJECT      starts as Velmora does and ends once the window is painted
//   bench_velmora reload PROJECT       times Reload of the loaded project and prints peak memory
//   bench_velmora empty                a minimal Qt program: one empty window, ended once painted
//   bench_velmora listview PROJECT     the plain peer of the browse window: the same lines,
//                                      read and split plainly, in a QListView beside the same
//                                      five picture buttons, ended once painted

#include "benchsupport.h"
#include "frmbrowse.h"
#include "program.h"
#include "projectfile.h"
#include "support.h"
#include "textfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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
    if (mode == "listview") {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QList<QByteArray> lines = file.readAll().split('\n');
        QStringList labels;
        for (qsizetype i = 1; i + 1 < lines.size(); i += 2)
            labels.append(QString::fromLatin1(lines[i + 1].chopped(1)) + QStringLiteral(" (") +
                          QString::fromLatin1(lines[i].left(5)) + QLatin1Char(')'));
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
