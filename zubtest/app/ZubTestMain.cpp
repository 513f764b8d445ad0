// ZUBTEST: shows the test shell's dialog; the program ends when it closes.
#include "zubtest/ZubTestDialog.h"

#include "platform/Display.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (const std::string problem = platform::DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", "ZubTest", problem.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    ZubTestDialog dialog;
    dialog.exec();
    return 0;
}
