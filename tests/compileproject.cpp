// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles a project into its image as Velmora's Compile does, without a window, so that the
// images that two systems compile from the same project can be compared byte for byte.
//   compileproject PROJECT   reads Table.dec beside this program, writes the image beside
//                            PROJECT; any message goes to standard error and ends with status 1
#include "compile.h"
#include "program.h"
#include "projectfile.h"
#include "sections.h"
#include "toolkit.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

class PrintingToolkit : public NoDialogs {
public:
    int Shown = 0;
    void MessageBox(const QString& text, const QString&, Icon, const QString& detail) override {
        ++Shown;
        std::fprintf(stderr, "compileproject: %s %s\n", qPrintable(text), qPrintable(detail));
    }
    Choice Choose(const QString&, const QString&, const QString&) override { return Choice::First; }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: compileproject PROJECT\n", stderr);
        return 2;
    }
    Sections sections;
    PrintingToolkit toolkit;
    try {
        LoadProject(sections, arguments[1]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "compileproject: %s\n", failure.what());
        return 1;
    }
    CompileImage(sections, arguments[1], ProgramFolder(), toolkit);
    return toolkit.Shown == 0 ? 0 : 1;
}
