#include "cmn/core/IniFile.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/GridLinks.h"
#include "platform/KeyState.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace {

// A grid of 100 units from (0, 0).
class Grid : public model::GridLinks {
public:
    static int Snap(int v) { return v < 0 ? 0 : (v + 50) / 100 * 100; }
    bool IsOnGrid(const GenPoint* p) override { return p->x % 100 == 0 && p->y % 100 == 0; }
    void SnapToGrid(GenPoint* p, int) override { *p = GenPoint(Snap(p->x), Snap(p->y)); }
    void StepPoint(GenPoint* p, int dx, int dy, int) override
    {
        p->x += dx == 1 ? -100 : dx == 2 ? 100 : 0;
        p->y += dy == 1 ? -100 : dy == 2 ? 100 : 0;
    }
    int GridPeriod(int) override { return 100; }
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
    Design() { grid = &snapGrid; }

private:
    Grid snapGrid;
};

class Tool : public ViewTool {
public:
    bool OnMouseEnter(bool) override
    {
        log.push_back("enter");
        return false;
    }
    bool OnMouseLeave() override
    {
        log.push_back("leave");
        return false;
    }
    bool OnMouseMove(const GenPoint& p, bool button, bool) override
    {
        log.push_back("move " + Text(p) + (button ? " down" : ""));
        return false;
    }
    bool OnLButtonDown(const GenPoint& p, bool inside) override
    {
        log.push_back("ldown " + Text(p) + In(inside));
        return false;
    }
    bool OnLButtonUp(const GenPoint& p, bool inside) override
    {
        log.push_back("lup " + Text(p) + In(inside));
        return false;
    }
    bool OnRButtonDown(const GenPoint& p, bool inside) override
    {
        log.push_back("rdown " + Text(p) + In(inside));
        return false;
    }
    bool OnRButtonUp(const GenPoint& p, bool inside) override
    {
        log.push_back("rup " + Text(p) + In(inside));
        return false;
    }
    bool SnapsToGrid() const override { return snaps; }
    bool TracksHover() const override { return hover; }
    bool OnKeyDown(const KeyEvent& event) override
    {
        log.push_back("key " + std::to_string(event.virtualKey) + " mods " + std::to_string(event.modifiers));
        return handlesKeys;
    }

    static std::string Text(const GenPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    static std::string In(bool inside) { return inside ? "" : " outside"; }

    std::vector<std::string> log;
    bool snaps = true;
    bool hover = false;
    bool handlesKeys = false;
};

class Timers : public framework::ViewTimers {
public:
    bool Start(std::uintptr_t id, int milliseconds, std::function<void()> fire) override
    {
        running[id] = {milliseconds, std::move(fire)};
        return true;
    }
    void Stop(std::uintptr_t id) override { running.erase(id); }
    void FireAll()
    {
        auto copy = running;
        for (auto& [id, timer] : copy)
            timer.second();
    }
    std::map<std::uintptr_t, std::pair<int, std::function<void()>>> running;
};

class Hooks : public framework::ViewHooks {
public:
    bool HandleKey(const KeyEvent& event) override
    {
        keys.push_back(event.virtualKey);
        return true;
    }
    std::vector<int> keys;
};

// A 100 x 100 pixel view on a 10000 x 10000 workspace.
class DesignViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        design.tool = &tool;
        view.SetDesign(&design);
        view.SetTimers(&timers);
        view.SetHooks(&hooks);
        view.SetBackgroundColour(0xFFFFFF);
        ASSERT_EQ(view.OnCreate(), 0);
        view.OnSize(0, 100, 100);
        SetWindow(GenRect(0, 0, 1000, 1000));  // 10 units a pixel
    }
    void TearDown() override
    {
        testsupport::SetActiveView(nullptr);
        while (ACursor::GetBusyDepth() > 0)
            ACursor::EndWaitCursor();
    }

    void SetWindow(const GenRect& window)
    {
        view.Mapping().SetWorldWindow(window, false);
        view.UpdateHScrollPos(window.x1);
        view.UpdateVScrollPos(window.y1);
    }

    Design design;
    Tool tool;
    Timers timers;
    Hooks hooks;
    testsupport::FakeKeyState keys;
    AView view;
};

