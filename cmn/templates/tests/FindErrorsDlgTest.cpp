/*
 * Runs the DRC error finder against information points placed directly in the layers' locators.
 * The finder collects these points by number, and the tests then step through them, filter them,
 * flip their mark, go to them and restore the window's stored placement. The fixture makes its
 * design, view, display and port the active ones before a finder is built, and withdraws them
 * afterwards. Points that change behind the finder's back, as through an undo, reach it only after
 * it collects again, so the tests ask for that explicitly.
 */
#include "cmn/templates/FindErrorsDlg.h"

#include "cmn/core/AString.h"
#include "cmn/core/IniFile.h"
#include "cmn/docs/InfoPoint.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/UndoMgr.h"
#include "cmn/tools/tests/SelToolDesign.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using Finder = FindErrorsDlg;

// Nothing here loads or saves a layer, so both file functions simply report failure.
class PlainLayer : public Layer {
public:
    using Layer::Layer;
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
};

class Layers : public LayerMgr {
public:
    // Makes layers 1 and 2, each with a locator over the whole extent, so that points can be
    // inserted at once. The fixture constructs this member before it activates its design, so
    // GetActive does not give that design yet.
    explicit Layers(const GenRect& extent) : LayerMgr(extent)
    {
        initialised = true;
        for (int id : {1, 2}) {
            auto* layer = new PlainLayer(id, 1);
            layer->CreateLocator(&workspaceExtent, DesignContext::GetActive());
            layers.push_back(layer);
        }
    }
    // The layers were made with new in the constructor, and this class deletes them.
    ~Layers() override
    {
        for (Layer* layer : layers)
            delete layer;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
};

// Notes each requested centre instead of moving a view, so a test can also show that no request
// was made.
class Host : public Finder::Host {
public:
    void CentreViewOn(const GenPoint& point) override { centred.push_back(point); }
    bool CanSelectFromFinder() override { return true; }
    std::vector<GenPoint> centred;
};

class Display : public model::DisplayLinks {
public:
    std::uint32_t GetBackgroundColor() override { return 0; }
    std::uint32_t GetSelectionColor() override { return 1; }
    std::uint32_t GetFixedColor() override { return 2; }
    std::uint32_t PaletteColor(int) const override { return 3; }
    std::uint32_t GetLayerColor(int, int) const override { return 4; }
    bool UseFixedColor() override { return false; }
    bool ThinLines() override { return false; }
    bool WideStrokes() override { return false; }
    bool ShowMarkedInfoPoints() override { return true; }
};

// World and device coordinates are the same here, so no scale enters the results.
class Port : public model::DrawPort {
public:
    void Message(int) override {}
    bool WorldToDevice(const GenRect& world, GenRect* device) override
    {
        *device = world;
        return true;
    }
};

// An information point that cannot be copied.
class UncopyablePoint : public InfoPoint {
public:
    using InfoPoint::InfoPoint;
    // The null copy drives the finder into its failure path when a mark is flipped.
    DrawObj* Clone() override { return nullptr; }
};

class FindErrorsDlgTest : public testing::Test {
protected:
    // The design's parts are all set before the design becomes active, and the port is given to
    // the tool before the tool shows its prompt.
    FindErrorsDlgTest()
    {
        testsupport::EnsureQtApplication();
        design.layers = &layers;
        design.nets = &nets;
        design.selectTool = &tool;
        design.workspace = &workspace;
        design.observerMgr = &observers;
        design.ecoMgr = &eco;
        testsupport::SetActiveDesign(&design);
        testsupport::SetActiveView(&view);
        model::Active().display = &display;
        testsupport::SetActivePort(&port);
        tool.SetPort(&port);
        tool.ShowIdlePrompt();
    }
    ~FindErrorsDlgTest() override
    {
        // An undo step can hold a point that was taken out of the design, so the steps go first,
        // while design, view and port are still active.
        nets.Undo().Clear();
        testsupport::SetActivePort(nullptr);
        model::Active().display = nullptr;
        testsupport::SetActiveView(nullptr);
        testsupport::SetActiveDesign(nullptr);
    }

