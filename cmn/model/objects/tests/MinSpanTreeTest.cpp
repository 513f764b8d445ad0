/*
 * Feeds grouped points to MinSpanTree and checks the lines it creates, their order and their total
 * length, measured as the x distance plus the y distance. The lines come back through a net that
 * records every CreateFromTo call, so a test reads its result there after Compute or
 * ConnectInOrder. Small cases have their lines written out; larger ones are held against two
 * separate references, one for the minimal total and one for the exact lines in their exact order.
 * The large point sets come from seeded generators and are therefore the same on every run.
 */
#include "cmn/model/objects/MinSpanTree.h"

#include "cmn/model/objects/ConnectivityNet.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "gen/GenPoint.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Segment = std::array<int, 4>;

struct Point {
    int x;
    int y;
    // Numbered from 1 without gaps, because the helpers below size their tables by the group count
    // and keep 0 for "no group".
    int group;
};

class RecordingNet : public model::ConnectivityNet {
public:
    std::int32_t NextConnectivityGroup() override { return 0; }
    int GetNetName(char* buffer, int length) override { return std::snprintf(buffer, length, "VCC_3V3"); }
    // Lines are kept in call order with their ends as passed, so a comparison also catches a
    // reversed line or a changed order among equal lengths.
    void CreateFromTo(int x1, int y1, int x2, int y2) override { fromTos.push_back({x1, y1, x2, y2}); }

    std::vector<Segment> fromTos;
};

// Points go in one by one, so a point's index in the tree is its index in `points`; the expected
// order of equal lengths rests on that. Nothing is cleared first: a tree that is filled a second
// time needs Clear before it.
void Fill(MinSpanTree& tree, const std::vector<Point>& points)
{
    tree.Reserve(static_cast<unsigned>(points.size()));
    for (const Point& p : points)
        tree.AddPoint(GenPoint(p.x, p.y), p.group);
}

// Three groups: the edges by length are (1,3) 50, (0,3) 60, (1,2) 90, (0,2) 100, (2,3) 140.
const std::vector<Point> kThreeGroups = {{0, 0, 1}, {10, 0, 1}, {100, 0, 2}, {10, 50, 3}};

TEST(MinSpanTree, ShortestEdgesJoinTheGroups)
{
    struct Case {
        const char* name;
        std::vector<Point> points;
        // Compute stops after groupCount - 1 lines, even if the points hold more groups than that.
        int groupCount;
        std::vector<Segment> edges;
        double total;
    };
    // In the first case (1,3) joins group 3 to group 1 for 50, (0,3) then lies within one group
    // and is passed over, and (1,2) brings in group 2 for 90: two lines, 140 in all.
    const Case kCases[] = {
        {"three groups", kThreeGroups, 3, {{10, 0, 10, 50}, {10, 0, 100, 0}}, 140},
        // Equal lengths keep the order of the edge list.
        {"tie", {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}}, 3, {{0, 0, 10, 0}, {0, 0, 0, 10}}, 20},
        {"one group", {{0, 0, 1}, {5, 5, 1}}, 1, {}, 0},
        // With one group expected, the tree stops before the first edge.
        {"group count one", {{0, 0, 1}, {5, 5, 2}}, 1, {}, 0},
        // Lengths beyond 32 bits still add up.
        {"far apart", {{-2000000000, -2000000000, 1}, {2000000000, 2000000000, 2}}, 2,
         {{-2000000000, -2000000000, 2000000000, 2000000000}}, 8e9},
    };
    for (const Case& c : kCases) {
        RecordingNet net;
        MinSpanTree tree(&net);
        Fill(tree, c.points);
        double total = 0;
        EXPECT_TRUE(tree.Compute(0, c.groupCount, true, &total));
        EXPECT_EQ(net.fromTos, c.edges) << c.name;
        // Comparing doubles exactly works here because the lengths are whole numbers far below
        // 2^53, so their sum is not rounded.
        EXPECT_EQ(total, c.total) << c.name;
    }
}

