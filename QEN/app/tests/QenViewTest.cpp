/*
 * Runs a started application with a loaded design and checks what its placement view draws, shows
 * and remembers. The tests put their own objects into the design's layers: connections in 0, the
 * top side in 1, the bottom side in 2 and rooms in 3. Redraw sends the drawing to a recording port
 * and shortens the log to one string per call, which makes drawing order directly comparable.
 * Other tests send commands to views, switch the active view or move the mouse point, then read
 * back layers, overlay switches, the world window or the tip.
 */
#include "QEN/app/HostKind.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewMgr.h"
#include "QEN/app/QenViewOverlay.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/PlacementDisplay.h"
#include "QEN/hostlink/QenRoom.h"
#include "QEN/hostlink/tests/DrawTestContext.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LocatorWalk.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "platform/KeyState.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using qenapptest::Log;
using qenapptest::StartFolder;
using qenapptest::TestApp;

// A plain object that writes its drawings into the current recording port's log.
class Named : public modeltest::BoxObj {
public:
    Named(const char* name, const GenRect& rect, int kindCode = kDrawObj) : BoxObj(rect, kindCode), name(name) {}
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override
    {
        // Other kinds of port are passed over. A line reads "draw top 0 0": name, mode, then
        // colour in hexadecimal.
        if (auto* recording = dynamic_cast<drawtest::RecordingPort*>(port))
            recording->log.push_back("draw " + name + " " + std::to_string(mode) + " " + drawtest::Hex(colour));
    }
    // The box alone decides, so a test controls by its coordinates whether an area redraw reaches
    // the object.
    bool IntersectsRect(const GenRect* rect) override { return model::BoxesMeet(box, *rect); }
    std::string name;
};

GenRect Box(int x, int y)
{
    // Box(1000000, 1000000) reaches to 1100000 in both directions.
    return GenRect(x, y, x + 100000, y + 100000);
}

// Program-wide overlay switches as the overlay keeps them, and its dirty flag.
class FakeOverlay : public QenViewOverlay {
public:
    // Construction installs the object as the program's overlay and destruction removes it. A test
    // makes it a local variable, so it is gone before TearDown shuts the application down.
    FakeOverlay() { Set(this); }
    ~FakeOverlay() override { Set(nullptr); }
    bool IsPainterOn(Painter painter) override { return painters[painter]; }
    void TogglePainter(Painter painter) override { painters[painter] = !painters[painter]; }
    void GetPainterSwitches(bool* a, bool* b, bool* c) override
    {
        *a = painters[0];
        *b = painters[1];
        *c = painters[2];
    }
    void SetPainterSwitches(bool a, bool b, bool c) override { painters = {a, b, c}; }
    bool IsAuxOn(int index) override { return aux[static_cast<std::size_t>(index)]; }
    bool ToggleAux(int index) override
    {
        // Returns the state after the change, not the one before it.
        aux[static_cast<std::size_t>(index)] = !aux[static_cast<std::size_t>(index)];
        return aux[static_cast<std::size_t>(index)];
    }
    void GetAuxSwitches(bool on[kAuxCount]) override
    {
        // Only switches 1 to 6 are copied; the caller's entry 0 stays as it was. SetAuxSwitches
        // keeps to the same range.
        for (int i = 1; i <= 6; ++i)
            on[i] = aux[static_cast<std::size_t>(i)];
    }
    void SetAuxSwitches(const bool on[kAuxCount]) override
    {
        for (int i = 1; i <= 6; ++i)
            aux[static_cast<std::size_t>(i)] = on[i];
    }
    bool IsDirty() override { return dirty; }
    void Recompute(QenView& view, Design&) override
    {
        // Clearing the dirty flag lets the count show whether a later redraw computes again
        // without need. The view receives one rectangle, 500000 by 400000, and takes over the
        // list, so it can fill it again on redraws that skip this call.
        ++recomputes;
        dirty = false;
        std::vector<std::unique_ptr<VaskoPoly>> rects;
        auto rect = std::make_unique<VaskoPoly>();
        const GenPoint a(2000000, 2000000);
        const GenPoint b(2500000, 2400000);
        rect->SetRectangle(&a, &b);
        rects.push_back(std::move(rect));
        view.SetPlacementAreaRects(std::move(rects));
    }

