#include "cmn/framework/ViewMgr.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/GridDisplay.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/Prompt.h"
#include "cmn/framework/ViewMgrViewSite.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A view of 100 x 100 pixels whose port keeps one scale for both axes and widens the
// window's right or upper side to the device's aspect, as the port does.
class FakeView : public framework::ViewMgrSite {
public:
    const GenRect* GetWorkspaceExtent() override { return &workspace; }
    GridMngr* GetGridMngr() override { return grids; }
    bool IsWindowVisible() override { return true; }
    GenRect GetWorldWindow() override { return window; }
    void SetWorldWindow(const GenRect& w) override
    {
        // The larger of the two scales wins, so the whole requested area stays visible and the
        // lower left corner stays put. A request of 14000 x 40000 units gives max(140, 400) = 400
        // units a pixel, hence a square of 40000.
        const double scale = std::max(double(w.x2 - w.x1) / kSide, double(w.y2 - w.y1) / kSide);
        const int side = static_cast<int>(std::lround(scale * kSide));
        window = GenRect(w.x1, w.y1, w.x1 + side, w.y1 + side);
        ++windowSets;
    }
    GenRect GetDeviceRect() override { return GenRect(0, 0, kSide, kSide); }
    // Derived from the window at each call, so a test may assign the window directly and the
    // conversions follow at once: 200000 units over 100 pixels is 2000. The window must not be
    // empty, since WorldToDevice divides by this.
    double Scale() const { return double(window.x2 - window.x1) / kSide; }
    // World y grows upward and device y downward, so y is measured from the window's top. In the
    // fixture's window, (420000, 560000) becomes pixel (10, 20).
    bool WorldToDevice(GenPoint* p) override
    {
        *p = GenPoint(static_cast<int>(std::lround((p->x - window.x1) / Scale())),
                      static_cast<int>(std::lround((window.y2 - p->y) / Scale())));
        return true;
    }
    bool DeviceToWorld(GenPoint* p) override
    {
        *p = GenPoint(static_cast<int>(std::lround(window.x1 + p->x * Scale())),
                      static_cast<int>(std::lround(window.y2 - p->y * Scale())));
        return true;
    }
    double WorldPerPixelX() override { return Scale(); }
    double WorldPerPixelY() override { return Scale(); }
    // Drawing is reported as possible although there is no port: the tests look at the order and
    // arguments of the calls, not at pixels.
    bool BeginDraw() override { return true; }
    void EndDraw() override {}
    model::DrawPort* GetPort() override { return nullptr; }
    void CopyPixels(int dx, int dy) override { copies.push_back(GenPoint(dx, dy)); }
    bool IsDeviceRectExposed() override { return exposed; }
    bool KeepsPreviousWindow() override { return keeps; }
    void SetKeepsPreviousWindow(bool k) override { keeps = k; }
    GenRect GetPreviousWindow() override { return previous; }
    void SetPreviousWindow(const GenRect& w) override { previous = w; }
    // An empty function means that no mode is waiting for a click.
    bool HasClickHook() override { return static_cast<bool>(hook); }
    void SetClickHook(ClickHook h) override { hook = std::move(h); }
    void CallClickHook(const GenPoint& p, int phase) override
    {
        // The hook may clear or replace itself through SetClickHook while it runs. Calling a copy
        // keeps the running function alive until it returns.
        ClickHook copy = hook;
        copy(p, phase);
    }
    void RepaintAll(bool) override { ++fullRepaints; }
    void RepaintDeviceRect(const GenRect& r, bool) override { strips.push_back(r); }
    void SetScrollPositions(int, int) override {}
    bool IsScrollBarHidden(int) override { return false; }
    void ShowScrollBarKind(int, bool) override {}
    void FitToVisibleLayers() override {}
    void FlushPaints() override {}
    void SetScrolling(bool) override {}
    void BeforeScroll() override {}
    void AfterScroll() override {}
    void MarkRedrawInterrupted() override { interrupted = true; }
    void DrawContents(const GenRect*, const GenRect&) override
    {
        drawn.push_back("objects");
        // Polls as a long drawing would, giving an interrupt the chance to end it. The limit of
        // 100 ends the loop when nothing interrupts.
        for (int i = 0; i < 100 && !PollRedrawInterrupt(); ++i) {
        }
    }
    void SetFocus() override {}
    bool GetMouseDevice(GenPoint* p) override
    {
        *p = mouse;
        return true;
    }
    void MouseMoveAt(const GenPoint&) override {}
    int GetCursorStyle() override { return cursorStyle; }
    void SetCursorStyle(int s) override { cursorStyle = s; }
    void JumpCursorTo(const GenPoint& p) override { cursor = p; }
    void HideCursor() override {}
    void ShowCursor() override {}
    void CaptureMouse(bool) override {}
    void ClipCursor(bool) override {}
    void Beep() override { ++beeps; }
    void BandBegin(const GenPoint& a, std::uint32_t) override { band = GenRect(a.x, a.y, a.x, a.y); }
    void BandStretch(const GenPoint& to) override { band = GenRect(band.x1, band.y1, to.x, to.y); }
    GenRect BandRect() override
    {
        // The band keeps its anchor in the first corner, so dragging left or down leaves the
        // corners out of order. They are sorted here, and the stored band stays as it was for the
        // next stretch.
        return GenRect(std::min(band.x1, band.x2), std::min(band.y1, band.y2), std::max(band.x1, band.x2),
                       std::max(band.y1, band.y2));
    }
    void BandEnd() override {}

