/*
 * Tests the bypass capacitor dialog and the tool that places capacitors around a clicked
 * component. Scripted drivers play the user inside the modal dialog, and clicks and keys go
 * straight to the tool's handlers. Most placement tests put a target on the board and capacitors
 * far off it, run the settings, click the target and compare the top-left corners of what arrived
 * with positions worked out from the target's box, the capacitor's size and the spacing rule.
 * Because the design holds the saved settings, several tests also look at what the dialog reads
 * from it and what the tool leaves in it.
 */
#include "QEN/app/BypassCapsDlg.h"
#include "QEN/app/BypassCapsTool.h"
#include "QEN/app/tests/PlacementCommandsFixture.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/AttrMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <algorithm>
#include <string>
#include <vector>

namespace placementcmdtest {
namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

// Adds to the placement fixture a configuration manager, the attribute registry, a spacing rule
// and a supply of numbered capacitors off the board.
class BypassCapsTest : public PlacementCommandsFixture {
protected:
    // Component spacing of the design: 10 mil.
    static constexpr int kSpacing = 25400;
    // Width and height of an unturned capacitor's box. Turned by 90 degrees it is kCapHeight wide,
    // as the tall target's test relies on.
    static constexpr int kCapWidth = 250000;
    static constexpr int kCapHeight = 50000;

    void SetUp() override
    {
        // The application, the configuration and the attribute registry are set up before the base
        // fixture; TearDown undoes them after it.
        testsupport::EnsureQtApplication();
        SetConfigMgr(&config);
        AttrReg::Initialize();
        PlacementCommandsFixture::SetUp();
        Attr* rule = Attr::AttrWithStyle(0);
        rule->SetNameById(14709);
        rule->SetValue("10mil");
        ASSERT_TRUE(design->GetAttrMgr()->Add(rule));
        // All expected positions are built on this spacing, so a rule that was not taken up stops
        // the test here instead of showing as wrong corners later.
        ASSERT_EQ(design->GetDesignRule14709(), kSpacing);
    }

    // A capacitor off the board, far from it.
    CompInstance* Cap(const char* refDes, const char* value = "", int rotation = 0, std::uint8_t flip = 0)
    {
        // The first capacitor lies at x 21,000,000, the second at 22,000,000 and so on, so they do
        // not overlap. PlacedCorners looks for C1 up to C<caps>, so tests that use it must name
        // their capacitors C1, C2, ... without gaps.
        const int n = ++caps;
        return Place(refDes, {20000000 + 1000000 * n, 20000000}, rotation, flip, capPattern, capId, value);
    }

    // A dialog run that chooses the type shown as `display`, types the count and OKs.
    static ScriptedModalDriver::Script ChooseType(const char* display, const char* count = nullptr)
    {
        // Copied into strings because the script runs later, when the caller's pointers need not
        // be valid any more.
        const std::string text = display;
        const std::string typed = count ? count : "";
        return [text, typed](DialogInput& input) {
            ADialog& dialog = input.Dialog();
            int index = -1;
            // A failed assertion leaves only this script, before anything is chosen or clicked.
            // The index found here is what the choice below needs.
            ASSERT_TRUE(dialog.ComboFindStringExact(BypassCapsDlg::kTypeCombo, -1, text.c_str(), &index)) << text;
            input.Choose(BypassCapsDlg::kTypeCombo, index);
            if (!typed.empty())
                input.Type(BypassCapsDlg::kCountEdit, typed.c_str());
            input.Click(1);
        };
    }

    // Runs the tool's settings dialog, choosing the type shown as `display` and typing the count.
    static void OpenSettings(BypassCapsTool& tool, const char* display, const char* count = nullptr)
    {
        // The driver must exist before the dialog runs, since its script is played inside
        // RunSettings. A fatal failure here leaves only this helper, which is why callers wrap it
        // in ASSERT_NO_FATAL_FAILURE.
        ScriptedModalDriver driver;
        driver.Then(ChooseType(display, count));
        ASSERT_TRUE(tool.RunSettings());
    }

