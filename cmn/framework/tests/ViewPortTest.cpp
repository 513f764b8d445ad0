// The design view with the port it makes for itself: drawing into the view's image through
// the off-screen bitmap, the mapping kept on the client area, and scrolling, wheel zoom and
// auto-pan through the view manager. Everything runs synchronously: timers are the test's.
#include "cmn/framework/ACursor.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/framework/ViewMgrViewSite.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/GridLinks.h"
#include "platform/KeyState.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

namespace win {
void PrintTo(const RECT& r, std::ostream* out)
{
    *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace win

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlue = 0xFF0000;

// A grid of `step` units from (0, 0).
class Grid : public model::GridLinks {
public:
    int Snap(int v) const { return v < 0 ? 0 : (v + step / 2) / step * step; }
    bool IsOnGrid(const GenPoint* p) override { return p->x % step == 0 && p->y % step == 0; }
    void SnapToGrid(GenPoint* p, int) override { *p = GenPoint(Snap(p->x), Snap(p->y)); }
    void StepPoint(GenPoint* p, int dx, int dy, int) override
    {
        p->x += dx == 1 ? -step : dx == 2 ? step : 0;
        p->y += dy == 1 ? -step : dy == 2 ? step : 0;
    }
    int GridPeriod(int) override { return step; }
    int step = 100;
    GenPoint GetOrigin() override { return GenPoint(0, 0); }
    bool IsOriginOff() override { return true; }
    GenPoint* SnapAlong(GenPoint* p, int, int, int) override
    {
        SnapToGrid(p, -1);
        return p;
    }
};

class Design : public FakeViewDesign {
public:
    Design()
    {
        grid = &steps;
        location = GenPoint(500, 500);
    }
    Grid steps;
};

class Timers : public framework::ViewTimers {
public:
    bool Start(std::uintptr_t id, int, std::function<void()> fire) override
    {
        running[id] = std::move(fire);
        return true;
    }
    void Stop(std::uintptr_t id) override { running.erase(id); }
    std::map<std::uintptr_t, std::function<void()>> running;
};

class Hooks : public framework::ViewHooks {
public:
    int AutoPanPercent() override { return autoPan; }
    int autoPan = 0;
};

// A view whose design is red horizontal lines across the workspace at the given heights,
// drawn through the active port.
class LinesView : public AView {
public:
    void DrawContents(const GenRect& world) override
    {
        const int right = GetDesign()->GetWorkspaceExtent()->x2;
        areas.push_back(world);
        model::DrawPort* drawPort = model::DrawPort::Current();
        activePortWasMine.push_back(drawPort == GetPort());
        if (!drawPort)
            return;
        // The device rectangle the paint asked for.
        GenPoint topLeft(world.x1, world.y2), bottomRight(world.x2, world.y1);
        Mapping().WorldToDevice(&topLeft);
        Mapping().WorldToDevice(&bottomRight);
        painted.push_back({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
        drawPort->SelectPen(0, 0, kRed);
        for (int y : lines) {
            drawPort->MoveTo(GenPoint(0, y));
            drawPort->LineTo(GenPoint(right, y));
        }
        const int top = GetDesign()->GetWorkspaceExtent()->y2;
        for (int x : columns) {
            drawPort->MoveTo(GenPoint(x, 0));
            drawPort->LineTo(GenPoint(x, top));
        }
        // Slanted lines through the given points, one up and one down at two different
        // slopes, so that a copy by a wrong offset cannot match.
        drawPort->SelectPen(0, 0, kBlue);
        for (const GenPoint& p : slants) {
            drawPort->MoveTo(GenPoint(p.x - 3000000, p.y - 1000000));
            drawPort->LineTo(GenPoint(p.x + 3000000, p.y + 1000000));
            drawPort->MoveTo(GenPoint(p.x - 1000000, p.y + 2000000));
            drawPort->LineTo(GenPoint(p.x + 1000000, p.y - 2000000));
        }
    }
    std::vector<int> lines;
    std::vector<int> columns;
    std::vector<GenPoint> slants;
    std::vector<win::RECT> painted;
    std::vector<GenRect> areas;
    std::vector<bool> activePortWasMine;
};

// Counts the redraws the manager makes.
class CountingViewMgr : public ViewMgr {
public:
    void RedrawArea(model::DrawPort* port, const GenRect* area, const GenRect& window) override
    {
        ++redraws;
        ViewMgr::RedrawArea(port, area, window);
    }
    int redraws = 0;
};

COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    return static_cast<COLORREF>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

// Rows of the image's column x that are red.
std::vector<int> RedRows(const QImage& image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (PixelAt(image, x, y) == kRed)
            rows.push_back(y);
    return rows;
}

class ViewPortTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        view.SetDesign(&design);
        view.SetTimers(&timers);
        view.SetHooks(&hooks);
        view.SetBackgroundColour(kWhite);
    }
    void TearDown() override
    {
        ViewMgr::SetInstance(nullptr);
        view.OnDestroy();
        testsupport::SetActiveView(nullptr);
    }

    Design design;
    Timers timers;
    Hooks hooks;
    testsupport::FakeKeyState keys;
    LinesView view;
};

TEST_F(ViewPortTest, TheViewMakesItsPortAndPublishesItAsTheActivePort)
{
    ASSERT_EQ(view.GetPort(), nullptr);
    ASSERT_EQ(view.OnCreate(), 0);
    auto* port = dynamic_cast<APort*>(view.GetPort());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(ContextMgr::GetActiveView(), &view);
    EXPECT_EQ(ContextMgr::GetActivePort(), port);
    EXPECT_EQ(model::DrawPort::Current(), port);

    // The initial update declares the mapping usable and keeps it on the client area.
    view.OnSize(0, 100, 100);
    view.OnInitialUpdate();
    EXPECT_TRUE(port->IsMappingValid());
    EXPECT_EQ(port->GetDeviceRect(), (platform::DcRect{0, 0, 100, 100}));
    EXPECT_EQ(view.Mapping().GetWorldWindow(), port->GetWorldWindow());

    // A drawing scope gets a context on the view's image; nested scopes share it.
    ASSERT_TRUE(port->BeginDraw());
    platform::Dc* outer = port->GetDc();
    ASSERT_TRUE(port->BeginDraw());
    EXPECT_EQ(port->GetDc(), outer);
    port->EndDraw();
    port->EndDraw();
    EXPECT_EQ(port->GetDc(), nullptr);

    // Destroying the view takes its port out of the active context.
    view.OnDestroy();
    EXPECT_EQ(view.GetPort(), nullptr);
    EXPECT_EQ(ContextMgr::GetActivePort(), nullptr);
    EXPECT_EQ(model::DrawPort::Current(), nullptr);
}

TEST_F(ViewPortTest, APaintDrawsTheDesignIntoTheViewsImage)
{
    ASSERT_EQ(view.OnCreate(), 0);
    view.OnSize(0, 100, 100);
    view.Mapping().SetWorldWindow(GenRect(0, 0, 1000, 1000), false);  // 10 units a pixel
    view.lines = {100, 500};  // rows 90 and 50

    QImage image;
    view.QtWindow().Render(&image);
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(RedRows(image, 0), (std::vector<int>{50, 90}));
    EXPECT_EQ(RedRows(image, 57), (std::vector<int>{50, 90}));
    EXPECT_EQ(RedRows(image, 99), (std::vector<int>{50, 90}));
    EXPECT_EQ(PixelAt(image, 40, 70), kWhite);
    // The image shown is the view's own, and the design drew through the view's port.
    EXPECT_EQ(*view.QtWindow().GetBackImage(), image);
    EXPECT_EQ(view.activePortWasMine, std::vector<bool>{true});
    // The paint erased the old contents: a line taken away is gone at the next paint.
    view.lines = {500};
    view.QtWindow().Render(&image);
    EXPECT_EQ(RedRows(image, 57), std::vector<int>{50});

    // A paint of part of the view redraws only that part of the image.
    view.lines = {100};
    const win::RECT lower{0, 80, 100, 100};
    view.QtWindow().Render(&image, &lower);
    EXPECT_EQ(RedRows(image, 57), (std::vector<int>{50, 90}));
    EXPECT_EQ(view.areas.back().y2, 200);  // the world rectangle of rows 80..100
    EXPECT_EQ(view.areas.back().y1, 0);
    EXPECT_EQ(model::DrawPort::Current(), view.GetPort());
    EXPECT_FALSE(ContextMgr::IsPushed());
}

TEST_F(ViewPortTest, TheDisplayManagersBackgroundIsErasedWithTheSoftwareCursorHidden)
{
    DisplayMgr display;
    display.SetEntry(DisplayMgr::kBackgroundEntry, 0x00FF00);
    DisplayMgr::SetInstance(&display);
    struct Restore {
        ~Restore()
        {
            ACursor::EnableViewCursor(false);
            DisplayMgr::SetInstance(nullptr);
        }
    } restore;
    ASSERT_EQ(view.OnCreate(), 0);
    view.OnSize(0, 100, 100);
    view.Mapping().SetWorldWindow(GenRect(0, 0, 1000, 1000), false);
    ACursor::EnableViewCursor(true);
    view.OnMouseMove(20, 80);
    ASSERT_TRUE(view.IsImageShown());

    // The port takes the software cursor away before it erases.
    auto* port = dynamic_cast<APort*>(view.GetPort());
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->BeginDraw());
    const GenRect area(0, 0, 100, 100);
    port->EraseWorldRect(&area);
    EXPECT_FALSE(view.IsImageShown());
    port->EndDraw();

    view.lines = {500};
    QImage image;
    view.QtWindow().Render(&image);
    EXPECT_EQ(PixelAt(image, 70, 10), 0x00FF00u);
    EXPECT_EQ(PixelAt(image, 70, 50), kRed);
}

// The back image is made in the background colour whoever first fits it to the client
// area: a view not shown keeps its paints waiting and shows just that colour.
TEST_F(ViewPortTest, ANewBackImageHasTheBackgroundColour)
{
    constexpr COLORREF kGreen = 0x00FF00;
    view.SetBackgroundColour(kGreen);
    view.OnSize(0, 40, 30);  // before the image exists
    ASSERT_EQ(view.OnCreate(), 0);
    QImage image;
    view.QtWindow().PaintWindow(&image, win::RECT{0, 0, 40, 30});
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(PixelAt(image, 0, 0), kGreen);
    EXPECT_EQ(PixelAt(image, 39, 29), kGreen);
    EXPECT_TRUE(view.painted.empty());
}

TEST_F(ViewPortTest, AResizeKeepsTheMappingOnTheClientAreaAndTheImageFollows)
{
    ASSERT_EQ(view.OnCreate(), 0);
    view.OnSize(0, 100, 100);
    view.OnInitialUpdate();
    view.Mapping().SetWorldWindow(GenRect(0, 0, 1000, 1000), false);
    view.OnSize(0, 100, 50);

    auto* port = dynamic_cast<APort*>(view.GetPort());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->GetDeviceRect(), (platform::DcRect{0, 0, 100, 50}));
    EXPECT_EQ(view.QtWindow().GetBackImage()->size(), QSize(100, 50));
    // The device corners spanned (0, 500)..(1000, 1000) at 10 units a pixel; the window
    // keeps its left edge and takes a whole number of units a pixel again.
    const GenRect window = view.Mapping().GetWorldWindow();
    EXPECT_EQ(window.x1, 0);
    const int width = window.x2 - window.x1;
    ASSERT_EQ(width % 100, 0) << width;
    const int unitsPerPixel = width / 100;
    EXPECT_GE(unitsPerPixel, 10);
    EXPECT_EQ(window.y2 - window.y1, 50 * unitsPerPixel);

