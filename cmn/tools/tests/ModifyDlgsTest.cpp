/*
 * Runs the dialogs for lines, arcs and polygons without a user and checks what they show and hand
 * back. Most tests build a pattern object, queue a step in a ScriptedModalDriver and call
 * RunModal; the step runs while the dialog is open, reads its fields, types and presses keys. Once
 * RunModal returns, the line and arc tests read the result from the pattern. Steps and message box
 * answers must be queued before the dialog runs, in the order in which the dialogs and boxes will
 * open.
 */
#include "cmn/tools/ModifyDlgs.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;
using L = ModifyLineDlg;
using A = ModifyArcDlg;

// Design units per mil. The polygon test shows 100000 units as 1.000 mm, and a mil is 0.0254 mm,
// which gives 2540.
constexpr int kMil = 2540;

// Each test gets an active design with one net, GND with id 1, and display unit 0, in which the
// dialogs show mils. The design holds only a pointer to netMgr, which the fixture owns.
class ModifyDlgsTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        ASSERT_TRUE(netMgr.Init(1009, false));
        Net* net = netMgr.CreateNet();
        net->id = 1;
        ASSERT_TRUE(net->SetName("GND"));
        ASSERT_TRUE(netMgr.Add(net));
        design.nets = &netMgr;
        testsupport::SetActiveDesign(&design);
        config.displayUnit = 0;
        SetConfigMgr(&config);
    }
    void TearDown() override
    {
        // The active design and the configuration are global pointers to members of this fixture.
        // They are cleared here because the members are destroyed right after TearDown.
        SetConfigMgr(nullptr);
        testsupport::SetActiveDesign(nullptr);
    }

    testsupport::FakeDesign design;
    NetMgr netMgr;
    ConfigMgr config;
};

TEST_F(ModifyDlgsTest, MixedLineWidthStaysMixedAndTheFixedStatesAreKept)
{
    std::unique_ptr<Line> pattern(Line::LineFromCoords(0, 0, 10 * kMil, 0, 5 * kMil, 0));
    // A width of -1 stands for lines of differing widths. The field is then empty, and OK must
    // return -1 rather than read the empty text as an error.
    pattern->width = -1;
    pattern->SetFixed(1);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(L::kWidth), "");
        EXPECT_EQ(d.GetItemTextString(L::kFirstX), "0.0");
        EXPECT_EQ(d.GetItemTextString(L::kSecondX), "10.0");
        // The length comes from the constructor's third argument, 20 mil, and not from the
        // pattern, whose ends are only 10 mil apart.
        EXPECT_EQ(d.GetItemTextString(L::kLength), "20.0mil");
        EXPECT_FALSE(d.GetControl(L::kFixed)->isVisibleTo(d.GetWindow()));
        // State 2 is the box's third state. The pattern was set to fixed above, yet the hidden box
        // reads as mixed and the pattern comes back as kMixed.
        EXPECT_EQ(d.IsButtonChecked(L::kFixed), 2);
        EXPECT_FALSE(d.IsItemEnabled(L::kNetName));  // no net
        input.PressEnter();
    });
    L dialog(pattern.get(), true, 20.0 * kMil, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(pattern->GetWidth(), -1);
    EXPECT_EQ(pattern->GetFixedState(), DrawObj::kMixed);
}

TEST_F(ModifyDlgsTest, ApplyingTheConfirmedPatternKeepsEachLinesFixedState)
{
    std::unique_ptr<Line> fixed(Line::LineFromCoords(0, 0, 10 * kMil, 0, 5 * kMil, 0));
    std::unique_ptr<Line> free(Line::LineFromCoords(0, 10 * kMil, 10 * kMil, 10 * kMil, 5 * kMil, 0));
    fixed->SetFixed(1);
    std::unique_ptr<Line> pattern(static_cast<Line*>(fixed->Clone()));
    // With -1 the pattern has no fixed state of its own, so ApplyProperties leaves each line its
    // state: 1 for the first and 0 for the second.
    pattern->SetFixed(-1);
    // The lines lie at y 0 and y 10 mil, so both y values are mixed, while the x values 0 and 10
    // mil are common.
    pattern->first.y = -1;
    pattern->second.y = -1;
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        input.Type(L::kWidth, "7");
        input.PressEnter();
    });
    L dialog(pattern.get(), true, 0, nullptr);
    ASSERT_EQ(dialog.RunModal(), 1);
    ASSERT_TRUE(fixed->ApplyProperties(pattern.get()));
    ASSERT_TRUE(free->ApplyProperties(pattern.get()));
    EXPECT_EQ(fixed->GetFixedState(), 1);
    EXPECT_EQ(free->GetFixedState(), 0);
    EXPECT_EQ(free->GetWidth(), 7 * kMil);
}