TEST_F(DesignViewTest, SnappingToolsSeeOnlyChangedPointsOthersEveryMove)
{
    view.OnMouseMove(10, 90);  // world (100, 100)
    keys.Press(platform::kVkLeftButton);
    view.OnLButtonDown(10, 90);
    tool.log.clear();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{11, 90}, {12, 89}, {16, 90}, {17, 90}})
        view.OnMouseMove(x, y);
    // 11 and 12 stay on grid point (100, 100); 16 and 17 snap to (200, 100) once.
    EXPECT_EQ(tool.log, (std::vector<std::string>{"move 200,100 down"}));

    tool.snaps = false;
    tool.log.clear();
    view.OnMouseMove(18, 90);
    view.OnMouseMove(19, 90);
    EXPECT_EQ(tool.log, (std::vector<std::string>{"move 180,100 down", "move 190,100 down"}));
    keys.Release(platform::kVkLeftButton);
    view.OnLButtonUp(19, 90);

    // Without a button only hover-tracking tools see moves.
    tool.log.clear();
    view.OnMouseMove(30, 50);
    EXPECT_TRUE(tool.log.empty());
    tool.hover = true;
    view.OnMouseMove(31, 50);
    EXPECT_EQ(tool.log, (std::vector<std::string>{"move 310,500"}));
}

// The view holds the mouse from a press on: the button let go outside it ends what the
// press began, at the nearest point of the view, so that a drag does not go on after the
// user let go. A release outside of no press of the view is not the view's.
TEST_F(DesignViewTest, AButtonLetGoOutsideEndsThePressAtTheViewsEdge)
{
    const struct {
        int x;
        int y;
        const char* up;
    } kCases[] = {
        {-30, 90, "lup 0,100"},
        {250, 90, "lup 1000,100"},
        {23, -5, "lup 200,1000"},
        {400, 400, "lup 1000,0"},
    };
    for (const auto& c : kCases) {
        tool.log.clear();
        view.OnLButtonDown(10, 90);
        view.OnLButtonUp(c.x, c.y);
        EXPECT_FALSE(view.IsLeftButtonDown()) << c.x << "," << c.y;
        EXPECT_EQ(tool.log, (std::vector<std::string>{"ldown 100,100", c.up})) << c.x << "," << c.y;
    }
    tool.log.clear();
    view.OnLButtonUp(-30, 90);
    EXPECT_TRUE(tool.log.empty());
}

TEST_F(DesignViewTest, ClicksReachTheToolSnappedAndAltDropsTheLeftButtonUp)
{
    view.OnLButtonDown(23, 76);
    EXPECT_TRUE(view.IsLeftButtonDown());
    keys.Press(platform::kVkMenu);
    view.OnLButtonUp(23, 76);
    EXPECT_TRUE(view.IsLeftButtonDown());
    keys.Release(platform::kVkMenu);
    view.OnLButtonUp(23, 76);
    EXPECT_FALSE(view.IsLeftButtonDown());
    view.OnRButtonDown(23, 76);
    view.OnRButtonUp(23, 76);
    EXPECT_EQ(tool.log, (std::vector<std::string>{"ldown 200,200", "lup 200,200", "rdown 200,200", "rup 200,200"}));

    // An installed click hook of the view manager takes the clicks.
    std::vector<int> phases;
    view.SetClickHook([&phases](const GenPoint&, int phase) { phases.push_back(phase); });
    tool.log.clear();
    view.OnLButtonDown(23, 76);
    view.OnLButtonUp(23, 76);
    view.OnRButtonDown(23, 76);
    view.OnRButtonUp(23, 76);
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 3}));
    EXPECT_TRUE(tool.log.empty());
}

