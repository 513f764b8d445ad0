// The connection record keeps its entries in order whether it holds them itself (up to two)
// or in a list of its own beyond that.
#include "cmn/model/objects/ConnectedObjects.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ConnectedObjects, EntriesKeepTheirOrderAcrossGrowthAndRemoval)
{
    modeltest::BoxObj a, b, c, d, e;
    ConnectedObjects list;
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.begin(), list.end());

    // Removed while the record still holds its entries itself.
    list.Add(&a);
    list.Add(&b);
    list.Remove(&a);
    EXPECT_EQ(list.ToVector(), (std::vector<DrawObj*>{&b}));
    list.Remove(&b);
    EXPECT_EQ(list.GetCount(), 0u);

    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.ToVector(), (std::vector<DrawObj*>{&a, &b}));
    // Past the two it holds itself, and past the first doubling.
    list.Add(&c);
    list.Add(&a);
    list.Add(&d);
    EXPECT_EQ(list.ToVector(), (std::vector<DrawObj*>{&a, &b, &c, &a, &d}));

    list.Remove(&a);
    EXPECT_EQ(list.ToVector(), (std::vector<DrawObj*>{&b, &c, &a, &d})) << "the first equal entry goes";
    list.Remove(&d);
    list.Remove(&b);
    list.Remove(&c);
    EXPECT_EQ(list.ToVector(), (std::vector<DrawObj*>{&a}));
    list.Add(&e);
    list.Add(&b);
    EXPECT_EQ(list.ToVector(), (std::vector<DrawObj*>{&a, &e, &b}));

    EXPECT_ASSERTS(1, list.Remove(&d));
    EXPECT_ASSERTS(1, list.Add(nullptr));
    EXPECT_EQ(list.GetCount(), 3u);
}

TEST(ConnectedObjects, AManyTimesConnectedObjectKeepsEveryEntry)
{
    std::vector<modeltest::BoxObj> others(100);
    ConnectedObjects list;
    for (modeltest::BoxObj& other : others)
        list.Add(&other);
    ASSERT_EQ(list.GetCount(), others.size());
    std::size_t i = 0;
    for (DrawObj* entry : list)
        EXPECT_EQ(entry, &others[i++]);
    for (std::size_t k = 0; k < others.size(); k += 2)
        list.Remove(&others[k]);
    i = 1;
    for (DrawObj* entry : list) {
        EXPECT_EQ(entry, &others[i]);
        i += 2;
    }
}

}  // namespace