    // Press and release at one point. Whatever one such click places is a single undo step.
    void Click(BypassCapsTool& tool, GenPoint at)
    {
        tool.OnLButtonDown(at, true);
        tool.OnLButtonUp(at, true);
    }

    // The top-left corners of the capacitors on the board, left to right, bottom to top;
    // which instance goes where follows the net manager's table.
    std::vector<GenPoint> PlacedCorners()
    {
        std::vector<GenPoint> corners;
        for (int n = 1; n <= caps; ++n) {
            const CompInstance* instance = Find(("C" + std::to_string(n)).c_str());
            // An instance counts as placed once its right edge lies left of the board's edge.
            // Since y grows upwards, x1 and y2 make the top-left corner.
            if (instance && instance->box.x2 < kBoard)
                corners.emplace_back(instance->box.x1, instance->box.y2);
        }
        // Sorted by y first and then by x, so expected lists must name lower corners before higher
        // ones, whatever the order of placing.
        std::sort(corners.begin(), corners.end(), [](const GenPoint& a, const GenPoint& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        return corners;
    }

    void TearDown() override
    {
        // The reverse of SetUp: the base fixture is taken down while the registry and the
        // configuration are still there.
        PlacementCommandsFixture::TearDown();
        AttrReg::Shutdown();
        SetConfigMgr(nullptr);
    }

    // Installed by address in SetUp, so TearDown must clear the pointer before this member is
    // destroyed.
    ConfigMgr config;
    // How many capacitors Cap has made; it gives both the next position and the range
    // PlacedCorners searches. Capacitors made directly with Place are not counted.
    int caps = 0;
};

// Off the board C1 (C10) and C2 (c010) count together as 2, and C4 is the 1 on the board. C5
// carries the no-value text and therefore falls under plain CAP.
TEST_F(BypassCapsTest, TheDialogCountsValuesAlikeThatDifferInCaseOrLeadingZeros)
{
    Cap("C1", "C10");
    Cap("C2", "c010");
    Cap("C3", "C22");
    Place("C4", {3000000, 3000000}, 0, 0, capPattern, capId, "C10");
    Cap("C5", AString(BypassCapsDlg::kNoValueId).GetString());
    struct Seen {
        std::vector<std::string> types;
        std::string onBoard;
        std::string offBoard;
        std::string value;
    } seen;
    // The script runs inside RunModal and reads the controls while the dialog is open; the results
    // are checked after it has closed.
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& dialog = input.Dialog();
        for (int i = 0; i < dialog.ComboGetCount(BypassCapsDlg::kTypeCombo); ++i) {
            char text[128] = "";
            dialog.ComboGetLBText(BypassCapsDlg::kTypeCombo, i, text, sizeof text);
            seen.types.emplace_back(text);
        }
        int index = -1;
        ASSERT_TRUE(dialog.ComboFindStringExact(BypassCapsDlg::kTypeCombo, -1, "CAP {C10}", &index));
        input.Choose(BypassCapsDlg::kTypeCombo, index);
        seen.onBoard = dialog.GetItemTextString(BypassCapsDlg::kOnBoardText);
        seen.offBoard = dialog.GetItemTextString(BypassCapsDlg::kOffBoardText);
        seen.value = dialog.ComboSelectedText(BypassCapsDlg::kValueCombo);
        // Control 2 cancels, which makes RunModal answer 0.
        input.Click(2);
    });
    BypassCapsDlg dialog(design->GetBypassCaps());
    EXPECT_EQ(dialog.RunModal(), 0);
    // c010 is a type of its own in the list, but counts with C10; the no-value text is no value.
    ASSERT_EQ(seen.types.size(), 4u);
    // The four types are CAP, the two spellings of C10, and C22. The order of the two spellings is
    // left open, so only the first and last entries are checked.
    EXPECT_EQ(seen.types[0], "CAP");
    EXPECT_EQ(seen.types[3], "CAP {C22}");
    // The dialog shows its counts with a leading blank.
    EXPECT_EQ(seen.onBoard, " 1");
    EXPECT_EQ(seen.offBoard, " 2");
    EXPECT_EQ(seen.value, "C10");
}

// Without a saved choice the dialog opens with no type and no value shown, as it holds
// none; with one it shows that choice.
TEST_F(BypassCapsTest, TheDialogShowsNoChoiceUntilOneIsMadeOrSaved)
{
    Cap("C1", "100N");
    Cap("C2", "10U");
    Cap("C3");
    // Both flags start true, so a script that never ran would fail the checks for an empty dialog.
    struct Shown {
        bool typeSelected = true;
        bool valueSelected = true;
        std::string typeText;
        std::string valueText;
    };
    // Makes a script that notes the selection and the text of both combos and then cancels. Text
    // and selection are noted separately because a combo can show text without having an entry
    // selected.
    auto look = [](Shown* shown) {
        return [shown](DialogInput& input) {
            ADialog& dialog = input.Dialog();
            shown->typeSelected = dialog.ComboGetCurSel(BypassCapsDlg::kTypeCombo, nullptr);
            shown->valueSelected = dialog.ComboGetCurSel(BypassCapsDlg::kValueCombo, nullptr);
            shown->typeText = dialog.GetItemTextString(BypassCapsDlg::kTypeCombo);
            shown->valueText = dialog.GetItemTextString(BypassCapsDlg::kValueCombo);
            input.Click(2);
        };
    };
    // Opens the dialog and notes what it shows.
    const auto open = [&](Shown* shown) {
        ScriptedModalDriver driver;
        driver.Then(look(shown));
        BypassCapsDlg dialog(design->GetBypassCaps());
        EXPECT_EQ(dialog.RunModal(), 0);
    };
    Shown fresh;
    open(&fresh);
    EXPECT_FALSE(fresh.typeSelected);
    EXPECT_FALSE(fresh.valueSelected);
    EXPECT_EQ(fresh.typeText, "");
    EXPECT_EQ(fresh.valueText, "");

    // Written straight into the design, as if an earlier run had saved it. Key and display are
    // equal here because the value has no lower-case letters; for 100n they differ.
    BypassCapsEntry& saved = design->GetBypassCaps().chosen;
    saved.key = "CAP {10U}";
    saved.value = "10U";
    saved.display = "CAP {10U}";
    Shown kept;
    open(&kept);
    EXPECT_TRUE(kept.typeSelected);
    EXPECT_TRUE(kept.valueSelected);
    EXPECT_EQ(kept.typeText, "CAP {10U}");
    EXPECT_EQ(kept.valueText, "10U");
}

// With two capacitors off the board, 5 is cut to 2, 0 is raised to 1, 2 stays, and 1x gives 1.
TEST_F(BypassCapsTest, TheCountIsClampedToTheInstancesOffTheBoardAndZeroGivesOne)
{
    Cap("C1");
    Cap("C2");
    struct Case {
        const char* typed;
        int count;
    };
    const Case kCases[] = {{"5", 2}, {"0", 1}, {"2", 2}, {"1x", 1}};
    for (const Case& c : kCases) {
        // Each case gets a fresh driver and a fresh dialog, so no typed count carries over to the
        // next.
        ScriptedModalDriver driver;
        driver.Then(ChooseType("CAP", c.typed));
        BypassCapsDlg dialog(design->GetBypassCaps());
        EXPECT_EQ(dialog.RunModal(), 1) << c.typed;
        EXPECT_EQ(dialog.requestedCount, c.count) << c.typed;
        EXPECT_EQ(dialog.settings.display, "CAP");
    }
}

TEST_F(BypassCapsTest, OkWithoutAChoiceOrWithNothingOffTheBoardKeepsTheDialogOpen)
{
    // The only capacitor is on the board, so its type exists in the list but has nothing left to
    // place.
    Place("C1", {3000000, 3000000}, 0, 0, capPattern, capId);
    testsupport::ScriptedMessageBox boxes;
    // One answer for each box expected: the first for the unknown type, the second for the type
    // with nothing off the board.
    boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Ok);
    std::vector<int> modes;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        input.Type(BypassCapsDlg::kTypeCombo, "XYZ");
        input.Click(1);
        modes.push_back(input.Dialog().GetMode());
        // Two lower-case letters are enough to reach CAP: the second box complains of nothing off
        // the board, not of a missing type.
        input.Type(BypassCapsDlg::kTypeCombo, "ca");
        input.Click(1);
        modes.push_back(input.Dialog().GetMode());
        input.Click(2);
    });
    BypassCapsDlg dialog(design->GetBypassCaps());
    EXPECT_EQ(dialog.RunModal(), 0);
    // The mode is still modal after both OKs, which shows that neither closed the dialog; the
    // cancel at the end of the script does.
    EXPECT_EQ(modes, (std::vector<int>{ADialog::kModal, ADialog::kModal}));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, AString(BypassCapsDlg::kNoTypeMessage).GetString());
    EXPECT_EQ(boxes.Boxes()[1].request.text, AString(BypassCapsDlg::kNoneOffBoardMessage).GetString());
}