    std::array<bool, 3> painters{};
    std::array<bool, kAuxCount> aux{};
    bool dirty = true;
    int recomputes = 0;
};

class QenViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application must be initialised before the load, and the design, view and layers are
        // looked up only once the load has made them. Each is asserted because the tests use the
        // pointers without checking.
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(app.OnLoadFromPcbEditor());
        design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        ASSERT_NE(design, nullptr);
        view = dynamic_cast<QenView*>(ContextMgr::GetActiveView());
        ASSERT_NE(view, nullptr);
        layers = design->GetLayerMgr();
        ASSERT_NE(layers, nullptr);
        views = dynamic_cast<QenViewMgr*>(ViewMgr::Get());
        ASSERT_NE(views, nullptr);
    }
    void TearDown() override
    {
        // The port goes back first, so that the shutdown cannot draw to a recording port that was
        // local to a finished test.
        testsupport::SetActivePort(previousPort);
        app.ExitInstance();
        // The host kind outlasts the fixture, and one test changes it to "SCH"; without this the
        // next test would start with it.
        SetHostKind("PCB");
    }

    template <class T>
    T* Put(int layerId, std::unique_ptr<T> obj)
    {
        // Kept because release() empties the unique_ptr when the object goes to the locator.
        // Callers use the returned pointer to set flags afterwards.
        T* raw = obj.get();
        Layer* layer = layers->GetLayerById(layerId);
        EXPECT_NE(layer, nullptr);
        EXPECT_TRUE(layer && layer->locator && layer->locator->Insert(obj.release())) << layerId;
        return raw;
    }
    Named* Put(int layerId, const char* name, const GenRect& box, int kind = VaskoObj::kDrawObj)
    {
        return Put(layerId, std::make_unique<Named>(name, box, kind));
    }

    // Redraws the area through a recording port; the drawing calls, by object.
    std::vector<std::string> Redraw(const GenRect* area)
    {
        // The drawing goes to the port given; the active port sees none of it.
        drawtest::RecordingPort port;
        // A second recorder stands in as the active port, so any drawing that goes around the port
        // argument shows up in its log.
        drawtest::RecordingPort active;
        previousPort = model::DrawPort::Current();
        testsupport::SetActivePort(&active);
        // A null area asks for the whole view; otherwise only objects that meet the area are
        // expected.
        views->RedrawArea(&port, area, *design->GetWorkspaceExtent());
        testsupport::SetActivePort(previousPort);
        // The message is evaluated only on failure, when the log has an entry, so front() is not
        // called on an empty log.
        EXPECT_TRUE(active.log.empty()) << active.log.front();
        std::vector<std::string> drawn;
        // Object lines lose their "draw " prefix, a fill is cut down to one word, and a "pen 0 1 "
        // line becomes "room" with its colour. Other port calls are dropped, so the expected lists
        // hold only what matters for the order.
        for (const std::string& line : port.log) {
            if (line.rfind("draw ", 0) == 0)
                drawn.push_back(line.substr(5));
            else if (line.rfind("fill", 0) == 0)
                drawn.push_back("fill");
            else if (line.rfind("pen 0 1 ", 0) == 0)
                drawn.push_back("room " + line.substr(8));
        }
        return drawn;
    }

    std::string Hex(std::uint32_t colour) { return drawtest::Hex(colour); }

    StartFolder folder;
    Log log;
    TestApp app{log, folder.temp.Path()};
    QenDesign* design = nullptr;
    QenView* view = nullptr;
    LayerMgr* layers = nullptr;
    QenViewMgr* views = nullptr;
    model::DrawPort* previousPort = nullptr;
};

