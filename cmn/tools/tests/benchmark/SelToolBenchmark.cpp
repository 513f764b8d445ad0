// Measures the select tool on boards of N blocks (8,000, 16,000 and 32,000 unless the
// arguments give other sizes) laid out on a grid of one layer: a rubber band around every
// block, then a drag of 500 selected blocks (its start, 100 mouse moves and the commit that
// replaces each block by its moved copy), with the dragged copies redrawn at every move and
// with outlines only, and a drag of every block (outlines, 10 moves), drawn in a view
// offscreen. Each figure is printed after its check: every block the drag took is where the
// drag left it, every other where it was. Each size runs three times (the first prints its
// runs) and its fastest figures count. With more than one size the growth exponents of the
// fastest figures from the first size to the last follow (1 grows as the board does; a
// commit of 500 blocks should not grow at all).
// Beside each move it times the floor: moving the same 500 boxes by hand.
//   tools_seltool_benchmark [BLOCKS...]

#include "cmn/core/Environment.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LocatorWalk.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/tests/SelToolDesign.h"
#include "platform/Assert.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/ScriptedMessageBox.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

int g_failedChecks = 0;
// Each size runs kRounds times and its fastest figures count; the first round prints its runs.
constexpr int kRounds = 3;
bool g_printRuns = true;

void CountFailedCheck(const char* path, int line)
{
    if (g_failedChecks++ == 0)
        std::printf("failed check at %s:%d\n", path, line);
}

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

constexpr int kPitch = 1000;
constexpr int kBlock = 600;
// The dragged blocks: a band of 25 columns by 20 rows.
constexpr int kDraggedColumns = 25;
constexpr int kDraggedRows = 20;
constexpr int kDragged = kDraggedColumns * kDraggedRows;
// The smallest board whose grid holds that band.
constexpr int kSmallestBoard = kDraggedColumns * kDraggedColumns;
constexpr int kMoves = 100;

struct Board {
    explicit Board(int count) : columns(Columns(count))
    {
        SetEnvironment(&environment);
        for (int kind = 0; kind < SelectionMask::kKindCount; ++kind)
            environment.selectionMask.modes[kind] = 2;
        for (std::uint8_t& selectable : environment.selectionMask.layerSelectable)
            selectable = 1;
        DisplayMgr::SetInstance(&display);
        layers.AddLayer(1);
        layers.SetCurrentLayer(1, 0);
        design.layers = &layers;
        design.nets = &nets;
        design.grid = &grid;
        design.workspace = &layers.GetWorkspaceExtent();
        design.observerMgr = &observers;
        design.ecoMgr = &eco;
        testsupport::SetActiveDesign(&design);
        // A 400 x 400 pixel view of the whole board draws the outlines.
        viewDesign.tool = &tool;
        viewDesign.grid = &grid;
        viewDesign.workspace = layers.GetWorkspaceExtent();
        view.SetDesign(&viewDesign);
        view.OnCreate();
        view.OnSize(0, 400, 400);
        view.Mapping().SetWorldWindow(layers.GetWorkspaceExtent(), false);
        testsupport::SetActiveView(&view);
        testsupport::SetActivePort(view.GetPort());
        tool.SetPort(view.GetPort());
        for (int i = 0; i < count; ++i) {
            const int x = kPitch * (1 + i % columns);
            const int y = kPitch * (1 + i / columns);
            nets.ReinsertObject(new seltest::Block("B", GenRect(x, y, x + kBlock, y + kBlock)));
        }
        tool.ShowIdlePrompt();
    }
    ~Board()
    {
        tool.Deselect(false, true, nullptr);
        testsupport::SetActivePort(nullptr);
        testsupport::SetActiveView(nullptr);
        testsupport::SetActiveDesign(nullptr);
        DisplayMgr::SetInstance(nullptr);
        SetEnvironment(nullptr);
    }
    static int Columns(int count)
    {
        int columns = 1;
        while (columns * columns < count)
            ++columns;
        return columns;
    }
    int Extent() const { return kPitch * (columns + 2); }

    int columns;
    Environment environment;
    DisplayMgr display;
    seltest::Layers layers{GenRect(0, 0, kPitch * (columns + 2), kPitch * (columns + 2) + kPitch * kMoves)};
    seltest::Nets nets{layers};
    seltest::Grid grid;
    ObserverMgr observers;
    testsupport::FixedAnswerEcoMgr eco{false};
    testsupport::FakeDesign design;
    FakeViewDesign viewDesign;
    AView view;
    SelectTool tool;
};

// The blocks' boxes on the board, in an order of their own.
std::vector<GenRect> BoardBoxes(Board& board)
{
    std::vector<GenRect> boxes;
    Layer* layer = board.layers.GetLayerById(1);
    if (!layer || !layer->locator)
        return boxes;
    model::WalkAllObjects(*layer->locator, [&boxes](DrawObj& obj) {
        boxes.push_back(obj.box);
        return true;
    });
    return boxes;
}

