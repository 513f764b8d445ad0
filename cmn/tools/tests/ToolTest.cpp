/*
 * Checks the contract of the tool base class and of the tool that places an object, without a
 * window. Small subclasses write each call they receive into a string log, so a test drives a tool
 * by hand and then compares the log, in order, with what it expects. The active port and view and
 * the prompt and status bars are process-wide, so whoever installs one takes it out again before
 * it dies. Drawing happens in brackets that nest on a port, and many of the checks are about who
 * closes which level. Calls expected to report an assertion run inside EXPECT_ASSERTS, which is
 * given the number of reports.
 */
#include "cmn/tools/Tool.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/Prompt.h"
#include "cmn/framework/StatusLine.h"
#include "cmn/model/objects/tests/BracketCountingPort.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/tools/TextDialog.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lets a test open and query the tool's gesture drawing directly, without sending mouse events
// first.
class PlainTool : public Tool {
public:
    explicit PlainTool(int kind) : Tool(kind) {}
    // A drag or band begins: its drawing stays open until it ends.
    void BeginGesture() { gestureDrawing.emplace(GetPort()); }
    bool OpenGesture() { return OpenGestureDrawing(GetPort()); }
};

// Notes the presses and releases a click makes, answering false to both.
class ClickLog : public Tool {
public:
    ClickLog() : Tool(30) {}
    bool OnLButtonDown(const GenPoint& p, bool inside) override
    {
        // Just the x goes into the log, so a click at (7, 0) gives "down 7 inside"; a press
        // outside would lack the last word.
        log.push_back("down " + std::to_string(p.x) + (inside ? " inside" : ""));
        return false;
    }
    bool OnLButtonUp(const GenPoint& p, bool inside) override
    {
        log.push_back("up " + std::to_string(p.x) + (inside ? " inside" : ""));
        return false;
    }
    std::vector<std::string> log;
};

// Stands in for the text dialog a tool can have attached. Close only notes how it was called, so
// the dialog on the test's stack survives it. A null point in HandleViewClick is logged as
// "refresh", while Refresh() itself logs nothing, which lets a test tell the two routes apart.
class DialogLog : public TextDialog {
public:
    void Close(bool keepTool) override { log.push_back(keepTool ? "close keep" : "close"); }
    void HandleViewClick(const GenPoint* point) override { log.push_back(point ? "click" : "refresh"); }
    bool CoversPoint(const GenPoint&) override { return false; }
    void Refresh() override {}
    void TakeText(DrawObj*) override {}
    void ReleaseText(DrawObj*) override {}
    std::vector<std::string> log;
};

// The bracket bookkeeping the tests query through IsDrawing is the base class's own; nothing of it
// is replaced here.
class TestPort : public model::DrawPort {
public:
    void Message(int) override {}
};

// The status line without its window: the text it would show.
class NoControls : public framework::StatusLineControls {
public:
    bool IsVisible() override { return false; }
    bool Exists(int) override { return false; }
    std::string GetText(int) override { return {}; }
    void SetText(int, const std::string&) override {}
    bool IsModified(int) override { return false; }
    void SetModified(int, bool) override {}
    bool HasEditField(int) override { return false; }
    bool Enable(int, bool) override { return false; }
    bool FocusInBar() override { return false; }
    bool HasFocus(int) override { return false; }
    void FocusAndSelectAll(int) override {}
    void ComboReset(int) override {}
    void ComboInsert(int, int, const std::string&) override {}
    int ComboCount(int) override { return 0; }
    std::string ComboItem(int, int) override { return {}; }
    void ComboSelect(int, int) override {}
    void PaintIndicator(int, std::uint32_t) override {}
    void Invalidate(int) override {}
};

// The prompt bar and the status line of the program, for the test's life.
class Bars : public testing::Test {
protected:
    Bars() : status(&controls, nullptr)
    {
        Prompt::SetInstance(&prompt);
        StatusLine::SetInstance(&status);
    }
    ~Bars() override
    {
        // Both instances are cleared in the destructor's body, while the members still exist, so
        // the globals never point at a destroyed bar.
        StatusLine::SetInstance(nullptr);
        Prompt::SetInstance(nullptr);
    }
    std::string PromptText()
    {
        std::string text;
        prompt.GetText(&text);
        return text;
    }
    std::string StatusText()
    {
        std::string text;
        status.GetText(&text);
        return text;
    }

    Prompt prompt;
    // Must stay declared before the status line, which is constructed with its address and, being
    // the later member, is destroyed first.
    NoControls controls;
    StatusLine status;
};

