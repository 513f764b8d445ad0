/*
 * Exercises a layer manager through small concrete layers: walking and looking up layers, finding
 * free ids, and computing and changing the extent of the workspace. Layers go straight into the
 * manager's list, so a test can set up any order, duplicate ids or a full list. Each layer builds
 * its locator from the active design, and box objects entered there drive the extent tests. Those
 * tests use a fixture that sets the active design before the first layer is made. Misuse is
 * checked by counting the asserts it reports along with the value returned.
 */
#include "cmn/model/objects/LayerMgr.h"

#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using modeltest::BoxObj;

// The same extent that TestLayerMgr hands to its base, so a refused change can be checked by
// comparing a manager or a locator with it.
const GenRect kWorkspace(0, 0, 152400000, 152400000);

// A layer with a fixed name and a locator from the start. The locator is created with whatever
// design is active at that moment, so a test that puts objects in the layer must set the design
// first.
class NamedLayer : public Layer {
public:
    NamedLayer(int id, const char* name, int type = 0) : Layer(id, type), m_name(name)
    {
        CreateLocator(&kWorkspace, DesignContext::GetActive());
    }
    int GetName(char* buffer, int length, int) override
    {
        // strncpy writes no terminator when the name fills the buffer, so the last byte is set by
        // hand: "Plane" in a buffer of 4 becomes "Pla" and 3 is returned. The length must be at
        // least 1.
        std::strncpy(buffer, m_name.c_str(), static_cast<std::size_t>(length));
        buffer[length - 1] = '\0';
        return static_cast<int>(std::strlen(buffer));
    }
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }

    // Enters a box object; the locator owns it.
    BoxObj* AddBox(const GenRect& box)
    {
        // Once removed from the locator, the box belongs to the caller again, which is why tests
        // delete it after a successful Remove.
        auto* obj = new BoxObj(box);
        EXPECT_TRUE(locator->Insert(obj));
        return obj;
    }

private:
    std::string m_name;
};

// A manager that owns the layers added to it and deletes them, last one first, when it goes. A
// test must therefore not delete a layer it got from AddLayer.
class TestLayerMgr : public LayerMgr {
public:
    TestLayerMgr() : LayerMgr(GenRect(0, 0, 152400000, 152400000)) {}
    ~TestLayerMgr() override
    {
        while (!layers.empty()) {
            delete layers.back();
            layers.pop_back();
        }
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }

    NamedLayer* AddLayer(int id, const char* name = "", int type = 0)
    {
        auto* layer = new NamedLayer(id, name, type);
        layers.push_back(layer);
        // Set here because the list is filled directly; on a manager not yet marked, even IsFull
        // reports an assert.
        initialised = true;
        return layer;
    }
    void SetInitialised(bool value) { initialised = value; }
};

// A null layer becomes 0, an id that no layer in these tests bears, so it shows up in a comparison
// instead of crashing the test.
std::vector<int> IdsOf(std::vector<Layer*> walked)
{
    std::vector<int> ids;
    for (const Layer* layer : walked)
        ids.push_back(layer ? layer->id : 0);
    return ids;
}

// Layer managers whose layers hold objects need an active design.
class LayerMgrWithDesign : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The active design serves the locators that new layers create; the manager's own design,
        // set next, receives the workspace size.
        testsupport::SetActiveDesign(&design);
        manager.SetDesign(&design);
    }
    void TearDown() override { testsupport::SetActiveDesign(nullptr); }

    // Declared before the manager so that it is destroyed after it: the design still exists while
    // the manager deletes its layers.
    testsupport::FakeDesign design;
    TestLayerMgr manager;
};

