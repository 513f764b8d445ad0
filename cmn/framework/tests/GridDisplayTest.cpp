/*
 * Checks grid drawing and the picking of a grid origin without a real view. Site is a fake display
 * site that registers itself when built and unregisters when destroyed, so it must exist before
 * the manager draws or starts a pick. Drawing ends up in an in-memory image, where the tests count
 * pixels of two colours; for that the port needs its mapping set first. The pick tests read the
 * prompt, cursor and repaint count the manager left in the same site.
 */
#include "cmn/framework/GridDisplay.h"

#include "cmn/framework/APort.h"
#include "cmn/framework/GridMngr.h"
#include "platform/ImageDc.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t kGrid = 0x0000FF;
constexpr std::uint32_t kCoarse = 0x00FF00;

// Hands out the same image for every request and has nothing to free on release, since the site
// owns the image.
class ImageWindow : public PortWindow {
public:
    explicit ImageWindow(platform::Dc* dc) : dc(dc) {}
    platform::Dc* GetDc() override { return dc; }
    bool ReleaseDc(platform::Dc*) override { return true; }
    platform::Dc* dc;
};

class Site : public framework::GridDisplaySite {
public:
    Site(int width = 100, int height = 100) : dc(width, height) { framework::SetGridDisplaySite(this); }
    ~Site() override { framework::SetGridDisplaySite(nullptr); }
    APort* GetPort() override { return &port; }
    const GenRect* GetWorkspaceExtent() override { return &workspace; }
    std::uint32_t GridColour() override { return kGrid; }
    std::uint32_t CoarseGridColour() override { return kCoarse; }
    void RepaintActiveView() override { ++repaints; }
    void SetPromptId(int id) override { prompt = id; }
    void ClearPrompt() override { prompt = 0; }
    bool IsViewCursorEnabled() override { return cursorEnabled; }
    // Returns the former state so that a caller can put it back when it is done; the pick tests
    // check that this happens.
    bool EnableViewCursor(bool on) override
    {
        const bool was = cursorEnabled;
        cursorEnabled = on;
        return was;
    }
    int GetCursorStyle() override { return cursorStyle; }
    void SetCursorStyle(int style) override { cursorStyle = style; }
    bool PollInterrupt() override { return false; }

    // A 100 x 100 image showing the world window (0, 0)-(side, side).
    void Show(int side)
    {
        // The side sets the scale: 500 gives 5 world units per pixel, 2000 gives 20.
        const platform::DcRect device{0, 0, 100, 100};
        const GenRect world(0, 0, side, side);
        port.SetDeviceRect(&device);
        port.SetWorldWindow(&world, false);
        port.SetMappingValid(true);
    }
    // The whole image at one world unit per pixel.
    void ShowAtUnitScale(int width, int height)
    {
        const platform::DcRect device{0, 0, width, height};
        const GenRect world(0, 0, width, height);
        port.SetDeviceRect(&device);
        port.SetWorldWindow(&world, false);
        port.SetMappingValid(true);
    }
    // Counts exact colour matches within the given size only. An image larger than the default
    // needs its own width and height, or the rest goes uncounted.
    int Count(std::uint32_t colour, int width = 100, int height = 100) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += dc.GetPixel(x, y) == colour;
        return n;
    }

    // Members are built in declaration order: the image before the window that points at it, and
    // the window before the port that uses it.
    platform::ImageDc dc;
    ImageWindow window{&dc};
    APort port{&window, 0};
    GenRect workspace{0, 0, 100000, 100000};
    int repaints = 0;
    int prompt = 0;
    bool cursorEnabled = false;
    int cursorStyle = 3;
};

// Appends a grid and returns its index through position. The manager takes over a grid that is new
// to its list; an equal one already listed would stay with the caller, which the last assertion
// rules out.
void AddGrid(GridMngr& grids, std::vector<std::int32_t> steps, int* position)
{
    auto* grid = new GridDefinition{std::move(steps)};
    *position = grids.GetGridCount();
    bool existed = false;
    ASSERT_TRUE(grids.InsertGrid(grid, position, &existed));
    ASSERT_FALSE(existed);
}

// A manager whose primary grid has these steps.
void UseGrid(GridMngr& grids, std::vector<std::int32_t> steps)
{
    // The default grid keeps index 0, so the new grid lands at index 1 and has to be made current.
    ASSERT_TRUE(grids.CreateDefaultGrids(true));
    int position = 0;
    AddGrid(grids, std::move(steps), &position);
    grids.SetCurrentGrid(position);
}