    // A line ten pixels above the bottom edge lands on row 40 of the new image.
    view.lines = {window.y1 + 10 * unitsPerPixel};
    QImage image;
    view.QtWindow().Render(&image);
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(RedRows(image, 30), std::vector<int>{40});
    GenPoint device(500, window.y1 + 10 * unitsPerPixel);
    ASSERT_TRUE(view.Mapping().WorldToDevice(&device));
    EXPECT_EQ(device.y, 40);
}

// A shown view with the program's view manager, at 1000 units a pixel (the manager keeps
// windows of at least 12700 units a side).
class ManagedViewTest : public ViewPortTest {
protected:
    static constexpr int kUnit = 1000;
    static constexpr int kLeft = 2000000;
    static constexpr int kBottom = 5000000;

    void SetUp() override
    {
        ViewPortTest::SetUp();
        design.workspace = GenRect(0, 0, 10000000, 10000000);
        design.steps.step = kUnit;
        ViewMgr::SetInstance(&views);
        views.SetSiteSource([] { return ViewMgrViewSite::Active(); });
        ASSERT_EQ(view.OnCreate(), 0);
        QWidget* widget = view.QtWindow().GetWidget();
        widget->resize(140, 140);
        widget->show();
        // The window is mapped by the events its showing posted.
        QCoreApplication::processEvents();
        client = view.GetClientSize();
        ASSERT_GT(client.cx, 50);
        ASSERT_GT(client.cy, 50);
        view.OnInitialUpdate();
        views.InitialZoom();
        view.Mapping().SetWorldWindow(
            GenRect(kLeft, kBottom, kLeft + kUnit * client.cx, kBottom + kUnit * client.cy), false);
        view.UpdateHScrollPos(kLeft);
        view.UpdateVScrollPos(kBottom);
    }
    void TearDown() override
    {
        view.QtWindow().GetWidget()->hide();
        ViewPortTest::TearDown();
    }
    QImage Shown() { return *view.QtWindow().GetBackImage(); }