TEST(ToolProtocol, BusyStates)
{
    struct Case {
        int state;
        bool active;
        // How many assertions IsActive itself is to raise for this state.
        int reports;
    };
    // The values sit on the edges of the range: 0 is idle, 1 and 19 are active without a report,
    // while 20 and -1 still answer active but raise one report each.
    const Case cases[] = {{0, false, 0}, {1, true, 0}, {19, true, 0}, {20, true, 1}, {-1, true, 1}};
    for (const Case& c : cases) {
        PlainTool tool(30);
        tool.SetState(c.state);
        EXPECT_ASSERTS(c.reports, EXPECT_EQ(tool.IsActive(), c.active) << c.state);
        // Puts the tool back to idle before it is destroyed at the end of the round, outside the
        // captured expression.
        tool.SetState(0);
    }
}

TEST(ToolProtocol, TheBaseAnswers)
{
    NullTool tool;
    const GenPoint p(1, 2);
    EXPECT_EQ(tool.GetKind(), 51);
    EXPECT_TRUE(tool.OnLButtonDown(p, true));
    // The answers are joined with ||, so the first true would end the chain and fail the check; it
    // takes a false from each handler for the last one to be reached.
    EXPECT_FALSE(tool.OnLButtonUp(p, true) || tool.OnLButtonDblClk(p, true) || tool.OnRButtonDown(p, true) ||
                 tool.OnRButtonUp(p, true) || tool.OnRButtonDblClk(p, true) || tool.OnMouseMove(p, true, true) ||
                 tool.OnMouseEnter(true) || tool.OnMouseLeave() || tool.OnKeyDown(KeyEvent(65, 1, 0)));
    EXPECT_TRUE(tool.SnapsToGrid());
    EXPECT_FALSE(tool.TracksHover());
    EXPECT_TRUE(tool.ReservedQuery1() && tool.ReservedQuery2());
    EXPECT_FALSE(tool.IsActive());
}

TEST(ToolProtocol, AClickIsAPressAndAReleaseInsideAnsweringTrue)
{
    ClickLog tool;
    // Click answers true although both handlers of ClickLog answer false, so its result does not
    // come from them.
    EXPECT_TRUE(tool.Click(GenPoint(7, 0), 99));
    EXPECT_EQ(tool.log, (std::vector<std::string>{"down 7 inside", "up 7 inside"}));
}

TEST(ToolProtocol, AToolOfKindZeroIsReported)
{
    // The braces keep the tool's whole life, construction and destruction, inside the captured
    // block.
    EXPECT_ASSERTS(1, { PlainTool tool(0); });
}

TEST(ToolProtocol, TheRedrawFlagFollowsTheBracket)
{
    PlainTool tool(30);
    tool.BeginRedraw();
    // The second begin shows that this is a flag and not a count: a single EndRedraw clears it.
    tool.BeginRedraw();
    EXPECT_TRUE(tool.IsRedrawing());
    tool.EndRedraw();
    EXPECT_FALSE(tool.IsRedrawing());
}

// The level closed is the one the tool's drag holds open: a bracket its caller holds stays
// open for the caller to close, and a tool with no drag under way closes none.
TEST(ToolProtocol, CancelClosesTheDialogAndOneBracketLevel)
{
    TestPort port;
    testsupport::SetActivePort(&port);
    struct Case {
        int kind;
        const char* close;
        bool gesture;
    };
    // The select tool closes its dialog with keepTool set, the line tool without. The last two
    // rows differ only in whether a gesture is under way.
    const Case cases[] = {{ViewTool::kSelectTool, "close keep", true},
                          {Tool::kLineTool, "close", true},
                          {Tool::kLineTool, "close", false}};
    for (const Case& c : cases) {
        PlainTool tool(c.kind);
        tool.SetPort(&port);
        DialogLog dialog;
        tool.SetAttachedDialog(&dialog);
        tool.SetState(5);
        // This is the caller's level. With a gesture the port is then two levels deep and Cancel
        // has to take off one; without a gesture it is one deep and Cancel has to take off none.
        // Either way one level is left for the EndDraw below.
        port.BeginDraw();
        if (c.gesture)
            tool.BeginGesture();
        tool.Cancel();
        EXPECT_EQ(dialog.log, (std::vector<std::string>{c.close})) << c.kind;
        EXPECT_EQ(tool.GetAttachedDialog(), nullptr);
        EXPECT_EQ(tool.GetState(), 0);
        EXPECT_TRUE(port.IsDrawing()) << "the caller's bracket stays open";
        port.EndDraw();
        // A gesture level that Cancel had left open would still show here, after the caller's own
        // level is gone.
        EXPECT_FALSE(port.IsDrawing());
    }
    testsupport::SetActivePort(nullptr);

    // Without a port the missing port is reported; the rest goes on.
    PlainTool tool(30);
    DialogLog dialog;
    tool.SetAttachedDialog(&dialog);
    tool.SetState(3);
    // The dialog is still closed and the state still returns to 0, although the absent port raises
    // one report.
    EXPECT_ASSERTS(1, tool.Cancel());
    EXPECT_EQ(dialog.log.size(), 1u);
    EXPECT_EQ(tool.GetState(), 0);
}