TEST_F(ModifyDlgsTest, LineWidthAndEndPointsAreCheckedOnOk)
{
    std::unique_ptr<Line> pattern(Line::LineFromCoords(0, 0, 10 * kMil, 0, 5 * kMil, 0));
    testsupport::ScriptedMessageBox boxes;
    // One answer for each refused Enter below: three for the width and one for the end points.
    for (int i = 0; i < 4; ++i)
        boxes.Answer(MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(L::kWidth), "5.0mil");
        // Each refused width leaves the dialog open, so the same step can type the next value.
        for (const char* bad : {"0", "abc", "1001mm"}) {
            input.Type(L::kWidth, bad);
            input.PressEnter();
        }
        input.Type(L::kWidth, "8");
        input.Type(L::kSecondX, "0");  // both ends at the origin
        input.PressEnter();
        // The second end moves to (0, 4 mil), so the ends differ and Enter is accepted. The first
        // y keeps its old value 0 despite the text typed into it.
        input.Type(L::kSecondY, "4");
        input.Type(L::kFirstY, "not a number");  // ignored silently
        input.PressEnter();
    });
    L dialog(pattern.get(), true, 0, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(boxes.Boxes()[static_cast<size_t>(i)].request.caption, "Error 5058");
    EXPECT_EQ(boxes.Boxes()[3].request.caption, "Error 5059");
    EXPECT_EQ(pattern->GetWidth(), 8 * kMil);
    EXPECT_EQ(pattern->GetOneEndPoint(), GenPoint(0, 0));
    EXPECT_EQ(pattern->GetOtherEndPoint(), GenPoint(0, 4 * kMil));
}

TEST_F(ModifyDlgsTest, EqualEndsWithAMixedCoordinateAndClearedWidthAreAccepted)
{
    std::unique_ptr<Line> pattern(Line::LineFromCoords(0, 0, 10 * kMil, 0, 5 * kMil, 0));
    pattern->second.y = -1;
    // Id 1 is the GND net from SetUp. Being on a net is what disables the coordinate fields here.
    pattern->netId = 1;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(L::kSecondY), "");
        EXPECT_FALSE(d.IsItemEnabled(L::kFirstX));  // netted: no geometry edits
        EXPECT_EQ(d.GetItemTextString(L::kNetName), "GND");
        // An emptied width is accepted without a message and turns the pattern's 5 mil into the
        // mixed value -1.
        input.Type(L::kWidth, "");
        input.PressEnter();
    });
    L dialog(pattern.get(), true, 0, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(pattern->GetWidth(), -1);
}

TEST_F(ModifyDlgsTest, ArcAnglesSpinAroundAndDerivedPointsFollowTheFields)
{
    // Angles count tenths of a degree and wrap within 0 to 3599: one step up from 359.9 gives 0.0,
    // one step down from 0.0 gives 359.9.
    EXPECT_EQ(A::StepAngle(3599, true), 0);
    EXPECT_EQ(A::StepAngle(0, false), 3599);
    std::unique_ptr<VaskoArc> pattern(VaskoArc::VaskoArcFromGeometry(GenPoint(0, 0), 10 * kMil, 3599, 900, kMil));
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(A::kStart), "359.9");
        EXPECT_EQ(d.GetItemTextString(A::kRadius), "10.0");
        // The three spins go from 359.9 to 0.0, back to 359.9 and on to 359.8.
        input.Spin(A::kStartSpin, +1);
        EXPECT_EQ(d.GetItemTextString(A::kStart), "0.0");
        input.Spin(A::kStartSpin, -1);
        input.Spin(A::kStartSpin, -1);
        EXPECT_EQ(d.GetItemTextString(A::kStart), "359.8");
        // The end points are worked out from radius and angles as soon as a field changes, without
        // waiting for OK.
        input.Type(A::kStart, "0");
        // Start at (10, 0) mil, end at (0, 10) mil.
        EXPECT_EQ(d.GetItemTextString(A::kFirstX), "10.0");
        EXPECT_EQ(d.GetItemTextString(A::kFirstY), "0.0");
        EXPECT_EQ(d.GetItemTextString(A::kSecondX), "0.0");
        EXPECT_EQ(d.GetItemTextString(A::kSecondY), "10.0");
        // A radius of 0 gives no arc, so the derived points go blank. No message appears, because
        // 20 replaces it before Enter is pressed.
        input.Type(A::kRadius, "0");
        EXPECT_EQ(d.GetItemTextString(A::kFirstX), "");
        input.Type(A::kRadius, "20");
        input.PressEnter();
    });
    A dialog(pattern.get(), true, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    int radius = 0;
    int start = 0;
    int end = 0;
    int width = 0;
    GenPoint centre;
    pattern->GetGeometry(&centre, &radius, &start, &end, &width);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 900);
    EXPECT_EQ(radius, 20 * kMil);
    EXPECT_EQ(pattern->GetFixedState(), DrawObj::kMixed);
}

