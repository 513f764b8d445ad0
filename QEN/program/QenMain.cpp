// QEN, the placement and constraint manager: starts the application, loads the design open
// in the host's PCB editor ("-sch": the schematic editor) and runs until its window closes.
// It reaches the host only through the exchange library it is linked with.
#include "QEN/app/QenApp.h"
#include "QEN/app/QenCommandIds.h"

#include "platform/Display.h"
#include "platform/FreedMemory.h"

#include <QApplication>

#include <cstdio>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv)
{
    platform::KeepFreedMemory();
    if (const std::string problem = platform::DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", "QEN", problem.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QEN"));
    QApplication::setQuitOnLastWindowClosed(true);

    bool schematic = false;
    for (int i = 1; i < argc; ++i)
        schematic = schematic || std::strcmp(argv[i], "-sch") == 0;

    QenApp app;
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    // The load runs from the message loop, as the menu command would.
    QTimer::singleShot(0, &application, [&app, schematic] {
        app.OnCommand(schematic ? qencmd::kLoadFromSchematicEditor : qencmd::kLoadFromPcbEditor);
    });
    const int code = application.exec();
    app.ExitInstance();
    return code;
}
