#include "cmn/model/objects/MinSpanTree.h"

#include "cmn/model/objects/ConnectivityNet.h"
#include "cmn/model/objects/DrawObj.h"
#include "gen/GenAssert.h"
#include "gen/GenPoint.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numeric>
#include <tuple>

namespace {

constexpr std::int64_t kFar = std::numeric_limits<std::int64_t>::max();
constexpr std::int32_t kNoPoint = std::numeric_limits<std::int32_t>::max();
// A node whose points belong to more than one set.
constexpr std::int32_t kMixed = -1;
constexpr std::int32_t kLeafSize = 8;

// The order in which Kruskal's algorithm takes the pairs.
struct Key {
    std::int64_t length = kFar;
    std::int32_t first = kNoPoint;
    std::int32_t second = kNoPoint;
};

bool operator<(const Key& a, const Key& b)
{
    return std::tie(a.length, a.first, a.second) < std::tie(b.length, b.first, b.second);
}

class DisjointSets {
public:
    explicit DisjointSets(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }

    std::int32_t Find(std::int32_t p)
    {
        while (parent[p] != p) {
            parent[p] = parent[parent[p]];
            p = parent[p];
        }
        return p;
    }

    bool Unite(std::int32_t a, std::int32_t b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return false;
        parent[std::max(a, b)] = std::min(a, b);
        return true;
    }

private:
    std::vector<std::int32_t> parent;
};

// The nearest point outside the query's set: the shortest length, and among equal
// lengths the smallest point index, which for a fixed query point is the smaller pair
// in Kruskal's order.
struct Query {
    std::int64_t x;
    std::int64_t y;
    std::int32_t set;
    std::int64_t bestLength;
    std::int32_t bestPoint;
};

// A k-d tree over the points. Each node keeps a set that held all of its points when the
// tree was last labelled (or kMixed): sets only ever join, so such a node stays within
// one set, and a search from that set passes it by.
class PointTree {
public:
    PointTree(const std::vector<std::int32_t>& points, const std::vector<std::int32_t>& xs,
              const std::vector<std::int32_t>& ys, DisjointSets& sets)
        : point(points), sets(sets)
    {
        const auto n = static_cast<std::int32_t>(point.size());
        nodes.reserve(static_cast<std::size_t>(2 * (n / kLeafSize + 1)));
        Build(xs, ys, 0, n);
        x.reserve(point.size());
        y.reserve(point.size());
        for (std::int32_t p : point) {
            x.push_back(xs[p]);
            y.push_back(ys[p]);
        }
        set.resize(point.size());
        Label();
    }

    // The points in the tree's order, near ones together.
    const std::vector<std::int32_t>& Points() const { return point; }

    // Takes every point's set as it is now, and finds the nodes that lie within one.
    void Label()
    {
        for (std::size_t k = 0; k < point.size(); ++k)
            set[k] = sets.Find(point[k]);
        // Children come after their parent.
        for (auto i = static_cast<std::int32_t>(nodes.size()) - 1; i >= 0; --i) {
            Node& node = nodes[i];
            if (node.left < 0) {
                node.set = set[node.begin];
                for (std::int32_t k = node.begin + 1; k < node.end && node.set != kMixed; ++k)
                    if (set[k] != node.set)
                        node.set = kMixed;
            } else {
                const std::int32_t a = nodes[node.left].set;
                node.set = a == nodes[node.right].set ? a : kMixed;
            }
        }
    }

    // query.set must be a set's root.
    void Search(Query& query) { Search(0, query); }

private:
    struct Node {
        std::int32_t x1, y1, x2, y2;
        std::int32_t begin, end;
        std::int32_t left = -1;
        std::int32_t right = -1;
        std::int32_t minPoint;
        std::int32_t set = kMixed;
    };

    static std::int64_t Gap(std::int64_t v, std::int32_t lo, std::int32_t hi)
    {
        return v < lo ? lo - v : (v > hi ? v - hi : 0);
    }

    static std::int64_t Bound(const Node& node, const Query& query)
    {
        return Gap(query.x, node.x1, node.x2) + Gap(query.y, node.y1, node.y2);
    }

    bool Hopeless(const Node& node, std::int64_t bound, const Query& query)
    {
        return bound > query.bestLength || (bound == query.bestLength && node.minPoint >= query.bestPoint) ||
               (node.set != kMixed && sets.Find(node.set) == query.set);
    }

