/*
 * Drives a polygon object through placement, reshaping, moving, property editing, its context menu
 * and drawing, and compares the resulting vertices. The fixture installs a design, a recording
 * port, a menu recorder and a scripted selection as the active context, so the polygon's calls
 * land in objects the tests can inspect. A drag runs as BeginMove, TrackMove, EndMove, and keeps
 * its vertex index and backup in statics shared by all polygons. Those statics are therefore
 * checked after drags and reset after each test.
 */
#include "cmn/model/objects/VaskoPoly.h"

#include "cmn/model/objects/tests/PolyTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>

namespace {

using polytest::Poly;

std::vector<GenPoint> VerticesOf(const VPolyObj& poly)
{
    const auto v = poly.polygon.Vertices();
    return {v.begin(), v.end()};
}

std::unique_ptr<VaskoPoly> MakePoly(std::initializer_list<GenPoint> points)
{
    auto poly = std::make_unique<VaskoPoly>();
    const AppPoly src = Poly(points);
    poly->SetPolygon(&src, false);
    return poly;
}

// Plays the user's part in property editing: tests set the selected objects and the dialog's
// answer beforehand, and read back which difference flags each dialog was opened with. An answer
// of 1 accepts the dialog, 0 makes EditProperties return null.
class Selection : public model::PolygonEditing {
public:
    std::vector<DrawObj*> GetSelection(SelectTool*) override { return selected; }
    bool AllSelectedHaveLayer() override { return haveLayers; }
    int RunPolygonDialog(DrawObj*, bool verticesDiffer, bool areasDiffer) override
    {
        shown.push_back({verticesDiffer, areasDiffer});
        return result;
    }

    std::vector<DrawObj*> selected;
    bool haveLayers = false;
    int result = 1;
    std::vector<std::pair<bool, bool>> shown;
};

class VaskoPolyTest : public ::testing::Test {
protected:
    polytest::PolyDesign design;
    polytest::RecordingPort port;
    polytest::Display display;
    polytest::MenuRecorder menus;
    Selection selection;
    // Declared last because it takes the addresses of the members above: it is built after them
    // and destroyed before them.
    modeltest::ActiveScope scope{&design, model::ActiveContext{nullptr, &menus, &display, nullptr, nullptr, &selection},
                                 &port};

    void SetUp() override { port.BeginDraw(); }
    void TearDown() override
    {
        // The drag index and backup are static, so a test that stops in the middle of a drag would
        // otherwise pass them on to the next one.
        VPolyObj::DragIndex() = -1;
        VPolyObj::DragBackup().reset();
    }