bool BoxBefore(const GenRect& a, const GenRect& b)
{
    return std::tie(a.x1, a.y1, a.x2, a.y2) < std::tie(b.x1, b.y1, b.x2, b.y2);
}

// Whether the board holds every block where it was laid out, moved by (0, dy) when
// `taken` says the drag took it, and nothing else.
template <typename Taken>
bool EveryBlockWhereTheDragLeftIt(Board& board, int count, int dy, Taken taken)
{
    std::vector<GenRect> expected;
    expected.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int column = i % board.columns;
        const int row = i / board.columns;
        const int x = kPitch * (1 + column);
        const int y = kPitch * (1 + row) + (taken(column, row) ? dy : 0);
        expected.emplace_back(x, y, x + kBlock, y + kBlock);
    }
    std::vector<GenRect> found = BoardBoxes(board);
    std::sort(expected.begin(), expected.end(), BoxBefore);
    std::sort(found.begin(), found.end(), BoxBefore);
    return found == expected;
}

// A band from corner a to corner b; answers the number of objects it selected.
int Band(SelectTool& tool, const GenPoint& a, const GenPoint& b)
{
    tool.pickPoint = a;
    tool.SetState(SelectTool::kRubberBand);
    tool.BeginRubberBand(b);
    tool.EndRubberBand(b);
    return tool.GetSelectionCount();
}

struct Figures {
    int blocks = 0;
    double band = 0;
    double commit500 = 0;
    double dragAll = 0;
};

bool RunBand(int count, Figures* figures)
{
    Board board(count);
    g_failedChecks = 0;
    const auto start = std::chrono::steady_clock::now();
    const int selected = Band(board.tool, GenPoint(1, 1), GenPoint(board.Extent() - 1, board.Extent() - 1));
    const double band = Milliseconds(start);
    const auto deselectStart = std::chrono::steady_clock::now();
    board.tool.Deselect(false, true, nullptr);
    const double deselect = Milliseconds(deselectStart);
    const bool ok = selected == count && g_failedChecks == 0;
    if (g_printRuns || !ok)
        std::printf("band     %6d blocks  status %s  %6d selected  %8.2f ms  (deselect %8.2f ms)\n", count,
                    ok ? "ok" : "FAILED", selected, ok ? band : 0.0, ok ? deselect : 0.0);
    figures->band = band;
    return ok;
}

bool RunDrag(int count, bool outlineOnly, Figures* figures)
{
    Board board(count);
    board.display.outlineOnly = outlineOnly;
    g_failedChecks = 0;
    // Exactly the 500 blocks of the first 25 columns of the first 20 rows.
    const GenPoint corner(kPitch * (1 + kDraggedColumns) - 1, kPitch * (1 + kDraggedRows) - 1);
    const int selected = Band(board.tool, GenPoint(1, 1), corner);
    SelectTool& tool = board.tool;

    const GenPoint press(kPitch + kBlock / 2, kPitch + kBlock / 2);
    tool.pickPoint = press;
    tool.SetState(SelectTool::kMovingSelection);
    const auto beginStart = std::chrono::steady_clock::now();
    const bool begun = tool.BeginDrag(press, true);
    const double begin = Milliseconds(beginStart);

    const GenPoint from = tool.pickPoint;
    const auto movesStart = std::chrono::steady_clock::now();
    for (int i = 1; i <= kMoves; ++i)
        tool.TrackDrag(GenPoint(from.x, from.y + 100 * i), true);
    const double perMove = Milliseconds(movesStart) / kMoves;
    const GenPoint end(from.x, from.y + 100 * kMoves);

    std::vector<GenRect> boxes(static_cast<std::size_t>(selected), GenRect(0, 0, kBlock, kBlock));
    const auto floorStart = std::chrono::steady_clock::now();
    for (int i = 1; i <= kMoves; ++i)
        for (GenRect& box : boxes)
            box = GenRect(box.x1, box.y1 + 100, box.x2, box.y2 + 100);
    const double floor = Milliseconds(floorStart) / kMoves;

    const auto commitStart = std::chrono::steady_clock::now();
    const bool committed = begun && tool.CommitDrag(end, true, true);
    const double commit = Milliseconds(commitStart);

    // The band's blocks moved by the whole drag, every other block stayed.
    const bool placed = EveryBlockWhereTheDragLeftIt(board, count, 100 * kMoves, [](int column, int row) {
        return column < kDraggedColumns && row < kDraggedRows;
    });
    const int moved = placed ? tool.GetSelectionCount() : 0;
    const bool ok = selected == kDragged && committed && moved == kDragged && placed && g_failedChecks == 0 &&
                    boxes.front().y1 == 100 * kMoves;
    if (g_printRuns || !ok)
        std::printf("drag %-7s %6d blocks  status %s  %6d moved  begin %7.2f ms  %7.3f ms/move (floor %7.4f, x%.0f)"
                    "  commit %7.2f ms\n",
                    outlineOnly ? "outline" : "copies", count, ok ? "ok" : "FAILED", moved, ok ? begin : 0.0,
                    ok ? perMove : 0.0, ok ? floor : 0.0, ok && floor > 0 ? perMove / floor : 0.0, ok ? commit : 0.0);
    if (outlineOnly)
        figures->commit500 = commit;
    return ok;
}

