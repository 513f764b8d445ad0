/*
 * Tests picking and the summary of a selection in the select tool. The first fixture enters
 * objects in the layers' indexes and clicks on them, to follow how repeated clicks at one place
 * move through a stack and what makes them start over. The second selects objects directly,
 * without any index, then asks the tool to update its state and reads what it derived: movability,
 * mixed kinds, status text, handles, outline and reference point. Its helper adds to the current
 * selection, so tests that loop over cases deselect first.
 */
#include "cmn/tools/SelTool.h"

#include "cmn/model/objects/Locator.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/tests/SelectToolFixture.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using picktest::PickObj;
using picktest::TraitObj;

constexpr int kLine = VaskoObj::kLine;
constexpr int kArc = VaskoObj::kVaskoArc;

class SelectToolPick : public picktest::SelectToolTest {
protected:
    // Layer 1 becomes the current layer because it is added first; adding layer 2 leaves that
    // alone.
    SelectToolPick()
    {
        layers.AddLayer(1);
        layers.AddLayer(2);
    }

    // A box of 20 around the point.
    static GenRect Around(const GenPoint& p) { return GenRect(p.x - 10, p.y - 10, p.x + 10, p.y + 10); }

    // The object each click at the point selects (null: nothing).
    std::vector<DrawObj*> ClickTimes(const GenPoint& point, int times)
    {
        std::vector<DrawObj*> picked;
        for (int i = 0; i < times; ++i) {
            // ClickAt keeps the previous pick point before it stores the new one, so from the
            // second round on the tool sees two picks at the same place and can go on with its
            // cycle.
            ClickAt(point);
            picked.push_back(tool.selection.GetFirst());
        }
        return picked;
    }

    const GenPoint spot{5000, 5000};
};

TEST_F(SelectToolPick, ClicksAtOneSpotWalkDownTheStackAndStartAgain)
{
    PickObj* first = Add(Around(spot));
    PickObj* second = Add(Around(spot));
    PickObj* third = Add(Around(spot));
    // Three objects take four clicks per round: after the last object comes one click that selects
    // nothing, and the fifth click is back at the first.
    EXPECT_EQ(ClickTimes(spot, 5), (std::vector<DrawObj*>{first, second, third, nullptr, first}));
    // Only the object picked last carries its selected bit.
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected() || third->IsSelected());
}

TEST_F(SelectToolPick, TheLastPickedKindComesOnlyWhenNothingElseIsUnderThePoint)
{
    // Added before the line on purpose: plain insertion order would pick it first, so coming
    // second must be due to its kind.
    PickObj* late = Add(Around(spot), 1, SelectTool::kLastPickedKind);
    PickObj* line = Add(Around(spot));
    EXPECT_EQ(ClickTimes(spot, 4), (std::vector<DrawObj*>{line, late, nullptr, line}));

    // Alone under the point it is picked at once.
    tool.Deselect(false, true, nullptr);
    const GenPoint elsewhere(9000, 9000);
    PickObj* alone = Add(Around(elsewhere), 1, SelectTool::kLastPickedKind);
    EXPECT_EQ(ClickTimes(elsewhere, 1), (std::vector<DrawObj*>{alone}));
}

TEST_F(SelectToolPick, LayerZeroFollowsTheCurrentLayerWhenItIsSearched)
{
    // Layer 1 stays current, since AddLayer replaces the current layer only while its id is 0.
    Layer* zero = layers.AddLayer(0, 1);
    // Entered before the object on layer 1 but picked after it, which shows that the current layer
    // is searched first.
    PickObj* onZero = Add(Around(spot), 0);
    PickObj* onCurrent = Add(Around(spot), 1);
    EXPECT_EQ(ClickTimes(spot, 3), (std::vector<DrawObj*>{onCurrent, onZero, nullptr}));

    // A layer 0 whose type is 0 is not searched.
    zero->type = 0;
    tool.Deselect(false, true, nullptr);
    EXPECT_EQ(ClickTimes(spot, 2), (std::vector<DrawObj*>{onCurrent, nullptr}));
}