    // Type 0 makes an unmarked error and type 3 a marked one. The message holds a line feed so
    // that the conversion for the text box can be checked. The layer must be 1 or 2, since the
    // looked-up layer is used without a test for null. The tests do not delete the returned point.
    InfoPoint* Add(int number, int type = 0, int category = 1, GenPoint at = GenPoint(1000, 1000), int layer = 1)
    {
        InfoPoint::Fields fields;
        fields.position = at;
        fields.message = "Too close\nto the pad";
        fields.number = number;
        fields.ruleCategory = category;
        fields.ruleCode = 1;
        fields.type = type;
        auto* point = new InfoPoint(fields);
        point->layerId = static_cast<std::int16_t>(layer);
        EXPECT_TRUE(layers.GetLayerById(layer)->locator->Insert(point));
        return point;
    }

    std::string Text(int id) { return AString(id).GetString(); }

    GenRect workspace{0, 0, 1000000, 1000000};
    // The extent is wider than the workspace, so a point such as (-50, 10) can be inserted and
    // still lie outside the workspace. The nets below take these layers and have to be declared
    // after them.
    Layers layers{GenRect(-2000000, -2000000, 2000000, 2000000)};
    seltest::LocatorNets nets{layers, 7};
    SelectTool tool;
    ObserverMgr observers;
    testsupport::FixedAnswerEcoMgr eco{false};
    AView view;
    Display display;
    Port port;
    testsupport::FakeDesign design;
    Host host;
};

// Numbers 1, 2 and 5 leave gaps at 3 and 4. Stepping skips the gaps and wraps at the ends: forward
// from 3 gives 5, forward from 5 gives 1, and back from 1 gives 5.
TEST_F(FindErrorsDlgTest, SteppingWrapsBothWaysOverTheNumbers)
{
    for (int number : {1, 2, 5})
        Add(number);
    Finder finder(false, nullptr, &host);
    finder.CollectErrors();

    struct Case {
        int from;
        int direction;
        int shown;
    };
    const Case kCases[] = {{2, 1, 5}, {5, 1, 1}, {1, -1, 5}, {5, -1, 2}, {0, 1, 1}, {3, 1, 5}, {4, -1, 2}};
    for (const Case& c : kCases) {
        // The start may be a number without an error, such as 0, 3 or 4; it still becomes the
        // current one, and the step counts from there.
        finder.ShowError(c.from);
        finder.Step(c.direction);
        EXPECT_EQ(finder.GetCurrent(), c.shown) << c.from << " " << c.direction;
    }
    // Back from 0: nothing before it, so the empty slot 0 is shown.
    finder.ShowError(0);
    finder.Step(-1);
    EXPECT_EQ(finder.GetCurrent(), 0);
    EXPECT_EQ(finder.GetDescription(), "There is no DRC error 0.");

    int number = -1;
    EXPECT_EQ(finder.FindPrevious(0, &number), Finder::kOutside);
    // A start below 0 is accepted and leads to the lowest error.
    EXPECT_EQ(finder.FindNext(-4, &number), Finder::kFound);
    EXPECT_EQ(number, 1);
    // Outside means below 0 or above the highest number, here 5; a gap between them gives
    // kNoMessage. The pointer may be null when the caller wants just the answer.
    EXPECT_EQ(finder.GetError(6, nullptr), Finder::kOutside);
    EXPECT_EQ(finder.GetError(-1, nullptr), Finder::kOutside);
    EXPECT_EQ(finder.GetError(3, nullptr), Finder::kNoMessage);
    InfoPoint* found = nullptr;
    EXPECT_EQ(finder.GetError(5, &found), Finder::kFound);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetNumber(), 5);
}

