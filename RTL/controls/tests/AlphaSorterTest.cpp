/*
 * Checks the order that CompareSortItems gives to pairs of a tree node and its sort key. Sorted
 * runs std::sort on the comparison and returns the nodes' references, so a test can state an order
 * as a list of numbers. The tie-break checks call the comparison directly and look at the sign of
 * its result.
 */
#include "RTL/controls/AlphaSorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One sort of nodes by a single key column.
std::vector<std::int32_t> Sorted(const std::vector<TTreeListNode>& nodes, const std::vector<TSortKey>& keys)
{
    // Each item points at nodes[i] and keys[i], so keys needs an entry for every node and both
    // vectors must outlive the sort.
    std::vector<TSortItem> items;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        items.push_back({&nodes[i], &keys[i]});
    std::sort(items.begin(), items.end(),
              [](const TSortItem& a, const TSortItem& b) { return CompareSortItems(a, b) < 0; });
    std::vector<std::int32_t> order;
    for (const TSortItem& item : items)
        order.push_back(item.node->reference);
    return order;
}

}  // namespace

TEST(AlphaSorter, NumbersInTextSortByValueBothWays)
{
    const std::vector<TTreeListNode> nodes = {{{"10"}, 1}, {{"2"}, 2}, {{"file10"}, 3}, {{"file2"}, 4}};
    std::vector<TSortKey> ascending = {{std::string("10")}, {std::string("2")}, {std::string("file10")},
                                       {std::string("file2")}};
    // Digits count as a number: "2" precedes "10" and "file2" precedes "file10", where plain
    // character order would swap both pairs.
    EXPECT_EQ(Sorted(nodes, ascending), (std::vector<std::int32_t>{2, 1, 4, 3}));
    for (TSortKey& key : ascending)
        key.descending = true;
    EXPECT_EQ(Sorted(nodes, ascending), (std::vector<std::int32_t>{3, 4, 1, 2}));
}

TEST(AlphaSorter, TiesFallToTheNextKeyThenTextsThenReferences)
{
    // A and a are different values but equal text: the second key decides, descending.
    const TSortKey secondA{std::int64_t(1), true};
    const TSortKey secondB{std::int64_t(2), true};
    const TSortKey firstA{std::string("A"), false, &secondA};
    const TSortKey firstB{std::string("a"), false, &secondB};
    const TTreeListNode x{{"A", "1"}, 7};
    const TTreeListNode y{{"a", "2"}, 3};
    // The texts "1" and "2" would put x first; the descending second keys 1 and 2 put it last.
    EXPECT_GT(CompareSortItems({&x, &firstA}, {&y, &firstB}), 0);
    EXPECT_LT(CompareSortItems({&y, &firstB}, {&x, &firstA}), 0);

    // Equal keys: the texts decide, ascending whatever the key's direction, ignoring case.
    const TSortKey same1{std::int64_t(5), true};
    const TSortKey same2{5.0, true};
    const TTreeListNode p{{"x", "Beta"}, 1};
    const TTreeListNode q{{"x", "alpha"}, 2};
    EXPECT_GT(CompareSortItems({&p, &same1}, {&q, &same2}), 0);
    // All equal: the references decide, as signed numbers.
    const TTreeListNode r{{"x", "ALPHA"}, -4};
    // Here 2 is compared with -4; read as unsigned, -4 would be the larger and the sign would
    // flip.
    EXPECT_GT(CompareSortItems({&q, &same1}, {&r, &same2}), 0);
    EXPECT_LT(CompareSortItems({&r, &same1}, {&q, &same2}), 0);
    const TSortItem itself{&q, &same1};
    EXPECT_EQ(CompareSortItems(itself, itself), 0);
}

TEST(AlphaSorter, EqualNodesGetTheSameStrictOrderEverySort)
{
    std::vector<TTreeListNode> nodes;
    for (std::int32_t id : {5, -2, 9, 0})
        nodes.push_back({{"same"}, id});
    const std::vector<TSortKey> keys(4, TSortKey{std::string("k")});
    EXPECT_EQ(Sorted(nodes, keys), (std::vector<std::int32_t>{-2, 0, 5, 9}));
    // std::sort may reorder equal items, so only the references make both runs agree.
    std::reverse(nodes.begin(), nodes.end());
    EXPECT_EQ(Sorted(nodes, keys), (std::vector<std::int32_t>{-2, 0, 5, 9}));
}