TEST_F(SelectToolPick, AClickBeyondTheApertureOrOnAnotherLayerStartsAtTheTop)
{
    PickObj* first = Add(Around(spot));
    PickObj* second = Add(Around(spot));
    PickObj* top2 = Add(Around(spot), 2);
    Add(Around(spot), 2);

    // The boxes reach 10 units from the spot, so the shifted clicks still hit both objects of
    // layer 1. What differs is the distance from the last pick: 3 units on both axes continue the
    // cycle, 4 units on one axis end it.
    struct Case {
        const char* what;
        GenPoint next;
        int layer;
        DrawObj* expected;
    };
    const Case cases[] = {
        {"3 device units away: the cycle goes on", GenPoint(spot.x + 3, spot.y - 3), 1, second},
        {"4 device units away: starts again", GenPoint(spot.x + 4, spot.y), 1, first},
        {"another layer: starts there", spot, 2, top2},
    };
    for (const Case& c : cases) {
        tool.Deselect(false, true, nullptr);
        layers.SetCurrent(1);
        ClickAt(spot);
        // Makes sure that the case starts from the first object, whatever the case before left
        // behind; without that the second click would prove nothing.
        ASSERT_EQ(tool.selection.GetFirst(), first) << c.what;
        layers.SetCurrent(c.layer);
        ClickAt(c.next);
        EXPECT_EQ(tool.selection.GetFirst(), c.expected) << c.what;
    }
}

TEST_F(SelectToolPick, ToggleTakesOnlyTheObjectUnderThePick)
{
    const GenPoint other(8000, 8000);
    PickObj* a = Add(Around(spot));
    PickObj* b = Add(Around(other));
    ClickAt(spot);
    // The typed null makes the third argument an associated object, here none; another overload
    // takes a flag in that place.
    tool.SetObjectSelected(b, false, static_cast<DrawObj*>(nullptr));
    ASSERT_EQ(Selected(), (std::vector<DrawObj*>{a, b}));

    // On a selected object: it alone leaves the selection, nothing new comes in.
    ClickAt(spot, true);
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{b}));
    EXPECT_FALSE(a->IsSelected());

    // On an empty spot: the selection stays.
    ClickAt(GenPoint(20000, 20000), true);
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{b}));
}

TEST_F(SelectToolPick, ThePartModifierSelectsNothing)
{
    Add(Around(spot));
    // An object does lie under the point, so the empty selection comes from the modifier and not
    // from a miss.
    ClickAt(spot, false, true);
    EXPECT_TRUE(tool.selection.IsEmpty());
}

TEST_F(SelectToolPick, TheCycleHoldsNoSearchBetweenClicks)
{
    // A tool that commits new objects after a pick must find the index open.
    Add(Around(spot));
    PickObj* second = Add(Around(spot));
    // The layer owns the index; this is a plain pointer used to look at its count of running
    // searches.
    Locator* locator = layers.GetLayerById(1)->locator.get();
    ClickAt(spot);
    EXPECT_EQ(locator->activeSearches, 0);
    // Lies far from the spot, so the insertion between the clicks must not disturb the cycle: the
    // next click still finds the second object.
    auto* committed = new PickObj(GenRect(100, 100, 200, 200), kLine);
    EXPECT_TRUE(locator->Insert(committed));
    ClickAt(spot);
    EXPECT_EQ(tool.selection.GetFirst(), second);
    EXPECT_EQ(locator->activeSearches, 0);
}

TEST_F(SelectToolPick, AToggledObjectIsNotPickedAgainAndASelectedOneStopsTheWalk)
{
    PickObj* a = Add(Around(spot));
    PickObj* b = Add(Around(spot));
    // The order matters: a is selected before b and therefore is the one that the toggle takes
    // out.
    tool.SetObjectSelected(a, false, static_cast<DrawObj*>(nullptr));
    tool.SetObjectSelected(b, false, static_cast<DrawObj*>(nullptr));
    // The toggle takes a (first in selection order); the walk passes over a, meets the
    // selected b and stops without selecting.
    ClickAt(spot, true);
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{b}));
    EXPECT_FALSE(a->IsSelected());
}

// --- the selection summary ---

