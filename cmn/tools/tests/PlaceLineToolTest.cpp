/*
 * Drives the line tool with simulated mouse and key events and checks the chain of segments it
 * builds. Events normally pass through a view into the tool, which keeps finished segments
 * pending. A right click outside a drag, or the tool's destruction, moves them into the design as
 * one undo step. The fixture installs shared objects such as the environment, configuration,
 * active design and beep hook, and TearDown takes them out again once the tool is gone.
 * Coordinates are workspace units, so expected segments can be read straight off the points given
 * to the mouse helpers.
 */
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/EditState.h"
#include "cmn/model/objects/Line.h"
#include "cmn/tools/PlaceLineTool.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/tests/SelToolDesign.h"
#include "cmn/tools/tests/ToolViewSetup.h"
#include "platform/MessageBox.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using seltest::Grid;
using seltest::Layers;
using seltest::LocatorNets;

// The count is static because the beep hook installed in SetUp captures nothing and so cannot
// reach the fixture. It outlives each test, which is why SetUp sets it back to 0.
int& Beeps()
{
    static int count = 0;
    return count;
}

using Segment = std::pair<GenPoint, GenPoint>;

// A failed load is reported with the id but does not end the test; the comparison then runs
// against the buffer, which starts empty.
std::string Text(int id)
{
    char text[256] = "";
    EXPECT_TRUE(LoadResourceString(id, text, sizeof text)) << id;
    return text;
}

// The line tool driven through a 100 x 100 pixel view of a 1000 x 1000 workspace (10
// units a pixel, a 100-unit grid), lines 10 units wide, every drawing mode allowed.
class PlaceLineToolTest : public testing::Test, public seltest::ViewMouse {
protected:
    // Shared by the locator's area and the view's workspace, which must agree on where the border
    // lies.
    static constexpr int kWorkspace = 1000;

    // The globals and the design are installed before the tool is created. A failed ASSERT here
    // skips the test body, yet TearDown still runs, and resetting an empty tool pointer there does
    // no harm.
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetEnvironment(&environment);
        seltest::SelectEverything(environment);
        environment.lineWidth = 10;
        DisplayMgr::SetInstance(&display);
        // Sized by the configuration's own counts so that each switch and integer index has an
        // entry.
        config.switches.assign(ConfigMgr::kSwitchCount, 1);
        config.integers.assign(ConfigMgr::kIntegerCount, 0);
        config.displayUnit = kUnitApp;
        SetConfigMgr(&config);
        model::Edit().orthoMode = 0;
        // The hook that was in place is kept so that TearDown can put it back.
        previousBeep = platform::SetBeepHook([] { ++Beeps(); });
        Beeps() = 0;

