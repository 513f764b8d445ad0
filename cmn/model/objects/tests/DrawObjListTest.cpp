#include "cmn/model/objects/DrawObjList.h"

#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using modeltest::ActiveScope;
using modeltest::BoxObj;

// The objects of the list as a walk by slots sees them.
std::vector<DrawObj*> SlotWalk(const DrawObjList& list)
{
    std::vector<DrawObj*> objects;
    for (std::size_t slot = 0; slot < list.SlotCount(); ++slot)
        if (DrawObj* obj = list.Slot(slot))
            objects.push_back(obj);
    return objects;
}

// A list with holes, moved into another, leaves the first empty and the second whole.
TEST(DrawObjListTest, AListMovedFromIsEmptyHolesAndAll)
{
    std::array<BoxObj, 20> pool;
    DrawObjList list;
    for (BoxObj& obj : pool)
        list.Append(&obj);
    ASSERT_TRUE(list.Remove(&pool[3]));
    ASSERT_EQ(list.SlotCount(), 20u) << "the removal leaves a hole";

    DrawObjList moved(std::move(list));
    EXPECT_EQ(moved.Count(), 19u);
    EXPECT_EQ(list.Count(), 0u);  // NOLINT(bugprone-use-after-move): what a move leaves
    EXPECT_TRUE(list.IsEmpty());

    DrawObjList assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Count(), 19u);
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_FALSE(moved.Remove(&pool[4]));
    list.Append(&pool[3]);
    EXPECT_EQ(list.Objects(), std::vector<DrawObj*> {&pool[3]});
}

// Random entries and removals, some of objects entered twice or not at all, against a
// plain vector that erases the first entry: the order of what stays is the same, whether
// the list is short and searched or long and indexed, before and after its holes close.
TEST(DrawObjListTest, KeepsTheOrderOfAPlainListThroughEntriesAndRemovals)
{
    std::array<BoxObj, 80> pool;
    struct Case {
        unsigned seed;
        unsigned objects;  // how many of the pool are used: fewer means more duplicates
        unsigned appendPercent;
    };
    const Case kCases[] = {{1, 80, 60}, {2, 80, 50}, {3, 12, 55}, {4, 40, 70}, {5, 80, 35}};
    for (const Case& c : kCases) {
        std::mt19937 random(c.seed);
        DrawObjList list;
        std::vector<DrawObj*> reference;
        for (int step = 0; step < 2000; ++step) {
            DrawObj* obj = &pool[random() % c.objects];
            if (random() % 100 < c.appendPercent) {
                list.Append(obj);
                reference.push_back(obj);
            } else {
                const auto found = std::find(reference.begin(), reference.end(), obj);
                const bool held = found != reference.end();
                if (held)
                    reference.erase(found);
                ASSERT_EQ(list.Remove(obj), held) << "seed " << c.seed << " step " << step;
            }
            ASSERT_EQ(list.Objects(), reference) << "seed " << c.seed << " step " << step;
            ASSERT_EQ(list.Count(), reference.size());
            ASSERT_EQ(SlotWalk(list), reference);
        }
        while (!reference.empty()) {
            DrawObj* obj = reference[random() % reference.size()];
            reference.erase(std::find(reference.begin(), reference.end(), obj));
            ASSERT_TRUE(list.Remove(obj));
            ASSERT_EQ(list.Objects(), reference) << "seed " << c.seed;
        }
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.SlotCount(), 0U) << "the last removal closes every hole";
    }
}

TEST(DrawObjListTest, CopiesAndComparisonsSeeTheObjectsNotTheHoles)
{
    std::array<BoxObj, 40> pool;
    DrawObjList list;
    for (BoxObj& obj : pool)
        list.Append(&obj);
    DrawObjList copy(list);
    for (std::size_t i = 0; i < 10; ++i)
        ASSERT_TRUE(list.Remove(&pool[i * 2]));
    EXPECT_GT(list.SlotCount(), list.Count()) << "the removals left holes";
    EXPECT_FALSE(list == copy);
    DrawObjList dense;
    for (DrawObj* obj : list)
        dense.Append(obj);
    EXPECT_TRUE(list == dense);
    EXPECT_EQ(copy.Count(), pool.size()) << "the copy keeps its own entries";
    EXPECT_TRUE(copy.Remove(&pool[0]));
    EXPECT_FALSE(list.Remove(&pool[0])) << "and its own index";
    list.Append(nullptr);
    EXPECT_EQ(list.Count(), 30U) << "a null pointer is not entered";
    EXPECT_FALSE(list.Remove(nullptr));
}

// Many objects in one cell and many from-to lines: taking out every third, in an order of
// their own, leaves the others in the order they entered for every walk of the layer.
TEST(DrawObjListTest, ALayerWalkKeepsTheEntryOrderAfterManyRemovals)
{
    testsupport::FakeDesign design;
    ActiveScope active(&design);
    const GenRect workspace(0, 0, 1000000, 1000000);
    Locator locator(workspace, true, Locator::kLayerCellSize, Locator::kLayerCellSize, Locator::kLayerSplit,
                    Locator::kLayerSplit);
    std::vector<BoxObj> blocks;
    std::vector<BoxObj> lines;
    blocks.reserve(600);
    lines.reserve(600);
    for (int i = 0; i < 600; ++i) {
        blocks.emplace_back(GenRect(10 + i, 10, 20 + i, 20));
        lines.emplace_back(GenRect(0, 0, 5, 5), VaskoObj::kQenFromTo);
    }
    std::vector<DrawObj*> entered;
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(locator.Insert(&blocks[i]));
        ASSERT_TRUE(locator.Insert(&lines[i]));
        entered.push_back(&blocks[i]);
        entered.push_back(&lines[i]);
    }
    for (int i = 599; i >= 0; i -= 3) {
        ASSERT_TRUE(locator.Remove(&lines[i]));
        ASSERT_TRUE(locator.Remove(&blocks[i]));
        entered.erase(std::find(entered.begin(), entered.end(), &blocks[i]));
        entered.erase(std::find(entered.begin(), entered.end(), &lines[i]));
    }
    std::vector<DrawObj*> gridExpected;
    std::vector<DrawObj*> linesExpected;
    for (DrawObj* obj : entered)
        (obj->kind == VaskoObj::kQenFromTo ? linesExpected : gridExpected).push_back(obj);
    std::vector<DrawObj*> walked;
    locator.AnyObject([&walked](const DrawObj& obj) {
        walked.push_back(const_cast<DrawObj*>(&obj));
        return false;
    });
    std::vector<DrawObj*> expected = gridExpected;
    expected.insert(expected.end(), linesExpected.begin(), linesExpected.end());
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(locator.fromToList.Objects(), linesExpected);
    EXPECT_EQ(locator.tree.objectCount, 400);
    locator.RemoveAll(false);
}

}  // namespace