    CountingViewMgr views;
    win::SIZE client;
};

TEST_F(ManagedViewTest, AScrollStepPansThroughTheViewManagerAndRepaints)
{
    // The view manager shows the bars at the resize.
    EXPECT_FALSE(view.IsScrollBarHidden(1));
    EXPECT_FALSE(view.IsScrollBarHidden(2));

    view.lines = {kBottom + kUnit * (client.cy - 20)};  // 20 rows below the top edge
    view.RedrawNow();
    EXPECT_EQ(RedRows(Shown(), 10), std::vector<int>{20});

    const int before = views.redraws;
    const int position = view.GetVScrollPos();
    const int step = view.ScrollStep(false, false);
    view.OnVScroll(win::SB_LINEDOWN, 0);
    const GenRect window = view.Mapping().GetWorldWindow();
    // Down the bar is down the world, by whole pixels.
    EXPECT_LT(window.y1, kBottom);
    EXPECT_EQ((kBottom - window.y1) % kUnit, 0);
    EXPECT_EQ(window.y2 - window.y1, kUnit * client.cy);
    EXPECT_EQ(window.x1, kLeft);
    // The view manager repainted the view: the line moved up on the screen.
    EXPECT_GT(views.redraws, before);
    const int row = 20 - (kBottom - window.y1) / kUnit;
    EXPECT_EQ(RedRows(Shown(), 10), std::vector<int>{row});
    // The bar follows the window.
    EXPECT_NEAR(view.GetVScrollPos(), position + step, 2);
    for (bool mine : view.activePortWasMine)
        EXPECT_TRUE(mine);
}