TEST_F(QenViewTest, RedrawDrawsRoomsOverlayConnectionsSidesThenHighlightsAndSelectionOnTop)
{
    // Must exist before the first redraw, since its rectangle is the source of the expected
    // "fill".
    FakeOverlay overlay;
    Put(3, std::make_unique<QenRoom>(900000, 900000, 3000000, 3000000, "ANALOG", 3, Room::kOutline, Room::kSideTop, 1));
    Put(0, "conn", Box(1000000, 1000000), VaskoObj::kQenFromTo);
    Put(1, "top", Box(1200000, 1000000));
    // Selected and highlighted objects sit in ordinary side layers, yet must come out after both
    // sides, which shows that they are held back while the layers are drawn.
    Put(1, "sel", Box(1400000, 1000000))->displayFlags |= DrawObj::kSelected;
    Put(2, "bottom", Box(1600000, 1000000));
    Put(2, "lit", Box(1800000, 1000000))->highlight = 3;

    auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get());
    ASSERT_NE(display, nullptr);
    const std::string connection = Hex(display->GetConnectionColor());
    const std::string selection = Hex(display->GetSelectionColor());
    const std::string room = Hex(display->GetLayerColor(1, 3));

    struct Case {
        int current;
        std::vector<std::string> expected;
    };
    // The current side is drawn last of the two, so with layer 1 current "bottom" comes before
    // "top", and with layer 2 the order turns round. The connection appears twice, once beneath
    // the sides and once above them. The highlighted object follows, and the selected one ends the
    // list in the selection colour with mode 1.
    const Case cases[] = {
        {1,
         {"room " + room, "fill", "conn 1 " + connection, "bottom 0 0", "top 0 0", "conn 1 " + connection, "lit 0 0",
          "sel 1 " + selection}},
        {2,
         {"room " + room, "fill", "conn 1 " + connection, "top 0 0", "bottom 0 0", "conn 1 " + connection, "lit 0 0",
          "sel 1 " + selection}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(layers->SetCurrentLayer(c.current, 0));
        EXPECT_EQ(Redraw(nullptr), c.expected) << "current layer " << c.current;
        EXPECT_TRUE(views->GetDeferredSelected().empty());
        EXPECT_TRUE(views->GetDeferredHighlighted().empty());
    }
    // Two redraws ran at the same scale and the first cleared the dirty flag, so the second reuses
    // the rectangle.
    EXPECT_EQ(overlay.recomputes, 1) << "computed again only when dirty or at another scale";
}

TEST_F(QenViewTest, AnAreaRedrawDrawsOnlyTheObjectsMeetingTheArea)
{
    Put(1, "near", Box(1000000, 1000000));
    Put(1, "far", Box(40000000, 40000000));
    Put(0, "nearconn", Box(1050000, 1050000), VaskoObj::kQenFromTo);
    Put(0, "farconn", Box(30000000, 1000000), VaskoObj::kQenFromTo);
    const std::string connection = Hex(hostlink::PlacementDisplay::Get()->GetConnectionColor());

    // The area ends at 1100000. "nearconn" starts at 1050000 and reaches past it, so a partial
    // overlap is enough to be drawn. "farconn" shares the area's height but lies far to its right,
    // so both directions must be tested.
    const GenRect area(900000, 900000, 1100000, 1100000);
    EXPECT_EQ(Redraw(&area),
              (std::vector<std::string>{"nearconn 1 " + connection, "near 0 0", "nearconn 1 " + connection}));

    // The framework's own layer walk: every layer in order, the objects meeting the area.
    drawtest::RecordingPort port;
    drawtest::RecordingPort active;
    previousPort = model::DrawPort::Current();
    testsupport::SetActivePort(&active);
    // This walk knows nothing of connection colours or a second pass: each object is drawn once
    // with mode 0 and colour 0, in the order the layers are asked for.
    for (int id : {0, 1})
        EXPECT_TRUE(ViewMgr::DrawLayer(&port, *layers->GetLayerById(id), &area, area));
    testsupport::SetActivePort(previousPort);
    EXPECT_EQ(port.log, (std::vector<std::string>{"draw nearconn 0 0", "draw near 0 0"}));
    EXPECT_TRUE(active.log.empty());
}

