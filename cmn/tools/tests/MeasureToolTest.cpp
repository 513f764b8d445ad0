/*
 * Drives MeasureTool with simulated mouse input and checks its status text, prompt, state and the
 * line it stretches between the two points. A press starts measuring and captures the mouse, moves
 * update the readout, and a release or the right button returns the tool to idle. On each way out,
 * including destruction in the middle of a drag, the tests look for the same clean-up: no open
 * drawing bracket and no mouse capture. The text format is tested apart from the mouse through the
 * static Readout.
 */
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/Line.h"
#include "cmn/tools/MeasureTool.h"
#include "cmn/tools/tests/SelToolFixture.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The beep hook is a lambda without captures and cannot reach a fixture member, so the count is a
// function-local static that SetUp resets for each test.
int& Beeps()
{
    static int count = 0;
    return count;
}

// The measure tool driven through the small view of the select tool's scenarios (10 world
// units a pixel), with the display unit and metric decimals set per test.
class MeasureToolTest : public seltest::SelToolTest {
protected:
    void SetUp() override
    {
        seltest::SelToolTest::SetUp();
        // Sized for every integer setting and filled with zeros, so that any index of the
        // enumeration is valid before the decimals are set.
        config.integers.assign(ConfigMgr::kIntegerCount, 0);
        config.displayUnit = kUnitMm;
        config.integers[ConfigMgr::kMetricDecimals] = 5;
        SetConfigMgr(&config);
        previousBeep = platform::SetBeepHook([] { ++Beeps(); });
        Beeps() = 0;
        measure = std::make_unique<MeasureTool>();
        measure->SetPort(view.GetPort());
        viewDesign.tool = measure.get();
    }
    void TearDown() override
    {
        // The tool goes first, while the view, port and configuration it was set up with are still
        // in place; then the view gets its usual tool back.
        measure.reset();
        viewDesign.tool = &tool;
        platform::SetBeepHook(previousBeep);
        SetConfigMgr(nullptr);
        seltest::SelToolTest::TearDown();
    }
    std::string Status() const { return measure->GetStatusText().GetString(); }
    std::string Prompt() const { return measure->GetPrompt().GetString(); }
    // Loads the expected wording from the resources, so the tests do not depend on the text
    // itself.
    static std::string Text(int id)
    {
        char text[256] = "";
        EXPECT_TRUE(LoadResourceString(id, text, sizeof text));
        return text;
    }
    Line* MeasuringLine() const { return static_cast<Line*>(measure->GetPlacedObject()); }

    ConfigMgr config;
    platform::BeepHook previousBeep = nullptr;
    std::unique_ptr<MeasureTool> measure;
};