class SelectionSummary : public picktest::SelectToolTest {
protected:
    SelectionSummary() { layers.AddLayer(1); }
    ~SelectionSummary() override
    {
        // Objects of this fixture are selected without being entered in a layer's index, so no
        // index owns them and they are deleted here.
        for (DrawObj* obj : owned)
            delete obj;
    }

    // Selects the objects (owned by the test) and summarises.
    void Select(std::vector<PickObj*> objects)
    {
        for (PickObj* obj : objects) {
            // Recorded before the assertion, so that an object which fails to be selected is still
            // deleted.
            owned.push_back(obj);
            ASSERT_TRUE(tool.SetObjectSelected(obj, false, static_cast<DrawObj*>(nullptr)));
        }
        // Called once after the loop, so the summary is made from the whole selection and not
        // after each object.
        tool.UpdateSelectionState();
    }
    std::string Status() { return tool.GetStatusText().GetString(); }

    std::vector<DrawObj*> owned;
};

TEST_F(SelectionSummary, MovableAndMixedFollowTheKinds)
{
    const GenRect box(100, 100, 200, 200);
    struct Case {
        const char* what;
        std::vector<PickObj*> objects;
        bool movable;
        bool mixed;
    };
    std::vector<Case> cases;
    cases.push_back({"two lines", {new PickObj(box, kLine), new PickObj(box, kLine)}, true, false});
    cases.push_back({"a line and an arc", {new PickObj(box, kLine), new PickObj(box, kArc)}, true, true});
    cases.push_back({"a placed metafile", {new PickObj(box, SelectTool::kMetaFileKind)}, false, false});
    cases.push_back({"a diagram", {new PickObj(box, SelectTool::kDiagramKind)}, false, false});
    cases.push_back({"a detail", {new PickObj(box, SelectTool::kDetailKind)}, false, false});
    // One attached dimension is enough to pin the selection: the second has the default attachment
    // of -1 and is free. The index 0 already counts as attached.
    cases.push_back({"an attached dimension",
                     {new TraitObj(box, SelectTool::kDimensionKind, 6, 0), new TraitObj(box, SelectTool::kDimensionKind, 6)},
                     false, false});
    cases.push_back({"an attached second dimension", {new TraitObj(box, SelectTool::kDimensionOtherKind, 6, 3)}, false,
                     false});
    cases.push_back({"free dimensions", {new TraitObj(box, SelectTool::kDimensionKind, 6)}, true, false});
    cases.push_back({"tables of two types",
                     {new TraitObj(box, SelectTool::kTableKind, 1), new TraitObj(box, SelectTool::kTableKind, 2)}, true,
                     true});
    // The leading table of type 6 does not count as a difference, and the two that follow agree on
    // type 2, so the selection is not mixed.
    cases.push_back({"a table of unknown type first",
                     {new TraitObj(box, SelectTool::kTableKind, 6), new TraitObj(box, SelectTool::kTableKind, 2),
                      new TraitObj(box, SelectTool::kTableKind, 2)},
                     true, false});
    for (Case& c : cases) {
        tool.Deselect(false, true, nullptr);
        Select(c.objects);
        EXPECT_EQ(tool.movable, c.movable) << c.what;
        EXPECT_EQ(tool.mixedKinds, c.mixed) << c.what;
    }
}

TEST_F(SelectionSummary, StatusTextsCountAndMarkTheSelection)
{
    const GenRect box(100, 100, 200, 200);
    // Net 7 has an entry and a name, while 8 is in neither map. The object on net 8 therefore
    // falls back to the plain count in its status text.
    nets.nets[7] = nullptr;
    nets.names[7] = "GND";
    auto* onNet = new PickObj(box, kLine);
    onNet->netId = 7;
    auto* onLostNet = new PickObj(box, kLine);
    onLostNet->netId = 8;
    struct Case {
        const char* what;
        std::vector<PickObj*> objects;
        const char* status;
    };
    std::vector<Case> cases;
    cases.push_back({"one object", {new PickObj(box, kLine)}, "1 object selected"});
    cases.push_back({"one object on a net", {onNet}, "Selected object on net GND"});
    cases.push_back({"one object on a net not found", {onLostNet}, "1 object selected"});
    cases.push_back({"two lines", {new PickObj(box, kLine), new PickObj(box, kLine)}, "2 objects selected"});
    cases.push_back({"two kinds", {new PickObj(box, kLine), new PickObj(box, kArc)}, "2 objects selected (mixed)"});
    cases.push_back({"two table types",
                     {new TraitObj(box, SelectTool::kTableKind, 1), new TraitObj(box, SelectTool::kTableKind, 4)},
                     "2 objects selected (mixed)"});
    for (Case& c : cases) {
        tool.Deselect(false, true, nullptr);
        Select(c.objects);
        EXPECT_EQ(Status(), c.status) << c.what;
    }
    tool.Deselect(false, true, nullptr);
    // No update is asked for here: deselecting has to clear the text by itself.
    EXPECT_EQ(Status(), "");
}