TEST_F(DesignViewTest, WithTheSoftwareCursorAClickLandsOnTheSnappedPointAndThePointerJumps)
{
    ACursor::EnableViewCursor(true);
    ASSERT_TRUE(ACursor::IsViewCursorEnabled());
    view.OnLButtonDown(23, 76);  // world (230, 240) snaps to (200, 200)
    EXPECT_EQ(tool.log.back(), "ldown 200,200");
    EXPECT_EQ(view.GetPointer(), (win::POINT{20, 80}));
    EXPECT_TRUE(view.IsImageShown());
    EXPECT_EQ(view.GetImagePos(), (win::POINT{20, 80}));
}

TEST_F(DesignViewTest, ScrollStepsAreShareOfTheWindowAndStayInRange)
{
    struct Case {
        GenRect window;
        int page;
        int line;
    };
    const Case kCases[] = {
        {GenRect(0, 0, 1000, 1000), 850, 150},
        {GenRect(0, 0, 10000, 10000), 8499, 1500},
        {GenRect(0, 0, 1, 1), 1, 1},
    };
    for (const Case& c : kCases) {
        SetWindow(c.window);
        EXPECT_EQ(view.ScrollStep(true, false), c.page);
        EXPECT_EQ(view.ScrollStep(false, true), c.line);
    }
    SetWindow(GenRect(0, 0, 1000, 1000));
    view.OnVScroll(win::SB_TOP, 0);
    EXPECT_EQ(view.Mapping().GetWorldWindow().y2, 10000);
    EXPECT_EQ(view.GetVScrollPos(), 1);
    view.OnVScroll(win::SB_PAGEUP, 0);  // already at the top
    EXPECT_EQ(view.GetVScrollPos(), 1);
    view.OnVScroll(win::SB_PAGEDOWN, 0);
    // Position 851 puts the window at y1 = round(9000 x (10001 - 851) / 10000).
    EXPECT_EQ(view.Mapping().GetWorldWindow().y1, 8235);
    view.OnHScroll(win::SB_BOTTOM, 0);
    EXPECT_EQ(view.Mapping().GetWorldWindow().x2, 10000);
    EXPECT_EQ(view.GetHScrollPos(), 10000);
    view.OnHScroll(win::SB_LINEDOWN, 0);
    EXPECT_EQ(view.GetHScrollPos(), 10000);
    EXPECT_ASSERTS(1, view.OnHScroll(99, 0));
}

TEST_F(DesignViewTest, WheelScrollsByLinesAndAddsUpSmallSteps)
{
    // A line is 150 of 10000 positions; the window can travel 9000 units.
    SetWindow(GenRect(0, 4000, 1000, 5000));
    const auto y1 = [this] { return view.Mapping().GetWorldWindow().y1; };
    view.OnMouseWheel(-120, 50, 50);
    EXPECT_NEAR(y1(), 4000 - 135, 1);
    const int down = y1();
    view.OnMouseWheel(60, 50, 50);
    EXPECT_EQ(y1(), down);
    view.OnMouseWheel(60, 50, 50);
    EXPECT_NEAR(y1(), 4000, 2);
    keys.Press(platform::kVkShift);
    view.OnMouseWheel(-240, 50, 50);
    EXPECT_NEAR(view.Mapping().GetWorldWindow().x1, 270, 1);
}