TEST_F(QenViewTest, ASchematicDesignIsNeverDrawn)
{
    Put(1, "top", Box(1000000, 1000000));
    // The object in layer 1 would be drawn for a board, so the empty result comes from the host
    // kind alone. TearDown sets the kind back.
    SetHostKind("SCH");
    EXPECT_TRUE(Redraw(nullptr).empty());
}

TEST_F(QenViewTest, AnInterruptedRedrawLeavesBothDeferredListsEmpty)
{
    // Rows of 50 boxes at a step of 120000 leave gaps of 20000, so no box touches another. All 300
    // are selected and every second one is highlighted as well, which puts objects with both marks
    // into the test.
    for (int i = 0; i < 300; ++i) {
        Named* obj = Put(1, "sel", Box(1000000 + 120000 * (i % 50), 1000000 + 120000 * (i / 50)));
        obj->displayFlags |= DrawObj::kSelected;
        if (i % 2)
            obj->highlight = 2;
    }
    testsupport::FakeKeyState keys;
    // A pressed right button breaks off the redraw. Pointers left in the deferred lists would
    // carry over into the next redraw, so both must be emptied on this path too.
    keys.Press(platform::kVkRightButton);
    const std::vector<std::string> drawn = Redraw(nullptr);
    EXPECT_TRUE(drawn.empty()) << "every object waited in a deferred list";
    EXPECT_TRUE(views->GetDeferredSelected().empty());
    EXPECT_TRUE(views->GetDeferredHighlighted().empty());

    keys.Release(platform::kVkRightButton);
    // Exactly 300 calls also means that the 150 objects both selected and highlighted are drawn
    // once, not once for each list.
    EXPECT_EQ(Redraw(nullptr).size(), 300u) << "without the interrupt all of them are drawn";
}

TEST_F(QenViewTest, EachViewKeepsItsOwnSideAndOverlaySwitches)
{
    FakeOverlay overlay;
    // As the first view's activation left them.
    overlay.aux.fill(true);
    overlay.aux[0] = false;
    // A new view needs its design before OnCreate, and creating it makes it the active one, as the
    // assertion below confirms. From there the commands change its own side and switches.
    QenView second;
    second.SetDesign(&design->GetViewSite());
    ASSERT_EQ(second.OnCreate(), 0);
    ASSERT_EQ(ContextMgr::GetActiveView(), &second);

    EXPECT_TRUE(second.OnCommand(qencmd::kBottomOnly));
    EXPECT_TRUE(second.OnCommand(qencmd::kClearanceOverlay));
    // This switch was on, so the command turns it off; that is why it is expected unchecked below.
    EXPECT_TRUE(second.OnCommand(qencmd::kAux0 + 3));
    const struct {
        int id;
        bool checked;
    } secondChecks[] = {{qencmd::kBottomOnly, true}, {qencmd::kTopOnly, false}, {qencmd::kTopCurrent, false},
                        {qencmd::kClearanceOverlay, true}, {qencmd::kAux0 + 3, false}};
    for (const auto& check : secondChecks) {
        bool enabled = true;
        // Starts as the opposite of the expected value, so a handler that writes nothing fails the
        // check.
        bool checked = !check.checked;
        EXPECT_TRUE(second.OnUpdateCommand(check.id, &enabled, &checked));
        EXPECT_EQ(checked, check.checked) << check.id;
    }

    // The first view again: its own side and switches come back.
    ContextMgr::SetActiveView(view);
    // There is one overlay and one set of layers for all views, so activating a view has to put
    // its own state back into them. The first view had layer 1 current, both sides shown (type 1),
    // clearance off and switch 3 on.
    EXPECT_EQ(layers->GetCurrentLayerId(), 1);
    EXPECT_EQ(layers->GetLayerType(1), 1);
    EXPECT_EQ(layers->GetLayerType(2), 1);
    EXPECT_FALSE(overlay.painters[QenViewOverlay::kClearance]);
    EXPECT_TRUE(overlay.aux[3]);
    bool enabled = true;
    bool checked = false;
    EXPECT_TRUE(view->OnUpdateCommand(qencmd::kTopCurrent, &enabled, &checked));
    EXPECT_TRUE(checked);

    // And the second view's once more.
    ContextMgr::SetActiveView(&second);
    // The second view's commands left layer 2 current with the top side hidden (type 0), clearance
    // on and switch 3 off. Going back and forth shows that the state is saved on leaving as well
    // as restored on entering.
    EXPECT_EQ(layers->GetCurrentLayerId(), 2);
    EXPECT_EQ(layers->GetLayerType(1), 0);
    EXPECT_EQ(layers->GetLayerType(2), 1);
    EXPECT_TRUE(overlay.painters[QenViewOverlay::kClearance]);
    EXPECT_FALSE(overlay.aux[3]);

    // The first view becomes active again before the local one is destroyed, so the active view
    // does not point to an object that is about to go away.
    ContextMgr::SetActiveView(view);
    second.OnDestroy();
}