TEST(GridDisplayTest, DotsThinOutToEveryTenthInTheCoarseColourThenToNothing)
{
    {
        Site site;
        site.Show(500);
        GridMngr grids;
        UseGrid(grids, {100});
        grids.DrawGrids(nullptr, -1);
        // A step of 100 is 20 pixels here. The columns 0, 20, 40, 60 and 80 and as many rows make
        // 25 dots, and pixel 10 lies halfway between two of them.
        EXPECT_EQ(site.Count(kGrid), 25);
        EXPECT_EQ(site.dc.GetPixel(20, 80), kGrid);
        EXPECT_EQ(site.dc.GetPixel(10, 80), 0xFFFFFFu);
    }
    {
        Site site;
        site.Show(500);
        GridMngr grids;
        UseGrid(grids, {10});
        grids.DrawGrids(nullptr, -1);
        // A step of 10 would put dots 2 pixels apart, too dense to draw. Each tenth position is 20
        // pixels apart and takes the coarse colour, while pixel 22, an ordinary position, stays
        // white.
        EXPECT_EQ(site.Count(kGrid), 0);
        EXPECT_EQ(site.Count(kCoarse), 25);
        EXPECT_EQ(site.dc.GetPixel(20, 80), kCoarse);
        EXPECT_EQ(site.dc.GetPixel(22, 80), 0xFFFFFFu);
    }
    {
        Site site;
        site.Show(2000);
        GridMngr grids;
        UseGrid(grids, {10});
        grids.DrawGrids(nullptr, -1);
        // At 20 units per pixel even the tenth positions are only 5 pixels apart, so nothing is
        // drawn.
        EXPECT_EQ(site.Count(kGrid) + site.Count(kCoarse), 0);
    }
}

TEST(GridDisplayTest, NoMoreThanTwoHundredSixtyPositionsPerAxisAreDrawn)
{
    // 3300 pixels at 12 per step would be 275 dots in each of the two rows shown.
    Site site(3300, 24);
    site.ShowAtUnitScale(3300, 24);
    GridMngr grids;
    UseGrid(grids, {12});
    grids.DrawGrids(nullptr, -1);
    EXPECT_EQ(site.Count(kGrid, 3300, 24), 2 * 260);
    // The dots kept are numbers 0 to 259 from the left edge: the last is at pixel 3108 and the
    // first one dropped would be at 3120.
    EXPECT_EQ(site.dc.GetPixel(12 * 259, 12), kGrid);
    EXPECT_EQ(site.dc.GetPixel(12 * 260, 12), 0xFFFFFFu);
}

TEST(GridDisplayTest, CoarseDotsOfARelativeGridFollowTheOriginFarFromIt)
{
    Site site;
    site.workspace = GenRect(0, 0, 1000000000, 1000000000);
    const platform::DcRect device{0, 0, 100, 100};
    // At this distance a 32-bit float moves in steps of 64, so an origin offset of 37 would be
    // lost in that precision.
    const GenRect world(900000000, 900000000, 900000500, 900000500);
    site.port.SetDeviceRect(&device);
    site.port.SetWorldWindow(&world, false);
    site.port.SetMappingValid(true);
    GridMngr grids;
    UseGrid(grids, {10});
    // The same grid serves as primary and alternate; the switch below makes it count from the
    // origin.
    grids.SetAlternateGrid(grids.GetCurrentGrid());
    grids.SetOrigin(GenPoint(37, 0));
    grids.UsePrimaryGrid(false);
    grids.DrawGrids(nullptr, -1);
    // Tenth positions at 900000037 + 100k: device x = 7.4 + 20k.
    EXPECT_EQ(site.Count(kCoarse), 25);
    EXPECT_EQ(site.dc.GetPixel(7, 80), kCoarse);
}

TEST(GridDisplayTest, LinesCrossTheWholeArea)
{
    Site site;
    site.Show(500);
    GridMngr grids;
    UseGrid(grids, {100});
    grids.SetDots(false);
    grids.DrawGrids(nullptr, -1);
    // Most of these rows, such as 7 and 14, are no grid positions, so dots alone would not pass.
    for (int y = 0; y < 100; y += 7)
        EXPECT_EQ(site.dc.GetPixel(20, y), kGrid) << y;
    for (int x = 0; x < 100; x += 7)
        EXPECT_EQ(site.dc.GetPixel(x, 80), kGrid) << x;
    EXPECT_EQ(site.dc.GetPixel(10, 10), 0xFFFFFFu);
}