TEST_F(DesignViewTest, HoverEndsOnlyOutsideTheWorkspaceWithTheButtonUp)
{
    SetWindow(GenRect(0, 0, 20000, 20000));  // the workspace fills the left half
    view.OnMouseMove(20, 80);
    EXPECT_TRUE(view.IsHoverTimerRunning());
    ASSERT_EQ(timers.running.size(), 1u);
    EXPECT_EQ(timers.running.begin()->second.first, 250);
    EXPECT_EQ(tool.log, (std::vector<std::string>{"enter"}));

    timers.FireAll();  // still inside
    keys.Press(platform::kVkLeftButton);
    view.SetPointer(80, 80);  // outside, button down
    timers.FireAll();
    EXPECT_TRUE(view.IsHoverTimerRunning());
    keys.Release(platform::kVkLeftButton);
    timers.FireAll();
    EXPECT_FALSE(view.IsHoverTimerRunning());
    EXPECT_EQ(tool.log, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(view.GetViewCursorStyle(), 0);
}

TEST_F(DesignViewTest, CursorStylesCycleAndEngage)
{
    std::vector<int> cycle;
    for (int i = 0; i < 4; ++i) {
        ACursor::CycleCursorStyle();
        cycle.push_back(ACursor::GetCursorStyle());
    }
    EXPECT_EQ(cycle, (std::vector<int>{6, 7, 12, 0}));
    ACursor::SetCursorStyle(9, &view);
    ACursor::CycleCursorStyle();
    EXPECT_EQ(ACursor::GetCursorStyle(), 9);

    ACursor::SetCursorStyle(7, &view);
    ACursor::SetCursorEngaged(true);
    EXPECT_EQ(ACursor::GetCursorStyle(), 11);
    EXPECT_EQ(design.savedStyle, 7);
    // The engaged form keeps the full-window cross-hair lines.
    view.OnMouseMove(30, 40);
    EXPECT_TRUE(view.IsCrosshairShown());
    EXPECT_EQ(view.GetCrosshairStyle(), 11);
    ACursor::SetCursorEngaged(false);
    EXPECT_EQ(ACursor::GetCursorStyle(), 7);
    EXPECT_ASSERTS(1, ACursor::SetCursorStyle(15, &view));
}

TEST_F(DesignViewTest, CrosshairLinesAreXorOverlaysAtThePointer)
{
    view.OnSize(0, 64, 64);
    SetWindow(GenRect(0, 0, 640, 640));
    ACursor::SetCursorStyle(7, &view);
    view.OnMouseMove(10, 20);
    ASSERT_TRUE(view.IsCrosshairShown());
    EXPECT_EQ(view.GetCrosshairPos(), (win::POINT{10, 20}));
    QImage image;
    view.QtWindow().Render(&image);
    ASSERT_EQ(image.size(), QSize(64, 64));
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(10, 0), black);
    EXPECT_EQ(image.pixel(10, 63), black);
    EXPECT_EQ(image.pixel(0, 20), black);
    EXPECT_EQ(image.pixel(63, 20), black);
    EXPECT_EQ(image.pixel(10, 20), white);  // both lines: XORed twice
    EXPECT_EQ(image.pixel(11, 21), white);
    int blackPixels = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            blackPixels += image.pixel(x, y) == black ? 1 : 0;
    EXPECT_EQ(blackPixels, 63 + 63);

    // Moving away takes the lines with the pointer.
    view.OnMouseMove(30, 40);
    EXPECT_EQ(view.GetCrosshairPos(), (win::POINT{30, 40}));
}

TEST_F(DesignViewTest, StyleSettingsRoundTripThroughTheIniFile)
{
    testsupport::TempDir temp;
    IniFile ini;
    ASSERT_TRUE(ini.Init(temp.File("QEN.INI").c_str(), "QEN", "QEN"));
    struct Case {
        int style;
        int saved;
        const char* written;  // "" when nothing is written
    };
    const Case kCases[] = {{0, 0, "Arrow"}, {11, 7, "LargeCross"}, {10, 6, "SmallCross"},
                           {13, 12, "DiagonalCross"}, {5, 1, "Cross"}, {5, 9, ""}};
    for (const Case& c : kCases) {
        ini.DeleteKey(6006);
        design.style = c.style;
        design.savedStyle = c.saved;
        ACursor::WriteCursorStyleSetting(&ini);
        char text[32] = {};
        ini.GetString(6006, text, sizeof text, "");
        EXPECT_STREQ(text, c.written) << c.style << "/" << c.saved;
    }
    ini.WriteString(6006, "largecross");
    design.style = 0;
    ACursor::ReadCursorStyleSetting(&ini);
    EXPECT_EQ(design.savedStyle, 7);
    EXPECT_EQ(design.style, 7);
    // A name of no style leaves the saved one and makes it current.
    ini.WriteString(6006, "Pointer");
    design.savedStyle = 12;
    ACursor::ReadCursorStyleSetting(&ini);
    EXPECT_EQ(design.style, 12);
}