    static constexpr int kSide = 100;
    GenRect workspace{0, 0, 1000000, 1000000};
    // A side of 200000 units over 100 pixels, in the middle of the workspace, leaves room to pan
    // or zoom out without touching an edge.
    GenRect window{400000, 400000, 600000, 600000};
    GenRect previous;
    bool keeps = true;
    bool exposed = true;
    ClickHook hook;
    int fullRepaints = 0;
    int windowSets = 0;
    // Partial repaints in call order, in device pixels; the pan test relies on that order.
    std::vector<GenRect> strips;
    std::vector<GenPoint> copies;
    bool interrupted = false;
    GenPoint mouse{-1, -1};
    int cursorStyle = 2;
    GenPoint cursor;
    int beeps = 0;
    GenRect band;
    GridMngr* grids = nullptr;
    std::vector<std::string> drawn;
};

// Notes each grid drawing in the view's list; the drawing itself stops at once.
class GridOrderSite : public framework::GridDisplaySite {
public:
    // Registers itself as the one global grid site and the destructor takes it out again, so the
    // object must stay in scope during the redraws it is to observe.
    explicit GridOrderSite(FakeView* view) : view(view) { framework::SetGridDisplaySite(this); }
    ~GridOrderSite() override { framework::SetGridDisplaySite(nullptr); }
    model::DrawPort* GetPort() override { return nullptr; }
    const GenRect* GetWorkspaceExtent() override { return &view->workspace; }
    std::uint32_t GridColour() override { return 0; }
    std::uint32_t CoarseGridColour() override { return 0; }
    void RepaintActiveView() override {}
    void SetPromptId(int) override {}
    void ClearPrompt() override {}
    bool IsViewCursorEnabled() override { return false; }
    bool EnableViewCursor(bool) override { return false; }
    int GetCursorStyle() override { return 0; }
    void SetCursorStyle(int) override {}
    bool PollInterrupt() override
    {
        // Answering true at the first poll stops the grid drawing there, so each grid pass leaves
        // a single entry in the list.
        view->drawn.push_back("grid");
        return true;
    }
    FakeView* view;
};

// Keeps the last prompt text so that tests can compare it with the string table.
class NullPane : public framework::PromptPane {
public:
    void SetPaneText(const std::string& t) override { text = t; }
    void RepaintNow() override {}
    std::string text;
};

class ViewMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager asks this function for its site, so the site is the fixture's view
        // throughout a test.
        views.SetSiteSource([this] { return &view; });
        prompt.SetPane(&pane);
        prompt.SetWaitCursor([](bool) {});
        Prompt::SetInstance(&prompt);
        views.InitialZoom();
        // The initial zoom changes the window and may repaint. Both are put back afterwards, so
        // that each test starts from the same window and counts its own repaints.
        view.window = GenRect(400000, 400000, 600000, 600000);
        view.fullRepaints = 0;
    }
    // The global pointer must go before the prompt, a member of the fixture, is destroyed.
    void TearDown() override { Prompt::SetInstance(nullptr); }

    FakeView view;
    ViewMgr views;
    NullPane pane;
    Prompt prompt;
};

TEST_F(ViewMgrTest, ZoomInStopsAtTheSquareOfTheMinimumSideAroundThePoint)
{
    // Each step halves the side: 200000, 100000, 50000, 25000. The next would be 12500, below the
    // minimum of 12700, so it stops there and further steps change nothing: 500000 - 6350 =
    // 493650. Zooming out then doubles the side to 25400.
    for (int i = 0; i < 20; ++i)
        views.ZoomInAt(GenPoint(500000, 500000), ViewMgr::kMove);
    EXPECT_EQ(view.window, GenRect(493650, 493650, 506350, 506350));
    views.ZoomOutAt(GenPoint(500000, 500000), ViewMgr::kMove);
    EXPECT_EQ(view.window, GenRect(487300, 487300, 512700, 512700));
}

TEST_F(ViewMgrTest, ClampWindowShiftsIntoTheWorkspaceKeepingTheSize)
{
    struct Case {
        GenRect in;
        GenRect expected;
    };
    // The rectangles go straight to the clamp and not through the port, so they need not come out
    // square. The first two are moved by 100 to the right, and by 50000 to the left and 7 up. The
    // third is wider than the workspace, so x takes the full extent while y just moves up by 10.
    // The last has its centre at (100005, 150000), and 6350 is taken to each side of it.
    const Case cases[] = {
        {{-100, 50, 99900, 100050}, {0, 50, 100000, 100050}},
        {{950000, -7, 1050000, 99993}, {900000, 0, 1000000, 100000}},
        {{-10, -10, 2000000, 50000}, {0, 0, 1000000, 50010}},
        // Too small: a square of the minimum side about the centre.
        {{100000, 100000, 100010, 200000}, {93655, 143650, 106355, 156350}},
    };
    for (const Case& c : cases) {
        GenRect r = c.in;
        views.ClampWindow(&r);
        EXPECT_EQ(r, c.expected) << c.in.x1 << "," << c.in.y1 << "," << c.in.x2 << "," << c.in.y2;
    }
}

TEST_F(ViewMgrTest, ZoomPreviousSwapsBackAndForthAndReappliesWithoutAStoredWindow)
{
    const GenRect first = view.window;
    // Nothing has been zoomed yet, so the current window must survive the call.
    views.ZoomPrevious();
    EXPECT_EQ(view.window, first);
    views.ZoomInAt(GenPoint(500000, 500000), ViewMgr::kMove);
    const GenRect zoomed = view.window;
    // Going back stores the window being left, which is why a second call returns to the zoomed
    // one.
    views.ZoomPrevious();
    EXPECT_EQ(view.window, first);
    views.ZoomPrevious();
    EXPECT_EQ(view.window, zoomed);
}

TEST_F(ViewMgrTest, PanRoundsToWholePixelsAwayFromZeroAndStopsAtTheWorkspace)
{
    // 2000 units per pixel.
    views.PanBy(2500, -1);
    // 2500 units are 1.25 pixels and become 2, or 4000 units; -1 unit becomes a whole pixel down,
    // or -2000. A small pan therefore still moves the view.
    EXPECT_EQ(view.window, GenRect(404000, 398000, 604000, 598000));
    views.PanBy(-999999, 0);
    EXPECT_EQ(view.window.x1, 0);
    views.PanBy(0, 2000000);
    EXPECT_EQ(view.window.y2, 1000000);
}