TEST_F(ModifyDlgsTest, MixedArcValuesAreNoErrorsButChangedBadOnesAre)
{
    std::unique_ptr<VaskoArc> pattern(VaskoArc::VaskoArcFromGeometry(GenPoint(0, 0), 10 * kMil, 0, 900, kMil));
    // The mask has one bit for each value that differs between the arcs. The fields of marked
    // values start empty, and leaving them so is no error.
    pattern->indeterminate = VaskoArc::kMixedStart | VaskoArc::kMixedWidth;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(A::kStart), "");
        EXPECT_EQ(d.GetItemTextString(A::kWidth), "");
        input.Type(A::kEnd, "x");
        input.PressEnter();
        input.Type(A::kEnd, "45");
        input.Type(A::kRadius, "0");
        input.PressEnter();
        // An emptied radius passes where 0 was refused. The mask still holds only the start and
        // width bits afterwards, so emptying the field does not mark the radius as mixed.
        input.Type(A::kRadius, "");
        input.PressEnter();
    });
    A dialog(pattern.get(), true, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5082");
    EXPECT_EQ(boxes.Boxes()[1].request.caption, "Error 5083");
    EXPECT_EQ(pattern->indeterminate, VaskoArc::kMixedStart | VaskoArc::kMixedWidth);
}

TEST_F(ModifyDlgsTest, TheRunnerAnswersTheModelOneForOkAndTwoForCancel)
{
    // Constructing the runner is enough to register it with the model, both here and as the
    // polygon editor checked below.
    tools::ModifyDialogRunner runner;
    EXPECT_EQ(model::Editing().dialogs, &runner);
    std::unique_ptr<Line> line(Line::LineFromCoords(0, 0, 10 * kMil, 0, 5 * kMil, 0));
    std::unique_ptr<VaskoArc> arc(VaskoArc::VaskoArcFromGeometry(GenPoint(0, 0), 10 * kMil, 0, 900, kMil));
    // Three steps are queued for three dialogs, so their order must match the Run calls below:
    // line, arc, polygon.
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        // Editing the default line: only the width can be changed.
        EXPECT_FALSE(input.Dialog().IsItemEnabled(L::kFirstX));
        EXPECT_FALSE(input.Dialog().IsItemEnabled(1378));
        input.PressEscape();
    });
    driver.ThenOk();
    driver.Then([](DialogInput& input) {
        // Shapes and areas that differ are not shown.
        EXPECT_EQ(input.Dialog().ListGetCount(ModifyPolygon::kVertices), 0);
        EXPECT_EQ(input.Dialog().GetItemTextString(ModifyPolygon::kArea), "");
        input.PressEnter();
    });
    EXPECT_EQ(runner.RunLineDialog(line.get(), false, 0), 2);
    EXPECT_EQ(runner.RunArcDialog(arc.get(), true), 1);
    EXPECT_EQ(model::Active().polygonEditing, &runner);
    VaskoPoly polygon;
    // The polygon dialog returns 0 even after Enter, unlike the line and arc dialogs. The two true
    // flags say that shape and area differ.
    EXPECT_EQ(runner.RunPolygonDialog(&polygon, true, true), 0);
}

TEST_F(ModifyDlgsTest, PolygonShowsVerticesAndAreaAndAppliesNothing)
{
    struct Case {
        int unit;
        const char* text;
    };
    // The area is in square design units: 100000 by 200000 is 2.0e10. Divided by 100000 squared it
    // is 2.00 sq mm, and by 1000000 squared 0.02 sq cm. Unit 4 prints the plain number, and unit 7
    // gives 0.00 while still returning true.
    const long double area = 2.0e10L;  // 1 mm by 2 mm
    const Case kCases[] = {{2, "2.00 sq mm"}, {3, "0.02 sq cm"}, {4, "20000000000.00"}, {7, "0.00"}};
    for (const Case& c : kCases) {
        std::string text;
        EXPECT_TRUE(ModifyPolygon::FormatArea(area, c.unit, &text));
        EXPECT_EQ(text, c.text) << c.unit;
    }

    // The configuration is already registered by SetUp, so changing it here switches the dialog to
    // millimetres.
    config.displayUnit = 2;
    VaskoPoly polygon;
    AppPoly outline;
    for (GenPoint p : {GenPoint(0, 0), GenPoint(100000, 0), GenPoint(100000, 200000), GenPoint(0, 200000)})
        outline.AddPoint(&p);
    ASSERT_TRUE(polygon.SetPolygon(&outline, false));
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.ListGetCount(ModifyPolygon::kVertices), 4);
        std::string second;
        d.ListGetTextString(ModifyPolygon::kVertices, 1, second);
        EXPECT_EQ(second, "1.000, 0.000");
        EXPECT_EQ(d.GetItemTextString(ModifyPolygon::kArea), "2.00 sq mm");
        input.PressEnter();
    });
    ModifyPolygon dialog(&polygon, false, false, nullptr);
    EXPECT_EQ(dialog.RunModal(), 0);
}

}  // namespace
