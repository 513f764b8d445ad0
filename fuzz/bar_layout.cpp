// Reads the input as the settings file that keeps QEN's bar layout, as a start and a close
// do: whether the layout is complete, its restore into a frame with a docked pane, then the
// save of the frame's layout over it. A layout that was saved is complete and restores.
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenMainFrame.h"
#include "cmn/core/IniFile.h"
#include "cmn/framework/ADockingPane.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/FrameBars.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Profile.h"

#include <QApplication>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Frame {
    Frame()
    {
        static int argc = 1;
        static char name[] = "fuzz_bar_layout";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        created = frame.OnCreate() == 0 && pane.Create(frame, "Pane", ADockingPane::kWindowVisible, 0, 700);
        pane.EnableDocking(ADockingPane::kAlignAny);
        created = created && pane.Dock(ADockingPane::kAlignRight, 0, 0, 1.0, 120);
    }
    AMainFrame frame {0};
    ADockingPane pane;
    bool created = false;
};

// The bars QEN saves, in its order.
const std::vector<int> kBars = {qencmd::kCommandToolbar, qencmd::kCommandToolbar, qencmd::kLayoutAssistToolbar,
                                qencmd::kStatusLine,     qencmd::kPromptBar,      qencmd::kDesignManager,
                                qencmd::kConstraintEditor};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static Frame* host = new Frame;
    if (!host->created)
        std::abort();
    const std::string path = fuzz::ScratchFile("QEN.INI", data, size);
    IniFile ini;
    if (!ini.Init(path.c_str(), "Orvanel", "QEN"))
        return 0;
    SetIniFile(&ini);
    const char* prefix = QenMainFrame::kBarStatePrefix;
    if (QenMainFrame::BarStateIsComplete(prefix))
        framework::LoadBarState(host->frame, path, prefix);
    if (framework::SaveBarState(host->frame, path, prefix, kBars)) {
        if (!QenMainFrame::BarStateIsComplete(prefix) || !framework::LoadBarState(host->frame, path, prefix))
            std::abort();
        for (std::size_t i = 0; i < kBars.size(); ++i) {
            char id[16] = {};
            platform::GetPrivateProfileString((std::string(prefix) + "-Bar" + std::to_string(i)).c_str(), "BarID", "",
                                              id, sizeof id, path);
            if (std::to_string(kBars[i]) != id)
                std::abort();
        }
    }
    // The restore's own work waits for the event loop.
    QApplication::processEvents();
    SetIniFile(nullptr);
    return 0;
}