TEST_F(ViewMgrTest, DiagonalPanRepaintsAnLShapeAndALargePanEverything)
{
    views.PanBy(20000, 40000);  // 10 pixels right, 20 up
    ASSERT_EQ(view.copies.size(), 1u);
    // The picture moves against the window: 10 pixels left, and 20 down because device y grows
    // downward.
    EXPECT_EQ(view.copies[0], GenPoint(-10, 20));
    ASSERT_EQ(view.strips.size(), 2u);
    // The full-width strip at the top, then the strip at the right below it.
    EXPECT_EQ(view.strips[0], GenRect(0, 0, 100, 20));
    // Starts at row 20 because the top strip already covers the corner, so no pixel is repainted
    // twice.
    EXPECT_EQ(view.strips[1], GenRect(90, 20, 100, 100));
    EXPECT_EQ(view.fullRepaints, 0);

    view.strips.clear();
    // 300000 units are 150 pixels, more than the view's 100, so no old pixel stays visible and
    // there is nothing to copy.
    views.PanBy(300000, 0);
    EXPECT_TRUE(view.strips.empty());
    EXPECT_EQ(view.fullRepaints, 1);
    EXPECT_EQ(view.window, GenRect(720000, 440000, 920000, 640000));
}

TEST_F(ViewMgrTest, EscapeHeldBeforeTheRedrawDoesNotInterruptIt)
{
    testsupport::FakeKeyState keys;
    keys.Press(platform::kVkEscape);
    // Escape is already down when this redraw starts, for instance still held from an earlier
    // action. It has to be seen released before a press counts as an interrupt.
    views.RedrawDesign(nullptr);
    // A full round of polls reaches the key check at least once.
    for (int i = 0; i < 25; ++i)
        EXPECT_FALSE(PollRedrawInterrupt()) << i;
    EXPECT_FALSE(view.interrupted);

    keys.Release(platform::kVkEscape);
    views.RedrawDesign(nullptr);
    EXPECT_FALSE(view.interrupted);
    // Released when the redraw started, then pressed: the redraw stops.
    view.interrupted = false;
    // Taken by reference, so the check below reads the state the next redraw leaves behind.
    ViewMgr::Latches& latches = views.RedrawLatches();
    views.RedrawDesign(nullptr);
    // The redraw above has already returned, so the key is pressed afterwards and the test polls
    // by itself. Several polls may be needed, because not every poll has to look at the key.
    keys.Press(platform::kVkEscape);
    EXPECT_TRUE(latches.escapeReleased);
    for (int i = 0; i < 25 && !PollRedrawInterrupt(); ++i) {
    }
    EXPECT_TRUE(view.interrupted);
}

TEST_F(ViewMgrTest, GridDotsAreDrawnOverTheObjectsAndGridLinesUnderThem)
{
    GridMngr grids;
    ASSERT_TRUE(grids.CreateDefaultGrids(true));
    view.grids = &grids;
    GridOrderSite site(&view);
    grids.SetDots(true);
    views.RedrawDesign(nullptr);
    EXPECT_EQ(view.drawn, (std::vector<std::string>{"objects", "grid"}));
    view.drawn.clear();
    grids.SetDots(false);
    views.RedrawDesign(nullptr);
    EXPECT_EQ(view.drawn, (std::vector<std::string>{"grid", "objects"}));
    // The view belongs to the fixture and outlives the local grid manager, so it must not keep the
    // pointer.
    view.grids = nullptr;
}