TEST(MinSpanTree, TheSinkTakesTheEdgesOnlyWhenEmitting)
{
    RecordingNet net;
    MinSpanTree tree(&net);
    Fill(tree, kThreeGroups);

    tree.Compute(0, 3, true, nullptr);

    EXPECT_EQ(net.fromTos, (std::vector<Segment>{{10, 0, 10, 50}, {10, 0, 100, 0}}));

    // Without emitting, only the length is counted.
    net.fromTos.clear();
    tree.Clear();
    Fill(tree, kThreeGroups);
    // Starting at 1 shows that Compute adds to the caller's total and does not overwrite it: 1 +
    // 50 + 90 = 141.
    double total = 1;
    tree.Compute(0, 3, false, &total);
    EXPECT_TRUE(net.fromTos.empty());
    EXPECT_EQ(total, 141);
}

// A line is made wherever the group number differs from that of the point before, and it runs back
// to the point that opened the preceding run. Point 2 therefore links to point 0 and not to point
// 1, and point 4 links to point 2. Group 1 coming back at point 5 gets a line again, since this
// way of joining does not track which groups are already connected.
TEST(MinSpanTree, JoiningInPointOrderLinksEachNewGroupToThePreviousPoint)
{
    RecordingNet net;
    MinSpanTree tree(&net);
    Fill(tree, {{0, 0, 1}, {1, 0, 1}, {2, 0, 2}, {3, 0, 2}, {4, 0, 3}, {5, 0, 1}});

    tree.ConnectInOrder();

    EXPECT_EQ(net.fromTos, (std::vector<Segment>{{2, 0, 0, 0}, {4, 0, 2, 0}, {5, 0, 4, 0}}));
}

// The total length of a minimum spanning tree over the groups, by Prim's algorithm on
// the groups with the shortest point pair between any two as their distance.
double ReferenceTotal(const std::vector<Point>& points, int groupCount)
{
    // Indexed by group number, with row and column 0 unused. -1 means that no pair of points has
    // been seen yet, so every group needs at least one point for its distances to be filled in.
    std::vector<std::vector<long long>> between(groupCount + 1, std::vector<long long>(groupCount + 1, -1));
    for (const Point& a : points) {
        for (const Point& b : points) {
            const long long d = std::llabs(a.x - b.x) + std::llabs(a.y - b.y);
            long long& slot = between[a.group][b.group];
            if (a.group != b.group && (slot < 0 || d < slot))
                slot = d;
        }
    }
    std::vector<bool> inTree(groupCount + 1, false);
    std::vector<long long> best(groupCount + 1, -1);
    // Group 1 is the starting point and costs nothing, so it is the first one picked.
    best[1] = 0;
    double total = 0;
    for (int round = 0; round < groupCount; ++round) {
        int next = 0;
        for (int g = 1; g <= groupCount; ++g) {
            // Groups not reached yet have a negative best and are skipped; next == 0 means that no
            // candidate has been found in this round.
            if (!inTree[g] && best[g] >= 0 && (next == 0 || best[g] < best[next]))
                next = g;
        }
        inTree[next] = true;
        total += static_cast<double>(best[next]);
        for (int g = 1; g <= groupCount; ++g) {
            if (!inTree[g] && (best[g] < 0 || between[next][g] < best[g]))
                best[g] = between[next][g];
        }
    }
    return total;
}