        layers.AddLayer(1);
        seltest::HandParts(design, layers, nets, grid, observers, eco);
        design.editHandles = &handles;
        testsupport::SetActiveDesign(&design);
        ASSERT_TRUE(seltest::ShowSquareWorkspace(view, viewDesign, &selectTool, &grid, kWorkspace));
        DriveMouse(view, keys, 10);
        tool = std::make_unique<PlaceLineTool>();
        viewDesign.tool = tool.get();
    }

    void TearDown() override
    {
        // The tool goes first, while the design, view and port are still installed, because its
        // destructor commits a pending chain. The three checks after it then apply to each test:
        // no drawing, mouse capture or cursor clip may outlive the tool.
        tool.reset();
        EXPECT_FALSE(model::DrawPort::Current()->IsDrawing());
        EXPECT_FALSE(view.HasMouseCapture());
        EXPECT_FALSE(view.IsCursorClipped());
        // The view design must not keep a pointer to the tool just destroyed.
        viewDesign.tool = &selectTool;
        // The mode sits in shared edit state and not in the tool, so a mode chosen by one test
        // would carry over to the next.
        model::Edit().orthoMode = 0;
        platform::SetBeepHook(previousBeep);
        SetConfigMgr(nullptr);
        testsupport::SetActivePort(nullptr);
        testsupport::SetActiveView(nullptr);
        testsupport::SetActiveDesign(nullptr);
        DisplayMgr::SetInstance(nullptr);
        SetEnvironment(nullptr);
    }

    // The pair keeps the line's direction, so a segment drawn from B to A does not equal one drawn
    // from A to B.
    static Segment Ends(const Line& line) { return {line.GetOneEndPoint(), line.GetOtherEndPoint()}; }

    std::vector<Segment> Pending() const
    {
        std::vector<Segment> out;
        for (int i = 0; i < tool->GetPendingCount(); ++i)
            out.push_back(Ends(*tool->GetPending(i)));
        return out;
    }
    // The lines in the design, in the locator's order.
    std::vector<Segment> InDesign()
    {
        std::vector<Segment> out;
        // Returning false lets the walk go on, so the callback sees each object on layer 1. The
        // cast relies on these tests putting nothing but lines there.
        layers.GetLayerById(1)->locator->AnyObject([&](const DrawObj& obj) {
            out.push_back(Ends(static_cast<const Line&>(obj)));
            return false;
        });
        return out;
    }
    // The key call has no argument for shift, so the fake key state holds it down for the length
    // of the call and lets go afterwards.
    void Key(int key, bool shift = false)
    {
        if (shift)
            keys.Press(platform::kVkShift);
        view.OnKeyDown(key, 1, 0);
        if (shift)
            keys.Release(platform::kVkShift);
    }
    // Takes workspace units and turns them into view pixels; press and release come at the same
    // point.
    void RightClick(int x, int y)
    {
        view.OnRButtonDown(DevX(x), DevY(y));
        view.OnRButtonUp(DevX(x), DevY(y));
    }
    std::string Prompt() const { return tool->GetPrompt().GetString(); }
    std::string Status() const { return tool->GetStatusText().GetString(); }

    testsupport::FakeKeyState keys;
    testsupport::ScriptedMessageBox boxes;
    Environment environment;
    DisplayMgr display;
    ConfigMgr config;
    platform::BeepHook previousBeep = nullptr;
    Layers layers{GenRect(0, 0, kWorkspace, kWorkspace)};
    // Built from the layers, so it must be declared after them: members are constructed in order
    // of declaration.
    LocatorNets nets{layers};
    Grid grid;
    ObserverMgr observers;
    testsupport::FixedAnswerEcoMgr eco{false};
    testsupport::FakeDesign design;
    EditHandles handles;
    FakeViewDesign viewDesign;
    AView view;
    SelectTool selectTool;
    std::unique_ptr<PlaceLineTool> tool;
};

// A to B is 300 along x and B to C is 200 along y, so the chain through all three measures 500,
// while A straight to C is a slanted line.
const GenPoint kA(100, 100);
const GenPoint kB(400, 100);
const GenPoint kC(400, 300);

// Follows one chain through its states: dragging between press and release, pending after the
// release, and 0 again after the commit. The prompt changes with the state. The status shows dx
// and dy during a drag but the total length in a pending chain.
TEST_F(PlaceLineToolTest, AChainDrawnByPressDragAndReleaseIsCommittedAsOneUndoStep)
{
    EXPECT_EQ(tool->GetKind(), Tool::kLineTool);
    EXPECT_EQ(Prompt(), Text(PlaceLineTool::kPromptNoChain));
    EXPECT_EQ(Status(), Text(PlacePolyTool::kModeAnyAngle));

    Press(kA);
    EXPECT_EQ(tool->GetState(), PlaceLineTool::kDragging);
    EXPECT_EQ(Prompt(), Text(PlaceLineTool::kPromptDragging));
    EXPECT_TRUE(view.HasMouseCapture());
    MoveTo(300, 100);
    MoveTo(kB);
    EXPECT_EQ(Status(), Text(PlacePolyTool::kModeAnyAngle) + "dx 300  dy 0");
    Release(kB);
    EXPECT_EQ(tool->GetState(), PlaceLineTool::kChainPending);
    EXPECT_EQ(Prompt(), Text(PlaceLineTool::kPromptChainPending));
    EXPECT_EQ(Status(), Text(PlacePolyTool::kModeAnyAngle) + "length 300");
    // Capture and drawing end with the release, so a pending chain holds neither between segments.
    EXPECT_FALSE(view.HasMouseCapture());
    EXPECT_FALSE(model::DrawPort::Current()->IsDrawing());

    // The next press continues from the chain's end, wherever it falls.
    Press(kC);
    MoveTo(kC);
    Release(kC);
    EXPECT_EQ(Pending(), (std::vector<Segment>{{kA, kB}, {kB, kC}}));
    // 300 for A to B plus 200 for B to C.
    EXPECT_EQ(Status(), Text(PlacePolyTool::kModeAnyAngle) + "length 500");
    EXPECT_TRUE(InDesign().empty()) << "pending segments are not in the design yet";

    // Outside a drag the right button commits: the pending list empties into the design and the
    // state falls back to 0.
    RightClick(kC.x, kC.y);
    EXPECT_EQ(tool->GetState(), 0);
    EXPECT_EQ(Prompt(), Text(PlaceLineTool::kPromptNoChain));
    EXPECT_EQ(tool->GetPendingCount(), 0);
    EXPECT_EQ(InDesign(), (std::vector<Segment>{{kA, kB}, {kB, kC}}));
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
    // Committed lines must no longer count as being dragged, and they take the environment's line
    // width of 10.
    layers.GetLayerById(1)->locator->AnyObject([](const DrawObj& obj) {
        EXPECT_FALSE(obj.IsDragging());
        EXPECT_EQ(obj.layerId, 1);
        EXPECT_EQ(static_cast<const Line&>(obj).GetWidth(), 10);
        return false;
    });

    nets.Undo().Undo(model::DrawPort::Current());
    EXPECT_TRUE(InDesign().empty()) << "one undo takes the whole chain back";
    nets.Undo().Redo(model::DrawPort::Current());
    EXPECT_EQ(InDesign().size(), 2u);
}