// A table with one slot per number could not hold 2147483647, so this works only if storage
// follows the count of errors. Looking for the next number after the largest int must wrap to 3
// without overflowing, and the negative number -8 is passed over in both directions.
TEST_F(FindErrorsDlgTest, HugeNumbersFromAFileCostNoSlots)
{
    Add(2147483647);
    Add(3);
    Add(-8);
    Finder finder(false, nullptr, &host);
    finder.CollectErrors();
    int number = 0;
    EXPECT_EQ(finder.FindNext(3, &number), Finder::kFound);
    EXPECT_EQ(number, 2147483647);
    EXPECT_EQ(finder.FindNext(2147483647, &number), Finder::kFound);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(finder.FindPrevious(3, &number), Finder::kFound);
    EXPECT_EQ(number, 2147483647);
}

// The category box is filled even without errors: ten entries, of which the first is "all" and
// nine are categories.
TEST_F(FindErrorsDlgTest, AnEmptyDesignDisablesEveryNavigationControl)
{
    Finder finder(false, nullptr, &host);
    ASSERT_TRUE(finder.CreateModeless());
    EXPECT_EQ(finder.GetItemTextString(Finder::kTextEdit), "The design holds no DRC errors.");
    for (int id : {Finder::kNumberEdit, Finder::kSpin, Finder::kShowButton, Finder::kGoToButton, Finder::kMarkedCheck})
        EXPECT_FALSE(finder.IsItemEnabled(id)) << id;
    // The category box: "all" first, then list A in its order.
    ASSERT_EQ(finder.ComboGetCount(Finder::kCategoryBox), 10);
    char text[80];
    ASSERT_TRUE(finder.ComboGetLBText(Finder::kCategoryBox, 1, text, sizeof text));
    EXPECT_EQ(std::string(text), Text(55547));
    finder.DestroyModeless();
}

TEST_F(FindErrorsDlgTest, TheWindowShowsStepsAndRefusesNumbersPastTheEnd)
{
    Add(1);
    Add(2, 0, 9);
    Add(5);
    Finder finder(false, nullptr, &host);
    // The number is set before the window is created, so the window opens on error 2.
    finder.SetCurrent(2);
    ASSERT_TRUE(finder.CreateModeless());
    EXPECT_EQ(finder.GetItemTextString(Finder::kNumberEdit), "2");
    // The message's line feed reaches the text box as a carriage return and line feed.
    EXPECT_EQ(finder.GetDescription(), "Error 2: Too close\r\nto the pad");
    DialogInput input(finder);
    // The spin control counts against the step: -1 moves on from 2 to 5, and +1 moves back from 5
    // to 2.
    input.Spin(Finder::kSpin, -1);
    EXPECT_EQ(finder.GetItemTextString(Finder::kNumberEdit), "5");
    input.Spin(Finder::kSpin, 1);
    EXPECT_EQ(finder.GetItemTextString(Finder::kNumberEdit), "2");

    // A number above the highest stays in place with a message. Show can still step from 9 to a
    // visible error, but there is no point to go to.
    input.Type(Finder::kNumberEdit, "9");
    input.Click(Finder::kShowButton);
    EXPECT_EQ(finder.GetItemTextString(Finder::kTextEdit), "There is no DRC error 9; the highest is 5.");
    EXPECT_TRUE(finder.IsItemEnabled(Finder::kShowButton)) << "a visible error follows";
    EXPECT_FALSE(finder.IsItemEnabled(Finder::kGoToButton));

    // Category 9 (list A's fifth entry) leaves error 2 alone.
    input.Choose(Finder::kCategoryBox, 5);
    EXPECT_EQ(finder.GetCurrent(), 2);
    // Error 2 is the only one left by the category, so the step wraps round to itself.
    input.Spin(Finder::kSpin, -1);
    EXPECT_EQ(finder.GetCurrent(), 2);

    // Marked errors only: there are none.
    input.Choose(Finder::kCategoryBox, 0);
    // The category is back at "all", so the empty result comes from the marked filter alone; none
    // of the three errors is marked.
    input.Click(Finder::kShowMarkedCheck);
    EXPECT_EQ(finder.GetItemTextString(Finder::kTextEdit), Text(55504));
    EXPECT_FALSE(finder.IsItemEnabled(Finder::kShowButton));
    finder.DestroyModeless();
}