TEST_F(ManagedViewTest, CtrlWheelZoomsAboutTheCursorUnlessAModeWaits)
{
    const GenRect before = view.Mapping().GetWorldWindow();
    // The mouse on the cursor location (the wheel places the cursor at the mouse).
    const int mouseX = 60;
    const int mouseY = client.cy - 60;
    design.location = GenPoint(kLeft + 60 * kUnit, kBottom + 60 * kUnit);
    keys.Press(platform::kVkControl);

    // A zoom mode waiting for its press keeps the wheel from zooming.
    views.BeginZoomIn();
    ASSERT_TRUE(view.HasClickHook());
    view.OnMouseWheel(120, mouseX, mouseY);
    EXPECT_EQ(view.Mapping().GetWorldWindow(), before);
    views.DispatchClickCancel(GenPoint(0, 0));
    ASSERT_FALSE(view.HasClickHook());

    // One notch up: twice the scale, about the cursor location.
    view.OnMouseWheel(120, mouseX, mouseY);
    const GenRect in = view.Mapping().GetWorldWindow();
    EXPECT_NEAR(in.x2 - in.x1, (before.x2 - before.x1) / 2, 2 * kUnit);
    EXPECT_NEAR((in.x1 + in.x2) / 2, kLeft + 60 * kUnit, 2 * kUnit);
    EXPECT_NEAR((in.y1 + in.y2) / 2, kBottom + 60 * kUnit, 2 * kUnit);
    // One notch down zooms back out.
    view.OnMouseWheel(-120, mouseX, mouseY);
    const GenRect out = view.Mapping().GetWorldWindow();
    EXPECT_NEAR(out.x2 - out.x1, before.x2 - before.x1, 4 * kUnit);
    keys.Release(platform::kVkControl);
}