// Whether the key is handled and whether it has an effect are separate. In a chain the tool
// returns true even when it can only beep, while with no chain it returns false.
TEST_F(PlaceLineToolTest, BackspaceTakesBackTheLastPendingSegmentAndBeepsWhenItCannot)
{
    EXPECT_FALSE(tool->OnKeyDown(KeyEvent(PlacePolyTool::kKeyBackspace, 1, 0))) << "no chain: the key is not handled";
    Press(kA);
    MoveTo(kB);
    EXPECT_TRUE(tool->OnKeyDown(KeyEvent(PlacePolyTool::kKeyBackspace, 1, 0)));
    EXPECT_EQ(Beeps(), 1) << "nothing can be taken back while dragging";
    Release(kB);
    Press(kC);
    MoveTo(kC);
    Release(kC);
    ASSERT_EQ(tool->GetPendingCount(), 2);

    EXPECT_TRUE(tool->OnKeyDown(KeyEvent(PlacePolyTool::kKeyBackspace, 1, 0)));
    EXPECT_EQ(Pending(), (std::vector<Segment>{{kA, kB}}));
    EXPECT_EQ(tool->GetLastPoint(), kB);
    EXPECT_EQ(Status(), Text(PlacePolyTool::kModeAnyAngle) + "length 300");
    // Taking back the last segment does not end the chain: the last point returns to its start at
    // A and the state stays kChainPending.
    EXPECT_TRUE(tool->OnKeyDown(KeyEvent(PlacePolyTool::kKeyBackspace, 1, 0)));
    EXPECT_EQ(tool->GetPendingCount(), 0);
    EXPECT_EQ(tool->GetLastPoint(), kA) << "back at the chain's start";
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(tool->OnKeyDown(KeyEvent(PlacePolyTool::kKeyBackspace, 1, 0)));
    EXPECT_EQ(Beeps(), 2) << "an empty chain beeps";
    EXPECT_EQ(tool->GetState(), PlaceLineTool::kChainPending);
}

// Each row draws a first segment, then one that may run back over it, and lists what remains
// pending.
TEST_F(PlaceLineToolTest, SegmentsRunningBackAlongTheChainShortenOrCancelIt)
{
    struct Case {
        const char* what;
        std::vector<GenPoint> points;  // the chain start, then each released point
        std::vector<Segment> pending;
    };
    // Lengths subtract when a segment runs back: 100 to 600 followed by a return to 300 leaves 100
    // to 300. Going back past the start leaves the excess, so 300 to 600 and then to 100 becomes
    // one segment from 300 to 100.
    const Case cases[] = {
        {"back to the start cancels both", {kA, kB, kA}, {}},
        {"back beyond the start", {GenPoint(300, 100), GenPoint(600, 100), GenPoint(100, 100)},
         {{GenPoint(300, 100), GenPoint(100, 100)}}},
        {"back to between the ends", {kA, GenPoint(600, 100), GenPoint(300, 100)}, {{kA, GenPoint(300, 100)}}},
        {"on in the same direction", {kA, GenPoint(300, 100), GenPoint(600, 100)},
         {{kA, GenPoint(300, 100)}, {GenPoint(300, 100), GenPoint(600, 100)}}},
        {"vertical, back between the ends", {kA, GenPoint(100, 600), GenPoint(100, 300)}, {{kA, GenPoint(100, 300)}}},
        {"a segment of no length", {kA, kB, kB}, {{kA, kB}}},
    };
    for (const Case& c : cases) {
        Press(c.points[0]);
        MoveTo(c.points[1]);
        Release(c.points[1]);
        // Points 0 and 1 are used up by the first press and release; from index 2 on, each point
        // is the end of a further segment that starts at the chain's end.
        for (std::size_t i = 2; i < c.points.size(); ++i) {
            Press(c.points[i]);
            MoveTo(c.points[i]);
            Release(c.points[i]);
        }
        EXPECT_EQ(Pending(), c.pending) << c.what;
        EXPECT_EQ(tool->GetState(), PlaceLineTool::kChainPending) << c.what;
        // Backspacing down to nothing lets the right click end the chain without committing, so
        // the next row begins at its own start point with an empty design.
        while (tool->GetPendingCount() > 0)
            tool->OnKeyDown(KeyEvent(PlacePolyTool::kKeyBackspace, 1, 0));
        RightClick(100, 100);
        EXPECT_TRUE(InDesign().empty()) << c.what;
    }
}

