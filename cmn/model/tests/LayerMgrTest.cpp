/*
 * Exercises the layer manager with simple substitutes for its surroundings: a locator whose
 * answers a test sets by hand, named layers, and a design that records the workspace size it is
 * given. Tests add layers, then check cursor walks, lookups, free ids and extents. The workspace
 * tests follow an extent from the manager to the locators of its layers and on to the active
 * design, which is global state that the fixture sets and clears. Expected assertion counts are
 * part of the checked behaviour.
 */
#include "cmn/model/LayerMgr.h"

#include "cmn/model/DesignContext.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in for a layer's spatial index: an objects extent, recomputed on request
// from `recomputed`, and a grid extent that a refusing locator never changes.
class FakeLocator : public Locator {
public:
    // Counts the call before looking at extentDirty, so a test can tell a manager that skips clean
    // locators from one that asks them anyway.
    bool UpdateExtent() override
    {
        ++updates;
        if (!extentDirty)
            return false;
        objectsExtent = recomputed;
        extentDirty = false;
        return true;
    }
    bool SetExtent(const GenRect& extent) override
    {
        if (refuses)
            return false;
        grid = extent;
        return true;
    }

    GenRect recomputed;
    GenRect grid;
    bool refuses = false;
    int updates = 0;
};

class NamedLayer : public Layer {
public:
    NamedLayer(int id, const char* name, int type = 0) : Layer(id, type), m_name(name)
    {
        locator = std::make_unique<FakeLocator>();
    }
    int GetName(char* buffer, int length, int) override
    {
        std::strncpy(buffer, m_name.c_str(), static_cast<std::size_t>(length));
        // strncpy adds no terminator when the name fills the buffer, so the last byte is set by
        // hand; length must be at least 1.
        buffer[length - 1] = '\0';
        return static_cast<int>(std::strlen(buffer));
    }
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }

    // Valid while locator holds a FakeLocator: a test that resets the locator must not call this
    // on that layer afterwards.
    FakeLocator& Fake() { return static_cast<FakeLocator&>(*locator); }

private:
    std::string m_name;
};

class TestLayerMgr : public LayerMgr {
public:
    TestLayerMgr() : LayerMgr(GenRect(0, 0, 152400000, 152400000)) {}
    ~TestLayerMgr() override
    {
        // The layers come from new in AddLayer, and this loop frees them; each pointer is taken
        // off the list straight after its delete.
        while (!layers.empty()) {
            delete layers.back();
            layers.pop_back();
        }
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }

    // Appends without checking the id, so tests can set up duplicates and ids out of range. The
    // manager keeps ownership, and the returned pointer lasts as long as the manager. Adding a
    // layer also marks the manager initialised.
    NamedLayer* AddLayer(int id, const char* name = "", int type = 0)
    {
        auto* layer = new NamedLayer(id, name, type);
        layers.push_back(layer);
        initialised = true;
        return layer;
    }
    void SetInitialised(bool value) { initialised = value; }
};

std::vector<int> IdsOf(std::vector<Layer*> walked)
{
    std::vector<int> ids;
    for (const Layer* layer : walked)
        ids.push_back(layer ? layer->id : 0);
    return ids;
}

class RecordingDesign : public DesignContext {
public:
    void SetModified() override {}
    void ClearUndoHistory() override {}
    void SetWorkspaceSize(int w, int h) override
    {
        width = w;
        height = h;
    }
    bool BeginDraw() override { return false; }
    void EndDraw() override {}

    int width = 0;
    int height = 0;
};