TEST_F(ManagedViewTest, StepsPastTheEdgeAutoPanWhenTheConfigurationAsks)
{
    const GenRect window = view.Mapping().GetWorldWindow();
    const int right = window.x2 - kUnit;  // the last grid column inside the window

    // Without auto-pan the cursor stops one pixel inside the edge.
    design.location = GenPoint(right, kBottom + 50 * kUnit);
    view.StepCursorRight();
    EXPECT_EQ(view.Mapping().GetWorldWindow(), window);
    EXPECT_LT(design.location.x, window.x2);

    // With 25 % the window pans so the stepped point lies a quarter inside the right edge.
    hooks.autoPan = 25;
    design.location = GenPoint(window.x2, kBottom + 50 * kUnit);
    view.StepCursorRight();
    const GenRect panned = view.Mapping().GetWorldWindow();
    const int target = window.x2 + kUnit;
    EXPECT_GT(panned.x1, window.x1);
    EXPECT_EQ(panned.x2 - panned.x1, window.x2 - window.x1);
    EXPECT_NEAR(panned.x2 - target, (panned.x2 - panned.x1) / 4, 2 * kUnit);
    EXPECT_EQ(design.location, GenPoint(target, kBottom + 50 * kUnit));
}

// A pan by less than the window copies the pixels that stay visible inside the view's
// image and repaints only what the copy uncovered: one strip for a move along one axis,
// the full-width strip and the side strip over the remaining height for a diagonal one.
// The picture is the one a full repaint gives, pixel for pixel. A pan by a whole window
// or more repaints everything.
TEST_F(ManagedViewTest, APanCopiesTheVisiblePixelsAndRepaintsOnlyWhatItUncovered)
{
    const int w = client.cx;
    const int h = client.cy;
    view.lines = {kBottom + kUnit * 30, kBottom + kUnit * (h - 7)};
    view.columns = {kLeft + kUnit * 25, kLeft + kUnit * (w - 3)};
    view.slants = {GenPoint(kLeft + kUnit * (w / 2), kBottom + kUnit * (h / 2))};

    struct Case {
        int right;  // pixels the window moves right (the picture moves left)
        int up;     // pixels the window moves up (the picture moves down)
        std::vector<win::RECT> repainted;
    };
    const std::vector<Case> cases = {
        {12, 7, {{0, 0, w, 7}, {w - 12, 7, w, h}}},
        {-4, -6, {{0, h - 6, w, h}, {0, 0, 4, h - 6}}},
        {-9, 0, {{0, 0, 9, h}}},
        {0, -5, {{0, h - 5, w, h}}},
        {3, 0, {{w - 3, 0, w, h}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.right << ", " << c.up);
        view.RedrawNow();
        const QImage before = Shown();
        const GenRect window = view.Mapping().GetWorldWindow();
        view.painted.clear();

        views.PanBy(c.right * kUnit, c.up * kUnit);
        const GenRect moved = view.Mapping().GetWorldWindow();
        EXPECT_EQ(moved.x1 - window.x1, c.right * kUnit);
        EXPECT_EQ(moved.y1 - window.y1, c.up * kUnit);
        EXPECT_EQ(view.painted, c.repainted);

        // Every pixel that stayed visible is the old one, moved.
        const QImage after = Shown();
        int compared = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int oldX = x + c.right;
                const int oldY = y - c.up;
                if (oldX < 0 || oldX >= w || oldY < 0 || oldY >= h)
                    continue;
                ASSERT_EQ(after.pixel(x, y), before.pixel(oldX, oldY)) << x << ", " << y;
                ++compared;
            }
        EXPECT_EQ(compared, (w - std::abs(c.right)) * (h - std::abs(c.up)));
        // The picture is the one a full repaint gives.
        view.RedrawNow();
        EXPECT_EQ(view.painted.back(), (win::RECT{0, 0, w, h}));
        EXPECT_EQ(Shown(), after);
        // The fixture draws something in every strip, so an unpainted strip would show.
        EXPECT_FALSE(RedRows(after, w - 2).empty());
    }

    // A pan by the whole window width repaints the whole view once.
    view.RedrawNow();
    view.painted.clear();
    views.PanBy(w * kUnit, 0);
    EXPECT_EQ(view.painted, (std::vector<win::RECT>{{0, 0, w, h}}));
    const QImage far = Shown();
    view.RedrawNow();
    EXPECT_EQ(Shown(), far);
}