// Covers a full row, its continuation in a new row, the counts, the tool's state and undo.
TEST_F(BypassCapsTest, AWideTargetGetsARowAboveThatLaterClicksContinue)
{
    Place("U1", {5000000, 5000000});  // box 4,500,000..5,500,000 x 4,750,000..5,250,000
    for (const char* name : {"C1", "C2", "C3", "C4", "C5", "C6"})
        Cap(name);
    BypassCapsTool tool;
    ASSERT_NO_FATAL_FAILURE(OpenSettings(tool, "CAP", "3"));
    EXPECT_EQ(tool.GetState(), BypassCapsTool::kReady);
    Click(tool, {5000000, 5000000});
    EXPECT_EQ(tool.GetState(), BypassCapsTool::kReady);
    const int s = kSpacing;
    // Corners are top edges, so the row's y is the target's top plus a capacitor's height plus the
    // spacing: 5,250,000 + 50,000 + 25,400 = 5,325,400. The step along the row is 250,000 + 25,400
    // = 275,400.
    const int top = 5250000 + kCapHeight + s;
    const int step = kCapWidth + s;
    EXPECT_EQ(PlacedCorners(), (std::vector<GenPoint>{{4500000, top}, {4500000 + step, top}, {4500000 + 2 * step, top}}));
    // All three capacitors of the click share one undo step.
    EXPECT_EQ(Undo().GetStepCount(), 1);
    EXPECT_EQ(tool.GetSettingsDialog()->countOffBoard, 3);
    EXPECT_EQ(tool.GetSettingsDialog()->countOnBoard, 3);

    // The next click goes on where the first stopped: a fourth would pass the target's
    // right edge, so a new row starts above the first.
    Click(tool, {5000000, 5000000});
    // The third capacitor ends at 5,300,800, inside the target's right edge of 5,500,000. A fourth
    // would end at 5,576,200, so the row is full and the next one lies 75,400 higher, at
    // 5,400,800.
    const int above = top + kCapHeight + s;
    EXPECT_EQ(PlacedCorners(), (std::vector<GenPoint>{{4500000, top},
                                                      {4500000 + step, top},
                                                      {4500000 + 2 * step, top},
                                                      {4500000, above},
                                                      {4500000 + step, above},
                                                      {4500000 + 2 * step, above}}));
    // Everything placed: the next click opens the settings again.
    EXPECT_EQ(tool.GetState(), BypassCapsTool::kIdle);
    EXPECT_EQ(tool.GetSettingsDialog()->countOffBoard, 0);
    for (const char* name : {"C1", "C6"})
        EXPECT_TRUE(Find(name)->onBoard) << name;
    // One undo takes back one click.
    Undo().Undo(model::DrawPort::Current());
    // The second click's three are back off the board and the first click's three remain.
    EXPECT_EQ(PlacedCorners().size(), 3u);
}

