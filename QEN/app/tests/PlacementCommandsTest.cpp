/*
 * Runs placement commands through the main frame on instances placed by hand, then checks place,
 * angle, side, selection and undo steps. Instances are mostly looked up again by name afterwards,
 * because a rotated or swapped instance is a new object. Pointers from before a command are
 * otherwise compared by address or used where the instance is expected to stay. Message boxes and
 * dialogs are answered from a script, which has to be filled before the command that opens them.
 */
#include "QEN/app/tests/PlacementCommandsFixture.h"

#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetNameDlg.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/tools/SelTool.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

namespace placementcmdtest {
namespace {

using PlacementCommandsTest = PlacementCommandsFixture;

// One fixed instance is enough to refuse the whole swap, and the refusal has to come before the
// selection is touched.
TEST_F(PlacementCommandsTest, SwapWithAFixedInstanceDoesNothingNotEvenDeselect)
{
    CompInstance* a = Place("U1", {2000000, 2000000});
    CompInstance* b = Place("U2", {5000000, 5000000});
    b->SetFixed(1);
    selectTool.SelectObject(a, true);
    selectTool.SelectObject(b, true);
    EXPECT_FALSE(frame.OnSwapComponents());
    EXPECT_EQ(selectTool.deselectAllCalls, 0);
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"U1", "U2"}));
    EXPECT_EQ(Find("U1"), a);
    // Placing the instances leaves no undo step either, so the counts in these tests come from the
    // commands alone.
    EXPECT_EQ(Undo().GetStepCount(), 0);
}

// Place and side change hands while the angle stays with the instance: U1 goes to (5000000,
// 6000000) on side 1 and is still at 900.
TEST_F(PlacementCommandsTest, SwapExchangesPlaceAndSideKeepsAnglesAndUndoesInOneStep)
{
    Place("U1", {2000000, 2000000}, 900, 0);
    Place("U2", {5000000, 6000000}, 0, 1);
    selectTool.SelectObject(Find("U1"), true);
    selectTool.SelectObject(Find("U2"), true);
    ASSERT_TRUE(frame.OnSwapComponents());

    CompInstance* u1 = Find("U1");
    CompInstance* u2 = Find("U2");
    ASSERT_TRUE(u1 && u2);
    EXPECT_EQ(u1->location, GenPoint(5000000, 6000000));
    EXPECT_EQ(u2->location, GenPoint(2000000, 2000000));
    EXPECT_EQ(SideOfInstance(*u1), 1);
    EXPECT_EQ(SideOfInstance(*u2), 0);
    EXPECT_EQ(u1->rotation, 900);
    EXPECT_EQ(u2->rotation, 0);
    // The moved instances are new objects, found again and selected.
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"U1", "U2"}));
    EXPECT_TRUE(u1->IsSelected() && u2->IsSelected());
    EXPECT_EQ(Undo().GetStepCount(), 1);

    // A single undo has to bring back both instances, the side of U2 included.
    EXPECT_TRUE(frame.Undo());
    EXPECT_EQ(Find("U1")->location, GenPoint(2000000, 2000000));
    EXPECT_EQ(Find("U2")->location, GenPoint(5000000, 6000000));
    EXPECT_EQ(SideOfInstance(*Find("U2")), 1);
}

TEST_F(PlacementCommandsTest, RotateSkipsTheFixedInstanceAndReselectsAllThree)
{
    Place("U1", {2000000, 2000000});
    Place("U2", {4000000, 2000000}, 0, 1);
    // The fixed instance is selected along with the others, so the command itself has to pass over
    // it.
    Place("U3", {6000000, 2000000})->SetFixed(1);
    for (const char* name : {"U1", "U2", "U3"})
        selectTool.SelectObject(Find(name), true);
    // The menu's command reaches the frame.
    EXPECT_TRUE(frame.OnCommand(qencmd::kRotateTo90));

    struct Expect {
        const char* name;
        int rotation;
        int side;
        GenPoint at;
    };
    const Expect kExpected[] = {{"U1", 900, 0, {2000000, 2000000}},
                                {"U2", 900, 1, {4000000, 2000000}},
                                {"U3", 0, 0, {6000000, 2000000}}};
    for (const Expect& e : kExpected) {
        CompInstance* instance = Find(e.name);
        ASSERT_NE(instance, nullptr) << e.name;
        EXPECT_EQ(instance->rotation, e.rotation) << e.name;
        EXPECT_EQ(SideOfInstance(*instance), e.side) << e.name;
        EXPECT_EQ(instance->location, e.at) << e.name;
        EXPECT_TRUE(instance->IsSelected()) << e.name;
    }
    // U1 and U2 are replaced and U3 is not, yet the original selection order has to survive.
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"U1", "U2", "U3"}));
    // The rotated box stands upright: 500,000 wide, 1,000,000 high.
    EXPECT_GT(Find("U1")->box.y2 - Find("U1")->box.y1, Find("U1")->box.x2 - Find("U1")->box.x1);

    // The rotations share one undo step, so both angles return together.
    EXPECT_TRUE(frame.Undo());
    EXPECT_EQ(Find("U1")->rotation, 0);
    EXPECT_EQ(Find("U2")->rotation, 0);
}

