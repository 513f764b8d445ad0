// Measures the select tool on a board of N blocks (20,000 unless an argument gives another
// size) laid out on a grid of one layer: a rubber band around every block, then a drag of
// 500 selected blocks (its start, 100 mouse moves and the commit that replaces each block by
// its moved copy), with the dragged copies redrawn at every move and with outlines only,
// drawn in a view offscreen.
// Beside each move it times the floor: moving the same 500 boxes by hand.

#include "cmn/core/Environment.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/tests/SelToolDesign.h"
#include "platform/Assert.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/ScriptedMessageBox.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int g_failedChecks = 0;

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

// A band from corner a to corner b; answers the number of objects it selected.
int Band(SelectTool& tool, const GenPoint& a, const GenPoint& b)
{
    tool.pickPoint = a;
    tool.SetState(SelectTool::kRubberBand);
    tool.BeginRubberBand(b);
    tool.EndRubberBand(b);
    return tool.GetSelectionCount();
}

bool RunBand(int count)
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
    std::printf("band     %6d blocks  status %s  %6d selected  %8.2f ms  (deselect %8.2f ms)\n", count,
                ok ? "ok" : "FAILED", selected, ok ? band : 0.0, ok ? deselect : 0.0);
    return ok;
}

bool RunDrag(int count, bool outlineOnly)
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

    int moved = 0;
    for (DrawObj* obj : tool.selection.GetMembers())
        moved += obj->box.y1 >= kPitch + 100 * kMoves ? 1 : 0;
    const bool ok = selected == kDragged && committed && moved == kDragged && g_failedChecks == 0 &&
                    boxes.front().y1 == 100 * kMoves;
    std::printf("drag %-7s %6d blocks  status %s  %6d moved  begin %7.2f ms  %7.3f ms/move (floor %7.4f, x%.0f)"
                "  commit %7.2f ms\n",
                outlineOnly ? "outline" : "copies", count, ok ? "ok" : "FAILED", moved, ok ? begin : 0.0,
                ok ? perMove : 0.0, ok ? floor : 0.0, ok && floor > 0 ? perMove / floor : 0.0, ok ? commit : 0.0);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    SetAssertHandler(&CountFailedCheck);
    testsupport::EnsureQtApplication();
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (count < kSmallestBoard) {
        std::printf("size must be at least %d\n", kSmallestBoard);
        return 2;
    }
    bool ok = RunBand(count);
    ok = RunDrag(count, false) && ok;
    ok = RunDrag(count, true) && ok;
    return ok ? 0 : 1;
}
