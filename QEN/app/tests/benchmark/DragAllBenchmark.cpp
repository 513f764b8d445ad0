// Loads the generated large design from the test host in another process, at each of
// three sizes (8,000, 16,000 and 32,000 components unless the arguments give others; as
// many nets, at most 32,000, and as many items), and times what a user does to every
// component at once in the placement view: Select All, a drag of the selection (press,
// 8 moves, release), Undo, Redo, Undo again, then Select All and Rotate To 90 and its
// Undo. Each figure is printed after its check: every component is where the step must
// leave it (moved by the drag's step, back where it was, turned). The steps run three times
// on each design and the fastest time of each counts. The growth exponent of each step from
// the first size to the last follows: 1 grows as the design does.
//   qenapp_drag_all_benchmark [COMPONENTS...]
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewMgr.h"
#include "QEN/app/tests/benchmark/BenchmarkSupport.h"
#include "QEN/app/tests/benchmark/GeneratedBoard.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/ActiveContextWriter.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using qenbench::Clock;
using qenbench::Count;
using qenbench::Seconds;

constexpr const char* kProgram = "qenapp_drag_all_benchmark";
constexpr int kMostNets = 32000;
constexpr int kDragMoves = 8;
constexpr int kRounds = 3;

// The steps timed, in the order they run.
enum Step { kSelect, kDrag, kUndo, kRedo, kUndoAgain, kRotate, kRotateUndo, kStepCount };
const char* const kStepNames[kStepCount] = {"select all", "drag", "undo", "redo", "undo again", "rotate", "undo turn"};

struct Figures {
    int components = 0;
    double seconds[kStepCount] = {};
};

struct Placed {
    std::string refDes;
    AppPoint location;
    std::int32_t rotation = 0;
};

class DragAll {
public:
    explicit DragAll(qenbench::GeneratedBoard& board)
        : board(board), design(*board.design), view(*board.view), nets(*board.design->GetNetMgr())
    {
        frame = board.App().GetMainFrame();
        tool = dynamic_cast<QenSelectTool*>(design.GetSelectTool());
        board.ShowWholeBoard();
        for (DrawObj* obj = nets.GetFirstObject(); obj; obj = nets.GetNextObject())
            if (auto* instance = dynamic_cast<CompInstance*>(obj))
                before.push_back({instance->GetRefDes().GetString(), instance->GetLocation(), instance->rotation});
    }

    bool Ready() const { return frame && tool && static_cast<int>(before.size()) == board.components; }

    // Runs every step kRounds times and checks it each time, keeping the fastest time of
    // each; false, with the failed check said, when one fails.
    bool Run(Figures* figures)
    {
        for (int round = 0; round < kRounds; ++round) {
            Figures times;
            if (!RunOnce(&times))
                return false;
            for (int step = 0; step < kStepCount; ++step)
                figures->seconds[step] =
                    round == 0 ? times.seconds[step] : std::min(figures->seconds[step], times.seconds[step]);
        }
        return true;
    }

private:
    bool RunOnce(Figures* figures)
    {
        if (!Timed(qencmd::kSelectAll, &figures->seconds[kSelect]) || tool->selection.GetCount() < board.components)
            return Failed("Select All selected " + std::to_string(tool->selection.GetCount()) + " of them");

        GenPoint grab;
        const GenPoint move = MoveStep();
        if (move == GenPoint(0, 0))
            return Failed("the components fill the workspace: no room to drag them");
        if (!GrabPoint(move, &grab))
            return Failed("no selected component to grab");
        const Clock::time_point start = Clock::now();
        view.OnMouseMove(grab.x, grab.y);
        view.OnLButtonDown(grab.x, grab.y);
        for (int i = 1; i <= kDragMoves; ++i)
            view.OnMouseMove(grab.x + move.x * i, grab.y + move.y * i);
        view.OnLButtonUp(grab.x + move.x * kDragMoves, grab.y + move.y * kDragMoves);
        QApplication::processEvents();
        figures->seconds[kDrag] = Seconds(start);
        const CompInstance* first = Instance(before.front().refDes);
        const AppPoint step = first ? AppPoint(first->GetLocation().x - before.front().location.x,
                                               first->GetLocation().y - before.front().location.y)
                                    : AppPoint(0, 0);
        if (step == AppPoint(0, 0) || !AllAt(step, false))
            return Failed("the drag left " + std::to_string(misplaced) + " components off its step");

        if (!Timed(qencmd::kUndo, &figures->seconds[kUndo]) || !AllAt(AppPoint(0, 0), false))
            return Failed("the undo left " + std::to_string(misplaced) + " components off their places");
        if (!Timed(qencmd::kRedo, &figures->seconds[kRedo]) || !AllAt(step, false))
            return Failed("the redo left " + std::to_string(misplaced) + " components off the drag's step");
        if (!Timed(qencmd::kUndo, &figures->seconds[kUndoAgain]) || !AllAt(AppPoint(0, 0), false))
            return Failed("the second undo left " + std::to_string(misplaced) + " components off their places");

        if (!frame->OnCommand(qencmd::kSelectAll) || tool->selection.GetCount() < board.components)
            return Failed("Select All selected " + std::to_string(tool->selection.GetCount()) + " of them");
        if (!Timed(qencmd::kRotateTo90, &figures->seconds[kRotate]) || !AllTurned())
            return Failed("Rotate To 90 left " + std::to_string(misplaced) + " components unturned");
        if (!Timed(qencmd::kUndo, &figures->seconds[kRotateUndo]) || !AllAt(AppPoint(0, 0), true))
            return Failed("the undo of the turn left " + std::to_string(misplaced) + " components off their places");
        return true;
    }