// Whether the edges, given as point pairs, join every group of the points.
bool JoinsAllGroups(const std::vector<Segment>& edges, const std::vector<Point>& points, int groupCount)
{
    // A forest over the group numbers in which a group that is its own parent is a root. Slot 0
    // exists so that the "no group" answer of groupAt is a valid index.
    std::vector<int> parent(groupCount + 1);
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&parent](int g) {
        while (parent[g] != g)
            g = parent[g];
        return g;
    };
    auto groupAt = [&points](int x, int y) {
        for (const Point& p : points) {
            if (p.x == x && p.y == y)
                return p.group;
        }
        // A line end that is not one of the points counts as group 0, so such a line cannot by
        // itself link two real groups.
        return 0;
    };
    for (const Segment& e : edges)
        parent[root(groupAt(e[0], e[1]))] = root(groupAt(e[2], e[3]));
    // Comparing each group with group 1 is enough, as being joined carries over from group to
    // group.
    for (int g = 2; g <= groupCount; ++g) {
        if (root(g) != root(1))
            return false;
    }
    return true;
}

TEST(MinSpanTree, ManyPointsGiveAMinimalTreeOnEveryPath)
{
    // Distinct points on a lattice, many equal lengths, enough edges for the lazy sort
    // to split ranges many times.
    const int groupCount = 25;
    std::vector<Point> points;
    unsigned seed = 12345;
    for (int g = 1; g <= groupCount; ++g) {
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            const int cell = static_cast<int>(points.size());
            // The offset is 0 to 49 while the cells are 100 apart, so no two points coincide. With
            // 100 points in groups of 4 there are 4950 - 150 = 4800 pairs between different
            // groups.
            points.push_back({(cell % 10) * 100 + static_cast<int>(seed >> 24) % 50, (cell / 10) * 100, g});
        }
    }
    const double expected = ReferenceTotal(points, groupCount);

    RecordingNet net;
    MinSpanTree tree(&net);
    Fill(tree, points);
    double total = 0;

    tree.Compute(0, groupCount, true, &total);

    EXPECT_EQ(total, expected);
    // One line fewer than there are groups, together with all groups being joined, means that the
    // lines form a tree without a loop.
    EXPECT_EQ(net.fromTos.size(), static_cast<std::size_t>(groupCount - 1));
    EXPECT_TRUE(JoinsAllGroups(net.fromTos, points, groupCount));
    // Every point now carries the number of one group.
    EXPECT_EQ(std::count(tree.group.begin(), tree.group.end(), tree.group[0]),
              static_cast<std::ptrdiff_t>(points.size()));
}

// Group 3 comes before group 2 in the point list. Compute accepts this without a report and takes
// the two lines of length 10.
TEST(MinSpanTree, PointsOutOfGroupOrderAreJoinedToo)
{
    RecordingNet net;
    MinSpanTree tree(&net);
    const std::vector<Point> points = {{0, 0, 1}, {0, 10, 3}, {0, 20, 2}, {0, 30, 2}};
    Fill(tree, points);

    EXPECT_ASSERTS(0, tree.Compute(0, 3, true, nullptr));

    EXPECT_EQ(net.fromTos, (std::vector<Segment>{{0, 0, 0, 10}, {0, 10, 0, 20}}));
}

TEST(MinSpanTree, BrokenInvariantsAreReported)
{
    RecordingNet net;
    MinSpanTree tree(&net);
    // The first argument of EXPECT_ASSERTS is the number of assertion reports the statement must
    // raise. An empty tree raises one for either way of joining and creates no lines.
    EXPECT_ASSERTS(1, tree.Compute(0, 1, true, nullptr));
    EXPECT_ASSERTS(1, tree.ConnectInOrder());
    EXPECT_TRUE(net.fromTos.empty());

    tree.AddPoint(GenPoint(1, 2), 1);
    EXPECT_ASSERTS(3, tree.Reserve(10));
    // Makes the group list longer than the coordinate lists; the count is still 1, but the
    // mismatch is reported.
    tree.group.push_back(2);
    EXPECT_ASSERTS(1, EXPECT_EQ(tree.GetPointCount(), 1));

    tree.Clear();
    EXPECT_EQ(tree.GetPointCount(), 0);
    // The early Reserve(10) was reported and yet carried out, and Clear drops the points while
    // keeping the storage.
    EXPECT_GE(tree.x.capacity(), 10u);
}

