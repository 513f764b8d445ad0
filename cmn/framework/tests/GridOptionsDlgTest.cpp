/*
 * Drives the grid options dialog with scripted input and checks what reaches the grid manager
 * behind it. The fixture gives the manager one default grid, Run queues a script and opens the
 * dialog, and the assertions after Run look at the manager once the dialog has closed. Edits show
 * in the dialog's list at once, OK carries them to the manager, and Cancel leaves it as it was.
 * Config, active design and display site are reached through global pointers, so each is set
 * before use and cleared before its object dies.
 */
#include "cmn/framework/GridOptionsDlg.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/GridDisplay.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "platform/StringTable.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;
using testsupport::ScriptedMessageBox;

// Only the origin pick's calls; nothing is drawn.
class QuietSite : public framework::GridDisplaySite {
public:
    // The site is registered only while it exists, so a test declares it before Run for the origin
    // pick to find it.
    QuietSite() { framework::SetGridDisplaySite(this); }
    ~QuietSite() override { framework::SetGridDisplaySite(nullptr); }
    model::DrawPort* GetPort() override { return nullptr; }
    const GenRect* GetWorkspaceExtent() override { return nullptr; }
    std::uint32_t GridColour() override { return 0; }
    std::uint32_t CoarseGridColour() override { return 0; }
    void RepaintActiveView() override {}
    void SetPromptId(int id) override { prompt = id; }
    void ClearPrompt() override { prompt = 0; }
    bool IsViewCursorEnabled() override { return false; }
    bool EnableViewCursor(bool) override { return false; }
    int GetCursorStyle() override { return 0; }
    void SetCursorStyle(int) override {}
    bool PollInterrupt() override { return false; }
    int prompt = 0;
};

// The manager under test with its surroundings. Typed lengths come out at 2540 units each, so 100
// stands for the 254000 of the default grid, and the workspace starts at 0 in both directions.
class GridOptionsDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetConfigMgr(&config);
        design.workspace = &workspace;
        testsupport::SetActiveDesign(&design);
        ASSERT_TRUE(grids.CreateDefaultGrids(true));
        grids.ClearChanged();
    }
    void TearDown() override
    {
        testsupport::SetActiveDesign(nullptr);
        SetConfigMgr(nullptr);
    }
    bool Run(ScriptedModalDriver::Script script)
    {
        // The driver must exist before EditGrids opens the dialog, which takes its input from the
        // queued script.
        ScriptedModalDriver driver;
        driver.Then(std::move(script));
        return grids.EditGrids(nullptr);
    }
    static int ListCount(DialogInput& in) { return in.Dialog().ListGetCount(OptionsGridsDlg::kGridList); }

    ConfigMgr config;
    GenRect workspace{0, 0, 10000000, 10000000};
    testsupport::FakeDesign design;
    GridMngr grids;
};

// Two typed numbers give two steps: 50 x 2540 = 127000 and 25 x 2540 = 63500. The later 100 gives
// 254000, which equals grid 0, so the list stays at two and grid 1 remains in use. The whole
// session counts as one modification of the design.
TEST_F(GridOptionsDlgTest, AddingAGridMakesItTheGridInUseAndOkWritesItBack)
{
    EXPECT_TRUE(Run([](DialogInput& in) {
        in.Type(OptionsGridsDlg::kGridText, "50 25");
        in.Click(OptionsGridsDlg::kAdd);
        EXPECT_EQ(ListCount(in), 2);
        // An equal grid adds nothing, silently (the test main fails any box).
        in.Type(OptionsGridsDlg::kGridText, "100");
        in.Click(OptionsGridsDlg::kAdd);
        EXPECT_EQ(ListCount(in), 2);
        in.Click(win::IDOK);
    }));
    ASSERT_EQ(grids.GetGridCount(), 2);
    EXPECT_EQ(grids.GetCurrentGrid(), 1);
    EXPECT_EQ(grids.GetGrid(1)->steps, (std::vector<std::int32_t>{127000, 63500}));
    EXPECT_EQ(design.modifiedCount, 1);
}