TEST_F(BypassCapsTest, ATallTargetGetsAColumnToItsRight)
{
    Place("U1", {5000000, 5000000}, 900);  // upright: 4,750,000..5,250,000 x 4,500,000..5,500,000
    const GenRect t = Find("U1")->box;
    // The test means something only if the turned target really is taller than it is wide.
    ASSERT_LT(t.x2 - t.x1, t.y2 - t.y1);
    for (const char* name : {"C1", "C2"})
        Cap(name);
    BypassCapsTool tool;
    ASSERT_NO_FATAL_FAILURE(OpenSettings(tool, "CAP", "2"));
    Click(tool, {5000000, 5000000});
    const int s = kSpacing;
    // Turned upright beside the tall target.
    const GenRect c1 = Find("C1")->box;
    EXPECT_EQ(c1.x2 - c1.x1, kCapHeight);
    // The column starts level with the target's top, at 5,500,000, and goes down by 275,400 to
    // 5,224,600. Its left edge is one spacing right of the target: 5,250,000 + 25,400 = 5,275,400.
    // The sort puts the lower corner first.
    EXPECT_EQ(PlacedCorners(), (std::vector<GenPoint>{{t.x2 + s, t.y2 - kCapWidth - s}, {t.x2 + s, t.y2}}));
    // The target is found although its name is given in lower case.
    const BypassCapsTool::TargetRecord* record = tool.FindTarget("u1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->strategy, BypassCapsTool::kRight);
}

TEST_F(BypassCapsTest, NoRoomAboveAWideTargetGoesBelow)
{
    // A wide target whose top is 60,000 under the board edge: no row fits above.
    Place("U1", {5000000, kBoard - 310000});
    for (const char* name : {"C1", "C2"})
        Cap(name);
    BypassCapsTool tool;
    ASSERT_NO_FATAL_FAILURE(OpenSettings(tool, "CAP", "1"));
    Click(tool, {5000000, kBoard - 310000});
    const GenRect t = Find("U1")->box;
    // A row above needs 50,000 + 25,400 = 75,400, more than the 60,000 left under the board's
    // edge. Below the target, the capacitor's top lies one spacing under the target's bottom.
    EXPECT_EQ(PlacedCorners(), (std::vector<GenPoint>{{t.x1, t.y1 - kSpacing}}));
    EXPECT_EQ(tool.FindTarget("U1")->strategy, BypassCapsTool::kBelow);
}

// A click that finds no room must leave no trace: no move, no undo step, no target record and
// unchanged counts.
TEST_F(BypassCapsTest, WhenNothingFitsNothingMovesAndTheRecordStaysAsItWas)
{
    SetHostKind("SCH");
    // The target is marked as on the board by hand, since this test runs under another host kind.
    Place("U1", {5000000, 5000000})->onBoard = 1;
    for (const char* name : {"C1", "C2"})
        Cap(name);
    BypassCapsTool tool;
    ASSERT_NO_FATAL_FAILURE(OpenSettings(tool, "CAP", "2"));
    const GenPoint before = Find("C1")->location;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    Click(tool, {5000000, 5000000});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, AString(BypassCapsTool::kNoFitMessage).GetString());
    EXPECT_EQ(Find("C1")->location, before);
    EXPECT_EQ(Undo().GetStepCount(), 0);
    EXPECT_EQ(tool.FindTarget("U1"), nullptr);
    EXPECT_EQ(tool.GetSettingsDialog()->countOffBoard, 2);
    // Unlike a click that places something, this one leaves the tool in its pressed state.
    EXPECT_EQ(tool.GetState(), BypassCapsTool::kPressed);
    SetHostKind("PCB");
}