TEST_F(LayerMgrWithDesign, LayerOwnsItsLocatorAndTitleSheet)
{
    struct Sheet : TitleSheet {
        explicit Sheet(int* count) : count(count) {}
        ~Sheet() override { ++*count; }
        int* count;
    };
    // Lives outside the block because the box and the sheet count into it while the layer is being
    // destroyed.
    int deleted = 0;
    {
        NamedLayer layer(5, "Top", 2);
        EXPECT_EQ(layer.kind, 33);
        EXPECT_EQ(layer.id, 5);
        EXPECT_EQ(layer.type, 2);
        EXPECT_TRUE(layer.locatorCreated);
        ASSERT_NE(layer.locator, nullptr);
        EXPECT_EQ(layer.locator->extent, kWorkspace);
        EXPECT_TRUE(layer.locator->keepsFromToList);
        EXPECT_EQ(layer.locator->cellWidth, 762000);
        EXPECT_EQ(layer.locator->splitY, 4);
        layer.AddBox(GenRect(10, 10, 20, 20))->deletions = &deleted;
        layer.titleSheet = std::make_unique<Sheet>(&deleted);

        // A second locator is refused (created before, and one is there); the first
        // keeps its objects.
        Locator* first = layer.locator.get();
        EXPECT_ASSERTS(2, EXPECT_FALSE(layer.CreateLocator(&kWorkspace, nullptr)));
        EXPECT_EQ(layer.locator.get(), first);
        EXPECT_EQ(deleted, 0);
    }
    // One for the box held by the locator and one for the title sheet.
    EXPECT_EQ(deleted, 2);
}

TEST(LayerMgr, FreshManager)
{
    TestLayerMgr manager;
    EXPECT_EQ(manager.GetWorkspaceExtent(), GenRect(0, 0, 152400000, 152400000));
    EXPECT_EQ(manager.GetLayerCount(), 0);
    EXPECT_EQ(manager.GetCurrentLayerId(), 0);
    EXPECT_FALSE(manager.IsInitialised());
    // Filled beforehand, so that the empty string found later must have been written by GetName.
    char buffer[4] = "xyz";
    EXPECT_EQ(manager.GetName(buffer, sizeof buffer, 0), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(manager.SetName("name"));
    EXPECT_FALSE(manager.Read(nullptr));
    EXPECT_FALSE(manager.Write(nullptr));
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.IsFull()));
    EXPECT_ASSERTS(2, EXPECT_EQ(manager.First(), nullptr));
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.Last(), nullptr));
}

TEST(LayerMgr, CurrentLayer)
{
    TestLayerMgr manager;
    manager.AddLayer(1);
    manager.AddLayer(2);
    EXPECT_TRUE(manager.SetCurrentLayer(2, 0));
    EXPECT_EQ(manager.GetCurrentLayer()->id, 2);

    // Zero, a negative id, 1000 and an id that no layer bears are refused without an assert, and
    // the layer chosen before stays current.
    for (int id : {0, -3, 1000, 7}) {
        EXPECT_FALSE(manager.SetCurrentLayer(id, 0)) << id;
        EXPECT_EQ(manager.GetCurrentLayerId(), 2) << id;
    }

    // Having a layer is not enough: until one is chosen, asking for the current layer is reported
    // and gives null.
    TestLayerMgr none;
    none.AddLayer(4);
    EXPECT_ASSERTS(1, EXPECT_EQ(none.GetCurrentLayer(), nullptr));
}

TEST(LayerMgr, CursorWalk)
{
    TestLayerMgr manager;
    manager.AddLayer(3);
    manager.AddLayer(1);
    manager.AddLayer(2);

    std::vector<Layer*> walked;
    for (Layer* layer = manager.First(); layer; layer = manager.Next())
        walked.push_back(layer);
    // The walk follows the order in which layers were added, not their ids.
    EXPECT_EQ(IdsOf(walked), (std::vector<int>{3, 1, 2}));
    // Calling Next again past the end keeps the cursor just past the last layer.
    EXPECT_EQ(manager.Next(), nullptr);
    EXPECT_EQ(manager.Prev()->id, 2);
    EXPECT_EQ(manager.Prev()->id, 1);
    EXPECT_EQ(manager.Prev()->id, 3);
    EXPECT_EQ(manager.Prev(), nullptr);
    // The front mirrors the end: a further Prev leaves the cursor just before the first layer, so
    // one Next is enough to reach layer 3.
    EXPECT_EQ(manager.Prev(), nullptr);
    EXPECT_EQ(manager.Next()->id, 3);

    // Last does not move the cursor.
    EXPECT_EQ(manager.First()->id, 3);
    EXPECT_EQ(manager.Last()->id, 2);
    // Still on the first layer, the cursor steps to the second one; had Last moved it, Next would
    // have found nothing.
    EXPECT_EQ(manager.Next()->id, 1);
}