// Flipping a mark replaces the point by a changed copy instead of editing it, which lets undo
// bring back the very same object. The test follows the pointer through the flip, the selection
// and the undo.
TEST_F(FindErrorsDlgTest, FlippingIsOneUndoStepAndKeepsTheSelection)
{
    InfoPoint* other = Add(1);
    InfoPoint* marked = Add(2, 3);
    tool.SetObjectSelected(other, true, false);
    tool.SetObjectSelected(marked, true, false);
    Finder finder(false, nullptr, &host);
    finder.SetCurrent(2);
    ASSERT_TRUE(finder.CreateModeless());
    DialogInput input(finder);
    // The box switches between the two kinds: checked shows marked errors, unchecked shows
    // unmarked ones. Error 2 has type 3, so it stays current.
    input.Click(Finder::kShowMarkedCheck);
    ASSERT_EQ(finder.GetCurrent(), 2);
    input.Click(Finder::kMarkedCheck);

    EXPECT_FALSE(nets.Undo().IsStepOpen());
    // The selection has to hold the copy, as the original is no longer in the design.
    ASSERT_EQ(tool.GetSelectionCount(), 1);
    auto* clone = dynamic_cast<InfoPoint*>(tool.selection.GetFirst());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, marked);
    EXPECT_EQ(clone->GetType(), 0);
    EXPECT_EQ(clone->GetNumber(), 2);
    InfoPoint* slot = nullptr;
    finder.Refresh(true);
    // The copy is unmarked, so the filter has to be switched back before slot 2 is visible again.
    input.Click(Finder::kShowMarkedCheck);
    EXPECT_EQ(finder.GetError(2, &slot), Finder::kFound);
    EXPECT_EQ(slot, clone);

    // The selection refers to the copy, which the undo is about to remove, so it is emptied first.
    tool.ClearSelection();
    nets.Undo().Undo(model::DrawPort::Current());
    // The undo swaps the points without telling this finder, so slot 2 would still refer to the
    // copy.
    finder.CollectErrors();
    EXPECT_EQ(finder.GetError(2, &slot), Finder::kHidden) << "the marked error is back, hidden by the filter";
    input.Click(Finder::kShowMarkedCheck);
    EXPECT_EQ(finder.GetError(2, &slot), Finder::kFound);
    EXPECT_EQ(slot, marked);
    EXPECT_EQ(marked->GetType(), 3);
    finder.DestroyModeless();
}

// When the copy fails, the undo step opened for the flip has to be closed and leave nothing to
// undo, and the point keeps its type.
TEST_F(FindErrorsDlgTest, AFailedCopyLeavesNoUndoStepOpen)
{
    InfoPoint::Fields fields;
    fields.position = GenPoint(10, 10);
    fields.message = "Open";
    fields.number = 1;
    // Inserted by hand, because Add makes plain information points that can be copied.
    auto* point = new UncopyablePoint(fields);
    point->layerId = 1;
    ASSERT_TRUE(layers.GetLayerById(1)->locator->Insert(point));
    Finder finder(false, nullptr, &host);
    finder.SetCurrent(1);
    ASSERT_TRUE(finder.CreateModeless());
    DialogInput input(finder);
    EXPECT_ASSERTS(1, input.Click(Finder::kMarkedCheck));
    EXPECT_FALSE(nets.Undo().IsStepOpen());
    EXPECT_FALSE(nets.Undo().CanUndo());
    EXPECT_EQ(point->GetType(), 0);
    finder.DestroyModeless();
}