// A plain TEST, as ClassifyReversal is static and works on two lines alone, with no view, design
// or tool.
TEST(PlaceLineToolReversalTest, OnlySegmentsRunningExactlyBackCollapse)
{
    struct Case {
        // The old segment runs from ps to pe and the new one from pe to ne, so three points
        // describe a joined pair.
        GenPoint ps, pe, ne;
        int expected;
    };
    // The last row is a tight near miss. The old segment spans (300, 200) and the new one (-150,
    // -99); their cross product is 300 * -99 - 200 * -150 = 300 and not 0, so they are out of line
    // although the slopes, 0.667 and 0.66, almost agree.
    const Case kCases[] = {
        {{0, 0}, {100, 0}, {200, 0}, PlaceLineTool::kIndependent},
        {{0, 0}, {100, 0}, {0, 0}, PlaceLineTool::kCancels},
        {{0, 0}, {100, 0}, {-50, 0}, PlaceLineTool::kNewSurvives},
        {{0, 0}, {100, 0}, {50, 0}, PlaceLineTool::kOldSurvives},
        {{100, 0}, {0, 0}, {150, 0}, PlaceLineTool::kOldSurvives},
        {{100, 0}, {0, 0}, {50, 0}, PlaceLineTool::kNewSurvives},
        {{0, 0}, {0, 100}, {0, -20}, PlaceLineTool::kNewSurvives},
        {{0, 0}, {0, 100}, {0, 40}, PlaceLineTool::kOldSurvives},
        {{0, 0}, {100, 0}, {100, 50}, PlaceLineTool::kIndependent},
        // Back along a diagonal.
        {{0, 0}, {100, 100}, {50, 50}, PlaceLineTool::kOldSurvives},
        {{0, 0}, {100, 100}, {-50, -50}, PlaceLineTool::kNewSurvives},
        // Nearly but not exactly back: the slopes 0.1 and 0.8 truncate to the same
        // integer, yet the segments turn and must stay two.
        {{0, 0}, {100, 10}, {50, -30}, PlaceLineTool::kIndependent},
        {{0, 0}, {300, 200}, {150, 101}, PlaceLineTool::kIndependent},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<Line> p(Line::LineFromPoints(&c.ps, &c.pe, 10, 0));
        std::unique_ptr<Line> n(Line::LineFromPoints(&c.pe, &c.ne, 10, 0));
        EXPECT_EQ(PlaceLineTool::ClassifyReversal(*p, *n), c.expected)
            << c.ps.x << "," << c.ps.y << " " << c.pe.x << "," << c.pe.y << " " << c.ne.x << "," << c.ne.y;
    }
    // The segments must meet end to start.
    const GenPoint a(0, 0), b(100, 0), c(300, 0), d(0, 0);
    // These overlap and run in opposite directions, but the new one starts at 300 and not at 100,
    // where the old one ends, so they count as independent.
    std::unique_ptr<Line> p(Line::LineFromPoints(&a, &b, 10, 0));
    std::unique_ptr<Line> n(Line::LineFromPoints(&c, &d, 10, 0));
    EXPECT_EQ(PlaceLineTool::ClassifyReversal(*p, *n), PlaceLineTool::kIndependent);
}