    std::int32_t Build(const std::vector<std::int32_t>& xs, const std::vector<std::int32_t>& ys, std::int32_t begin,
                       std::int32_t end)
    {
        const auto index = static_cast<std::int32_t>(nodes.size());
        nodes.emplace_back();
        Node node;
        node.begin = begin;
        node.end = end;
        node.x1 = node.x2 = xs[point[begin]];
        node.y1 = node.y2 = ys[point[begin]];
        node.minPoint = point[begin];
        for (std::int32_t k = begin; k < end; ++k) {
            const std::int32_t p = point[k];
            node.x1 = std::min(node.x1, xs[p]);
            node.x2 = std::max(node.x2, xs[p]);
            node.y1 = std::min(node.y1, ys[p]);
            node.y2 = std::max(node.y2, ys[p]);
            node.minPoint = std::min(node.minPoint, p);
        }
        if (end - begin > kLeafSize) {
            const bool alongX = static_cast<std::int64_t>(node.x2) - node.x1 >= static_cast<std::int64_t>(node.y2) - node.y1;
            const std::vector<std::int32_t>& along = alongX ? xs : ys;
            const std::int32_t middle = begin + (end - begin) / 2;
            std::nth_element(point.begin() + begin, point.begin() + middle, point.begin() + end,
                             [&along](std::int32_t a, std::int32_t b) { return along[a] < along[b]; });
            node.left = Build(xs, ys, begin, middle);
            node.right = Build(xs, ys, middle, end);
        }
        nodes[index] = node;
        return index;
    }

    void Search(std::int32_t index, Query& query)
    {
        const Node& node = nodes[index];
        if (node.left < 0) {
            for (std::int32_t k = node.begin; k < node.end; ++k) {
                const std::int64_t length = std::llabs(query.x - x[k]) + std::llabs(query.y - y[k]);
                if (length > query.bestLength || (length == query.bestLength && point[k] >= query.bestPoint))
                    continue;
                if (sets.Find(set[k]) == query.set)
                    continue;
                query.bestLength = length;
                query.bestPoint = point[k];
            }
            return;
        }
        std::int32_t near = node.left;
        std::int32_t far = node.right;
        std::int64_t nearBound = Bound(nodes[near], query);
        std::int64_t farBound = Bound(nodes[far], query);
        // Among equal bounds the side holding the smaller point first: on stacked points
        // that settles the tie at once.
        if (farBound < nearBound || (farBound == nearBound && nodes[far].minPoint < nodes[near].minPoint)) {
            std::swap(near, far);
            std::swap(nearBound, farBound);
        }
        if (!Hopeless(nodes[near], nearBound, query))
            Search(near, query);
        if (!Hopeless(nodes[far], farBound, query))
            Search(far, query);
    }

    std::vector<Node> nodes;
    std::vector<std::int32_t> point;
    std::vector<std::int32_t> x;
    std::vector<std::int32_t> y;
    // Each point's set when last labelled: a set that holds it still.
    std::vector<std::int32_t> set;
    DisjointSets& sets;
};

// Unites the first n points of each group into one set. The number of groups met,
// or -1 when a group lies outside 1 .. groupCount.
int UniteGroups(DisjointSets& sets, const std::vector<std::int32_t>& group, std::size_t n, int groupCount)
{
    std::vector<std::int32_t> firstOfGroup(static_cast<std::size_t>(std::max(groupCount, 0)) + 1, kNoPoint);
    int groupsMet = 0;
    for (std::size_t p = 0; p < n; ++p) {
        const std::int32_t g = group[p];
        if (!GEN_CHECK(g >= 1 && g <= groupCount))
            return -1;
        std::int32_t& first = firstOfGroup[static_cast<std::size_t>(g)];
        if (first == kNoPoint) {
            first = static_cast<std::int32_t>(p);
            ++groupsMet;
        } else {
            sets.Unite(first, static_cast<std::int32_t>(p));
        }
    }
    return groupsMet;
}

// Of the points of one group at one place only the first takes part: its pairs come
// before the others' in Kruskal's order, so the others' are never taken. On a net the
// ends of its lines lie on its pads, and most points are such repeats.
std::vector<std::int32_t> FirstOfEachGroupAtEachPlace(const std::vector<std::int32_t>& x,
                                                       const std::vector<std::int32_t>& y,
                                                       const std::vector<std::int32_t>& group)
{
    std::vector<std::int32_t> points(x.size());
    std::iota(points.begin(), points.end(), 0);
    const auto place = [&](std::int32_t p) { return std::tie(x[p], y[p], group[p]); };
    std::sort(points.begin(), points.end(), [&](std::int32_t a, std::int32_t b) {
        return std::tie(x[a], y[a], group[a], a) < std::tie(x[b], y[b], group[b], b);
    });
    points.erase(std::unique(points.begin(), points.end(),
                             [&](std::int32_t a, std::int32_t b) { return place(a) == place(b); }),
                 points.end());
    return points;
}

// A point and the pair with its nearest point outside its set as last found: while that
// point stays outside, the pair is the point's first in Kruskal's order; once it has
// joined, the pair is still no later than the point's first.
struct Candidate {
    Key pair;
    std::int32_t point;

