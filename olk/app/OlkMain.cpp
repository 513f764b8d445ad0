// OLK: signal-integrity reports of the design open in the host's PCB editor. Talks to
// the host through the exchange library the program is linked with.
#include "olk/zub32/Zub32ExchangeClient.h"
#include "olk/gui/MainDialog.h"
#include "olk/gui/QtOlkUi.h"

#include "platform/Display.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (const std::string problem = platform::DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", "OLK", problem.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Signal Integrity Analysis"));

    olk::Zub32ExchangeClient client;
    olk::QtOlkUi ui;
    olk::MainDialog window(client, ui);
    // The form is placed and sized before it shows: a window manager then puts the frame,
    // title bar included, where the form asked; a shown window would be moved by its client
    // area, with the title bar above it.
    window.OnInitialUpdate();
    window.show();
    return application.exec();
}