// Pixels painted at another world window are all stale: after the window moves without a
// scroll, a paint of a small part draws the whole view, and a paint drawn straight through
// leaves the rest unpainted until the next flush.
TEST_F(ManagedViewTest, AMovedWindowRepaintsTheWholeView)
{
    const int w = client.cx;
    const int h = client.cy;
    const win::RECT whole{0, 0, w, h};
    const win::RECT corner{0, 0, 10, 10};
    view.lines = {kBottom + kUnit * (h - 20)};  // row 20
    view.RedrawNow();
    ASSERT_EQ(RedRows(Shown(), w - 5), std::vector<int>{20});
    const GenRect window = view.Mapping().GetWorldWindow();

    // Down by 5 pixels: the line is drawn on row 15, across the whole view.
    view.painted.clear();
    view.Mapping().SetWorldWindow(GenRect(window.x1, window.y1 - 5 * kUnit, window.x2, window.y2 - 5 * kUnit), false);
    view.InvalidateView(&corner, true);
    EXPECT_EQ(view.painted, std::vector<win::RECT>{whole});
    EXPECT_EQ(RedRows(Shown(), w - 5), std::vector<int>{15});
    // Painted at this window, a later small paint draws only itself.
    view.painted.clear();
    view.InvalidateView(&corner, true);
    EXPECT_EQ(view.painted, std::vector<win::RECT>{corner});

    // Back: a paint of the left strip drawn straight through draws only the strip, and
    // the rest, stale, is drawn at the flush.
    view.painted.clear();
    view.Mapping().SetWorldWindow(window, false);
    const win::RECT left{0, 0, 10, h};
    QImage image;
    view.QtWindow().Render(&image, &left);
    EXPECT_EQ(view.painted, std::vector<win::RECT>{left});
    EXPECT_EQ(RedRows(image, 5), std::vector<int>{20});
    EXPECT_EQ(RedRows(image, w - 5), std::vector<int>{15});
    view.FlushPaints();
    EXPECT_EQ(view.painted, (std::vector<win::RECT>{left, {10, 0, w, h}}));
    EXPECT_EQ(RedRows(Shown(), w - 5), std::vector<int>{20});
}