    // Presses on `from` (after showing the polygon's handles) and releases on `to`.
    bool Drag(VaskoPoly& poly, GenPoint from, GenPoint to)
    {
        poly.ShowHandles(true);
        const bool begun = poly.BeginMove(&from, 0, 0);
        // TrackMove and EndMove each take a further step, not the total offset, so the way is
        // split in two. Taking the rest by subtraction keeps odd distances exact: 25 becomes 12
        // and 13.
        const GenPoint half((to.x - from.x) / 2, (to.y - from.y) / 2);
        const GenPoint rest(to.x - from.x - half.x, to.y - from.y - half.y);
        poly.TrackMove(0, &half, nullptr);
        const bool ended = poly.EndMove(0, &rest, nullptr);
        poly.ShowHandles(false);
        return begun && ended;
    }
};

TEST_F(VaskoPolyTest, PlacementCommitsVerticesBehindTheRubberBand)
{
    VaskoPoly poly;
    const GenPoint a(0, 0);
    const GenPoint b(100, 0);
    const GenPoint c(100, 100);
    ASSERT_TRUE(poly.BeginPlace(model::DrawPort::Current(), &a));
    EXPECT_TRUE(poly.IsDragging());
    ASSERT_TRUE(poly.TrackPlace(model::DrawPort::Current(), &b));
    ASSERT_TRUE(poly.AddPlacementVertex(model::DrawPort::Current(), &b));
    ASSERT_TRUE(poly.TrackPlace(model::DrawPort::Current(), &c));
    ASSERT_TRUE(poly.AddPlacementVertex(model::DrawPort::Current(), &c));
    // The last entry is the rubber band, which sits on the vertex just committed. Three committed
    // vertices therefore show as four.
    EXPECT_EQ(VerticesOf(poly), (std::vector<GenPoint>{a, b, c, c}));

    // Clicking the first vertex moves the rubber band onto the last committed vertex.
    ASSERT_TRUE(poly.TrackPlace(model::DrawPort::Current(), &b));
    ASSERT_TRUE(poly.AddPlacementVertex(model::DrawPort::Current(), &a));
    EXPECT_EQ(VerticesOf(poly), (std::vector<GenPoint>{a, b, c, c}));

    // Taking back a vertex leaves the rubber band on the one before.
    ASSERT_TRUE(poly.RemovePlacementVertex(model::DrawPort::Current()));
    EXPECT_EQ(VerticesOf(poly), (std::vector<GenPoint>{a, b, b}));
    // Restores the third vertex, since EndPlace would otherwise have only a and b to work with.
    ASSERT_TRUE(poly.AddPlacementVertex(model::DrawPort::Current(), &c));

    ASSERT_TRUE(poly.EndPlace(model::DrawPort::Current(), &c));
    EXPECT_FALSE(poly.IsDragging());
    // Ending the placement drops the rubber band's duplicate, so four entries become three.
    EXPECT_EQ(poly.polygon.GetCount(), 3);
    EXPECT_FALSE(poly.polygon.IsClockwise());
    EXPECT_EQ(poly.box, GenRect(0, 0, 100, 100));
}

TEST_F(VaskoPolyTest, PlacementRefusesTooFewVerticesAndCrossingEdges)
{
    VaskoPoly line;
    const GenPoint a(0, 0);
    const GenPoint b(100, 0);
    ASSERT_TRUE(line.BeginPlace(model::DrawPort::Current(), &a));
    ASSERT_TRUE(line.AddPlacementVertex(model::DrawPort::Current(), &b));
    // Two distinct vertices enclose no area. The refusal still ends the drag, as the next check
    // shows.
    EXPECT_FALSE(line.EndPlace(model::DrawPort::Current(), &b));
    EXPECT_FALSE(line.IsDragging());

    VaskoPoly bowTie;
    // In this order the edge from (0,0) to (100,100) meets the one from (100,0) to (0,100) at
    // (50,50).
    const GenPoint points[] = {{0, 0}, {100, 100}, {100, 0}, {0, 100}};
    ASSERT_TRUE(bowTie.BeginPlace(model::DrawPort::Current(), &points[0]));
    for (int i = 1; i < 4; ++i)
        ASSERT_TRUE(bowTie.AddPlacementVertex(model::DrawPort::Current(), &points[i]));
    EXPECT_FALSE(bowTie.EndPlace(model::DrawPort::Current(), &points[3]));
}

TEST_F(VaskoPolyTest, DraggingAnEdgeMidpointInsertsAVertexThere)
{
    auto triangle = MakePoly({{0, 0}, {100, 0}, {0, 100}});
    triangle->ShowHandles(true);
    // Halfway along the edge from (100,0) to (0,100). The new vertex goes between these two, at
    // index 2, as soon as the press is handled and before anything has moved.
    const GenPoint press(50, 50);
    ASSERT_TRUE(triangle->BeginMove(&press, 0, 0));
    EXPECT_EQ(VPolyObj::DragIndex(), 2);
    EXPECT_EQ(VerticesOf(*triangle), (std::vector<GenPoint>{{0, 0}, {100, 0}, {50, 50}, {0, 100}}));
    const GenPoint offset(30, 30);
    ASSERT_TRUE(triangle->TrackMove(0, &offset, nullptr));
    ASSERT_TRUE(triangle->EndMove(0, &offset, nullptr));
    // The offset is applied once by TrackMove and once by EndMove: 50 + 30 + 30 = 110.
    EXPECT_EQ(VerticesOf(*triangle), (std::vector<GenPoint>{{0, 0}, {100, 0}, {110, 110}, {0, 100}}));
    EXPECT_EQ(triangle->box, GenRect(0, 0, 110, 110));
    EXPECT_EQ(VPolyObj::DragIndex(), -1);
    EXPECT_FALSE(VPolyObj::DragBackup());
    EXPECT_FALSE(triangle->IsDragging());
}

TEST_F(VaskoPolyTest, ReshapesThatBreakThePolygonAreTakenBack)
{
    struct Case {
        std::initializer_list<GenPoint> points;
        GenPoint from;
        GenPoint to;
        bool accepted;
        std::vector<GenPoint> after;
        const char* what;
    };
    // Dropping a vertex on its neighbour merges the two, which a square survives with three
    // vertices but a triangle does not. In the crossing case the edge from (100,0) to (-50,50)
    // would cut the left side at about y = 33, so the old vertices come back.
    const Case cases[] = {
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         {100, 100},
         {100, 0},
         true,
         {{0, 0}, {100, 0}, {0, 100}},
         "vertex dropped on a neighbour is removed"},
        {{{0, 0}, {100, 0}, {0, 100}}, {100, 0}, {0, 0}, false, {{0, 0}, {100, 0}, {0, 100}}, "triangle stays"},
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         {100, 100},
         {-50, 50},
         false,
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         "edges would cross"},
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         {100, 100},
         {150, 120},
         true,
         {{0, 0}, {100, 0}, {150, 120}, {0, 100}},
         "plain vertex move"},
    };
    for (const Case& c : cases) {
        auto poly = MakePoly(c.points);
        EXPECT_EQ(Drag(*poly, c.from, c.to), c.accepted) << c.what;
        EXPECT_EQ(VerticesOf(*poly), c.after) << c.what;
        EXPECT_FALSE(VPolyObj::DragBackup()) << c.what;
    }
}