TEST(Layer, OwnsItsLocatorAndTitleSheet)
{
    struct Tracked : FakeLocator {
        explicit Tracked(int* count) : count(count) {}
        ~Tracked() override { ++*count; }
        int* count;
    };
    struct Sheet : TitleSheet {
        explicit Sheet(int* count) : count(count) {}
        ~Sheet() override { ++*count; }
        int* count;
    };
    int deleted = 0;
    {
        // The inner scope ends the layer's life before the count is checked: one for the locator,
        // one for the title sheet.
        NamedLayer layer(5, "Top", 2);
        EXPECT_EQ(layer.kind, 33);
        EXPECT_EQ(layer.id, 5);
        EXPECT_EQ(layer.type, 2);
        EXPECT_FALSE(layer.locatorCreated);
        layer.locator = std::make_unique<Tracked>(&deleted);
        layer.titleSheet = std::make_unique<Sheet>(&deleted);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(LayerMgr, FreshManager)
{
    TestLayerMgr manager;
    EXPECT_EQ(manager.GetWorkspaceExtent(), GenRect(0, 0, 152400000, 152400000));
    EXPECT_EQ(manager.GetLayerCount(), 0);
    EXPECT_EQ(manager.GetCurrentLayerId(), 0);
    EXPECT_FALSE(manager.IsInitialised());
    char buffer[4] = "xyz";
    EXPECT_EQ(manager.GetName(buffer, sizeof buffer, 0), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(manager.SetName("name"));
    EXPECT_FALSE(manager.Read(nullptr));
    EXPECT_FALSE(manager.Write(nullptr));
    // The queries below do not fail quietly on a manager that was never initialised: IsFull and
    // Last raise one assertion, First raises two.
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

    // Zero, a negative id, one past the range and an unused one are refused and leave layer 2
    // current.
    for (int id : {0, -3, 1000, 7}) {
        EXPECT_FALSE(manager.SetCurrentLayer(id, 0)) << id;
        EXPECT_EQ(manager.GetCurrentLayerId(), 2) << id;
    }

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
    EXPECT_EQ(IdsOf(walked), (std::vector<int>{3, 1, 2}));
    // Calling Next again past the end keeps the cursor just past the last layer.
    EXPECT_EQ(manager.Next(), nullptr);
    EXPECT_EQ(manager.Prev()->id, 2);
    EXPECT_EQ(manager.Prev()->id, 1);
    EXPECT_EQ(manager.Prev()->id, 3);
    EXPECT_EQ(manager.Prev(), nullptr);
    // Prev stops just before the first layer in the same way, so a repeated call changes nothing
    // and the next step forward gives layer 3 again.
    EXPECT_EQ(manager.Prev(), nullptr);
    EXPECT_EQ(manager.Next()->id, 3);

    // Last does not move the cursor.
    EXPECT_EQ(manager.First()->id, 3);
    EXPECT_EQ(manager.Last()->id, 2);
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
    EXPECT_EQ(manager.Next()->id, 20);

    // Here the iterator differs from the manager's own cursor: after the failed Next it still
    // stands on the last layer, so Prev gives 10 and not 20.
    EXPECT_TRUE(iterator->Current(&item));
    EXPECT_EQ(static_cast<Layer*>(item)->id, 20);
    EXPECT_TRUE(iterator->Prev(&item));
    EXPECT_EQ(static_cast<Layer*>(item)->id, 10);
    EXPECT_FALSE(iterator->Prev(&item));
    EXPECT_TRUE(iterator->Last(&item));
    EXPECT_EQ(static_cast<Layer*>(item)->id, 20);

    TestLayerMgr empty;
    std::unique_ptr<VaskoLayerIterator> none = empty.CreateLayerIterator();
    // Any known address will do as a marker: a failed call must leave the caller's pointer alone.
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
    // An unused id within the range gives 0, the same value as layer 1's type, so 0 does not prove
    // that a layer exists. Ids outside the range, such as 1000 and -1, also raise an assertion.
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
    // Layers 2 and 3 differ in case alone, and the one added first wins. A prefix such as "To"
    // does not match.
    EXPECT_EQ(manager.FindLayerByName("bottom")->id, 2);
    EXPECT_EQ(manager.FindLayerByName("TOP")->id, 1);
    EXPECT_EQ(manager.FindLayerByName("To"), nullptr);
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.FindLayerByName(nullptr), nullptr));
}

// The answer is the first gap above the lowest id in use, whatever order the ids were added in: 1,
// 3, 5 gives 2, and 4, 5 gives 6 although 1 to 3 are free. With no layers it is 1. After 998 there
// is nothing left to offer, so 997, 998 gives -1.
TEST(LayerMgr, FreeLayerId)
{
    struct Case {
        std::vector<int> ids;
        int expected;
    };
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
        manager.SetInitialised(true);
        for (int id : c.ids)
            manager.AddLayer(id);
        EXPECT_EQ(manager.GetFreeLayerId(), c.expected) << c.ids.size();
    }
}

TEST(LayerMgr, IsFullAtAThousandLayers)
{
    TestLayerMgr manager;
    for (int id = 1; id < 1000; ++id)
        manager.AddLayer(id);
    EXPECT_FALSE(manager.IsFull());
    manager.AddLayer(1000);
    EXPECT_TRUE(manager.IsFull());
}

TEST(LayerMgr, ObjectsExtent)
{
    TestLayerMgr manager;
    NamedLayer* first = manager.AddLayer(1);
    NamedLayer* second = manager.AddLayer(2);
    NamedLayer* third = manager.AddLayer(3);
    EXPECT_EQ(manager.ComputeObjectsExtent(true), GenRect());

    first->Fake().objectsExtent = GenRect(-50, -50, 10, 10);
    second->Fake().objectsExtent = GenRect(100, 200, 300, 400);
    // A stale extent is recomputed before it counts.
    third->Fake().objectsExtent = GenRect(0, 0, 5000, 5000);
    third->Fake().extentDirty = true;
    third->Fake().recomputed = GenRect(150, 50, 250, 600);

    // With false the first layer's extent is left out: joining (100, 200, 300, 400) with the
    // recomputed (150, 50, 250, 600) takes the lowest left and bottom and the highest right and
    // top.
    EXPECT_EQ(manager.ComputeObjectsExtent(false), GenRect(100, 50, 300, 600));
    EXPECT_EQ(third->Fake().updates, 1);
    EXPECT_EQ(manager.ComputeObjectsExtent(true), GenRect(-50, -50, 300, 600));
    // The locator is clean by now and must not be asked a second time.
    EXPECT_EQ(third->Fake().updates, 1);

    // A layer without a locator is reported and left out.
    second->locator.reset();
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.ComputeObjectsExtent(false), GenRect(150, 50, 250, 600)));

    TestLayerMgr empty;
    EXPECT_EQ(empty.ComputeObjectsExtent(true), GenRect());
}