TEST_F(DesignViewTest, WaitCursorNestsAndRestores)
{
    ACursor::SetCursorStyle(6, &view);
    ACursor::EnableViewCursor(true);
    ACursor::BeginWaitCursor();
    EXPECT_EQ(ACursor::GetCursorStyle(), 5);
    EXPECT_TRUE(ACursor::IsViewCursorEnabled());  // kept while busy
    EXPECT_FALSE(view.IsCursorEnabled());
    ACursor::BeginWaitCursor();
    ACursor::EndWaitCursor();
    EXPECT_EQ(ACursor::GetCursorStyle(), 5);
    ACursor::EndWaitCursor();
    EXPECT_EQ(ACursor::GetCursorStyle(), 6);
    EXPECT_TRUE(view.IsCursorEnabled());
    EXPECT_ASSERTS(1, ACursor::EndWaitCursor());
}

TEST_F(DesignViewTest, KeysGoToTheToolThenToTheKeyBindings)
{
    keys.Press(platform::kVkControl);
    keys.Toggle(platform::kVkNumLock, true);
    EXPECT_TRUE(view.OnKeyDown(0x41, 1, 0));
    EXPECT_EQ(tool.log, (std::vector<std::string>{"key 65 mods " + std::to_string(0x8 | 0x200)}));
    EXPECT_EQ(hooks.keys, std::vector<int>{0x41});
    tool.handlesKeys = true;
    view.OnKeyDown(0x42, 1, 0);
    EXPECT_EQ(hooks.keys.size(), 1u);
}

TEST_F(DesignViewTest, StepCursorMovesBySnappedGridSteps)
{
    design.location = GenPoint(230, 470);
    view.StepCursorRightTen();
    EXPECT_EQ(design.location, GenPoint(1000, 500));
    view.StepCursorDown();
    EXPECT_EQ(design.location, GenPoint(1000, 400));
    EXPECT_EQ(view.GetPointer(), (win::POINT{98, 60}));  // one pixel inside the right edge
}

TEST(DesignViewPort, TheViewMapsThroughItsDrawingPort)
{
    testsupport::EnsureQtApplication();
    Design design;
    Tool tool;
    design.tool = &tool;
    APort port(nullptr, 1);
    AView view;
    view.SetDesign(&design);
    view.SetMapping(std::make_unique<framework::PortViewMapping>(port));
    view.SetPort(&port);
    ASSERT_EQ(view.OnCreate(), 0);
    view.OnSize(0, 100, 100);
    view.Mapping().SetWorldWindow(GenRect(0, 0, 1000, 1000), false);
    EXPECT_EQ(port.GetWorldWindow(), GenRect(0, 0, 1000, 1000));
    view.OnLButtonDown(23, 76);  // the port's world point (230, 240) snaps to (200, 200)
    EXPECT_EQ(tool.log, std::vector<std::string>{"ldown 200,200"});
    GenPoint device(200, 200);
    ASSERT_TRUE(view.Mapping().WorldToDevice(&device));
    EXPECT_EQ(device, GenPoint(20, 80));
    testsupport::SetActiveView(nullptr);
}

TEST_F(DesignViewTest, ViewRunsAsAWidgetOffscreen)
{
    QWidget* widget = view.QtWindow().GetWidget();
    widget->resize(120, 90);
    widget->show();
    QImage image = widget->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(view.GetClientSize().cx, 0);
    widget->hide();
    EXPECT_TRUE(view.OnKeyDown(0x41, 1, 0));  // a hidden view takes keys as handled
    EXPECT_TRUE(tool.log.empty());
}

