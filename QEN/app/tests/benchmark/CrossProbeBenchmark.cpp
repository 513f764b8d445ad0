// Loads the generated large design from the test host in another process into QEN, shows
// the placement view, and measures what the partner editor waits for on the cross-probe
// topic: a net lit by name, and the "NONE" that puts every highlight out again. The figure
// is only printed when the net was lit and the clear left nothing lit.
//   qenapp_crossprobe_benchmark [COMPONENTS NETS ITEMS [ROUNDS]]   (default 2000 5000 50000 5)
#include "QEN/app/QenCrossProbeTopic.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewMgr.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/app/tests/benchmark/BenchmarkSupport.h"
#include "QEN/app/tests/benchmark/GeneratedBoard.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/VaskoLayerIterator.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using qenbench::Clock;
using qenbench::Count;
using qenbench::Seconds;

// How many objects of the design are lit: those the layers hold and the pads of the
// component instances.
int LitObjects(Design& design)
{
    int lit = 0;
    LayerMgr* layers = design.GetLayerMgr();
    const std::unique_ptr<VaskoLayerIterator> walk = layers ? layers->CreateLayerIterator() : nullptr;
    void* item = nullptr;
    for (bool more = walk && walk->First(&item); more; more = walk->Next(&item)) {
        auto* layer = static_cast<Layer*>(item);
        if (!layer || !layer->locator)
            continue;
        layer->locator->AnyObject([&lit](const DrawObj& obj) {
            lit += obj.highlight != 0;
            if (const auto* instance = dynamic_cast<const CompInstance*>(&obj))
                for (const QenPad* pad : const_cast<CompInstance*>(instance)->GetPads())
                    lit += pad->GetHighlight() != 0;
            return false;
        });
    }
    return lit;
}

}  // namespace

int main(int argc, char** argv)
{
    const qenbench::QuietOffscreenPlugin quiet;
    std::vector<std::string> counts;
    int rounds = 5;
    if (!qenbench::ReadBoardCounts(argc, argv, "qenapp_crossprobe_benchmark", 1, &counts, &rounds))
        return 2;
    qenbench::GeneratedBoard board("qenapp_crossprobe_benchmark", counts);
    if (!board.Loaded())
        return 1;
    // QEN's topic as the partner's data reaches it; the exchange itself is not timed.
    QenHighlightTopicObj topic(board.App().GetTopicMgr());
    if (!topic.Init()) {
        std::fprintf(stderr, "qenapp_crossprobe_benchmark: the cross-probe topic did not start\n");
        return 1;
    }
    // The view on the screen, the whole board shown and painted once.
    QWidget* widget = board.view->QtWindow().GetWidget();
    widget->resize(1600, 1200);
    widget->show();
    board.views->ZoomAll();
    QApplication::processEvents();

    const crossprobe::Payload net = crossprobe::EncodeHighlight("N1", crossprobe::kDisplayHighlightColour);
    double lightSeconds = 0;
    double clearSeconds = 0;
    int litByNet = -1;
    bool allOut = true;
    for (int round = 0; round < rounds; ++round) {
        const Clock::time_point light = Clock::now();
        const bool lit = topic.OnData("NET", net.data(), crossprobe::kPayloadSize);
        lightSeconds += Seconds(light);
        const int shown = LitObjects(*board.design);
        litByNet = lit && (litByNet < 0 || litByNet == shown) ? shown : 0;
        QApplication::processEvents();
        const Clock::time_point clear = Clock::now();
        const bool cleared = topic.OnData("NONE", nullptr, 0);
        clearSeconds += Seconds(clear);
        allOut = allOut && cleared && LitObjects(*board.design) == 0;
        QApplication::processEvents();
    }
    if (litByNet <= 0 || !allOut) {
        std::fprintf(stderr, "qenapp_crossprobe_benchmark: the net lit %d objects and the clear %s; no speed to report\n",
                     litByNet, allOut ? "put them out" : "left some lit");
        return 1;
    }
    std::printf("cross-probe: %s components, %s nets, %s items; net N1 lights %d objects\n", counts[0].c_str(),
                counts[1].c_str(), counts[2].c_str(), litByNet);
    std::printf("        NET  %.3f ms\n", 1e3 * lightSeconds / rounds);
    std::printf("        NONE %.3f ms\n", 1e3 * clearSeconds / rounds);
    return 0;
}