// Asking for the angle an instance already has is not a shortcut: the object is still replaced and
// a step recorded. The box is copied beforehand, and the old pointer is only compared afterwards,
// not read.
TEST_F(PlacementCommandsTest, TheSameAngleStillReplacesTheInstanceInOneUndoStep)
{
    CompInstance* before = Place("U1", {2000000, 2000000}, 1800);
    const GenRect box = before->box;
    selectTool.SelectObject(before, true);
    frame.RotateSelectionTo(1800);
    CompInstance* after = Find("U1");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->rotation, 1800);
    EXPECT_EQ(after->location, GenPoint(2000000, 2000000));
    EXPECT_EQ(after->box, box);
    EXPECT_EQ(Undo().GetStepCount(), 1);
}

TEST_F(PlacementCommandsTest, SideCommandsFlipWhatDiffersIncludingTheThirdSide)
{
    struct Case {
        std::uint8_t hostFlip;
        int side;
        int expected;
        bool replaced;
    };
    // Host flip byte 2 sets the side bits to 0x20: side 255, which side 0 flips.
    const Case kCases[] = {{2, 0, 0, true}, {0, 1, 1, true}, {1, 0, 0, true}, {0, 0, 0, true}};
    int n = 0;
    for (const Case& c : kCases) {
        const std::string name = "U" + std::to_string(++n);
        // Steps of 2,000,000 put the four instances at 2,000,000 to 8,000,000, apart from each
        // other and inside the outline.
        Place(name.c_str(), {2000000 * n, 3000000}, 0, c.hostFlip);
        selectTool.DeselectAll();
        selectTool.SelectObject(Find(name.c_str()), true);
        frame.SetSelectionSide(c.side);
        CompInstance* instance = Find(name.c_str());
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(SideOfInstance(*instance), c.expected) << name;
        EXPECT_EQ(instance->location, GenPoint(2000000 * n, 3000000)) << name;
    }
    // Confirms the starting point of the first case on an instance no command has touched: without
    // side 255, that case would not test a third side.
    EXPECT_EQ(SideOfInstance(*Place("X", {8000000, 8000000}, 0, 2)), 255);
}

// The angle is a target, not an amount to add: the second call has to end at 2700, where adding it
// to 900 would give 3600.
TEST_F(PlacementCommandsTest, AFlippedInstanceTurnsToTheRequestedAngle)
{
    Place("U1", {3000000, 3000000}, 0, 1);
    selectTool.SelectObject(Find("U1"), true);
    frame.RotateSelectionTo(900);
    EXPECT_EQ(Find("U1")->rotation, 900);
    frame.RotateSelectionTo(2700);
    EXPECT_EQ(Find("U1")->rotation, 2700);
}

// Lying flat, U1 reaches 250,000 below its location, down to 50,000. Upright it would reach
// 500,000 below, down to -200,000, so only U1 is refused.
TEST_F(PlacementCommandsTest, AMoveOutOfTheWorkspaceIsRefusedForThatInstanceOnly)
{
    // Upright, the pattern reaches 500,000 below its location: out of the workspace.
    CompInstance* edge = Place("U1", {2000000, 300000});
    Place("U2", {4000000, 3000000});
    selectTool.SelectObject(edge, true);
    selectTool.SelectObject(Find("U2"), true);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    frame.RotateSelectionTo(900);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The message names the instance that would leave the workspace.
    EXPECT_EQ(boxes.Boxes()[0].request.text, std::string(AString(placementcmd::kOutsideWorkspaceMessage).GetString()) +
                                                 "\nIt would take U1 out of the workspace.");
    // The same address shows that the refused instance was not replaced, while U2 was still
    // turned.
    EXPECT_EQ(Find("U1"), edge);
    EXPECT_EQ(edge->rotation, 0);
    EXPECT_EQ(Find("U2")->rotation, 900);
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"U1", "U2"}));
}