TEST_F(ViewMgrTest, ModesTakeOnePressAndRestoreTheCursor)
{
    views.BeginZoomIn();
    EXPECT_EQ(pane.text, *platform::FindString(3021));
    EXPECT_EQ(view.cursorStyle, ViewMgr::kCursorModeStyle);
    const GenRect before = view.window;
    // True means that the mode took the event. Moves and releases are consumed without effect, so
    // that they don't reach the view's normal handling; the mode acts on the press.
    EXPECT_TRUE(views.DispatchClickMove(GenPoint(450000, 450000)));
    EXPECT_TRUE(views.DispatchClickUp(GenPoint(450000, 450000)));
    EXPECT_EQ(view.window, before);
    // A press outside the workspace is swallowed without acting.
    EXPECT_TRUE(views.DispatchClickDown(GenPoint(-5, 450000)));
    EXPECT_EQ(view.window, before);
    EXPECT_TRUE(views.DispatchClickDown(GenPoint(450000, 450000)));
    // The mode was still waiting after the press outside. This one halves the side to 100000
    // around (450000, 450000), ends the mode and restores the cursor style and the prompt.
    EXPECT_EQ(view.window, GenRect(400000, 400000, 500000, 500000));
    EXPECT_FALSE(views.HasClickHook());
    EXPECT_EQ(view.cursorStyle, 2);
    EXPECT_EQ(view.cursor, GenPoint(450000, 450000));
    EXPECT_EQ(pane.text, "");

    views.BeginCenterMode();
    EXPECT_TRUE(views.DispatchClickCancel(GenPoint(0, 0)));
    EXPECT_FALSE(views.HasClickHook());
    EXPECT_EQ(view.cursorStyle, 2);
    // With the mode cancelled nobody takes the press, and false tells the caller so.
    EXPECT_FALSE(views.DispatchClickDown(GenPoint(450000, 450000)));
}

TEST_F(ViewMgrTest, ANewModeReplacesTheModeStillWaiting)
{
    views.BeginZoomOut();
    views.BeginZoomIn();
    EXPECT_EQ(pane.text, *platform::FindString(3021));
    views.DispatchClickDown(GenPoint(500000, 500000));
    // Zooming in halves the side; had the replaced mode acted, the window would have grown.
    EXPECT_EQ(view.window, GenRect(450000, 450000, 550000, 550000));
    // The second mode must restore the style from before the first one, not the mode style it
    // found when it began.
    EXPECT_EQ(view.cursorStyle, 2);
}

TEST_F(ViewMgrTest, ZoomWindowOfSixPixelsBeepsAndOfSevenZoomsCentred)
{
    views.BeginZoomWindowMode();
    views.DispatchClickDown(GenPoint(500000, 500000));
    EXPECT_EQ(pane.text, *platform::FindString(3024));
    views.DispatchClickMove(GenPoint(512000, 512000));
    // 12000 units at 2000 a pixel. A band this small counts as a slip: it beeps, leaves the window
    // alone and still ends the mode.
    views.DispatchClickUp(GenPoint(512000, 512000));  // 6 x 6 pixels
    EXPECT_EQ(view.beeps, 1);
    EXPECT_EQ(view.window, GenRect(400000, 400000, 600000, 600000));
    EXPECT_FALSE(views.HasClickHook());
    EXPECT_EQ(view.cursorStyle, 2);

    views.BeginZoomWindowMode();
    views.DispatchClickDown(GenPoint(500000, 500000));
    // No move comes first, so the release point itself sets the band's second corner.
    views.DispatchClickUp(GenPoint(514000, 540000));  // 7 x 20 pixels
    EXPECT_EQ(view.beeps, 1);
    // The port widens the window to a square; it is centred on the band's centre.
    EXPECT_EQ(view.window, GenRect(487000, 500000, 527000, 540000));
    EXPECT_FALSE(views.HasClickHook());
}

TEST_F(ViewMgrTest, PanToShowBringsThePointInsideTheMargin)
{
    // The margin is a percentage of the view: 25 puts the point 75 pixels from the left edge. In y
    // the point is already 50 pixels from both edges, so the window doesn't move that way.
    views.PanToShow(GenPoint(620000, 500000), 25);
    // 620000 - 75 x 2000 - 400000 = 70000.
    EXPECT_EQ(view.window, GenRect(470000, 400000, 670000, 600000));
    EXPECT_EQ(view.cursor, GenPoint(620000, 500000));
}

}  // namespace

