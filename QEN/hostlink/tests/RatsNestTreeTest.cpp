/*
 * Checks hostlink::SpanningTreeEdges against MinSpanTree, the slower tree builder used as
 * reference. Cases builds point sets from a seeded generator and by hand, and each set goes
 * through AllPairsTree and NearbyTree. Both reduce their result to a list of end coordinates, and
 * the test demands equal lists, so the order of the lines and the direction of each one count too.
 */
#include "QEN/hostlink/RatsNestTree.h"

#include "cmn/model/objects/ConnectivityNet.h"
#include "cmn/model/objects/MinSpanTree.h"
#include "gen/GenPoint.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Line = std::array<int, 4>;

struct Point {
    int x;
    int y;
    int group;
};

struct PointSet {
    std::string name;
    std::vector<Point> points;  // group by group, the groups numbered 1, 2, 3, ...
    int groups;
};

// The line callback gets a net and four coordinates but no user pointer, so the list being filled
// reaches it through this global. It is null except while AllPairsTree runs.
std::vector<Line>* g_lines = nullptr;

void RecordLine(model::ConnectivityNet*, int x1, int y1, int x2, int y2)
{
    g_lines->push_back({x1, y1, x2, y2});
}

// Says yes whatever size is asked for, so the reference result cannot depend on the machine
// running the test.
bool EnoughMemory(std::uint64_t)
{
    return true;
}

// The reference: Kruskal's algorithm over every pair of points of different groups.
std::vector<Line> AllPairsTree(const PointSet& set)
{
    std::vector<Line> lines;
    g_lines = &lines;
    // The check is shared by all MinSpanTree objects, so the previous one is kept and put back
    // after Compute.
    const MinSpanTree::PageFileCheck previous = MinSpanTree::SetPageFileCheck(&EnoughMemory);
    MinSpanTree tree(nullptr, &RecordLine);
    tree.Reserve(static_cast<unsigned>(set.points.size()));
    for (const Point& p : set.points)
        tree.AddPoint(GenPoint(p.x, p.y), p.group);
    tree.Compute(0, set.groups, true, nullptr);
    MinSpanTree::SetPageFileCheck(previous);
    g_lines = nullptr;
    return lines;
}

std::vector<Line> NearbyTree(const PointSet& set)
{
    std::vector<std::int32_t> x;
    std::vector<std::int32_t> y;
    std::vector<std::int32_t> group;
    for (const Point& p : set.points) {
        x.push_back(p.x);
        y.push_back(p.y);
        group.push_back(p.group);
    }
    std::vector<Line> lines;
    // The edges hold indices into the three arrays. Turning them into coordinates makes points on
    // the same place interchangeable in the comparison.
    for (const hostlink::TreeEdge& e : hostlink::SpanningTreeEdges(x, y, group, set.groups))
        lines.push_back({x[e.first], y[e.first], x[e.second], y[e.second]});
    return lines;
}

// A small linear congruential generator, so that a seed gives the same point sets with every
// standard library.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state(seed) {}
    int Below(int limit)
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so eight are dropped. The result runs
        // from 0 to limit - 1, and limit must be positive.
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(limit));
    }

private:
    std::uint32_t state;
};

// count points at the given places, each group taking the next 1 to maxGroupSize of them.
PointSet Grouped(std::string name, const std::vector<std::array<int, 2>>& places, int maxGroupSize, Sequence& random)
{
    PointSet set{std::move(name), {}, 0};
    std::size_t k = 0;
    // The last group may come out smaller than drawn when the places run out. With maxGroupSize 1
    // every point is its own group, yet a number is still drawn for each.
    while (k < places.size()) {
        ++set.groups;
        const int size = 1 + random.Below(maxGroupSize);
        for (int i = 0; i < size && k < places.size(); ++i, ++k)
            set.points.push_back({places[k][0], places[k][1], set.groups});
    }
    return set;
}

std::vector<PointSet> Cases()
{
    // All random cases draw from this one sequence, so adding or moving one changes the points of
    // those after it.
    Sequence random(2026);
    std::vector<PointSet> sets;
    auto places = [&random](int count, int spread, int step) {
        std::vector<std::array<int, 2>> out;
        for (int i = 0; i < count; ++i)
            out.push_back({random.Below(spread) * step, random.Below(spread) * step});
        return out;
    };
    sets.push_back(Grouped("scattered singles", places(300, 100000, 7), 1, random));
    sets.push_back(Grouped("scattered groups", places(400, 100000, 7), 5, random));
    // 300 points share 36 places here, which gives many ties and zero lengths.
    sets.push_back(Grouped("crowded, many equal lengths", places(300, 6, 100), 1, random));
    sets.push_back(Grouped("crowded groups", places(300, 8, 2540), 4, random));
    std::vector<std::array<int, 2>> line;
    std::vector<std::array<int, 2>> diagonal;
    std::vector<std::array<int, 2>> grid;
    std::vector<std::array<int, 2>> same;
    std::vector<std::array<int, 2>> pairs;
    for (int i = 0; i < 150; ++i) {
        // 37 and 150 have no common factor, so each of the 150 steps comes up once, out of order:
        // 0, 37, 74, 111, 148, 35 and so on.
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
    // Coordinates differ by up to 4000000000, beyond a signed 32-bit integer, and the squared
    // diagonal, 3.2e19, is beyond 64 bits.
    sets.push_back({"far corners", {{-2000000000, -2000000000, 1}, {2000000000, 2000000000, 2},
                                    {2000000000, -2000000000, 3}, {-2000000000, 2000000000, 3}, {0, 0, 4}},
                    4});
    sets.push_back({"two points", {{0, 0, 1}, {3, 4, 2}}, 2});
    sets.push_back({"one group", {{0, 0, 1}, {3, 4, 1}, {9, 9, 1}}, 1});
    return sets;
}

TEST(RatsNestTree, SameLinesInTheSameOrderAsEveryPair)
{
    for (const PointSet& set : Cases()) {
        const std::vector<Line> expected = AllPairsTree(set);
        // Joining n groups takes n - 1 lines. Checking the reference first keeps two equally
        // incomplete lists from passing as a match.
        EXPECT_EQ(expected.size(), static_cast<std::size_t>(set.groups - 1)) << set.name;
        EXPECT_EQ(NearbyTree(set), expected) << set.name;
    }
}

}  // namespace