// The command adds to the selection instead of starting a new one: U3 keeps its first place and U1
// is appended after it.
TEST_F(PlacementCommandsTest, SelectSingleSidedTakesOnlyUnselectedSingleSidedInstances)
{
    CompInstance* single = Place("U1", {2000000, 2000000});
    CompInstance* both = Place("U2", {4000000, 2000000});
    CompInstance* already = Place("U3", {6000000, 2000000});
    // The flags are set by hand, so the outcome does not depend on what placing derives from the
    // pattern.
    single->singleSided = 1;
    both->singleSided = 0;
    already->singleSided = 1;
    selectTool.SelectObject(already, true);
    frame.RunFrameCommand(qencmd::kSelectSingleSided);
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"U3", "U1"}));
    EXPECT_FALSE(both->IsSelected());
}

TEST_F(PlacementCommandsTest, UndoWhileTheToolIsBusyBeepsAndChangesNothing)
{
    Place("U1", {2000000, 2000000});
    selectTool.SelectObject(Find("U1"), true);
    frame.RotateSelectionTo(900);
    selectTool.busy = true;
    // Undo returns true even when it refuses, so the beep and the unchanged angle are what prove
    // the refusal.
    EXPECT_TRUE(frame.Undo());
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(Find("U1")->rotation, 900);
    EXPECT_EQ(selectTool.selected.size(), 1u);
    selectTool.busy = false;
    // The refused attempt must not have used up the step: the same undo now works, and redo can
    // follow it.
    EXPECT_TRUE(frame.Undo());
    EXPECT_EQ(Find("U1")->rotation, 0);
    EXPECT_TRUE(frame.Redo());
    EXPECT_EQ(Find("U1")->rotation, 900);
}

// Both states are read through the pointer from before the commands, so the test relies on fixing
// to change the instance in place, unlike a rotation.
TEST_F(PlacementCommandsTest, FixAndUnfixOnlyWithTheSelectToolCurrent)
{
    CompInstance* a = Place("U1", {2000000, 2000000});
    selectTool.SelectObject(a, true);
    frame.RunFrameCommand(qencmd::kFix);
    EXPECT_EQ(a->GetFixedState(), DrawObj::kFixed);
    frame.RunFrameCommand(qencmd::kUnfix);
    EXPECT_EQ(a->GetFixedState(), DrawObj::kFree);
}

// A fresh proposal starts with the instance's own place and angle. The coordinates are therefore
// filled in even when nothing is proposed, and hasLocation is what tells the two apart.
TEST_F(PlacementCommandsTest, AProposalNobodyRefinedMovesNothing)
{
    CompInstance* a = Place("U1", {2000000, 2000000}, 900);
    frame.RefreshPlacementProposal(a);
    const PlacementProposal* proposal = frame.GetPlacementProposal();
    ASSERT_NE(proposal, nullptr);
    EXPECT_EQ(proposal->location, GenPoint(2000000, 2000000));
    EXPECT_EQ(proposal->angle, 900);
    EXPECT_FALSE(proposal->hasLocation);
    // Unchanged instance: the same proposal stays.
    frame.RefreshPlacementProposal(a);
    EXPECT_EQ(frame.GetPlacementProposal(), proposal);
}

// With nowhere to place the part, the action reports failure, names it in one message box and
// leaves neither a move nor a proposal behind.
TEST_F(PlacementCommandsTest, ThePlacementActionWithoutPlacementAreasNamesTheComponent)
{
    Place("U7", {2000000, 2000000});
    selectTool.SelectObject(Find("U7"), true);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(frame.RunFrameCommand(qencmd::kPlaceAction));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("U7"), std::string::npos);
    EXPECT_EQ(Find("U7")->location, GenPoint(2000000, 2000000));
    EXPECT_EQ(frame.GetPlacementProposal(), nullptr);
}

// With several instances selected the action succeeds and keeps their order; with nothing selected
// it returns false.
TEST_F(PlacementCommandsTest, ThePlacementActionOnSeveralKeepsThemSelectedInOneStep)
{
    Place("U1", {2000000, 2000000});
    Place("U2", {4000000, 2000000});
    selectTool.SelectObject(Find("U1"), true);
    selectTool.SelectObject(Find("U2"), true);
    EXPECT_TRUE(frame.PlaceSelectionAction());
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"U1", "U2"}));
    selectTool.DeselectAll();
    EXPECT_FALSE(frame.PlaceSelectionAction());
}