TEST_F(BypassCapsTest, OppositeSidePutsEveryCapacitorOnTheOtherSide)
{
    // The target is on side 0, so both capacitors must end on side 1: C1 has to change sides,
    // while C2 starts flipped and has to stay so.
    Place("U1", {5000000, 5000000});
    Cap("C1");
    Cap("C2", "", 0, 1);
    // ChooseType does not touch the side buttons, so this test brings its own script.
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        int index = -1;
        ASSERT_TRUE(input.Dialog().ComboFindStringExact(BypassCapsDlg::kTypeCombo, -1, "CAP", &index));
        input.Choose(BypassCapsDlg::kTypeCombo, index);
        input.Type(BypassCapsDlg::kCountEdit, "2");
        input.Click(BypassCapsDlg::kOtherSideRadio);
        input.Click(1);
    });
    BypassCapsTool tool;
    ASSERT_TRUE(tool.RunSettings());
    EXPECT_FALSE(tool.GetSettingsDialog()->sameSide);
    Click(tool, {5000000, 5000000});
    for (const char* name : {"C1", "C2"}) {
        ASSERT_NE(Find(name), nullptr);
        EXPECT_EQ(SideOfInstance(*Find(name)), 1) << name;
        EXPECT_EQ(Find(name)->rotation, 0) << name;
    }
}