    bool Failed(const std::string& what)
    {
        std::fprintf(stderr, "%s: %d components: %s; no speed to report\n", kProgram, board.components, what.c_str());
        return false;
    }

    // The command, then what it posted (the design manager's rows, the repaints), as the
    // program's event loop runs it.
    bool Timed(int command, double* seconds)
    {
        const Clock::time_point start = Clock::now();
        const bool done = frame->OnCommand(command);
        QApplication::processEvents();
        *seconds = Seconds(start);
        return done;
    }

    CompInstance* Instance(const std::string& refDes)
    {
        return dynamic_cast<CompInstance*>(nets.FindPlacedObject(refDes.c_str()));
    }

    // Whether every component lies at its first place moved by `step`, and turned as it was
    // when `rotationToo`; counts those that do not.
    bool AllAt(const AppPoint& step, bool rotationToo)
    {
        misplaced = 0;
        for (const Placed& placed : before) {
            const CompInstance* instance = Instance(placed.refDes);
            const bool there = instance && instance->GetLocation() == AppPoint(placed.location.x + step.x,
                                                                               placed.location.y + step.y);
            misplaced += there && (!rotationToo || instance->rotation == placed.rotation) ? 0 : 1;
        }
        return misplaced == 0;
    }

    bool AllTurned()
    {
        misplaced = 0;
        for (const Placed& placed : before) {
            const CompInstance* instance = Instance(placed.refDes);
            misplaced += instance && instance->rotation == 900 ? 0 : 1;
        }
        return misplaced == 0;
    }

    // A move of the mouse, in device pixels, that the drag can make kDragMoves times and keep
    // every component in the workspace: up to 3 pixels along each axis, towards the side with
    // more room.
    GenPoint MoveStep()
    {
        GenRect all;
        bool any = false;
        for (const Placed& placed : before)
            if (const CompInstance* instance = Instance(placed.refDes)) {
                if (any)
                    all.Union(instance->box);
                else
                    all = instance->box;
                any = true;
            }
        const GenRect& workspace = design.GetLayerMgr()->GetWorkspaceExtent();
        const GenRect window = view.Mapping().GetWorldWindow();
        const win::SIZE client = view.GetClientSize();
        const double unitsPerPixel =
            std::max(1.0, static_cast<double>(window.x2 - window.x1) / std::max<long>(1, client.cx));
        // Pixels of room a side, a pixel kept back for rounding.
        const auto pixels = [&](long room) { return std::max(0L, static_cast<long>(room / unitsPerPixel) - 1); };
        const auto along = [&](long below, long above) {
            const long room = std::max(below, above);
            const int step = static_cast<int>(std::min(3L, room / kDragMoves));
            return above >= below ? step : -step;
        };
        // Device y runs down the world's y.
        return GenPoint(along(pixels(all.x1 - workspace.x1), pixels(workspace.x2 - all.x2)),
                        along(pixels(workspace.y2 - all.y2), pixels(all.y1 - workspace.y1)));
    }