// Makes a recording design the active one during each test. TearDown clears the global pointer
// before the fixture's design is destroyed.
class LayerMgrWorkspace : public ::testing::Test {
protected:
    void SetUp() override { DesignContext::SetActive(&design); }
    void TearDown() override { DesignContext::SetActive(nullptr); }

    RecordingDesign design;
    TestLayerMgr manager;
};

TEST_F(LayerMgrWorkspace, EmptyDesignTakesAnyExtent)
{
    NamedLayer* layer = manager.AddLayer(1);
    const GenRect extent(-1000, -2000, 5000, 8000);
    EXPECT_TRUE(manager.SetWorkspaceExtent(&extent));
    EXPECT_EQ(manager.GetWorkspaceExtent(), extent);
    EXPECT_EQ(layer->Fake().grid, extent);
    // Width is 5000 - (-1000) and height 8000 - (-2000).
    EXPECT_EQ(design.width, 6000);
    EXPECT_EQ(design.height, 10000);

    TestLayerMgr noLayers;
    EXPECT_TRUE(noLayers.SetWorkspaceExtent(&extent));
    EXPECT_EQ(noLayers.GetWorkspaceExtent(), extent);
}

TEST_F(LayerMgrWorkspace, ExtentMustHoldEveryObject)
{
    NamedLayer* first = manager.AddLayer(1);
    NamedLayer* second = manager.AddLayer(2);
    second->Fake().objectsExtent = GenRect(100, 100, 900, 900);
    const GenRect before = manager.GetWorkspaceExtent();

    // Each extent cuts off one side of (100, 100, 900, 900) by a single unit.
    const GenRect kRefused[] = {
        GenRect(101, 0, 1000, 1000),
        GenRect(0, 101, 1000, 1000),
        GenRect(0, 0, 899, 1000),
        GenRect(0, 0, 1000, 899),
    };
    for (const GenRect& extent : kRefused) {
        EXPECT_FALSE(manager.SetWorkspaceExtent(&extent));
        EXPECT_EQ(manager.GetWorkspaceExtent(), before);
        // The objects are checked against the extent before a locator is touched, so even the
        // layer without objects keeps its old grid.
        EXPECT_EQ(first->Fake().grid, GenRect());
    }
    EXPECT_EQ(design.width, 0);

    // An extent that just touches the objects on each side is accepted, so the limits are
    // inclusive.
    const GenRect exact(100, 100, 900, 900);
    EXPECT_TRUE(manager.SetWorkspaceExtent(&exact));
    EXPECT_EQ(second->Fake().grid, exact);
    EXPECT_EQ(design.width, 800);
}

TEST_F(LayerMgrWorkspace, RefusingLocatorStopsTheChange)
{
    NamedLayer* first = manager.AddLayer(1);
    NamedLayer* second = manager.AddLayer(2);
    NamedLayer* third = manager.AddLayer(3);
    second->Fake().refuses = true;
    const GenRect before = manager.GetWorkspaceExtent();
    const GenRect extent(0, 0, 100, 100);
    EXPECT_FALSE(manager.SetWorkspaceExtent(&extent));
    EXPECT_EQ(first->Fake().grid, extent) << "a locator asked before keeps the new extent";
    // The change stops at the refusal and is not undone: the third locator is never asked, and
    // neither the workspace extent nor the design's size changes.
    EXPECT_EQ(third->Fake().grid, GenRect());
    EXPECT_EQ(manager.GetWorkspaceExtent(), before);
    EXPECT_EQ(design.width, 0);
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.SetWorkspaceExtent(nullptr)));
}

TEST_F(LayerMgrWorkspace, WithoutAnActiveDesign)
{
    DesignContext::SetActive(nullptr);
    manager.AddLayer(1);
    const GenRect extent(0, 0, 100, 100);
    // A missing design raises an assertion, yet the extent is set and the call succeeds.
    EXPECT_ASSERTS(1, EXPECT_TRUE(manager.SetWorkspaceExtent(&extent)));
    EXPECT_EQ(manager.GetWorkspaceExtent(), extent);
}

TEST(LayerMgr, UpdateLocatorExtents)
{
    TestLayerMgr manager;
    NamedLayer* first = manager.AddLayer(1);
    NamedLayer* second = manager.AddLayer(2);
    NamedLayer* third = manager.AddLayer(3);
    first->Fake().extentDirty = true;
    first->Fake().recomputed = GenRect(1, 2, 3, 4);
    second->locator.reset();
    EXPECT_ASSERTS(1, manager.UpdateLocatorExtents());
    EXPECT_EQ(first->Fake().objectsExtent, GenRect(1, 2, 3, 4));
    EXPECT_FALSE(first->Fake().extentDirty);
    // UpdateLocatorExtents asks a clean locator too, and carries on past the layer that has none.
    EXPECT_EQ(third->Fake().updates, 1);
}

}  // namespace