TEST(LayerMgr, LayerIteratorHasItsOwnCursor)
{
    TestLayerMgr manager;
    manager.AddLayer(10);
    manager.AddLayer(20);
    std::unique_ptr<VaskoLayerIterator> iterator = manager.CreateLayerIterator();
    ASSERT_NE(iterator, nullptr);

    ASSERT_EQ(manager.First()->id, 10);
    void* item = nullptr;
    std::vector<Layer*> inner;
    for (bool more = iterator->First(&item); more; more = iterator->Next(&item))
        inner.push_back(static_cast<Layer*>(item));
    EXPECT_EQ(IdsOf(inner), (std::vector<int>{10, 20}));
    // The whole inner walk ran between First and this Next, yet the manager goes on from layer 10,
    // so nested walks do not disturb each other.
    EXPECT_EQ(manager.Next()->id, 20);

    // The Next that ended the loop failed without leaving the last layer, unlike the manager's
    // cursor, which goes just past it.
    EXPECT_TRUE(iterator->Current(&item));
    EXPECT_EQ(static_cast<Layer*>(item)->id, 20);
    EXPECT_TRUE(iterator->Prev(&item));
    EXPECT_EQ(static_cast<Layer*>(item)->id, 10);
    EXPECT_FALSE(iterator->Prev(&item));
    EXPECT_TRUE(iterator->Last(&item));
    EXPECT_EQ(static_cast<Layer*>(item)->id, 20);

    TestLayerMgr empty;
    std::unique_ptr<VaskoLayerIterator> none = empty.CreateLayerIterator();
    // A recognisable value: a failing call must leave the caller's pointer as it was.
    item = &empty;
    EXPECT_FALSE(none->First(&item));
    EXPECT_FALSE(none->Current(&item));
    EXPECT_EQ(item, &empty);
}

TEST(LayerMgr, LookupsById)
{
    TestLayerMgr manager;
    manager.AddLayer(1, "Top", 0);
    manager.AddLayer(12, "Plane", 1);
    manager.AddLayer(999, "Notes", 2);
    EXPECT_EQ(manager.GetLayerById(12)->type, 1);
    EXPECT_EQ(manager.GetLayerById(5), nullptr);
    EXPECT_EQ(manager.GetLayerType(999), 2);
    EXPECT_EQ(manager.GetLayerType(12), 1);
    // An id within the range that no layer bears gives type 0 silently, the same answer as for a
    // layer of type 0; ids out of range, such as 1000 and -1, are reported as well.
    EXPECT_EQ(manager.GetLayerType(5), 0);
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.GetLayerType(1000), 0));
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.GetLayerType(-1), 0));
    EXPECT_EQ(std::string(manager.GetLayerNameStringById(12).GetString()), "Plane");
    EXPECT_ASSERTS(1, EXPECT_TRUE(manager.GetLayerNameStringById(5).IsEmpty()));
    EXPECT_EQ(manager.ReservedIdentity(42), 42);
    EXPECT_FALSE(manager.IsOctilinearLayer(1));
}

TEST(LayerMgr, FindLayerByNameIgnoresCase)
{
    TestLayerMgr manager;
    manager.AddLayer(1, "Top");
    manager.AddLayer(2, "Bottom");
    manager.AddLayer(3, "BOTTOM");
    // Layers 2 and 3 both match when case is ignored, and the earlier one in the list wins. The
    // whole name must match, so "To" does not find "Top".
    EXPECT_EQ(manager.FindLayerByName("bottom")->id, 2);
    EXPECT_EQ(manager.FindLayerByName("TOP")->id, 1);
    EXPECT_EQ(manager.FindLayerByName("To"), nullptr);
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.FindLayerByName(nullptr), nullptr));
}

TEST(LayerMgr, FreeLayerId)
{
    struct Case {
        std::vector<int> ids;
        int expected;
    };
    // The answer is the lowest gap above the smallest id in use, whatever the order of the list:
    // {5, 3, 1} gives 2, but {7} gives 8 and not 1. Duplicates count once, so {2, 2, 3} gives 4.
    // With 997 and 998 taken the answer is -1, so 999 is not handed out.
    const Case kCases[] = {
        {{1, 2, 5}, 3},
        {{1, 2, 3}, 4},
        {{7}, 8},
        {{997, 998}, -1},
        {{996}, 997},
        {{5, 3, 1}, 2},
        {{4, 5}, 6},
        {{2, 2, 3}, 4},
        {{}, 1},
    };
    for (const Case& c : kCases) {
        TestLayerMgr manager;
        // Needed for the case without ids, where AddLayer does not run and so cannot mark the
        // manager.
        manager.SetInitialised(true);
        for (int id : c.ids)
            manager.AddLayer(id);
        EXPECT_EQ(manager.GetFreeLayerId(), c.expected) << c.ids.size();
    }
}