TEST_F(QenViewTest, TheSideCommandsSetTheCurrentSideAndWhichSidesShow)
{
    struct Case {
        int command;
        int current;
        int top;
        int bottom;
    };
    // The order matters because the commands build on each other: each "only" command hides a
    // side, and the "current" command after it must show that side again. The numbers are the
    // current layer, then the types of layers 1 and 2.
    const Case cases[] = {{qencmd::kBottomOnly, 2, 0, 1},
                          {qencmd::kTopCurrent, 1, 1, 1},
                          {qencmd::kTopOnly, 1, 1, 0},
                          {qencmd::kBottomCurrent, 2, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_TRUE(view->OnCommand(c.command));
        EXPECT_EQ(layers->GetCurrentLayerId(), c.current) << c.command;
        EXPECT_EQ(layers->GetLayerType(1), c.top) << c.command;
        EXPECT_EQ(layers->GetLayerType(2), c.bottom) << c.command;
    }
    // An unknown command must be reported as not handled.
    EXPECT_FALSE(view->OnCommand(12345));
}

}  // namespace

namespace {

// A placement view that counts what it is asked to repaint.
class CountingView : public QenView {
public:
    void InvalidateView(const win::RECT* deviceRect, bool updateNow) override
    {
        // Counts the request and then passes it on, so the view still behaves as usual.
        ++invalidations;
        QenView::InvalidateView(deviceRect, updateNow);
    }
    int invalidations = 0;
};

TEST_F(QenViewTest, TheContentsExtentIsTheShownLayersObjects)
{
    Put(1, "top", GenRect(1000000, 2000000, 1200000, 2100000));
    Put(2, "bottom", GenRect(1400000, 2200000, 1500000, 2300000));
    Put(3, "hidden", GenRect(24000000, 24000000, 24500000, 24500000));
    // Type 0 hides the layer. Its object lies near 24000000 and would stretch the extent far
    // beyond the other two if it were counted.
    layers->GetLayerById(3)->type = 0;

    GenRect extent;
    ASSERT_TRUE(design->GetViewSite().GetContentsExtent(&extent));
    // The union of the two shown boxes: x from the top object's 1000000 to the bottom object's
    // 1500000, y from 2000000 to 2300000.
    EXPECT_EQ(extent, GenRect(1000000, 2000000, 1500000, 2300000));

    // The view fits its window to that extent with a margin, far inside the workspace.
    view->ZoomToContents();
    // The window must hold the extent on all four sides. The contents are 500000 wide, so the
    // limit of 5000000 leaves ample room for the margin and the view's proportions.
    const GenRect window = view->Mapping().GetWorldWindow();
    EXPECT_LE(window.x1, 1000000);
    EXPECT_LE(window.y1, 2000000);
    EXPECT_GE(window.x2, 1500000);
    EXPECT_GE(window.y2, 2300000);
    EXPECT_LT(window.x2 - window.x1, 5000000) << "not the whole workspace";

    // Hiding the top side leaves the bottom side's extent.
    layers->GetLayerById(1)->type = 0;
    ASSERT_TRUE(design->GetViewSite().GetContentsExtent(&extent));
    EXPECT_EQ(extent, GenRect(1400000, 2200000, 1500000, 2300000));
}

TEST_F(QenViewTest, AViewActivatedAgainRepaintsWhenTheDesignChanged)
{
    CountingView other;
    other.SetDesign(&design->GetViewSite());
    ASSERT_EQ(other.OnCreate(), 0);

    // Clearing the changed flag is no change.
    const int before = design->GetChangeCount();
    design->SetChanged(false);
    EXPECT_EQ(design->GetChangeCount(), before);
    // Each call with true counts, even when the design is already marked as changed, so two calls
    // add two. A view can thus notice changes made after the flag was first set.
    design->SetChanged(true);
    design->SetChanged(true);
    EXPECT_EQ(design->GetChangeCount(), before + 2);

    // Creating the view may have asked for repaints already; from zero, only those of the
    // activation are counted.
    other.invalidations = 0;
    other.OnActivateView(true);
    EXPECT_EQ(other.invalidations, 1) << "the changes since the last drawing repaint the view";
    // With both counts level, the changes made so far are recorded as drawn.
    EXPECT_EQ(design->GetDrawnCount(), design->GetChangeCount());
    ContextMgr::SetActiveView(view);
    other.OnDestroy();
}

}  // namespace