    bool operator>(const Candidate& other) const { return other.pair < pair; }
};

// The tree's edges in the order they are taken; x, y and group are parallel.
//
// Kruskal's algorithm without the list of all pairs: each point offers the pair with its
// nearest point outside its set, and the first of all offers is the first pair that joins
// two sets, when its far point is still outside. Otherwise, and once it has been taken,
// the point looks for its nearest outside point again and offers that. A point far from
// every other set offers its pair once and is never looked at again, so a net whose
// groups are many and large, as a change leaves them, costs about one search per point.
std::vector<Key> SpanningTreeEdges(const std::vector<std::int32_t>& x, const std::vector<std::int32_t>& y,
                                   const std::vector<std::int32_t>& group, int groupCount)
{
    std::vector<Key> edges;
    if (!GEN_CHECK(x.size() == y.size()) || !GEN_CHECK(x.size() == group.size()) || x.empty() || groupCount < 2)
        return edges;
    const std::size_t n = x.size();
    DisjointSets sets(n);
    int setCount = UniteGroups(sets, group, n, groupCount);
    if (setCount < 0)
        return edges;

    PointTree tree(FirstOfEachGroupAtEachPlace(x, y, group), x, y, sets);
    std::vector<Candidate> offers;
    offers.reserve(tree.Points().size());
    // False when nothing lies outside the point's set.
    const auto offer = [&](std::int32_t p) {
        Query query{x[p], y[p], sets.Find(p), kFar, kNoPoint};
        tree.Search(query);
        if (query.bestPoint == kNoPoint)
            return false;
        offers.push_back({{query.bestLength, std::min(p, query.bestPoint), std::max(p, query.bestPoint)}, p});
        return true;
    };
    for (std::int32_t p : tree.Points())
        offer(p);
    std::make_heap(offers.begin(), offers.end(), std::greater<>());
    // The tree learns again which of its nodes lie within one set whenever the sets have
    // halved since it last did.
    int labelledAt = setCount;
    while (setCount > 1 && !offers.empty()) {
        std::pop_heap(offers.begin(), offers.end(), std::greater<>());
        const Candidate first = offers.back();
        offers.pop_back();
        if (sets.Unite(first.pair.first, first.pair.second)) {
            edges.push_back(first.pair);
            if (--setCount <= labelledAt / 2) {
                tree.Label();
                labelledAt = setCount;
            }
        }
        // Taken or not, the far point is now within the point's set.
        if (offer(first.point))
            std::push_heap(offers.begin(), offers.end(), std::greater<>());
    }
    GEN_CHECK(setCount == 1);
    return edges;
}

}  // namespace

void MinSpanTree::Reserve(unsigned n)
{
    GEN_CHECK(x.empty());
    GEN_CHECK(y.empty());
    GEN_CHECK(group.empty());
    x.reserve(n);
    y.reserve(n);
    group.reserve(n);
}

void MinSpanTree::AddPoint(GenPoint point, int pointGroup)
{
    x.push_back(point.x);
    y.push_back(point.y);
    group.push_back(pointGroup);
}

int MinSpanTree::GetPointCount() const
{
    GEN_CHECK(x.size() == y.size());
    GEN_CHECK(x.size() == group.size());
    return static_cast<int>(std::min({x.size(), y.size(), group.size()}));
}

void MinSpanTree::Clear()
{
    x.clear();
    y.clear();
    group.clear();
}

void MinSpanTree::Emit(int p, int q)
{
    if (GEN_CHECK(sink))
        sink->CreateFromTo(x[p], y[p], x[q], y[q]);
}

bool MinSpanTree::Compute(int, int groupCount, bool emitEdges, double* totalLength)
{
    const int n = GetPointCount();
    if (!GEN_CHECK(n > 0))
        return true;
    const std::vector<Key> edges = SpanningTreeEdges(x, y, group, groupCount);
    if (edges.empty())
        return true;  // nothing joined: every point keeps its group
    // Each edge gives its second point's group the number of its first point's group:
    // every set of points joined so far carries one number, kept at the set's root.
    DisjointSets sets(static_cast<std::size_t>(n));
    std::vector<std::int32_t> number(group.begin(), group.begin() + n);
    UniteGroups(sets, group, static_cast<std::size_t>(n), groupCount);
    for (const Key& edge : edges) {
        const std::int32_t kept = number[sets.Find(edge.first)];
        sets.Unite(edge.first, edge.second);
        number[sets.Find(edge.first)] = kept;
        if (totalLength)
            *totalLength += static_cast<double>(edge.length);
        if (emitEdges)
            Emit(edge.first, edge.second);
    }
    for (int p = 0; p < n; ++p)
        group[p] = number[sets.Find(p)];
    return true;
}

void MinSpanTree::ConnectInOrder()
{
    const int n = GetPointCount();
    if (!GEN_CHECK(n > 0))
        return;
    int previous = 0;
    for (int i = 1; i < n; ++i) {
        if (group[i] == group[previous])
            continue;
        Emit(i, previous);
        previous = i;
    }
}

bool MinSpanTree::HasNonFromToConnection(DrawObj* obj)
{
    if (!GEN_CHECK(obj))
        return false;
    const ConnectedObjects* list = obj->GetConnectionList();
    if (!list)
        return false;
    for (const DrawObj* other : *list) {
        if (GEN_CHECK(other) && other->kind != VaskoObj::kQenFromTo)
            return true;
    }
    return false;
}