// Without a shown window there is nothing to copy from that is known to be current: the
// pan repaints the whole view when it is shown again.
// Many objects redrawn at once (an undo of a move of all of them) each mark their box:
// what waits to be painted stays a few rectangles, they cover every box marked, and the
// picture is the one the view had.
TEST_F(ManagedViewTest, ManyMarkedBoxesPaintAsAFewRectanglesThatCoverThemAll)
{
    const int w = client.cx;
    const int h = client.cy;
    view.lines = {kBottom + kUnit * (h - 20)};
    view.RedrawNow();
    const QImage before = Shown();
    view.painted.clear();
    std::vector<win::RECT> marked;
    // Staggered rows of small boxes, which a region cannot merge into a few bands.
    for (int y = 1; y + 3 < h; y += 5)
        for (int x = 1 + y % 4; x + 3 < w; x += 6)
            marked.push_back({x, y, x + 2, y + 2});
    ASSERT_GT(marked.size(), 200U);
    for (const win::RECT& box : marked)
        view.InvalidateView(&box, false);
    view.FlushPaints();
    EXPECT_LE(view.painted.size(), 33U);
    std::vector<bool> covered(static_cast<std::size_t>(w * h), false);
    for (const win::RECT& r : view.painted)
        for (int y = std::max(0, r.top); y < std::min(h, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x)
                covered[static_cast<std::size_t>(y * w + x)] = true;
    int uncovered = 0;
    for (const win::RECT& box : marked)
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                uncovered += covered[static_cast<std::size_t>(y * w + x)] ? 0 : 1;
    EXPECT_EQ(uncovered, 0);
    EXPECT_EQ(Shown(), before);
}

// Hundreds of small rectangles given to the window to paint later: one paint of the
// window covers every one of them, whether it came before the box took their place or
// after, inside the box or beyond it.
TEST_F(ManagedViewTest, ManyRectanglesWaitingForThePaintAreAllPainted)
{
    QWidget* viewport = static_cast<QAbstractScrollArea*>(view.QtWindow().GetWidget())->viewport();
    struct PaintLog : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
        QRegion painted;
    } log;
    QCoreApplication::processEvents();
    viewport->installEventFilter(&log);
    // Inside the viewport, which a paint can reach.
    const int w = viewport->width();
    const int h = viewport->height();
    std::vector<win::RECT> marked;
    // Rows from the top down, so that later ones lie beyond the box of the earlier ones.
    for (int y = 1; y + 3 < h; y += 5)
        for (int x = 1 + y % 4; x + 3 < w; x += 6)
            marked.push_back({x, y, x + 2, y + 2});
    ASSERT_GT(marked.size(), 400U);
    for (const win::RECT& box : marked)
        view.InvalidateView(&box, false);
    QCoreApplication::processEvents();
    viewport->removeEventFilter(&log);
    int missed = 0;
    for (const win::RECT& box : marked)
        missed += log.painted.contains(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top)) ? 0 : 1;
    EXPECT_EQ(missed, 0);

    // After the paint, rectangles wait one by one again.
    log.painted = QRegion();
    viewport->installEventFilter(&log);
    const win::RECT one{3, 3, 5, 5};
    view.InvalidateView(&one, false);
    QCoreApplication::processEvents();
    viewport->removeEventFilter(&log);
    EXPECT_TRUE(log.painted.contains(QRect(3, 3, 2, 2)));
    EXPECT_LT(log.painted.boundingRect().width(), w / 2) << "a small rectangle alone, not a box of earlier ones";
}

TEST_F(ManagedViewTest, AHiddenViewIsNotExposed)
{
    ViewMgrViewSite site(&view);
    EXPECT_TRUE(site.IsDeviceRectExposed());
    view.QtWindow().GetWidget()->hide();
    EXPECT_FALSE(site.IsDeviceRectExposed());
    view.QtWindow().GetWidget()->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(site.IsDeviceRectExposed());
}

}  // namespace