// An object without connections, or with from-tos alone, gives false; one connected object of
// another kind is enough for true. A null object is reported and gives false.
TEST(MinSpanTree, NonFromToConnectionsAreFoundAmongTheConnectedObjects)
{
    modeltest::BoxObj obj;
    modeltest::BoxObj fromTo(GenRect(), VaskoObj::kQenFromTo);
    modeltest::BoxObj line(GenRect(), VaskoObj::kLine);

    EXPECT_FALSE(MinSpanTree::HasNonFromToConnection(&obj));
    obj.GetConnectionList()->Add(&fromTo);
    EXPECT_FALSE(MinSpanTree::HasNonFromToConnection(&obj));
    obj.GetConnectionList()->Add(&line);
    EXPECT_TRUE(MinSpanTree::HasNonFromToConnection(&obj));

    EXPECT_ASSERTS(1, obj.GetConnectionList()->Add(nullptr));
    EXPECT_EQ(obj.GetConnectionList()->GetCount(), 2u) << "no null entry is taken";
    EXPECT_ASSERTS(1, EXPECT_FALSE(MinSpanTree::HasNonFromToConnection(nullptr)));
}

// The reference: every pair of points of different groups in enumeration order (first
// point, then second), a stable sort by length, then Kruskal's algorithm.
std::vector<Segment> AllPairsTree(const std::vector<Point>& points, int groupCount)
{
    struct Pair {
        std::size_t i;
        std::size_t j;
        long long length;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            // One operand is widened before subtracting because the far corners lie 4,000,000,000
            // apart on each axis, which does not fit in an int.
            if (points[i].group != points[j].group)
                pairs.push_back({i, j, std::llabs(static_cast<long long>(points[i].x) - points[j].x) +
                                           std::llabs(static_cast<long long>(points[i].y) - points[j].y)});
        }
    }
    // The sort has to be stable: pairs of equal length must stay in enumeration order, which is
    // the order the tests demand of MinSpanTree.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.length < b.length; });
    std::vector<int> group;
    for (const Point& p : points)
        group.push_back(p.group);
    std::vector<Segment> tree;
    for (const Pair& p : pairs) {
        if (static_cast<int>(tree.size()) == groupCount - 1)
            break;
        // Both numbers are copied because std::replace takes its values by reference; references
        // into `group` would change while it is being rewritten.
        const int from = group[p.j];
        const int to = group[p.i];
        if (from == to)
            continue;
        std::replace(group.begin(), group.end(), from, to);
        tree.push_back({points[p.i].x, points[p.i].y, points[p.j].x, points[p.j].y});
    }
    return tree;
}

std::vector<Segment> ComputedTree(const std::vector<Point>& points, int groupCount)
{
    RecordingNet net;
    MinSpanTree tree(&net);
    Fill(tree, points);
    tree.Compute(0, groupCount, true, nullptr);
    return net.fromTos;
}

// A grid of single-point groups has hundreds of pairs of equal length: the tree takes
// equal lengths in pair order (first point, then second).
TEST(MinSpanTree, TiesAreTakenInPairOrder)
{
    // 11 and 13 have no common factor, so the two remainders repeat together only after 143 steps
    // and the 120 points all get different places. Point 1, for instance, lands on (400, 100).
    constexpr int kCount = 120;
    std::vector<Point> points;
    for (int i = 0; i < kCount; ++i)
        points.push_back({(i * 37) % 11 * 100, (i * 53) % 13 * 100, i + 1});
    EXPECT_EQ(ComputedTree(points, kCount), AllPairsTree(points, kCount));
}

// A small generator of its own, so that the point sets depend only on the seed and not on a
// library's random functions.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state(seed) {}
    // Gives 0 to limit - 1; limit must be positive. The state wraps at 32 bits, and the lowest
    // eight bits are dropped because they repeat after short periods in this kind of generator.
    int Below(int limit)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(limit));
    }

private:
    std::uint32_t state;
};

