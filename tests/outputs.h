// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bigproject.h"
#include "codetable.h"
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

#include <array>
#include <functional>

// The four outputs of the system, written as their programs write them, for the tests of
// what a failed write leaves behind.

// What each output's target holds before the write.
inline const QByteArray EarlierOutput = "an earlier file\r\n";

inline QString FailureOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return {};
}

// Each output is written from `folder`'s in.txt where it has an input, with the code table
// in `program`; Linjo runs as the program `linjo` there, or in this process when that is
// empty. Each returns what was reported, the empty text when nothing was.

inline QString WriteProject(const QString& folder, const QString&, const QString&) {
    return FailureOf([&] { SaveProject(BigProject(2000), folder + "/book.vlp"); });
}

// As the compile does it: the table read, the offsets recomputed, the image built and written.
inline QString WriteImage(const QString& folder, const QString& program, const QString&) {
    Sections sections = BigProject(600);
    return FailureOf(
        [&] { WriteImage(folder + "/book.vlp", CompiledImage(sections, LoadCodeTable(program))); });
}

inline QString WriteJoined(const QString& folder, const QString&, const QString& linjo) {
    const QString input = folder + "/in.txt";
    if (linjo.isEmpty())
        return FailureOf([&] { JoinLines(input, input + ".bin"); });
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

inline QString WriteRecoded(const QString& folder, const QString& program, const QString&) {
    NoInfoWindow info;
    ScriptedToolkit ui;
    QBuffer errors;
    errors.open(QIODevice::WriteOnly);
    trasko::Support job;
    const int status = job.Main(folder + "/in.txt", program, info, ui, errors);
    return status == 1 && errors.data().startsWith("trasko: ")
               ? QString::fromLocal8Bit(errors.data())
               : QString();
}

// One output of the system: its name, the file it writes in its folder, and its writer.
struct Output {
    const char* Name = "";
    const char* Target = "";
    QString (*Write)(const QString& folder, const QString& program, const QString& linjo) = nullptr;
};

inline const std::array<Output, 4> Outputs{{{"project", "book.vlp", WriteProject},
                                            {"image", "book.bin", WriteImage},
                                            {"linjo", "in.txt.bin", WriteJoined},
                                            {"trasko", "in.txt.bin", WriteRecoded}}};

Q_DECLARE_METATYPE(Output)

// The outputs as the one column of a test's data.
inline void EveryOutput() {
    QTest::addColumn<Output>("output");
    for (const Output& output : Outputs)
        QTest::newRow(output.Name) << output;
}
