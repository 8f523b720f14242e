// Velmora's start-up and list refill, for bench/run.sh.
//   bench_velmora make PROJECT COUNT   writes a project of COUNT sections
//   bench_velmora startup PROJECT      starts as Velmora does and ends once the window is painted
//   bench_velmora reload PROJECT       times Reload of the loaded project and prints peak memory
//   bench_velmora empty                a minimal Qt program: one empty window, ended once painted

#include "frmbrowse.h"
#include "projectfile.h"
#include "support.h"
#include "textfile.h"

#include <QApplication>
#include <QElapsedTimer>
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
    Sections sections;
    sections.Resize(count);
    for (int i = 0; i < count; ++i) {
        sections[i].Name = QStringLiteral("Раздел %1").arg(i);
        sections[i].Text = QStringLiteral("Текст %1").arg(i);
    }
    SaveProject(sections, path);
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
    Support support;
    support.ProgramFolder = ProgramFolder();
    FrmBrowse browse(support);
    if (browse.Load(QString::fromLocal8Bit(argv[2])) == BrowseState::Ended)
        return 1;
    browse.installEventFilter(&quit);
    browse.show();
    if (mode == "startup")
        return QApplication::exec();

    QApplication::exec();
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        browse.Handlers().Reload();
        QApplication::processEvents(); // the list lays itself out and repaints
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  Reload of %d sections: %.1f ms (median of 5); peak memory %.0f MiB\n",
                support.Table.HighestIndex() + 1, times[2], double(usage.ru_maxrss) / 1024);
    return 0;
}