TEST_F(SelectionSummary, OnlyTheDesignsSelectToolShowsAStatus)
{
    // The tool still works and selects, but it is no longer the one that the design names, so its
    // text must stay empty.
    design.selectTool = nullptr;
    Select({new PickObj(GenRect(100, 100, 200, 200), kLine)});
    EXPECT_EQ(Status(), "");
}

TEST_F(SelectionSummary, ASingleSelectionShowsItsHandlesAndASecondObjectHidesThem)
{
    auto* first = new PickObj(GenRect(100, 100, 200, 200), kLine);
    Select({first});
    EXPECT_TRUE(first->handlesShown);
    EXPECT_EQ(first->handleDraws, 1);
    // This adds to the selection, so first is still selected and loses its handles just because
    // there are now two objects.
    Select({new PickObj(GenRect(300, 300, 400, 400), kLine)});
    EXPECT_FALSE(first->handlesShown);
}

TEST_F(SelectionSummary, TheOutlineCoversTheSelectionAndTheShownMarker)
{
    Select({new PickObj(GenRect(100, 100, 200, 200), kLine), new PickObj(GenRect(300, 50, 400, 150), kLine)});
    ASSERT_NE(tool.dragRect, nullptr);
    // The union of both boxes: x from 100 to 400, y from the second box's 50 to the first box's
    // 200.
    EXPECT_EQ(tool.dragRect->GetBox(), GenRect(100, 50, 400, 200));
    GenRect extent;
    ASSERT_TRUE(tool.GetSelectionExtent(&extent));
    EXPECT_EQ(extent, GenRect(100, 50, 400, 200));

    // The marker lies to the right of both objects, so once it is shown the right edge of the
    // extent must be the marker's own.
    tool.refMarker.SetPosition(GenPoint(1000, 1000));
    tool.refMarker.SetShown(true);
    ASSERT_TRUE(tool.GetSelectionExtent(&extent));
    EXPECT_EQ(extent.x2, tool.refMarker.box.x2);

    // Hidden before deselecting, so that neither the marker nor an object is left to give an
    // extent.
    tool.refMarker.SetShown(false);
    tool.Deselect(false, true, nullptr);
    EXPECT_FALSE(tool.GetSelectionExtent(&extent));
    EXPECT_EQ(tool.dragRect, nullptr);
}

TEST_F(SelectionSummary, TheReferencePoint)
{
    auto* snapping = new PickObj(GenRect(1000, 1000, 2000, 2000), kLine);
    snapping->hasSnapPoint = true;
    snapping->snapPoint = GenPoint(1234, 5678);
    struct Case {
        const char* what;
        std::vector<PickObj*> objects;
        bool marker;
        GenPoint expected;
    };
    std::vector<Case> cases;
    // The grid rounds to the nearest hundred: 1234 becomes 1200 and 5678 becomes 5700.
    cases.push_back({"one object's snap point, on the grid", {snapping}, false, GenPoint(1200, 5700)});
    // The centre is 165 on both axes, which the grid rounds up to 200.
    cases.push_back(
        {"one object without one: the centre, on the grid", {new PickObj(GenRect(0, 0, 330, 330), kLine)}, false,
         GenPoint(200, 200)});
    // The centre is that of the common box, 0 to 600 by 0 to 1000, hence 300 and 500.
    cases.push_back({"several objects: the centre, on the grid",
                     {new PickObj(GenRect(0, 0, 100, 100), kLine), new PickObj(GenRect(500, 700, 600, 1000), kLine)},
                     false, GenPoint(300, 500)});
    cases.push_back({"the shown marker, off the grid", {new PickObj(GenRect(0, 0, 100, 100), kLine)}, true,
                     GenPoint(4321, 8765)});
    for (Case& c : cases) {
        tool.Deselect(false, true, nullptr);
        // The position is set in every case, so the cases with a hidden marker also show that its
        // position is then ignored.
        tool.refMarker.SetPosition(GenPoint(4321, 8765));
        tool.refMarker.SetShown(c.marker);
        Select(c.objects);
        ASSERT_NE(tool.refPoint, nullptr) << c.what;
        EXPECT_EQ(*tool.refPoint, c.expected) << c.what;
    }
}