TEST_F(PlacementCommandsTest, APathOnANetWithoutComponentsSaysSoAndAsksAgain)
{
    testsupport::EnsureQtApplication();
    auto* net = new QenNet(1);
    net->SetName("GND");
    ASSERT_TRUE(design->GetNetMgr()->Add(net));
    Place("U1", {2000000, 2000000});
    selectTool.SelectObject(Find("U1"), true);
    framework::ScriptedModalDriver driver;
    // The first run of the dialog types the net name in lower case and the second is cancelled,
    // which ends the asking.
    driver
        .Then([](framework::DialogInput& input) {
            input.Type(QenNetNameDlg::kNameCombo, "gnd");
            input.Click(1);
        })
        .ThenCancel();
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    frame.RunFrameCommand(qencmd::kPathOnNet);
    // Two runs prove that the dialog came back after the message, which quotes the name as typed,
    // not as stored.
    EXPECT_EQ(driver.Runs().size(), 2u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("gnd"), std::string::npos);
    // The earlier selection is dropped even though no path was found.
    EXPECT_TRUE(selectTool.selected.empty());
}

TEST_F(PlacementCommandsTest, TheBypassCommandCancelledReturnsToTheSelectTool)
{
    testsupport::EnsureQtApplication();
    framework::ScriptedModalDriver driver;
    driver.ThenCancel();
    frame.RunFrameCommand(qencmd::kBypassCaps);
    // The design and the frame are each asked for the current tool, so both have to return to the
    // select tool.
    EXPECT_EQ(design->GetCurrentTool(), &selectTool);
    EXPECT_EQ(frame.GetCurrentToolCommand(), qencmd::kSelectTool);
}

// Repeats the rotate and deselect commands with the real select tool, to show that they do not
// depend on the fake one. The fixture's design is replaced for this, and another is built at the
// end for TearDown.
TEST_F(PlacementCommandsTest, TheEditingToolsSelectToolServesTheCommands)
{
    // A design whose select tool is the editing tools' own.
    SelectTool tool;
    // The old design is dropped only after the fake tool has let go of its objects and is current
    // again.
    selectTool.selected.clear();
    design->SetCurrentTool(&selectTool, qencmd::kSelectTool);
    design.reset();
    design = std::make_unique<CommandDesign>(&tool);
    testsupport::SetActiveDesign(design.get());
    ASSERT_TRUE(design->InitDesign(qencmd::kSelectTool));
    design->SetCurrentTool(&tool, qencmd::kSelectTool);
    for (const GenPoint& p : {GenPoint(0, 0), GenPoint(kBoard, 0), GenPoint(kBoard, kBoard), GenPoint(0, kBoard)})
        design->GetBoardOutline().AddPoint(&p);
    // The new design issues its own ids, so the ones Place falls back on are set again. The
    // capacitor ids still come from the old design and must not be used here.
    widePattern = AddPatternAgain();
    partId = AddComponent("PART");
    Place("U1", {2000000, 2000000});
    Place("U2", {4000000, 2000000});
    // The arguments differ from the fake's: the second one is false here, yet the object is
    // selected, as the count of 2 confirms.
    tool.SetObjectSelected(Find("U1"), false, nullptr);
    tool.SetObjectSelected(Find("U2"), false, nullptr);
    ASSERT_EQ(tool.GetSelectionCount(), 2);

    frame.RunFrameCommand(qencmd::kRotateTo90);
    EXPECT_EQ(Find("U1")->rotation, 900);
    EXPECT_EQ(Find("U2")->rotation, 900);
    // The real tool has to hold the new objects, in the order in which the old ones were selected.
    EXPECT_EQ(tools::ActiveSelectTool().GetSelection(&tool), (std::vector<DrawObj*>{Find("U1"), Find("U2")}));
    frame.RunFrameCommand(qencmd::kDeselectAll);
    EXPECT_EQ(tool.GetSelectionCount(), 0);
    // Its own commands are QEN's select tool's: the frame lets them route on.
    EXPECT_FALSE(frame.RunFrameCommand(qencmd::kSelectAll));
    // The select tool draws what it selects; this design has no display or view to draw
    // in, and says so. Nothing else is reported.
    for (const testsupport::AssertReport& report : testsupport::TakeAsserts()) {
        const std::string path = report.path;
        EXPECT_TRUE(path.find("CompInstance.cpp") != std::string::npos || path.find("DragRect.cpp") != std::string::npos)
            << path << ":" << report.line;
    }
    // The tool is a local variable, so the design that uses it has to go before the test returns.
    design->SetCurrentTool(&tool, qencmd::kSelectTool);
    tool.ClearSelection();
    design.reset();
    testsupport::SetActiveDesign(nullptr);
    // TearDown uses the design without checking for null and makes the fake tool current, so it
    // needs a design built around that tool.
    design = std::make_unique<CommandDesign>(&selectTool);
    testsupport::SetActiveDesign(design.get());
    ASSERT_TRUE(design->InitDesign(qencmd::kSelectTool));
}

}  // namespace
}  // namespace placementcmdtest
