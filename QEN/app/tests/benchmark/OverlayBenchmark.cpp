// Measures the placement-area overlay of a dragged component on the generated large design
// (2,000 components, 5,000 nets, 50,000 items unless arguments give other counts), loaded
// from the test host in another process as QEN loads it. With the clearance, net-distance
// and room painters on, the area of the component in the middle of the board is computed
// again and again as a drag's redraw computes it for the view; beside it the floor: one walk over the same
// obstacles and pads that only converts their rectangles to device units.
//   qenapp_overlay_benchmark [COMPONENTS NETS ITEMS]
//
// The figures are printed only when the area is right: every computation ran to its end
// with the same rectangles, the area is not empty, lies on the board, and touches no other
// component's body.
#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/OverlayDragTool.h"
#include "QEN/app/tests/benchmark/BenchmarkSupport.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using qenbench::Clock;
using qenbench::Count;
using qenbench::Seconds;

constexpr int kRounds = 50;
// A frame at 60 Hz.
constexpr double kFrameSeconds = 0.016;

// The loaded design with the drag tool as its select tool.
class DraggingDesign : public loadtest::LoadTestDesign {
public:
    explicit DraggingDesign(Tool& tool) { selectTool = &tool; }
    ~DraggingDesign() override { selectTool = nullptr; }
};


bool Overlaps(const GenRect& a, const GenRect& b, int tolerance)
{
    return a.x1 + tolerance < b.x2 && b.x1 + tolerance < a.x2 && a.y1 + tolerance < b.y2 && b.y1 + tolerance < a.y2;
}