namespace {

// A square workspace on a square device gives the same scale on both axes, so the expected windows
// need no widening.
class SquareDesign : public FakeViewDesign {
public:
    SquareDesign()
    {
        workspace = GenRect(0, 0, 1000000, 1000000);
        style = 2;
        location = GenPoint();
    }
};

TEST(ViewMgrViewSiteTest, AZoomModeTakesTheViewsOwnPressAndZoomsItsMapping)
{
    SquareDesign design;
    AView view;
    view.SetDesign(&design);
    view.Mapping().SetDeviceRect(GenRect(0, 0, 100, 100));
    ASSERT_TRUE(ContextMgr::SetActiveView(&view));
    ViewMgr views;
    // The site is looked up through the active view at each request, so making another view active
    // redirects the manager without telling it.
    views.SetSiteSource([] { return ViewMgrViewSite::Active(); });
    views.InitialZoom();
    EXPECT_EQ(view.Mapping().GetWorldWindow(), GenRect(0, 0, 1000000, 1000000));
    // From here on the view keeps its previous window.
    views.ZoomToExtent();

    views.BeginZoomIn();
    EXPECT_TRUE(view.HasClickHook());
    // Device coordinates: at 10000 units a pixel, (50, 50) is the world point (500000, 500000),
    // the centre of the halved window.
    view.OnLButtonDown(50, 50);
    EXPECT_FALSE(view.HasClickHook());
    EXPECT_EQ(view.Mapping().GetWorldWindow(), GenRect(250000, 250000, 750000, 750000));
    views.ZoomPrevious();
    EXPECT_EQ(view.Mapping().GetWorldWindow(), GenRect(0, 0, 1000000, 1000000));
    views.ZoomPrevious();
    EXPECT_EQ(view.Mapping().GetWorldWindow(), GenRect(250000, 250000, 750000, 750000));
    // The view is local to the test, so the global context must let go of it before it is
    // destroyed.
    ContextMgr::SetActiveView(nullptr);
}

// The previous window and the click hook belong to the view: switching to another view
// and back keeps what each had, and a mode waiting in one view is not seen in the other.
TEST(ViewMgrViewSiteTest, EachViewKeepsItsOwnPreviousWindowAndHook)
{
    SquareDesign design;
    AView first;
    AView second;
    // Both views share one design, so whatever differs between them later is held by the views
    // themselves.
    for (AView* view : {&first, &second}) {
        view->SetDesign(&design);
        view->Mapping().SetDeviceRect(GenRect(0, 0, 100, 100));
    }
    ViewMgr views;
    views.SetSiteSource([] { return ViewMgrViewSite::Active(); });
    ASSERT_TRUE(ContextMgr::SetActiveView(&first));
    views.InitialZoom();
    views.ZoomToExtent();
    views.ZoomInAt(GenPoint(500000, 500000), ViewMgr::kMove);
    const GenRect firstZoomed = first.Mapping().GetWorldWindow();
    ASSERT_EQ(firstZoomed, GenRect(250000, 250000, 750000, 750000));
    // Left waiting on purpose while the other view becomes active.
    views.BeginCenterMode();
    ASSERT_TRUE(first.HasClickHook());

    ASSERT_TRUE(ContextMgr::SetActiveView(&second));
    EXPECT_FALSE(views.HasClickHook());
    views.ZoomToRect(GenRect(0, 0, 1000000, 1000000));
    views.ZoomInAt(GenPoint(200000, 200000), ViewMgr::kMove);
    // Half the side around (200000, 200000) would start at -50000, so the window is shifted to
    // begin at 0 with its size kept.
    EXPECT_EQ(second.Mapping().GetWorldWindow(), GenRect(0, 0, 500000, 500000));

    // Back in the first view: its mode still waits and its previous window is its own.
    ASSERT_TRUE(ContextMgr::SetActiveView(&first));
    EXPECT_TRUE(views.HasClickHook());
    // Cancelling goes to the active view's hook, so the first view has to be active again here.
    views.DispatchClickCancel(GenPoint(0, 0));
    EXPECT_FALSE(first.HasClickHook());
    views.ZoomPrevious();
    EXPECT_EQ(first.Mapping().GetWorldWindow(), GenRect(0, 0, 1000000, 1000000));
    views.ZoomPrevious();
    EXPECT_EQ(first.Mapping().GetWorldWindow(), firstZoomed);
    ContextMgr::SetActiveView(nullptr);
}

}  // namespace
