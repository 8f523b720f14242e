// SPDX-License-Identifier: GPL-3.0-or-later
// A second program that drags a file as a file manager does: a window at the top left of the
// screen whose press starts a drag of FILE offering the actions named (copy, move or both),
// and that deletes FILE where the drop answers that it was moved. It prints the answer
// (copy, move or ignore) and ends.
//   dragsource FILE ACTIONS
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget {
public:
    Source(QString file, Qt::DropActions offered) : File(std::move(file)), Offered(offered) {
        setWindowTitle(QStringLiteral("dragsource"));
        setGeometry(0, 0, 200, 200);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(File)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Offered, Qt::MoveAction);
        if (done == Qt::MoveAction)
            QFile::remove(File);
        std::puts(done == Qt::MoveAction ? "move" : done == Qt::CopyAction ? "copy" : "ignore");
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    QString File;
    Qt::DropActions Offered;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QByteArray actions(argv[2]);
    Qt::DropActions offered;
    if (actions.contains("copy"))
        offered |= Qt::CopyAction;
    if (actions.contains("move"))
        offered |= Qt::MoveAction;
    Source source(QString::fromLocal8Bit(argv[1]), offered);
    source.show();
    return app.exec();
}