// A gesture on a port that gives no device context holds no bracket: nothing is closed
// later for it. One that opens stays open until the gesture ends.
TEST(ToolProtocol, AGestureHoldsItsBracketOnlyWhenItOpened)
{
    for (const bool opens : {true, false}) {
        // Built with false, the port refuses to open a bracket but still counts the attempt.
        modeltest::BracketCountingPort port(opens);
        PlainTool tool(Tool::kLineTool);
        tool.SetPort(&port);
        EXPECT_EQ(tool.OpenGesture(), opens);
        EXPECT_EQ(port.IsDrawing(), opens);
        tool.MoveGestureDrawing(&port);
        // Opening counts 1 in both rounds. The move opens a second bracket only if the first one
        // is held, which gives 2 against 1, even though the target is the same port.
        EXPECT_EQ(port.brackets, opens ? 2 : 1) << "only a held bracket moves to another port";
        tool.Cancel();
        EXPECT_FALSE(port.IsDrawing());
        // A held bracket is ended twice, once by the move that replaces it and once by Cancel. A
        // refused one is never ended, since ending it would unbalance the port.
        EXPECT_EQ(port.ended, opens ? 2 : 0) << opens;
    }
    PlainTool portless(Tool::kLineTool);
    EXPECT_FALSE(portless.OpenGesture());
}

TEST(ToolProtocol, RefreshAsksTheDialogWithoutAPoint)
{
    PlainTool tool(30);
    // With no dialog attached this call must simply do nothing; the log below has one entry, from
    // the second call.
    tool.RefreshDialog();
    DialogLog dialog;
    tool.SetAttachedDialog(&dialog);
    tool.RefreshDialog();
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"refresh"}));
}

TEST_F(Bars, PromptAndStatusTextGoToTheirBarsAndAToolGoingAwayBlanksThem)
{
    {
        // The inner block ends the tool's life while the bars are still there, so the blanking can
        // be read after it.
        PlainTool tool(30);
        tool.SetPrompt("Pick a point");
        tool.SetStatusText("3 objects");
        EXPECT_EQ(PromptText(), "Pick a point");
        EXPECT_EQ(StatusText(), "3 objects");

        // Other texts now stand in both bars. Activate has to put the tool's own back, so the tool
        // must have kept them and not just passed them on.
        prompt.SetPromptText("someone else's", 0);
        status.ShowText("");
        tool.Activate();
        EXPECT_EQ(prompt.GetPaneText(), "Pick a point");
        EXPECT_EQ(StatusText(), "3 objects");
    }
    EXPECT_EQ(PromptText(), "");
    EXPECT_EQ(StatusText(), "");
}

TEST_F(Bars, APromptIdWithoutATextIsReportedAndLeavesThePromptEmpty)
{
    PlainTool tool(30);
    tool.SetPrompt("old");
    // The old prompt does not survive the failed lookup: the tool is left with an empty text, not
    // with "old".
    EXPECT_ASSERTS(1, tool.SetPromptId(999999));
    EXPECT_EQ(tool.GetPrompt().GetString(), std::string());
    tool.SetPromptId(3030);
    EXPECT_NE(PromptText(), "");
}

// --- the place tool ---

// An object being placed that notes its placement steps.
class Placed : public modeltest::BoxObj {
public:
    // The log is held by reference and written to even from the destructor, so it has to outlive
    // the object.
    explicit Placed(std::vector<std::string>& log) : log(log) {}
    ~Placed() override { log.push_back("deleted"); }
    void Draw(model::DrawPort*, int, std::uint32_t) override { log.push_back("draw"); }
    void Erase(model::DrawPort*) override { log.push_back("erase"); }
    bool BeginPlace(model::DrawPort*, const GenPoint*) override
    {
        log.push_back("begin");
        return true;
    }
    bool TrackPlace(model::DrawPort*, const GenPoint*) override
    {
        log.push_back("track");
        return true;
    }
    bool EndPlace(model::DrawPort*, const GenPoint*) override
    {
        log.push_back("end");
        return answer;
    }
    std::vector<std::string>& log;
    // What EndPlace returns; a test sets it to false to see whether the tool passes the answer on.
    bool answer = true;
};