// The mode is shared edit state that survives both a release and a commit, so each part of this
// test starts from the mode the part before left behind.
TEST_F(PlaceLineToolTest, OrthogonalModesDrawTwoLegsThroughTheCorner)
{
    // Mode 0: one straight segment.
    Press(kA);
    MoveTo(kC);
    Release(kC);
    EXPECT_EQ(Pending(), (std::vector<Segment>{{kA, kC}}));
    RightClick(kC.x, kC.y);
    EXPECT_EQ(InDesign().size(), 1u);

    // 'O' outside a drag steps to the next mode: orthogonal legs, the longer leg first.
    Key(PlaceLineTool::kKeyO);
    EXPECT_EQ(model::Edit().orthoMode, 1);
    EXPECT_EQ(Status(), Text(PlacePolyTool::kModeOrthogonal));
    // The drag goes 400 along x and 100 along y. With the longer leg first the corner would be
    // (500, 800); after the flip to mode 2 it is (100, 900), as the pending segments show.
    const GenPoint d(100, 800);
    const GenPoint e(500, 900);
    Press(d);
    MoveTo(e);
    // 'F' flips the corner while dragging: the shorter leg first.
    Key(PlaceLineTool::kKeyF);
    EXPECT_EQ(model::Edit().orthoMode, 2);
    Release(e);
    EXPECT_EQ(Pending(), (std::vector<Segment>{{d, GenPoint(100, 900)}, {GenPoint(100, 900), e}}));
    Key(PlaceLineTool::kKeyF);
    EXPECT_EQ(model::Edit().orthoMode, 2) << "'F' flips only while dragging";

    // In a pending chain 'O' skips the arc modes and shows the length.
    Key(PlaceLineTool::kKeyO);
    EXPECT_EQ(model::Edit().orthoMode, 3);
    EXPECT_EQ(Status(), Text(PlacePolyTool::kModeDiagonal) + "length 500");
    Key(PlaceLineTool::kKeyO);
    EXPECT_EQ(model::Edit().orthoMode, 0) << "5, 6 and 7 are skipped";

    // Shift+'O' while dragging steps backwards: 0 -> 3 (7 and 5 are skipped).
    Press(e);
    MoveTo(GenPoint(900, 600));
    Key(PlaceLineTool::kKeyO, true);
    EXPECT_EQ(model::Edit().orthoMode, 3);
    Release(GenPoint(900, 600));
    // A 45-degree leg first (300 across, 300 down), then the orthogonal one.
    EXPECT_EQ(Pending().back(), Segment(GenPoint(800, 600), GenPoint(900, 600)));
    // The corner splits each of the two drags into two segments.
    EXPECT_EQ(tool->GetPendingCount(), 4);
    RightClick(100, 100);
    // The single line committed at the start plus these four. Each commit is one undo step, hence
    // two. The right click's own position adds no segment.
    EXPECT_EQ(InDesign().size(), 5u);
    EXPECT_EQ(nets.Undo().GetStepCount(), 2);
}

// A failed release costs the finished segments as well: A to B was complete, yet it goes with the
// rest.
TEST_F(PlaceLineToolTest, AReleaseThatLeavesTheWorkspaceDropsTheWholeChain)
{
    Press(kA);
    MoveTo(kB);
    Release(kB);
    model::Edit().orthoMode = 1;
    Press(kC);
    MoveTo(GenPoint(700, 300));
    // The second leg would end outside the workspace.
    EXPECT_TRUE(tool->OnLButtonUp(GenPoint(1200, 300), false));
    EXPECT_EQ(tool->GetState(), 0);
    EXPECT_EQ(tool->GetPendingCount(), 0);
    EXPECT_EQ(Prompt(), Text(PlaceLineTool::kPromptNoChain));
    EXPECT_FALSE(view.HasMouseCapture());
    // A press whose line would not fit is ignored.
    EXPECT_FALSE(tool->OnLButtonDown(GenPoint(1000, 500), true));
    EXPECT_EQ(tool->GetState(), 0);
    RightClick(100, 100);
    EXPECT_TRUE(InDesign().empty());
}