// Adds, deletes and flips both switches before cancelling, so each kind of edit is shown to end
// with the dialog.
TEST_F(GridOptionsDlgTest, CancelLeavesTheManagerUntouched)
{
    EXPECT_FALSE(Run([](DialogInput& in) {
        in.Type(OptionsGridsDlg::kGridText, "25");
        in.Click(OptionsGridsDlg::kAdd);
        in.Choose(OptionsGridsDlg::kGridList, 0);
        in.Click(OptionsGridsDlg::kDelete);
        in.Click(OptionsGridsDlg::kUseAlternate);
        in.Click(OptionsGridsDlg::kVisible);
        in.Click(win::IDCANCEL);
    }));
    ASSERT_EQ(grids.GetGridCount(), 1);
    EXPECT_EQ(grids.GetGrid(0)->steps, (std::vector<std::int32_t>{254000}));
    EXPECT_TRUE(grids.IsPrimaryInUse());
    EXPECT_TRUE(grids.IsVisible());
    EXPECT_EQ(design.modifiedCount, 0);
}

TEST_F(GridOptionsDlgTest, TheLastGridCannotBeDeletedAndOverlongTextsAreRefused)
{
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    Run([](DialogInput& in) {
        in.Choose(OptionsGridsDlg::kGridList, 0);
        in.Click(OptionsGridsDlg::kDelete);
        EXPECT_EQ(ListCount(in), 1);
        in.Type(OptionsGridsDlg::kGridText, std::string(129, '1').c_str());
        in.Click(OptionsGridsDlg::kAdd);
        EXPECT_EQ(ListCount(in), 1);
        in.Click(win::IDCANCEL);
    });
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, *platform::FindString(OptionsGridsDlg::kMessageLastGrid));
    EXPECT_NE(boxes.Boxes()[1].request.text.find(*platform::FindString(OptionsGridsDlg::kMessageTooLong)),
              std::string::npos);
}

TEST_F(GridOptionsDlgTest, PickOriginWithTheAlternateGridStartsThePickOnOk)
{
    QuietSite site;
    Run([](DialogInput& in) {
        in.Click(OptionsGridsDlg::kUseAlternate);
        in.Click(OptionsGridsDlg::kPickOrigin);
        // Once a pick is chosen the typed origin no longer counts, so its field is disabled.
        EXPECT_FALSE(in.Dialog().IsItemEnabled(OptionsGridsDlg::kOriginX));
        in.Click(win::IDOK);
    });
    EXPECT_TRUE(grids.IsPickingOrigin());
    EXPECT_TRUE(grids.IsPickOrigin());
    EXPECT_EQ(site.prompt, GridMngr::kOriginPickPrompt);
}

// The first case is taken: 10 x 2540 = 25400 and 20 x 2540 = 50800. An x of -10 lies left of the
// workspace, and an empty or non-numeric y spoils the pair, so the good x is dropped with it.
TEST_F(GridOptionsDlgTest, ATypedOriginIsTakenOnlyInsideTheWorkspace)
{
    struct Case {
        const char* x;
        const char* y;
        GenPoint expected;
    };
    const Case cases[] = {
        {"10", "20", GenPoint(25400, 50800)},
        {"-10", "20", GenPoint(0, 0)},
        {"10", "", GenPoint(0, 0)},
        {"10", "abc", GenPoint(0, 0)},
    };
    for (const Case& c : cases) {
        // Reset on each pass, or the origin taken in the first case would still be there in the
        // cases that must leave it alone.
        grids.SetOrigin(GenPoint(0, 0));
        Run([&c](DialogInput& in) {
            in.Type(OptionsGridsDlg::kOriginX, c.x);
            in.Type(OptionsGridsDlg::kOriginY, c.y);
            in.Click(win::IDOK);
        });
        EXPECT_EQ(grids.GetOrigin(), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(GridOptionsDlgTest, ReadOnlyShowsTheGridsWithEveryControlDisabled)
{
    // Run would open the editing form of the dialog, so the driver is set up by hand. With OK
    // disabled the script leaves through Cancel.
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& in) {
        for (const int id : {int(OptionsGridsDlg::kAdd), int(OptionsGridsDlg::kGridText), int(win::IDOK)})
            EXPECT_FALSE(in.Dialog().IsItemEnabled(id)) << id;
        EXPECT_EQ(ListCount(in), 1);
        in.Click(win::IDCANCEL);
    });
    EXPECT_FALSE(grids.ShowGridsReadOnly(nullptr));
}

}  // namespace
