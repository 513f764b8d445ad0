// OLK: signal-integrity reports of the design open in the host's PCB editor. Talks to
// the host through the exchange library the program is linked with.
#include "olk/zub32/Zub32ExchangeClient.h"
#include "olk/gui/MainDialog.h"
#include "olk/gui/QtOlkUi.h"
#include "platform/MessageBox.h"
#include "platform/Module.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Signal Integrity Analysis"));

    olk::Zub32ExchangeClient client;
    std::string missing;
    if (!client.Bind(platform::LoadedModule("Zub32.DLL"), missing)) {
        platform::MessageBoxRequest request;
        request.icon = platform::MessageBoxIcon::Error;
        request.caption = "OLK";
        request.text = "The exchange library lacks " + missing + ".";
        platform::ShowMessageBox(request);
        return 1;
    }
    olk::QtOlkUi ui;
    olk::MainDialog window(client, ui);
    window.show();
    window.OnInitialUpdate();
    return application.exec();
}