TEST(LayerMgr, IsFullAtAThousandLayers)
{
    TestLayerMgr manager;
    // Adds ids 1 to 999, one layer short of the limit.
    for (int id = 1; id < 1000; ++id)
        manager.AddLayer(id);
    EXPECT_FALSE(manager.IsFull());
    manager.AddLayer(1000);
    EXPECT_TRUE(manager.IsFull());
}

TEST_F(LayerMgrWithDesign, ObjectsExtent)
{
    NamedLayer* first = manager.AddLayer(1);
    NamedLayer* second = manager.AddLayer(2);
    NamedLayer* third = manager.AddLayer(3);
    EXPECT_EQ(manager.ComputeObjectsExtent(true), GenRect());

    first->AddBox(GenRect(0, 0, 10, 10));
    second->AddBox(GenRect(100, 200, 300, 400));
    third->AddBox(GenRect(150, 50, 250, 600));
    // A stale extent is recomputed before it counts: removing the box that set the
    // top leaves the extent marked out of date.
    BoxObj* tall = third->AddBox(GenRect(150, 50, 250, 5000));
    ASSERT_TRUE(third->locator->Remove(tall));
    delete tall;
    ASSERT_TRUE(third->locator->extentDirty);

    // With false the box of the first layer is left out, so the result joins the other two: left
    // 100 and right 300 from the second layer, bottom 50 and top 600 from the third. With true the
    // first layer's box counts too and pulls the corner to 0,0.
    EXPECT_EQ(manager.ComputeObjectsExtent(false), GenRect(100, 50, 300, 600));
    EXPECT_FALSE(third->locator->extentDirty);
    EXPECT_EQ(manager.ComputeObjectsExtent(true), GenRect(0, 0, 300, 600));

    // A layer without a locator is reported and left out.
    second->locator.reset();
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.ComputeObjectsExtent(false), GenRect(150, 50, 250, 600)));

    TestLayerMgr empty;
    EXPECT_EQ(empty.ComputeObjectsExtent(true), GenRect());
}

TEST_F(LayerMgrWithDesign, EmptyDesignTakesAnyExtent)
{
    NamedLayer* layer = manager.AddLayer(1);
    const GenRect extent(-1000, -2000, 5000, 8000);
    EXPECT_TRUE(manager.SetWorkspaceExtent(&extent));
    EXPECT_EQ(manager.GetWorkspaceExtent(), extent);
    EXPECT_EQ(layer->locator->extent, extent);
    // The design gets the size and not the corners: 5000 - (-1000) = 6000 wide and 8000 - (-2000)
    // = 10000 high.
    EXPECT_EQ(design.workspaceWidth, 6000);
    EXPECT_EQ(design.workspaceHeight, 10000);

    TestLayerMgr noLayers;
    noLayers.SetDesign(&design);
    EXPECT_TRUE(noLayers.SetWorkspaceExtent(&extent));
    EXPECT_EQ(noLayers.GetWorkspaceExtent(), extent);
}