// Every block selected by a band, dragged by its outlines in 10 moves and committed.
bool RunDragAll(int count, Figures* figures)
{
    constexpr int kAllMoves = 10;
    constexpr int kStep = 100;
    Board board(count);
    board.display.outlineOnly = true;
    g_failedChecks = 0;
    SelectTool& tool = board.tool;
    const int selected = Band(tool, GenPoint(1, 1), GenPoint(board.Extent() - 1, board.Extent() - 1));
    const GenPoint press(kPitch + kBlock / 2, kPitch + kBlock / 2);
    const auto start = std::chrono::steady_clock::now();
    tool.pickPoint = press;
    tool.SetState(SelectTool::kMovingSelection);
    const bool begun = tool.BeginDrag(press, true);
    const GenPoint from = tool.pickPoint;
    for (int i = 1; i <= kAllMoves; ++i)
        tool.TrackDrag(GenPoint(from.x, from.y + kStep * i), true);
    const bool committed = begun && tool.CommitDrag(GenPoint(from.x, from.y + kStep * kAllMoves), true, true);
    const double drag = Milliseconds(start);
    const bool placed =
        EveryBlockWhereTheDragLeftIt(board, count, kStep * kAllMoves, [](int, int) { return true; });
    const bool ok = selected == count && committed && placed && g_failedChecks == 0;
    if (g_printRuns || !ok)
        std::printf("drag all %6d blocks  status %s  %6d moved  %8.2f ms (start, %d moves, commit)\n", count,
                    ok ? "ok" : "FAILED", ok ? count : 0, ok ? drag : 0.0, kAllMoves);
    figures->dragAll = drag;
    return ok;
}

// How a figure grows with the blocks from the first board to the last: 1 is linear.
double GrowthExponent(const Figures& first, const Figures& last, double Figures::*figure)
{
    return std::log(std::max(last.*figure, 0.001) / std::max(first.*figure, 0.001)) /
           std::log(static_cast<double>(last.blocks) / static_cast<double>(first.blocks));
}

}  // namespace

int main(int argc, char** argv)
{
    SetAssertHandler(&CountFailedCheck);
    testsupport::EnsureQtApplication();
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        const long count = std::strtol(argv[i], &end, 10);
        if (*argv[i] == '\0' || *end != '\0' || count < kSmallestBoard || count > 1000000) {
            std::printf("sizes must be whole numbers from %d to 1000000\n", kSmallestBoard);
            return 2;
        }
        counts.push_back(static_cast<int>(count));
    }
    if (counts.empty())
        counts = {8000, 16000, 32000};
    bool ok = true;
    std::vector<Figures> measured;
    for (int count : counts) {
        Figures fastest;
        fastest.blocks = count;
        for (int round = 0; round < kRounds && ok; ++round) {
            g_printRuns = round == 0;
            Figures figures;
            figures.blocks = count;
            bool sized = RunBand(count, &figures);
            sized = RunDrag(count, false, &figures) && sized;
            sized = RunDrag(count, true, &figures) && sized;
            sized = RunDragAll(count, &figures) && sized;
            ok = ok && sized;
            for (double Figures::*figure : {&Figures::band, &Figures::commit500, &Figures::dragAll})
                fastest.*figure = round == 0 ? figures.*figure : std::min(fastest.*figure, figures.*figure);
        }
        if (ok)
            std::printf("fastest of %d %6d blocks  band %8.2f ms  commit of 500 %7.2f ms  drag of all %8.2f ms\n",
                        kRounds, count, fastest.band, fastest.commit500, fastest.dragAll);
        measured.push_back(fastest);
    }
    if (ok && measured.size() > 1 && measured.back().blocks != measured.front().blocks) {
        const Figures& first = measured.front();
        const Figures& last = measured.back();
        std::printf("growth exponent %d -> %d blocks: band %.2f  commit of 500 %.2f  drag of all %.2f\n",
                    first.blocks, last.blocks, GrowthExponent(first, last, &Figures::band),
                    GrowthExponent(first, last, &Figures::commit500), GrowthExponent(first, last, &Figures::dragAll));
    }
    return ok ? 0 : 1;
}