namespace {

TEST_F(QenViewTest, TheToolTipNamesWhatIsUnderTheMouseWhileTheSwitchIsOn)
{
    Put(3, std::make_unique<QenRoom>(1000000, 1000000, 3000000, 3000000, "DIGITAL", 3, Room::kOutline,
                                     Room::kSideBoth, 2));
    auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get());
    ASSERT_NE(display, nullptr);
    // The view and the world window have the same 4 to 3 shape, so one device unit covers 10000
    // world units. The first point, 20000 inside the room's left edge, is then 2 units from it,
    // while the second is in the middle, 1000000 from every edge.
    view->OnSize(0, 400, 300);
    view->Mapping().SetWorldWindow(GenRect(0, 0, 4000000, 3000000), false);
    GenPoint onEdge(1000000 + 20000, 2000000);
    GenPoint inside(2000000, 2000000);
    // The conversion overwrites the points, so from here on they hold the device coordinates that
    // UpdateToolTip takes.
    ASSERT_TRUE(view->Mapping().WorldToDevice(&onEdge));
    ASSERT_TRUE(view->Mapping().WorldToDevice(&inside));

    display->showToolTips = true;
    view->UpdateToolTip(onEdge.x, onEdge.y);
    EXPECT_TRUE(view->IsTipActive());
    EXPECT_EQ(view->GetShownTipText(), "Room = DIGITAL, PlacementSide = Both Sides");
    // Far from the edges the room is not named and the tip goes.
    view->UpdateToolTip(inside.x, inside.y);
    EXPECT_FALSE(view->IsTipActive());
    EXPECT_EQ(view->GetShownTipText(), "");

    // Brings the tip back first, as the key press needs a visible tip to hide.
    view->UpdateToolTip(onEdge.x, onEdge.y);
    view->OnKeyDown(0x41, 1, 0);
    EXPECT_FALSE(view->IsTipActive()) << "a key hides the tip";

    display->showToolTips = false;
    // The same point named the room before, so only the switch can keep the tip away now.
    view->UpdateToolTip(onEdge.x, onEdge.y);
    EXPECT_FALSE(view->IsTipActive());
    EXPECT_EQ(view->GetShownTipText(), "");
}

}  // namespace