TEST_F(LayerMgrWithDesign, ExtentMustHoldEveryObject)
{
    NamedLayer* first = manager.AddLayer(1);
    NamedLayer* second = manager.AddLayer(2);
    second->AddBox(GenRect(100, 100, 900, 900));
    BoxObj* kept = second->AddBox(GenRect(300, 300, 400, 400));

    // The boxes together span 100 to 900 both ways, and each of these extents cuts off one unit on
    // a different side.
    const GenRect kRefused[] = {
        GenRect(101, 0, 1000, 1000),
        GenRect(0, 101, 1000, 1000),
        GenRect(0, 0, 899, 1000),
        GenRect(0, 0, 1000, 899),
    };
    for (const GenRect& extent : kRefused) {
        EXPECT_FALSE(manager.SetWorkspaceExtent(&extent));
        EXPECT_EQ(manager.GetWorkspaceExtent(), kWorkspace);
        // The first layer is empty and could have taken the extent, so its unchanged locator shows
        // that all objects are checked before any locator is altered.
        EXPECT_EQ(first->locator->extent, kWorkspace);
    }
    EXPECT_EQ(design.workspaceWidth, 0);

    // Edges that coincide with the objects' own are accepted; the width becomes 900 - 100 = 800.
    const GenRect exact(100, 100, 900, 900);
    EXPECT_TRUE(manager.SetWorkspaceExtent(&exact));
    EXPECT_EQ(first->locator->extent, exact);
    EXPECT_EQ(second->locator->extent, exact);
    EXPECT_EQ(design.workspaceWidth, 800);
    // The objects stay in their locator.
    EXPECT_TRUE(second->locator->Remove(kept));
    delete kept;
}

TEST_F(LayerMgrWithDesign, RefusingLocatorStopsTheChange)
{
    NamedLayer* first = manager.AddLayer(1);
    NamedLayer* second = manager.AddLayer(2);
    NamedLayer* third = manager.AddLayer(3);
    // A locator refuses to move while a search runs on it.
    second->locator->BeginSearch();
    const GenRect extent(0, 0, 100, 100);
    // Locators are changed in list order and the first refusal ends the change: layer 1 already
    // has the new extent, layer 3 is not reached, and neither the manager nor the design takes the
    // new size.
    EXPECT_FALSE(manager.SetWorkspaceExtent(&extent));
    second->locator->EndSearch();
    EXPECT_EQ(first->locator->extent, extent) << "a locator asked before keeps the new extent";
    EXPECT_EQ(third->locator->extent, kWorkspace);
    EXPECT_EQ(manager.GetWorkspaceExtent(), kWorkspace);
    EXPECT_EQ(design.workspaceWidth, 0);
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.SetWorkspaceExtent(nullptr)));
}

TEST(LayerMgr, WorkspaceOfAManagerOfNoDesign)
{
    TestLayerMgr manager;
    manager.AddLayer(1);
    const GenRect extent(0, 0, 100, 100);
    // The one assert is for the missing design, which has nowhere to keep the size; the manager
    // still takes the extent and reports success.
    EXPECT_ASSERTS(1, EXPECT_TRUE(manager.SetWorkspaceExtent(&extent)));
    EXPECT_EQ(manager.GetWorkspaceExtent(), extent);
}

// The workspace of a design that is not the active one is its own: the active design's
// size stays as it was.
TEST_F(LayerMgrWithDesign, TheWorkspaceSizeGoesToTheManagersOwnDesign)
{
    manager.AddLayer(1);
    // A second design made active after the layer was added, so that a size written to the active
    // design would show up here.
    testsupport::FakeDesign active;
    testsupport::SetActiveDesign(&active);
    const GenRect extent(0, 0, 4000, 3000);
    EXPECT_ASSERTS(0, EXPECT_TRUE(manager.SetWorkspaceExtent(&extent)));
    EXPECT_EQ(design.workspaceWidth, 4000);
    EXPECT_EQ(design.workspaceHeight, 3000);
    EXPECT_EQ(active.workspaceWidth, 0);
    EXPECT_EQ(active.workspaceHeight, 0);
}

TEST_F(LayerMgrWithDesign, UpdateLocatorExtents)
{
    NamedLayer* first = manager.AddLayer(1);
    NamedLayer* second = manager.AddLayer(2);
    first->AddBox(GenRect(1, 2, 3, 4));
    // This box alone reaches x = 30, so taking it out leaves the recorded extent too wide until it
    // is recomputed.
    BoxObj* wide = first->AddBox(GenRect(1, 2, 30, 4));
    ASSERT_TRUE(first->locator->Remove(wide));
    delete wide;
    second->locator.reset();
    // The layer without a locator costs one assert but does not keep the other from being brought
    // up to date: its right edge returns from 30 to 3.
    EXPECT_ASSERTS(1, manager.UpdateLocatorExtents());
    EXPECT_EQ(first->locator->objectsExtent, GenRect(1, 2, 3, 4));
    EXPECT_FALSE(first->locator->extentDirty);
}

}  // namespace