TEST(GridDisplayTest, ToggleWithPickOriginPicksOnThePrimaryGridThenShowsTheAlternate)
{
    Site site;
    GridMngr grids;
    UseGrid(grids, {100});
    int alternate = 0;
    AddGrid(grids, {100, 50}, &alternate);
    grids.SetAlternateGrid(alternate);
    // With this set, the toggle starts a pick instead of switching grids at once.
    grids.SetPickOrigin(true);
    grids.ClearChanged();

    grids.TogglePrimaryGrid();
    EXPECT_TRUE(grids.IsPickingOrigin());
    EXPECT_TRUE(grids.IsPrimaryInUse()) << "the pick snaps on the absolute grid";
    EXPECT_EQ(site.prompt, GridMngr::kOriginPickPrompt);
    EXPECT_EQ(site.cursorStyle, GridMngr::kOriginPickCursorStyle);
    EXPECT_TRUE(site.cursorEnabled);
    EXPECT_EQ(site.repaints, 0);

    // The press snaps to the primary step of 100, so 149 becomes 100 and 260 becomes 300. It also
    // ends the pick: the alternate grid comes into use, the cursor and prompt are put back and the
    // view is repainted once.
    EXPECT_TRUE(grids.OriginPickPress(GenPoint(149, 260)));
    EXPECT_EQ(grids.GetOrigin(), GenPoint(100, 300));
    EXPECT_FALSE(grids.IsPrimaryInUse());
    EXPECT_FALSE(grids.IsPickingOrigin());
    EXPECT_EQ(site.prompt, 0);
    EXPECT_EQ(site.cursorStyle, 3);
    EXPECT_FALSE(site.cursorEnabled);
    EXPECT_EQ(site.repaints, 1);
    // With no pick running, a press is not taken.
    EXPECT_FALSE(grids.OriginPickPress(GenPoint(0, 0)));
}

TEST(GridDisplayTest, AReleaseWithoutPressEndsThePickOnThePrimaryGrid)
{
    Site site;
    GridMngr grids;
    UseGrid(grids, {100});
    grids.SetOrigin(GenPoint(7, 7));
    grids.BeginOriginPick();
    // A release that no press came before cancels the pick: the origin keeps its old value and the
    // cursor its old style.
    EXPECT_TRUE(grids.OriginPickRelease());
    EXPECT_FALSE(grids.IsPickingOrigin());
    EXPECT_TRUE(grids.IsPrimaryInUse());
    EXPECT_EQ(grids.GetOrigin(), GenPoint(7, 7));
    EXPECT_EQ(site.cursorStyle, 3);
    EXPECT_FALSE(grids.OriginPickRelease());
}

TEST(GridDisplayTest, NextAndPreviousGridWrapAndAListOfOneChangesNothing)
{
    Site site;
    GridMngr grids;
    ASSERT_TRUE(grids.CreateDefaultGrids(true));
    // In a list of one, next and previous both lead back to the same grid, so the changed flag
    // stays clear and no repaint follows.
    grids.NextGrid();
    grids.PreviousGrid();
    EXPECT_FALSE(grids.IsChanged());
    grids.RedrawIfChanged();
    EXPECT_EQ(site.repaints, 0);

    int second = 0;
    AddGrid(grids, {50}, &second);
    grids.ClearChanged();
    grids.NextGrid();
    EXPECT_EQ(grids.GetCurrentGrid(), 1);
    // With two grids the index goes from 0 to 1, wraps to 0, and stepping back wraps to 1 again.
    grids.NextGrid();
    EXPECT_EQ(grids.GetCurrentGrid(), 0);
    grids.PreviousGrid();
    EXPECT_EQ(grids.GetCurrentGrid(), 1);
    EXPECT_TRUE(grids.IsChanged());
    // Repaints once and clears the flag, so a second call would have nothing to do.
    grids.RedrawIfChanged();
    EXPECT_EQ(site.repaints, 1);
    EXPECT_FALSE(grids.IsChanged());
}

}  // namespace
