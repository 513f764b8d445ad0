// ZUBTEST: shows the test shell's dialog; the program ends when it closes.
#include "zubtest/ZubTestDialog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ZubTestDialog dialog;
    dialog.exec();
    return 0;
}