struct PointSet {
    std::string name;
    std::vector<Point> points;  // group by group, the groups numbered 1, 2, 3, ...
    int groups;
};

// Points at the given places, each group taking the next 1 to maxGroupSize of them.
PointSet Grouped(std::string name, const std::vector<std::array<int, 2>>& places, int maxGroupSize, Sequence& random)
{
    PointSet set{std::move(name), {}, 0};
    std::size_t k = 0;
    while (k < places.size()) {
        ++set.groups;
        // A number is drawn even when maxGroupSize is 1. The sets share one Sequence, so adding,
        // removing or resizing a set changes the random ones built after it.
        const int size = 1 + random.Below(maxGroupSize);
        // The last group is cut short when the places run out.
        for (int i = 0; i < size && k < places.size(); ++i, ++k)
            set.points.push_back({places[k][0], places[k][1], set.groups});
    }
    return set;
}

std::vector<PointSet> RandomAndDegenerateSets()
{
    Sequence random(2026);
    std::vector<PointSet> sets;
    auto places = [&random](int count, int spread, int step) {
        std::vector<std::array<int, 2>> out;
        // Braces evaluate from left to right, so x is always drawn before y and the sets do not
        // depend on the compiler.
        for (int i = 0; i < count; ++i)
            out.push_back({random.Below(spread) * step, random.Below(spread) * step});
        return out;
    };
    sets.push_back(Grouped("scattered singles", places(300, 100000, 7), 1, random));
    sets.push_back(Grouped("scattered groups", places(400, 100000, 7), 5, random));
    sets.push_back(Grouped("crowded, many equal lengths", places(300, 6, 100), 1, random));
    sets.push_back(Grouped("crowded groups", places(300, 8, 2540), 4, random));
    std::vector<std::array<int, 2>> line;
    std::vector<std::array<int, 2>> diagonal;
    std::vector<std::array<int, 2>> grid;
    std::vector<std::array<int, 2>> same;
    std::vector<std::array<int, 2>> pairs;
    for (int i = 0; i < 150; ++i) {
        // 37 and 150 have no common factor, so each of the 150 places on the line is used once, in
        // shuffled order.
        line.push_back({5000, (i * 37 % 150) * 100});
        diagonal.push_back({i * 100, -i * 100});
        same.push_back({-7, 12});
        pairs.push_back({(i / 2) * 1000, 0});
    }
    for (int i = 0; i < 225; ++i)
        grid.push_back({(i % 15) * 2540, (i / 15) * 2540});
    sets.push_back(Grouped("collinear, shuffled along the line", line, 1, random));
    sets.push_back(Grouped("collinear, grouped", line, 3, random));
    sets.push_back(Grouped("diagonal", diagonal, 1, random));
    sets.push_back(Grouped("one place", same, 1, random));
    sets.push_back(Grouped("one place, grouped", same, 6, random));
    sets.push_back(Grouped("every place twice", pairs, 1, random));
    sets.push_back(Grouped("even grid", grid, 1, random));
    sets.push_back(Grouped("even grid, grouped", grid, 7, random));
    sets.push_back({"far corners", {{-2000000000, -2000000000, 1}, {2000000000, 2000000000, 2},
                                    {2000000000, -2000000000, 3}, {-2000000000, 2000000000, 3}, {0, 0, 4}},
                    4});
    sets.push_back({"two points", {{0, 0, 1}, {3, 4, 2}}, 2});
    sets.push_back({"one group", {{0, 0, 1}, {3, 4, 1}, {9, 9, 1}}, 1});
    return sets;
}