// A mapping whose pixels are 10 units wide and 20 units high: the zoom to the contents
// frames them with five pixels of each, 50 units left and right, 100 above and below.
class TallPixelMapping : public framework::ViewMapping {
public:
    bool WorldToDevice(GenPoint* p) override
    {
        *p = GenPoint((p->x - window.x1) / 10, (window.y2 - p->y) / 20);
        return true;
    }
    bool DeviceToWorld(GenPoint* p) override
    {
        *p = GenPoint(window.x1 + p->x * 10, window.y2 - p->y * 20);
        return true;
    }
    GenRect GetWorldWindow() override { return window; }
    void SetWorldWindow(const GenRect& w, bool integral) override
    {
        window = w;
        set.push_back({w, integral});
    }
    GenRect GetDeviceRect() override { return GenRect(0, 0, 400, 300); }
    void SetDeviceRect(const GenRect&) override {}
    int ScaleLengthToWorld(int pixels) override { return pixels * 10; }
    int ScaleHeightToWorld(int pixels) override { return pixels * 20; }

    GenRect window;
    std::vector<std::pair<GenRect, bool>> set;
};

class ContentsDesign : public FakeViewDesign {
public:
    bool GetContentsExtent(GenRect* extent) override
    {
        *extent = contents;
        return true;
    }
    GenRect contents;
};

TEST(DesignViewZoom, ZoomToContentsAddsFivePixelsAlongEachAxisAtItsOwnScale)
{
    ContentsDesign design;
    design.workspace = GenRect(0, 0, 100000, 100000);
    design.contents = GenRect(5000, 6000, 1000, 2000);  // not normalised
    AView view;
    view.SetDesign(&design);
    auto own = std::make_unique<TallPixelMapping>();
    TallPixelMapping* mapping = own.get();
    view.SetMapping(std::move(own));

    view.ZoomToContents();
    ASSERT_EQ(mapping->set.size(), 2u);
    EXPECT_EQ(mapping->set[0], std::make_pair(GenRect(1000, 2000, 5000, 6000), true));
    EXPECT_EQ(mapping->set[1], std::make_pair(GenRect(950, 1900, 5050, 6100), true));

    // Near the workspace's corner the framed box is moved inside, its size kept.
    design.contents = GenRect(0, 0, 4000, 3000);
    mapping->set.clear();
    view.ZoomToContents();
    ASSERT_EQ(mapping->set.size(), 2u);
    EXPECT_EQ(mapping->set[1], std::make_pair(GenRect(0, 0, 4100, 3200), true));
}

}  // namespace

namespace {

// A view that still shows its fit is fitted again when its size changes, so the frame
// settling around it never cuts the contents; a window the user chose keeps its scale.
TEST(DesignViewZoom, AResizedViewStaysFittedUntilTheUserChoosesAnotherWindow)
{
    testsupport::EnsureQtApplication();
    ContentsDesign design;
    design.workspace = GenRect(0, 0, 100000, 100000);
    design.contents = GenRect(10000, 10000, 50000, 30000);
    AView view;
    view.SetDesign(&design);
    view.OnSize(0, 400, 200);
    view.ZoomToContents();
    const auto holdsContents = [&] {
        const GenRect w = view.Mapping().GetWorldWindow();
        return w.x1 <= 10000 && w.y1 <= 10000 && 50000 <= w.x2 && 30000 <= w.y2;
    };
    ASSERT_TRUE(holdsContents());
    // Narrower, then shorter, then back: each size shows the whole contents.
    for (const auto& [cx, cy] : {std::pair{200, 200}, std::pair{400, 80}, std::pair{400, 200}}) {
        view.OnSize(0, cx, cy);
        EXPECT_TRUE(holdsContents()) << cx << "x" << cy;
    }

    // Zoomed in by the user: a new size keeps the scale and the window's top-left corner.
    view.Mapping().SetWorldWindow(GenRect(20000, 15000, 24000, 17000), false);
    const GenRect chosen = view.Mapping().GetWorldWindow();
    view.OnSize(0, 200, 100);
    const GenRect after = view.Mapping().GetWorldWindow();
    EXPECT_EQ(after.x1, chosen.x1);
    EXPECT_EQ(after.y2, chosen.y2);
    EXPECT_EQ((after.x2 - after.x1) / 200, (chosen.x2 - chosen.x1) / 400);
    EXPECT_FALSE(holdsContents());
}

}  // namespace