// The click on U2 comes between two clicks on U1. The third capacitor must still continue U1's
// row, one step to the right of the first, which shows that the tool remembers where it stopped
// for each target.
TEST_F(BypassCapsTest, ASecondTargetKeepsItsOwnRows)
{
    Place("U1", {3000000, 3000000});
    Place("U2", {7000000, 7000000});
    for (const char* name : {"C1", "C2", "C3"})
        Cap(name);
    BypassCapsTool tool;
    ASSERT_NO_FATAL_FAILURE(OpenSettings(tool, "CAP", "1"));
    Click(tool, {3000000, 3000000});
    Click(tool, {7000000, 7000000});
    Click(tool, {3000000, 3000000});
    const GenRect t1 = Find("U1")->box;
    const GenRect t2 = Find("U2")->box;
    const int top1 = t1.y2 + kCapHeight + kSpacing;
    EXPECT_EQ(PlacedCorners(), (std::vector<GenPoint>{{t1.x1, top1},
                                                      {t1.x1 + kCapWidth + kSpacing, top1},
                                                      {t2.x1, t2.y2 + kCapHeight + kSpacing}}));
}

TEST_F(BypassCapsTest, KeysChangeTheCountWithinItsLimitsAndTheSide)
{
    for (const char* name : {"C1", "C2"})
        Cap(name);
    BypassCapsTool tool;
    ASSERT_NO_FATAL_FAILURE(OpenSettings(tool, "CAP", "1"));
    BypassCapsDlg& dialog = *tool.GetSettingsDialog();
    // A raises the count from 1 to 2. The second press meets the limit of two capacitors off the
    // board: the count stays and the tool beeps, yet the key is still answered as handled.
    EXPECT_TRUE(tool.OnKeyDown(KeyEvent('A', 1, 0)));
    EXPECT_EQ(dialog.requestedCount, 2);
    EXPECT_TRUE(tool.OnKeyDown(KeyEvent('A', 1, 0)));
    EXPECT_EQ(dialog.requestedCount, 2);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(tool.OnKeyDown(KeyEvent('F', 1, 0)));
    EXPECT_FALSE(dialog.sameSide);
    // Keys the tool does not know are answered with false.
    EXPECT_FALSE(tool.OnKeyDown(KeyEvent('Q', 1, 0)));
    // The tool's settings go into the design when it goes.
    tool.OnRButtonUp({0, 0}, true);
    // After the right click the tool takes no keys any more, not even A.
    EXPECT_FALSE(tool.OnKeyDown(KeyEvent('A', 1, 0)));
}