// A net after a change: the tree over all the places, less every line that touches one
// of the points moved, leaves groups, large and small, that reach into one another; the
// moved points stand alone at their new places. The points come in a shuffled order, so
// that equal lengths are settled by the point order and not by the groups.
PointSet AfterAChange(std::string name, const std::vector<std::array<int, 2>>& places, int movedEvery,
                      Sequence& random)
{
    std::vector<Point> all;
    for (std::size_t i = 0; i < places.size(); ++i)
        all.push_back({places[i][0], places[i][1], static_cast<int>(i) + 1});
    // Every place is a group of its own here, so this is the tree over all points before the
    // change.
    const std::vector<Segment> tree = AllPairsTree(all, static_cast<int>(all.size()));
    std::vector<int> parent(places.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&parent](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<bool> moved(places.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        moved[i] = random.Below(movedEvery) == 0;
    // The first point at each end of a line (places may repeat).
    const auto at = [&places](int x, int y) {
        // Lines carry coordinates only, so with repeated places the first point there stands for
        // all of them. The others gain no connection and remain groups of their own. The search
        // always succeeds because the lines were built from these same places.
        for (std::size_t i = 0; i < places.size(); ++i)
            if (places[i][0] == x && places[i][1] == y)
                return static_cast<int>(i);
        return -1;
    };
    for (const Segment& line : tree) {
        const int a = at(line[0], line[1]);
        const int b = at(line[2], line[3]);
        // A moved point is never merged, so it stays its own root and ends up alone in its group.
        if (!moved[static_cast<std::size_t>(a)] && !moved[static_cast<std::size_t>(b)])
            parent[static_cast<std::size_t>(find(a))] = find(b);
    }
    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Shuffles from the back: each position swaps with one at or before it.
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    PointSet set{std::move(name), {}, 0};
    std::vector<int> number(places.size(), 0);
    for (std::size_t i : order) {
        // Groups get their numbers as the shuffled order first meets them, which keeps the
        // numbering at 1, 2, 3 without gaps.
        int& group = number[static_cast<std::size_t>(find(static_cast<int>(i)))];
        if (group == 0)
            group = ++set.groups;
        // Moved points shift by 1, 51 or 101, which takes them off the lattice of the grid sets.
        const int shift = moved[i] ? 1 + random.Below(3) * 50 : 0;
        set.points.push_back({places[i][0] + shift, places[i][1], group});
    }
    return set;
}

std::vector<PointSet> ChangedNets()
{
    Sequence random(82);
    auto places = [&random](int count, int spread, int step) {
        std::vector<std::array<int, 2>> out;
        for (int i = 0; i < count; ++i)
            out.push_back({random.Below(spread) * step, random.Below(spread) * step});
        return out;
    };
    std::vector<std::array<int, 2>> grid;
    for (int i = 0; i < 400; ++i)
        grid.push_back({(i % 20) * 100, (i / 20) * 100});
    std::vector<PointSet> sets;
    sets.push_back(AfterAChange("scattered, one in fifty moved", places(400, 100000, 7), 50, random));
    sets.push_back(AfterAChange("scattered, one in ten moved", places(300, 100000, 7), 10, random));
    sets.push_back(AfterAChange("on a grid with repeats, one in twenty moved", places(350, 24, 100), 20, random));
    sets.push_back(AfterAChange("even grid, one in fifteen moved", grid, 15, random));
    sets.push_back(AfterAChange("crowded, one in four moved", places(300, 8, 2540), 4, random));
    return sets;
}

// Compares the full list of lines and not just the total, so a different choice or order among
// equal lengths fails as well.
TEST(MinSpanTree, SameLinesInTheSameOrderAsEveryPair)
{
    std::vector<PointSet> sets = RandomAndDegenerateSets();
    for (PointSet& changed : ChangedNets())
        sets.push_back(std::move(changed));
    for (const PointSet& set : sets) {
        const std::vector<Segment> expected = AllPairsTree(set.points, set.groups);
        // Checks the reference itself first: a wrong group count in a set would otherwise pass as
        // agreement between two short trees.
        EXPECT_EQ(expected.size(), static_cast<std::size_t>(set.groups - 1)) << set.name;
        EXPECT_EQ(ComputedTree(set.points, set.groups), expected) << set.name;
    }
}

}  // namespace