// The right button has two meanings: during a drag it cancels the segment being drawn and keeps
// the chain, and in a pending chain it commits. Getting from a drag to a commit therefore takes
// two right clicks.
TEST_F(PlaceLineToolTest, TheRightButtonWhileDraggingDropsOnlyTheDraggedSegment)
{
    Press(kA);
    MoveTo(kB);
    Release(kB);
    Press(kC);
    MoveTo(kC);
    RightClick(kC.x, kC.y);
    EXPECT_EQ(tool->GetState(), PlaceLineTool::kChainPending);
    EXPECT_EQ(Pending(), (std::vector<Segment>{{kA, kB}}));
    EXPECT_FALSE(model::DrawPort::Current()->IsDrawing());
    RightClick(kC.x, kC.y);
    EXPECT_EQ(InDesign(), (std::vector<Segment>{{kA, kB}}));
}

// The outcome depends on the state at destruction: a pending chain is committed, while a drag in
// progress loses the finished segments too.
TEST_F(PlaceLineToolTest, ReplacingTheToolCommitsAPendingChainAndDropsADraggedOne)
{
    Press(kA);
    MoveTo(kB);
    Release(kB);
    tool.reset();
    EXPECT_EQ(InDesign(), (std::vector<Segment>{{kA, kB}})) << "a pending chain is committed";
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);

    tool = std::make_unique<PlaceLineTool>();
    // The view design holds a bare pointer, so it has to be given the new tool.
    viewDesign.tool = tool.get();
    Press(kA);
    MoveTo(kC);
    Release(kC);
    Press(GenPoint(700, 300));
    MoveTo(GenPoint(700, 300));
    tool.reset();
    EXPECT_EQ(InDesign().size(), 1u) << "with a segment still dragged the whole chain is lost";
    // The lost chain must not leave an undo step of its own behind the one from the first commit.
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
    EXPECT_FALSE(model::DrawPort::Current()->IsDrawing());
    EXPECT_FALSE(view.HasMouseCapture());
}

// The second commit is the point of the test: picking a line must leave nothing open that would
// keep the line tool from adding its own.
TEST_F(PlaceLineToolTest, APickOfTheSelectToolLeavesTheDesignOpenToTheNextChain)
{
    Press(kA);
    MoveTo(kB);
    Release(kB);
    RightClick(kB.x, kB.y);
    ASSERT_EQ(InDesign().size(), 1u);
    // The select tool picks the line, then the line tool draws and commits another.
    viewDesign.tool = &selectTool;
    selectTool.ShowIdlePrompt();
    // Halfway along the line from A to B.
    Click(250, 100);
    ASSERT_EQ(selectTool.selection.GetCount(), 1);
    // The tool pointer is swapped by hand, so the test itself tells the select tool that it is no
    // longer current.
    selectTool.StopBeingCurrent();
    viewDesign.tool = tool.get();
    // The right click ended the earlier chain, so this press starts a new one at C and does not go
    // on from B.
    Press(kC);
    MoveTo(GenPoint(700, 300));
    Release(GenPoint(700, 300));
    RightClick(700, 300);
    EXPECT_EQ(InDesign().size(), 2u);
    selectTool.Deselect(false, true, nullptr);
}

}  // namespace

namespace {

// ReplaySegment is static and puts its line into the design at once, without a pending chain or a
// right click. The command and argument names match in either case, as the mix of "line", "LINE",
// "x" and "Y" shows.
TEST_F(PlaceLineToolTest, ARecordedSegmentReplaysFromTheCursor)
{
    // The values are offsets and not a position: (100, 100) plus (300, 200) gives the end (400,
    // 300), which is C.
    viewDesign.location = kA;
    const char* names[] = {"x", "Y"};
    const char* values[] = {"300", "200"};
    EXPECT_TRUE(PlaceLineTool::ReplaySegment("line", 2, names, values));
    EXPECT_EQ(InDesign(), (std::vector<Segment>{{kA, kC}}));
    GenPoint cursor;
    ACursor::GetCursorLocation(&cursor);
    EXPECT_EQ(cursor, kC) << "the cursor jumps to the segment's end";

    // A segment that would leave the workspace beeps and adds nothing.
    const char* far[] = {"900", "0"};
    EXPECT_FALSE(PlaceLineTool::ReplaySegment("LINE", 2, names, far));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(InDesign().size(), 1u);

    // Wrong argument names are a macro error.
    const char* wrong[] = {"dx", "dy"};
    // The answer must be queued before the call, since the box opens inside it.
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(PlaceLineTool::ReplaySegment("LINE", 2, wrong, values));
    EXPECT_EQ(InDesign().size(), 1u);
    // One box in all: the segment that did not fit beeped without opening one.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
}

}  // namespace
