#pragma once

#include "bigproject.h"
#include "failure.h"
#include "image.h"
#include "linejoiner.h"
#include "projectfile.h"
#include "scriptedtoolkit.h"
#include "support.h"

#include <QBuffer>
#include <QProcess>
#include <QStringList>
#include <QTest>

// The four outputs of the system, written as their programs write them, for the tests of
// what a failed write leaves behind.

// A progress window that shows nothing.
class SilentInfo : public InfoWindow, public Label {
public:
    void Show() override {}
    ::Label& LblInfo() override { return *this; }
    void SetText(const QString&) override {}
    void Repaint() override {}
    void Close() override {}
};

// What each output's target holds before the write.
inline const QByteArray EarlierOutput = "an earlier file\r\n";

// The kinds of output, as a column of a test's data.
inline void OutputKinds() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"project", "image", "linjo", "trasko"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// The file each kind writes in its folder.
inline QString TargetOf(const QString& kind) {
    return kind == "project" ? "book.vlp" : kind == "image" ? "book.bin" : "in.txt.bin";
}

// Writes the output of `kind` into `folder` (from its in.txt where it has an input), with the
// code table in `program`; Linjo runs as the program `linjo` there, or in this process when
// that is empty. Returns what was reported, the empty text when nothing was.
inline QString WriteOutput(const QString& kind, const QString& folder, const QString& program,
                           const QString& linjo = {}) {
    const QString input = folder + "/in.txt";
    try {
        if (kind == "project") {
            SaveProject(BigProject(2000), folder + "/book.vlp");
            return {};
        }
        if (kind == "linjo" && linjo.isEmpty()) {
            JoinLines(input, input + ".bin");
            return {};
        }
    } catch (const Failure& failure) {
        return failure.message();
    }
    if (kind == "image") {
        Sections sections = BigProject(600);
        ScriptedToolkit ui;
        CompileImage(sections, folder + "/book.vlp", program, ui);
        return ui.Messages.isEmpty() ? QString()
                                     : ui.Messages[0].Text + ' ' + ui.Messages[0].Detail;
    }
    if (kind == "linjo") {
        QProcess process;
        process.start(linjo, {input});
        process.waitForFinished();
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        if (process.exitCode() == 1 && errors.startsWith("linjo: "))
            return errors;
        qWarning("linjo: %s, status %d, standard error: %s", qPrintable(process.errorString()),
                 process.exitCode(), qPrintable(errors));
        return {};
    }
    SilentInfo info;
    ScriptedToolkit ui;
    QBuffer errors;
    errors.open(QIODevice::WriteOnly);
    Support job;
    const int status = job.Main(input, program, info, ui, errors);
    return status == 1 && errors.data().startsWith("trasko: ")
               ? QString::fromLocal8Bit(errors.data())
               : QString();
}
