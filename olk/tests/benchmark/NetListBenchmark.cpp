// Measures the analysis dialog's net list on a large design: opening the dialog with every
// net selected, "Set All Nets" and "Clear All Nets", and reading back a selection the user
// made. Each step's result is checked before its time is printed.
//   olk_netlist_benchmark [NETS]
#include "cmn/framework/ScriptedModalDriver.h"
#include "olk/gui/AnalysisDialog.h"
#include "olk/tests/FakeExchangeClient.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Goes through a floating-point duration, so a step shorter than a millisecond keeps its fraction.
double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int nets = argc > 1 ? std::atoi(argv[1]) : 20000;
    // atoi gives 0 for text that is not a number, so such an argument ends here too.
    if (nets < 1) {
        std::fprintf(stderr, "usage: olk_netlist_benchmark [NETS]\n");
        return 1;
    }
    QApplication application(argc, argv);
    olktest::FakeExchangeClient client;
    olk::OlkSettings settings;
    for (int i = 0; i < nets; ++i) {
        client.AddNet(i + 1, "NET" + std::to_string(i), 2540);
        settings.netNames.push_back("NET" + std::to_string(i));
        // Selections are positions in netNames counted from 0, while the ids given to the client
        // start at 1.
        settings.selectedNets.push_back(i);
    }
    olktest::RecordingUi ui;
    olk::AnalysisDialog dialog(olk::AnalysisKind::ConnectionLengths, settings, client, ui);

    bool right = true;
    double open = 0;
    double setAll = 0;
    double clearAll = 0;
    double userSelection = 0;
    // Started after the dialog object is built: the opening time runs from here to the first
    // scripted step inside RunModal.
    const Clock::time_point start = Clock::now();
    framework::ScriptedModalDriver driver;
    // The script runs during RunModal and writes to the locals above by reference, so they are
    // read only after it returns. Each time is taken before its checks, which keeps reading the
    // list back out of the figure.
    driver.Then([&](framework::DialogInput& in) {
        open = Milliseconds(start, Clock::now());
        ADialog& d = in.Dialog();
        right = right && d.ListGetCount(211) == nets && d.ListGetSelCount(211) == nets;
        Clock::time_point t = Clock::now();
        // The dialog opened with every net selected, so clearing goes first; Set All Nets then
        // starts from nothing selected, and both clicks have every row to change.
        in.Click(213);
        clearAll = Milliseconds(t, Clock::now());
        right = right && d.ListGetSelCount(211) == 0 && d.GetItemTextString(225) == "0 nets selected";
        t = Clock::now();
        in.Click(212);
        setAll = Milliseconds(t, Clock::now());
        right = right && d.ListGetSelCount(211) == nets &&
                d.GetItemTextString(225) == std::to_string(nets) + (nets == 1 ? " net selected" : " nets selected");
        // Not timed: it empties the selection so that choosing one row must give a count of
        // exactly 1.
        in.Click(213);
        t = Clock::now();
        in.Choose(211, nets - 1);
        userSelection = Milliseconds(t, Clock::now());
        right = right && d.GetItemTextString(225) == "1 net selected";
        d.EndDialog(2);
    });
    dialog.RunModal();
    // An opening time still at 0 means the script did not run, which the flag alone would not show
    // because it starts out true.
    if (!right || open == 0) {
        std::fprintf(stderr, "olk_netlist_benchmark: the list did not hold what was selected\n");
        return 1;
    }
    std::printf("%d nets: open with all selected %.1f ms, Set All Nets %.1f ms, Clear All Nets %.1f ms, "
                "one net chosen %.1f ms\n",
                nets, open, setAll, clearAll, userSelection);
    return 0;
}