// Error 1 lies on layer 2 inside the workspace. Error 2 has an x of -50, left of the workspace,
// which starts at 0. Going to the first changes view, current layer and selection; going to the
// second shows a message and changes neither view nor selection.
TEST_F(FindErrorsDlgTest, GoingToAnErrorCentresAndSelectsIt)
{
    InfoPoint* inside = Add(1, 0, 1, GenPoint(5000, 6000), 2);
    Add(2, 0, 1, GenPoint(-50, 10));
    Finder finder(false, nullptr, &host);
    finder.SetCurrent(1);
    ASSERT_TRUE(finder.CreateModeless());
    DialogInput input(finder);
    input.Click(Finder::kGoToButton);
    ASSERT_EQ(host.centred.size(), 1u);
    EXPECT_EQ(host.centred[0], GenPoint(5000, 6000));
    EXPECT_EQ(layers.GetCurrentLayerId(), 2);
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_EQ(tool.GetSelectionCount(), 1);

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    input.Type(Finder::kNumberEdit, "2");
    input.Click(Finder::kGoToButton);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, Text(5027));
    EXPECT_EQ(host.centred.size(), 1u) << "the view stays";
    EXPECT_TRUE(inside->IsSelected()) << "the selection stays";
    finder.DestroyModeless();
}

// Adds an empty ini file to the fixture and makes it the global one. The destructor body runs
// before the members are destroyed, so the global pointer is cleared while the ini object still
// exists.
class FindErrorsPlacementTest : public FindErrorsDlgTest {
protected:
    FindErrorsPlacementTest()
    {
        testsupport::WriteFileBytes(path, "");
        ini.Init(path.c_str(), "Orvanel", "QEN");
        SetIniFile(&ini);
    }
    ~FindErrorsPlacementTest() override { SetIniFile(nullptr); }

    testsupport::TempDir dir;
    std::string path = dir.File("qen.ini");
    IniFile ini;
};

TEST_F(FindErrorsPlacementTest, TheStoredPlacementOpensTheWindowThere)
{
    // A finder reads its placement when it is constructed, so the value has to be written before
    // that. Of the ten numbers the first is the flags and the last four are left, top, right and
    // bottom.
    ini.WriteString(AString(6055).GetString(), "2,1,-1,-1,-1,-1,10,20,400,300");
    Finder finder(false, nullptr, &host);
    EXPECT_EQ(finder.GetPlacement().normalPosition, (win::RECT{10, 20, 400, 300}));
    EXPECT_EQ(finder.GetPlacement().flags, 2u);
    ASSERT_TRUE(finder.CreateModeless());
    win::RECT shown;
    ASSERT_TRUE(finder.GetDialogRect(&shown));
    EXPECT_EQ(shown.left, 10);
    EXPECT_EQ(shown.top, 20);
    DialogInput(finder).Click(Finder::kCloseButton);
    EXPECT_EQ(finder.GetMode(), ADialog::kNotRunning);
    // The placement can still be saved after the window has closed. The flags are written as 0,
    // not as the 2 that was read.
    finder.SavePlacement();
    char text[68];
    ASSERT_TRUE(ini.HasValue(6055, text, sizeof text));
    EXPECT_EQ(std::string(text).substr(0, 4), "0,1,");

    // Nine numbers, an empty value, eleven numbers and a letter in place of a number are each
    // refused as a whole: the placement stays at -1 throughout and takes over none of the valid
    // numbers.
    for (const char* bad : {"2,1,-1,-1,-1,-1,10,20,400", "", "2,1,-1,-1,-1,-1,10,20,400,300,7", "a,1,-1,-1,-1,-1,10,20,400,300"}) {
        ini.WriteString(AString(6055).GetString(), bad);
        Finder other(false, nullptr, &host);
        EXPECT_EQ(other.GetPlacement().normalPosition, (win::RECT{-1, -1, -1, -1})) << bad;
    }
}

}  // namespace