TEST_F(SelectionSummary, TheCentreRoundsDownForNegativeCoordinates)
{
    // Without a grid the centre is seen before any snapping.
    design.grid = nullptr;
    Select({new PickObj(GenRect(-301, -11, 0, 0), kLine)});
    ASSERT_NE(tool.refPoint, nullptr);
    // The halves are -150.5 and -5.5. Integer division would cut them towards zero to -150 and -5;
    // the expected values are the next lower integers.
    EXPECT_EQ(*tool.refPoint, GenPoint(-151, -6));
}

TEST_F(SelectionSummary, FixedObjectsAreHeldBackAndComeBackSelected)
{
    auto* free1 = new PickObj(GenRect(0, 0, 10, 10), kLine);
    auto* fixed = new PickObj(GenRect(0, 0, 10, 10), kArc);
    fixed->SetFixed(1);
    auto* owner = new PickObj(GenRect(0, 0, 10, 10), VaskoObj::kCompInstance);
    auto* fixedPart = new PickObj(GenRect(0, 0, 10, 10), kLine);
    fixedPart->SetFixed(1);
    // The owner is handed over for deletion but is not selected; it serves as the object
    // associated with fixedPart.
    owned.push_back(owner);
    Select({free1, fixed});
    owned.push_back(fixedPart);
    ASSERT_TRUE(tool.SetObjectSelected(fixedPart, false, owner));
    // Comes from the line and the fixed arc. Holding the arc back leaves one kind, so the flag
    // must drop and later return.
    ASSERT_TRUE(tool.mixedKinds);

    tool.HoldBackFixed();
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{free1}));
    EXPECT_EQ(tool.heldBackList.GetMembers(), (std::vector<DrawObj*>{fixed, fixedPart}));
    EXPECT_FALSE(fixed->IsSelected() || fixedPart->IsSelected());
    EXPECT_FALSE(tool.mixedKinds);

    // Set by hand, so that the last check has shown handles to hide whatever the step before did
    // with them.
    free1->ShowHandles(true);
    tool.RestoreHeldBack();
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{free1, fixed, fixedPart}));
    EXPECT_TRUE(fixed->IsSelected() && fixedPart->IsSelected());
    // The association has to survive the way into the held-back list and back again.
    EXPECT_EQ(tool.selection.FindAssociated(fixedPart), owner);
    EXPECT_TRUE(tool.heldBackList.IsEmpty());
    EXPECT_TRUE(tool.mixedKinds);
    // The single object that showed its handles hides them now that there are several.
    EXPECT_FALSE(free1->handlesShown);
}

TEST_F(SelectionSummary, SelectingPostsTheObjectAndDeselectingPostsNothing)
{
    auto* obj = new PickObj(GenRect(0, 0, 10, 10), kLine);
    Select({obj});
    EXPECT_EQ(listener.objects, (std::vector<DrawObj*>{obj}));
    tool.Deselect(false, true, nullptr);
    EXPECT_EQ(listener.objects.size(), 1u);
    EXPECT_TRUE(listener.all.empty());

    // The model's link selects quietly when asked.
    tool.SetObjectSelected(obj, true, false);
    EXPECT_TRUE(obj->IsSelected());
    EXPECT_EQ(listener.objects.size(), 1u);
    // However the notice was kept back, the observer manager must be enabled afterwards, or later
    // changes would go unheard.
    EXPECT_TRUE(observers.IsEnabled());
}

}  // namespace