// Why the area is wrong, or empty when it is right.
std::string Check(const std::vector<GenRect>& area, const GenRect& board, const std::vector<CompInstance*>& others)
{
    if (area.empty())
        return "the area is empty";
    // One device unit of rounding either way.
    constexpr int kTolerance = 1000;
    for (const GenRect& r : area) {
        if (r.x1 < board.x1 - kTolerance || r.y1 < board.y1 - kTolerance || r.x2 > board.x2 + kTolerance ||
            r.y2 > board.y2 + kTolerance)
            return "a rectangle leaves the board";
        for (const CompInstance* other : others) {
            if (Overlaps(r, other->box, kTolerance))
                return "a rectangle covers " + std::string(other->refDes.GetString());
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> counts = {"2000", "5000", "50000"};
    if (argc == 4)
        counts = {argv[1], argv[2], argv[3]};
    else if (argc != 1) {
        std::fprintf(stderr, "usage: qenapp_overlay_benchmark [COMPONENTS NETS ITEMS]\n");
        return 2;
    }
    const int componentCount = Count(counts[0], 1, 100000);
    if (componentCount < 0 || Count(counts[1], 1, 100000) < 0 || Count(counts[2], 1, 100000) < 0) {
        std::fprintf(stderr, "qenapp_overlay_benchmark: the counts must be whole numbers from 1\n");
        return 2;
    }
    const std::string className = "Tirvo PCB";
    // Folders of its own, which the host inherits: another program's host on this machine
    // cannot answer in its place.
    const testsupport::PrivateUserFolders folder;
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH,
                                  {className, "--generated", counts[0], counts[1], counts[2], "--no-journal"},
                                  folder.File("zubhost.out"));
    if (!host.Started() || !host.WaitForWindow(className, 600)) {
        std::fprintf(stderr, "qenapp_overlay_benchmark: the host %s did not answer\n", ZUBHOST_PROGRAM_PATH);
        return 1;
    }

    int status = 1;
    {
        loadtest::LoadProgram program;
        qenbench::PrintedBoxes boxes("qenapp_overlay_benchmark");
        platform::MessageBoxPresenter* previous = platform::SetMessageBoxPresenter(&boxes);
        hostlink::SetHostTopic("PCB");
        overlaytest::DragTool tool;
        DraggingDesign design(tool);
        const bool loadFailed = hostlink::LoadDesignFromHost(nullptr) != 0;
        hostlink::CloseHostDesign();
        platform::SetMessageBoxPresenter(previous);

        const std::string middle = "U" + std::to_string(componentCount / 2);
        auto* moving = dynamic_cast<CompInstance*>(design.nets->FindPlacedObject(middle.c_str()));
        std::vector<CompInstance*> others;
        std::size_t padCount = 0;
        std::unique_ptr<NetMgr::ObjectIterator> walk = design.nets->CreateObjectIterator();
        for (DrawObj* obj = walk->Next(); obj; obj = walk->Next()) {
            auto* instance = dynamic_cast<CompInstance*>(obj);
            if (instance && instance != moving && instance->onBoard)
                others.push_back(instance);
            if (instance)
                padCount += instance->GetPads().size();
        }
        const GenRect board = design.GetBoardOutline().GetBox();
        if (loadFailed || !moving || static_cast<int>(others.size()) + 1 != componentCount) {
            std::fprintf(stderr, "qenapp_overlay_benchmark: the load failed (%zu of %d components on the board); "
                                 "no speed to report\n", others.size() + (moving ? 1 : 0), componentCount);
            host.End(SIGTERM);
            return 1;
        }

        QenView view;
        view.Mapping().SetDeviceRect(GenRect(0, 0, 1600, 1200));
        view.Mapping().SetWorldWindow(board, false);
        testsupport::SetActiveView(&view);
        SetPlacementOverlaySwitches(true, true, true);

        std::vector<GenRect> first;
        bool same = true;
        bool interrupted = false;
        const Clock::time_point start = Clock::now();
        tool.dragged = moving;
        for (int round = 0; round < kRounds; ++round) {
            RecomputePlacementOverlay(view, design);
            interrupted = IsPlacementOverlayDirty() || interrupted;
            std::vector<GenRect> rects = overlaytest::Shown(view);
            if (round == 0)
                first = std::move(rects);
            else
                same = same && rects == first;
        }
        const double overlay = Seconds(start) / kRounds;

        // The floor: every obstacle's body and pad extent and every pad, to device units.
        APort floorPort(nullptr, 1);
        APort* port = &floorPort;
        port->SetMappingValid(true);
        const GenRect window = view.Mapping().GetWorldWindow();
        port->SetWorldWindow(&window, false);
        const platform::DcRect device{-6500, -6500, 6500, 6500};
        port->SetDeviceRect(&device);
        long long checksum = 0;
        const Clock::time_point floorStart = Clock::now();
        for (int round = 0; round < kRounds; ++round) {
            for (CompInstance* other : others) {
                for (const GenRect* r : {&other->box, &other->padsRect}) {
                    GenRect d;
                    port->WorldToDevice(*r, &d);
                    checksum += d.x1 + d.y2;
                }
                for (const QenPad* pad : other->GetPads()) {
                    GenRect d;
                    port->WorldToDevice(pad->box, &d);
                    checksum += d.x2 - d.y1;
                }
            }
        }
        const double floor = Seconds(floorStart) / kRounds;
        testsupport::SetActiveView(nullptr);
        overlay::ResetSwitches();

        const std::string fault = Check(first, board, others);
        if (interrupted || !same || !fault.empty() || checksum == 0) {
            std::fprintf(stderr, "qenapp_overlay_benchmark: the area is wrong (%s%s%s); no speed to report\n",
                         interrupted ? "interrupted " : "", same ? "" : "differs between runs ", fault.c_str());
        } else {
            std::printf("overlay: %d components, %zu pads, %s nets: %s dragged, %zu rectangles in its area\n",
                        componentCount, padCount, counts[1].c_str(), middle.c_str(), first.size());
            std::printf("         %.3f ms per computation (%d rounds), %.0f%% of a 16 ms frame\n", 1e3 * overlay,
                        kRounds, 100 * overlay / kFrameSeconds);
            std::printf("floor:   %.3f ms to convert the obstacles' and pads' rectangles\n", 1e3 * floor);
            std::printf("ratio:   the overlay takes %.1fx the floor\n", floor > 0 ? overlay / floor : 0.0);
            status = 0;
        }
    }
    host.End(SIGTERM);
    return status;
}