TEST_F(BypassCapsTest, TheToolSavesItsSettingsIntoTheDesign)
{
    Cap("C1", "100n");
    {
        // The inner scope matters: the tool saves its settings when it is destroyed, so the design
        // can be checked only after the block.
        BypassCapsTool tool;
        ASSERT_NO_FATAL_FAILURE(OpenSettings(tool, "CAP {100n}"));
        tool.OnKeyDown(KeyEvent('F', 1, 0));
    }
    const BypassCapsSettings& saved = design->GetBypassCaps();
    EXPECT_EQ(saved.chosen.display, "CAP {100n}");
    // The key is the upper-case form used for matching, while display and value keep the spelling
    // of the component.
    EXPECT_EQ(saved.chosen.key, "CAP {100N}");
    EXPECT_EQ(saved.chosen.value, "100n");
    // No count was typed and one capacitor is off the board.
    EXPECT_EQ(saved.count, 1);
    // The F key turned the side over before the tool went.
    EXPECT_FALSE(saved.sameSide);
}

TEST_F(BypassCapsTest, ClicksOnNothingOrOnAComponentOffTheBoardLeaveTheToolReady)
{
    Place("U1", {5000000, 5000000});
    Place("U9", {30000000, 30000000});
    Cap("C1");
    BypassCapsTool tool;
    ASSERT_NO_FATAL_FAILURE(OpenSettings(tool, "CAP"));
    Click(tool, {1000000, 1000000});
    // Empty board gives a beep and no box; the component off the board below gives a box instead.
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(tool.GetState(), BypassCapsTool::kReady);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    Click(tool, {30000000, 30000000});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, AString(BypassCapsTool::kNotOnBoardMessage).GetString());
    EXPECT_EQ(tool.GetState(), BypassCapsTool::kReady);
    EXPECT_TRUE(PlacedCorners().empty());
}

// The case switch is shared by the whole program. Collecting must find the capacitor under either
// setting and put the switch back to the value it had before.
TEST_F(BypassCapsTest, CollectingLeavesTheCaseSwitchAsItFoundIt)
{
    Cap("C1", "10n");
    BypassCapsTool tool;
    ASSERT_NO_FATAL_FAILURE(OpenSettings(tool, "CAP {10n}"));
    for (bool sensitive : {false, true}) {
        AString::CaseSensitive = sensitive;
        std::vector<BypassCapsTool::CapacitorMove> list;
        tool.CollectCandidates(&list);
        EXPECT_EQ(list.size(), 1u);
        EXPECT_EQ(AString::CaseSensitive, sensitive);
    }
}

TEST_F(BypassCapsTest, TheCommandMakesTheToolCurrentOnceAndItsClicksPlace)
{
    Place("U1", {5000000, 5000000});
    Cap("C1");
    // The driver holds a script for one dialog run, and its list of runs shows later that the
    // repeated command opened no second dialog.
    ScriptedModalDriver driver;
    driver.Then(ChooseType("CAP"));
    frame.RunFrameCommand(qencmd::kBypassCaps);
    auto* tool = dynamic_cast<BypassCapsTool*>(design->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(frame.GetCurrentToolCommand(), qencmd::kBypassCaps);
    // A second command while the tool is current does nothing (no dialog runs).
    frame.RunFrameCommand(qencmd::kBypassCaps);
    EXPECT_EQ(design->GetCurrentTool(), tool);
    EXPECT_EQ(driver.Runs().size(), 1u);
    // Sent through the design's current tool, which shows that the tool the command installed is
    // the one that gets the mouse.
    design->GetCurrentTool()->OnLButtonDown({5000000, 5000000}, true);
    design->GetCurrentTool()->OnLButtonUp({5000000, 5000000}, true);
    EXPECT_EQ(PlacedCorners().size(), 1u);
    // Back to the select tool: the tool goes and its settings stay with the design.
    frame.RunFrameCommand(qencmd::kSelectTool);
    // The tool pointer from above must not be used from here on. What can still be checked is the
    // choice it left in the design.
    EXPECT_EQ(design->GetCurrentTool(), &selectTool);
    EXPECT_EQ(design->GetBypassCaps().chosen.display, "CAP");
}

}  // namespace
}  // namespace placementcmdtest