TEST(MeasureToolReadoutTest, DistancesInTheDisplayUnitWithoutSuffix)
{
    struct Case {
        GenPoint a, b;
        int unit;
        int decimals;
        const char* expected;
    };
    // 2540 application units are one mil, 100000 one millimetre.
    const Case kCases[] = {
        {{0, 0}, {2540, 0}, kUnitMil, 4, "x=  1.0 y=  0.0 t=  1.0"},
        {{2540, 0}, {0, 0}, kUnitMil, 4, "x=  1.0 y=  0.0 t=  1.0"},
        {{0, 0}, {300000, 400000}, kUnitMm, 2, "x= 3.00 y= 4.00 t= 5.00"},
        {{0, 0}, {300000, 400000}, kUnitMm, 5, "x=3.00000 y=4.00000 t=5.00000"},
        {{0, 0}, {300000, 400000}, kUnitMm, 7, "x=3.000 y=4.000 t=5.000"},
        {{0, 0}, {300000, 400000}, kUnitMm, 1, "x=3.000 y=4.000 t=5.000"},
        {{0, 254000}, {254000, 0}, kUnitInch, 4, "x=0.1000 y=0.1000 t=0.1414"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MeasureTool::Readout(c.a, c.b, c.unit, c.decimals), c.expected)
            << c.unit << " decimals " << c.decimals;
}

TEST_F(MeasureToolTest, PressDragReleaseLeavesTheReadoutAndAClosedBracket)
{
    EXPECT_EQ(measure->GetKind(), Tool::kMeasureTool);
    EXPECT_EQ(Prompt(), Text(MeasureTool::kPromptIdle));
    Press(100, 100);
    EXPECT_EQ(measure->GetState(), MeasureTool::kMeasuring);
    EXPECT_EQ(Prompt(), Text(MeasureTool::kPromptMeasuring));
    EXPECT_EQ(Status(), "x=0.00000 y=0.00000 t=0.00000");
    EXPECT_TRUE(view.HasMouseCapture());
    MoveTo(250, 300);
    MoveTo(400, 500);
    // From (100,100) to (400,500) is 300 by 400 units with a diagonal of 500; at 100000 units a
    // millimetre that gives 0.003, 0.004 and 0.005.
    EXPECT_EQ(Status(), "x=0.00300 y=0.00400 t=0.00500");
    Release(400, 500);
    EXPECT_EQ(measure->GetState(), MeasureTool::kIdle);
    EXPECT_EQ(Prompt(), Text(MeasureTool::kPromptIdle));
    EXPECT_EQ(Status(), "x=0.00300 y=0.00400 t=0.00500") << "the readout of a finished measurement stays";
    EXPECT_FALSE(view.HasMouseCapture());
    EXPECT_FALSE(view.IsCursorClipped());
    EXPECT_FALSE(model::DrawPort::Current()->IsDrawing());
    EXPECT_EQ(Beeps(), 0);

    // The next press starts afresh from its own point.
    Press(500, 500);
    EXPECT_EQ(Status(), "x=0.00000 y=0.00000 t=0.00000");
    Release(500, 500);
    EXPECT_EQ(Status(), "x=0.00000 y=0.00000 t=0.00000") << "a press and release at one point keeps its readout";
    EXPECT_EQ(Beeps(), 0);
    EXPECT_FALSE(model::DrawPort::Current()->IsDrawing());
}

TEST_F(MeasureToolTest, AReleaseOutsideTheWorkspaceBeepsAndKeepsNoReadout)
{
    Press(100, 100);
    MoveTo(900, 900);
    // Calls the handler directly to see its result: false for a point the tool does not accept.
    EXPECT_FALSE(measure->OnLButtonUp(GenPoint(1200, 900), false));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Status(), Text(MeasureTool::kMessageOutside));
    GenPoint a;
    GenPoint b;
    // The line object survives, but both ends are put back to the origin instead of keeping the
    // last dragged position.
    MeasuringLine()->GetEndpoints(&a, &b);
    EXPECT_EQ(a, GenPoint(0, 0));
    EXPECT_EQ(b, GenPoint(0, 0));
    EXPECT_EQ(measure->GetState(), MeasureTool::kIdle);
    EXPECT_FALSE(model::DrawPort::Current()->IsDrawing());
}

TEST_F(MeasureToolTest, TheRightButtonDiscardsTheMeasurementAndLeavesAFreshLine)
{
    Press(100, 100);
    MoveTo(300, 100);
    // The measured line is marked by a width no fresh line has: the allocator may give
    // the fresh line the old one's address.
    constexpr int kMarkedWidth = 77;
    MeasuringLine()->SetWidth(kMarkedWidth);
    EXPECT_TRUE(measure->OnRButtonUp(GenPoint(300, 100), true));
    EXPECT_EQ(measure->GetState(), MeasureTool::kIdle);
    EXPECT_EQ(Status(), "");
    ASSERT_NE(MeasuringLine(), nullptr);
    // A different width proves that the line was replaced and not merely reset.
    EXPECT_NE(MeasuringLine()->GetWidth(), kMarkedWidth);
    GenPoint a;
    GenPoint b;
    MeasuringLine()->GetEndpoints(&a, &b);
    // The fresh line has no length until the next press.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(model::DrawPort::Current()->IsDrawing());
    EXPECT_FALSE(view.HasMouseCapture());
    // Idle, the right button does nothing.
    EXPECT_TRUE(measure->OnRButtonUp(GenPoint(300, 100), true));
    EXPECT_EQ(measure->GetPlacedObject(), MeasuringLine());
}

TEST_F(MeasureToolTest, MeasuredPointsSnapOnlyWhileTheViewShowsItsCursor)
{
    EXPECT_EQ(measure->SnapsToGrid(), ACursor::IsViewCursorEnabled());
    Press(100, 100);
    // Destroyed while measuring: the bracket it held is closed and the pointer is free.
    measure.reset();
    EXPECT_FALSE(model::DrawPort::Current()->IsDrawing());
    EXPECT_FALSE(view.IsCursorClipped());
    EXPECT_FALSE(view.HasMouseCapture());
    // The view's design still holds the address of the destroyed tool, so a new one is put in its
    // place before the fixture is torn down.
    measure = std::make_unique<MeasureTool>();
    measure->SetPort(view.GetPort());
    viewDesign.tool = measure.get();
}

}  // namespace