    // A device point of a component where the view finds it or one of its pads, from
    // which a press drags the selection by `move` kDragMoves times inside the view.
    bool GrabPoint(const GenPoint& move, GenPoint* device)
    {
        for (const Placed& placed : before) {
            CompInstance* instance = Instance(placed.refDes);
            if (!instance)
                continue;
            const GenRect& box = instance->box;
            for (int i = 1; i < 8; ++i)
                for (int j = 1; j < 8; ++j) {
                    const GenPoint world(box.x1 + static_cast<int>((static_cast<long long>(box.x2) - box.x1) * i / 8),
                                         box.y1 + static_cast<int>((static_cast<long long>(box.y2) - box.y1) * j / 8));
                    GenPoint at = world;
                    view.Mapping().WorldToDevice(&at);
                    GenPoint back = at;
                    view.Mapping().DeviceToWorld(&back);
                    DrawObj* found = view.FindObjectAt(back);
                    bool own = found == instance;
                    for (QenPad* pad : instance->GetPads())
                        own = own || found == pad;
                    const win::SIZE client = view.GetClientSize();
                    const GenPoint end(at.x + move.x * kDragMoves, at.y + move.y * kDragMoves);
                    if (own && at.x > 0 && at.y > 0 && at.x < client.cx && at.y < client.cy && end.x > 0 &&
                        end.y > 0 && end.x < client.cx && end.y < client.cy) {
                        *device = at;
                        return true;
                    }
                }
        }
        return false;
    }

    qenbench::GeneratedBoard& board;
    QenDesign& design;
    QenView& view;
    NetMgr& nets;
    QenMainFrame* frame = nullptr;
    QenSelectTool* tool = nullptr;
    std::vector<Placed> before;
    int misplaced = 0;
};

bool Measure(int components, Figures* figures)
{
    const int netCount = std::min(components, kMostNets);
    const std::vector<std::string> counts = {std::to_string(components), std::to_string(netCount),
                                             std::to_string(components)};
    qenbench::GeneratedBoard board(kProgram, counts);
    if (!board.Loaded())
        return false;
    DragAll work(board);
    if (!work.Ready()) {
        std::fprintf(stderr, "%s: no select tool, main frame or components in the loaded design\n", kProgram);
        return false;
    }
    figures->components = components;
    if (!work.Run(figures))
        return false;
    std::printf("%6d components %5d nets  status ok ", components, netCount);
    for (int step = 0; step < kStepCount; ++step)
        std::printf(" %s %.3f s", kStepNames[step], figures->seconds[step]);
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const qenbench::QuietOffscreenPlugin quiet;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const int size = Count(argv[i], 1, 1000000);
        if (size < 0) {
            std::fprintf(stderr, "usage: %s [COMPONENTS...] (whole numbers from 1)\n", kProgram);
            return 2;
        }
        sizes.push_back(size);
    }
    if (sizes.empty())
        sizes = {8000, 16000, 32000};
    std::vector<Figures> measured;
    for (int size : sizes) {
        Figures figures;
        if (!Measure(size, &figures))
            return 1;
        measured.push_back(figures);
    }
    const Figures& first = measured.front();
    const Figures& last = measured.back();
    if (last.components == first.components)
        return 0;
    std::printf("growth exponent %d -> %d components:", first.components, last.components);
    const double sizeRatio = std::log(static_cast<double>(last.components) / first.components);
    for (int step = 0; step < kStepCount; ++step)
        std::printf("  %s %.2f", kStepNames[step],
                    std::log(std::max(last.seconds[step], 1e-6) / std::max(first.seconds[step], 1e-6)) / sizeRatio);
    std::printf("\n");
    return 0;
}