// The using declaration makes SetPlacedObject callable from the tests, which supply the object
// themselves.
class Placer : public PlaceTool {
public:
    Placer() : PlaceTool(kPolygonTool) {}
    using Tool::SetPlacedObject;
};

class PlaceToolTest : public testing::Test {
protected:
    PlaceToolTest()
    {
        testsupport::SetActivePort(&port);
        testsupport::SetActiveView(&view);
        object = new Placed(log);
        // From here on the tool may delete the object, as its right button handler does, so a test
        // must not touch the pointer after that.
        tool.SetPlacedObject(object);
        tool.SetPort(&port);
    }
    ~PlaceToolTest() override
    {
        testsupport::SetActiveView(nullptr);
        testsupport::SetActivePort(nullptr);
    }

    TestPort port;
    AView view;
    std::vector<std::string> log;
    Placed* object;
    // Declared last so that it is destroyed first, while the port, the view and the log that the
    // object writes to still exist.
    Placer tool;
};

TEST_F(PlaceToolTest, RedrawErasesAndDrawsOnlyOnTheFlagsChange)
{
    port.BeginDraw();
    // Of the five calls two act. This end finds the flag off and does nothing, the first begin
    // erases, the second begin and the last end change nothing, and the end between them draws.
    tool.EndRedraw();
    tool.BeginRedraw();
    tool.BeginRedraw();
    tool.EndRedraw();
    tool.EndRedraw();
    EXPECT_EQ(log, (std::vector<std::string>{"erase", "draw"}));
    port.EndDraw();
}

TEST_F(PlaceToolTest, PlacementStepsActOnlyInsideADrawBracket)
{
    const GenPoint p(10, 10);
    // The press is answered with true even though no bracket is open, but no placement starts and
    // the mouse is not captured.
    EXPECT_TRUE(tool.OnLButtonDown(p, true));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(view.HasMouseCapture());

    port.BeginDraw();
    // A press outside is also answered with true without starting anything; the single "begin" in
    // the log belongs to the next press.
    EXPECT_TRUE(tool.OnLButtonDown(p, false));
    EXPECT_TRUE(tool.OnLButtonDown(p, true));
    EXPECT_TRUE(view.HasMouseCapture() && view.IsCursorClipped());
    // Of the three moves only the one with both flags set is tracked, hence one "track" in the
    // log.
    EXPECT_TRUE(tool.OnMouseMove(p, true, false));
    EXPECT_TRUE(tool.OnMouseMove(p, false, true));
    EXPECT_TRUE(tool.OnMouseMove(p, true, true));
    object->answer = false;
    // The false comes from the object's EndPlace. Capture and cursor clip are released all the
    // same.
    EXPECT_FALSE(tool.OnLButtonUp(p, true));
    EXPECT_FALSE(view.HasMouseCapture() || view.IsCursorClipped());
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "track", "end"}));
    port.EndDraw();
}

TEST_F(PlaceToolTest, TheRightButtonEndsAndDropsTheObject)
{
    port.BeginDraw();
    // Without this the release would be reported, as the second half of the test shows.
    object->SetDragging(true);
    EXPECT_TRUE(tool.OnRButtonUp(GenPoint(3, 3), true));
    EXPECT_EQ(log, (std::vector<std::string>{"end", "deleted"}));
    EXPECT_EQ(tool.GetPlacedObject(), nullptr);
    // With no object left a redraw must not reach the deleted one, so the log stays at its two
    // entries.
    tool.BeginRedraw();
    tool.EndRedraw();
    EXPECT_EQ(log.size(), 2u);

    // A held object that is not being dragged is reported.
    auto* other = new Placed(log);
    tool.SetPlacedObject(other);
    EXPECT_ASSERTS(1, tool.OnRButtonUp(GenPoint(3, 3), true));
    port.EndDraw();
}

TEST_F(PlaceToolTest, CancelLeavesTheToolAsItIs)
{
    port.BeginDraw();
    tool.SetState(2);
    // Unlike the plain tool's Cancel, which returns the state to 0, this one keeps the state at 2
    // and leaves the caller's bracket alone.
    tool.Cancel();
    EXPECT_EQ(tool.GetState(), 2);
    EXPECT_TRUE(port.IsDrawing());
    port.EndDraw();
}

}  // namespace