TEST_F(VaskoPolyTest, PressingAwayFromTheHandlesMovesTheWholePolygon)
{
    auto poly = MakePoly({{0, 0}, {100, 0}, {0, 100}});
    // The press lies on no vertex and on no edge midpoint, the nearest being (50,0), (0,50) and
    // (50,50). The offset (10,20) is then added to every vertex.
    EXPECT_TRUE(Drag(*poly, {20, 20}, {30, 40}));
    EXPECT_EQ(VerticesOf(*poly), (std::vector<GenPoint>{{10, 20}, {110, 20}, {10, 120}}));
}

TEST_F(VaskoPolyTest, PropertiesOfSeveralPolygonsTellWhatDiffers)
{
    auto a = MakePoly({{0, 0}, {100, 0}, {0, 100}});
    auto b = MakePoly({{0, 0}, {100, 0}, {0, 100}});
    auto c = MakePoly({{0, 0}, {200, 0}, {0, 100}});
    b->netId = 3;
    // Only the address matters here: Selection ignores the tool it is given.
    SelectTool* tool = reinterpret_cast<SelectTool*>(&selection);

    EXPECT_EQ(a->EditProperties(false, tool, 0), nullptr);

    selection.selected = {a.get(), b.get()};
    std::unique_ptr<DrawObj> pattern(a->EditProperties(true, tool, 0));
    ASSERT_TRUE(pattern);
    // The two polygons disagree on the net, and the pattern marks that with -1.
    EXPECT_EQ(pattern->netId, -1);
    selection.selected = {a.get(), c.get()};
    pattern.reset(a->EditProperties(true, tool, 0));
    // Polygons a and b have the same outline, while c is twice as wide and so differs in both
    // vertices and area. The first call, made with false, opened no dialog.
    EXPECT_EQ(selection.shown, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));

    selection.result = 0;
    EXPECT_EQ(a->EditProperties(true, tool, 0), nullptr);

    modeltest::BoxObj other;
    selection.selected = {a.get(), &other};
    EXPECT_EQ(a->EditProperties(true, tool, 0), nullptr);
    // The cancelled dialog is the third. The selection containing another type of object added
    // none.
    EXPECT_EQ(selection.shown.size(), 3u);

    EXPECT_TRUE(a->ApplyProperties(b.get()));
    EXPECT_FALSE(a->ApplyProperties(&other));
}

TEST_F(VaskoPolyTest, ContextMenuOffersTheLayerEntriesOnlyWhenEverySelectedObjectHasALayer)
{
    VaskoPoly poly;
    poly.CreateContextMenu();
    const std::vector<int> base = {2163, 2164, 2040, 2165, 2039, 2043, 2042, 2041, 2044, 2045, 2196, 2197, 2046};
    EXPECT_EQ(menus.ids, base);
    selection.haveLayers = true;
    poly.CreateContextMenu();
    std::vector<int> withLayers = base;
    // The layer entries go in just before the last entry, not at the end.
    withLayers.insert(withLayers.end() - 1, {2198, 2199});
    EXPECT_EQ(menus.ids, withLayers);
}

TEST_F(VaskoPolyTest, APlainPolygonIsNeverFixedAndClonesItsVertices)
{
    auto poly = MakePoly({{0, 0}, {100, 0}, {0, 100}});
    poly->SetFixed(1);
    EXPECT_EQ(poly->GetFixedState(), DrawObj::kFree);
    std::unique_ptr<DrawObj> clone(poly->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->kind, VaskoObj::kVaskoPoly);
    // The clone gets a serial number of its own, yet still compares equal, so equality does not
    // look at that number.
    EXPECT_NE(clone->serialNumber, poly->serialNumber);
    EXPECT_TRUE(clone->IsEqual(poly.get()));
}

TEST_F(VaskoPolyTest, APlainPolygonIsFilledSolidInItsOwnColourWhateverBrushCameBefore)
{
    auto poly = MakePoly({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    poly->layerId = 3;
    // Leaves another colour and a changed background flag behind, then empties the log so that
    // only what Draw selects is compared.
    port.UsePen(0xABCDEF, true);
    port.brushes.clear();
    poly->Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(port.brushes, (std::vector<std::pair<COLORREF, bool>>{{0x1003, false}}));
    EXPECT_EQ(port.bkModeChanges, 0) << "only a keepout is drawn on a clear background";
    EXPECT_NE(std::find(port.log.begin(), port.log.end(), "fill 4"), port.log.end());
}

}  // namespace
