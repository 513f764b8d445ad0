#include "cmn/model/objects/MinSpanTree.h"

#include "cmn/core/MessageBox.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/ConnectivityNet.h"
#include "cmn/model/objects/DrawObj.h"
#include "gen/GenAssert.h"
#include "gen/GenPoint.h"
#include "gen/tsmstack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr int kQuestionId = 5153;
constexpr int kQuestionTailId = 5154;
// Ranges longer than this many edges plus one are split before they are sorted.
constexpr std::int64_t kSmallRange = 16;
constexpr std::uint32_t kPendingRangeRoom = 101;
// The net's name as the question shows it: up to 31 characters.
constexpr int kNetNameSize = 32;

MinSpanTree::PageFileCheck& PageFileCheckInUse()
{
    static MinSpanTree::PageFileCheck check = &HasAvailablePageFile;
    return check;
}

}  // namespace

MinSpanTree::PageFileCheck MinSpanTree::SetPageFileCheck(PageFileCheck check)
{
    PageFileCheck previous = PageFileCheckInUse();
    PageFileCheckInUse() = check ? check : &HasAvailablePageFile;
    return previous;
}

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

std::int64_t MinSpanTree::Length(int i, int j) const
{
    return std::llabs(static_cast<std::int64_t>(x[i]) - x[j]) + std::llabs(static_cast<std::int64_t>(y[i]) - y[j]);
}

std::int64_t MinSpanTree::Length(const Edge& edge) const
{
    return Length(edge.first, edge.second);
}

void MinSpanTree::Emit(int p, int q)
{
    if (edgeCallback) {
        edgeCallback(sink, x[p], y[p], x[q], y[q]);
        return;
    }
    if (GEN_CHECK(sink))
        sink->CreateFromTo(x[p], y[p], x[q], y[q]);
}

void MinSpanTree::MergeGroups(int p, int q)
{
    const std::int32_t from = group[q];
    const std::int32_t to = group[p];
    std::replace(group.begin(), group.end(), from, to);
}

std::uint64_t MinSpanTree::EstimateEdgeCount() const
{
    std::uint64_t count = 1;
    std::uint64_t runStart = 0;
    std::uint64_t runLength = 0;
    std::int64_t expected = 1;
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        if (group[i] == expected) {
            ++runLength;
            continue;
        }
        count += runStart * runLength;
        runStart = static_cast<std::uint64_t>(i);
        runLength = 1;
        ++expected;
    }
    return count + runStart * runLength;
}

bool MinSpanTree::Compute(int, int groupCount, bool emitEdges, double* totalLength)
{
    GEN_CHECK(GetPointCount() > 0);
    const std::uint64_t count = EstimateEdgeCount();
    const std::uint64_t bytes = count * sizeof(Edge);
    if (PageFileCheckInUse()(bytes)) {
        std::unique_ptr<Edge[]> edges;
        if (count <= std::numeric_limits<std::size_t>::max() / sizeof(Edge))
            edges.reset(new (std::nothrow) Edge[count]);
        if (!GEN_CHECK(edges))
            return true;
        Join join{groupCount, 0, emitEdges, totalLength};
        ComputeKruskal(edges.get(), count, join);
        return true;
    }
    if (AskUserForConnectInOrder(bytes))
        ConnectInOrder();
    else
        JoinNearestPairs(emitEdges, totalLength);
    return true;
}

bool MinSpanTree::AskUserForConnectInOrder(std::uint64_t bytes)
{
    char name[kNetNameSize] = "";
    if (sink)
        sink->GetNetName(name, sizeof name);
    char format[kMessageTextSize] = "";
    char tail[kMessageTextSize] = "";
    LoadResourceString(kQuestionId, format, sizeof format);
    LoadResourceString(kQuestionTailId, tail, sizeof tail);
    char text[kMessageTextSize] = "";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(bytes), name);
#pragma GCC diagnostic pop
    const std::size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof text - used, "%s", tail);
    return InfoBoxText(kButtonsYesNo, "%s", nullptr, text) == kAnswerNo;
}

void MinSpanTree::ComputeKruskal(Edge* edges, std::uint64_t capacity, Join& join)
{
    const int n = GetPointCount();
    std::uint64_t filled = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (group[i] == group[j])
                continue;
            // Points that do not come group by group can outnumber the estimate.
            if (!GEN_CHECK(filled < capacity))
                break;
            edges[filled++] = Edge{i, j};
        }
    }
    if (filled == 0)
        return;
    std::int64_t lo = 0;
    std::int64_t hi = static_cast<std::int64_t>(filled) - 1;
    TSmStack<std::int64_t> pending(kPendingRangeRoom);
    for (;;) {
        // The shorter part is taken first and the longer one kept for later; a full
        // stack sorts the rest of the range whole instead of splitting it further.
        while (hi - lo > kSmallRange && pending.GetCount() + 2 <= kPendingRangeRoom) {
            const std::int64_t p = PartitionEdges(edges, lo, hi);
            pending.Push(p);
            pending.Push(hi);
            hi = p - 1;
        }
        SortSmallRange(edges, lo, hi);
        if (JoinAlongEdges(edges, lo, hi, join) || pending.IsEmpty())
            return;
        hi = pending.Pop();
        lo = pending.Pop();
    }
}

bool MinSpanTree::Precedes(const Edge& a, const Edge& b) const
{
    const std::int64_t lengthA = Length(a);
    const std::int64_t lengthB = Length(b);
    if (lengthA != lengthB)
        return lengthA < lengthB;
    if (a.first != b.first)
        return a.first < b.first;
    return a.second < b.second;
}

std::int64_t MinSpanTree::PartitionEdges(Edge* edges, std::int64_t lo, std::int64_t hi) const
{
    const std::int64_t mid = (lo + hi) / 2;
    if (Precedes(edges[mid], edges[lo]))
        std::swap(edges[lo], edges[mid]);
    if (Precedes(edges[hi], edges[lo]))
        std::swap(edges[lo], edges[hi]);
    if (Precedes(edges[hi], edges[mid]))
        std::swap(edges[mid], edges[hi]);
    const Edge pivot = edges[mid];
    std::swap(edges[mid], edges[hi - 1]);
    std::int64_t i = lo;
    std::int64_t j = hi - 1;
    for (;;) {
        while (Precedes(edges[++i], pivot)) {
        }
        while (Precedes(pivot, edges[--j])) {
        }
        if (i >= j)
            break;
        std::swap(edges[i], edges[j]);
    }
    std::swap(edges[i], edges[hi - 1]);
    return i;
}

void MinSpanTree::SortSmallRange(Edge* edges, std::int64_t lo, std::int64_t hi) const
{
    std::sort(edges + lo, edges + hi + 1, [this](const Edge& a, const Edge& b) { return Precedes(a, b); });
}

bool MinSpanTree::JoinAlongEdges(const Edge* edges, std::int64_t lo, std::int64_t hi, Join& join)
{
    const int n = GetPointCount();
    for (std::int64_t k = lo; k <= hi; ++k) {
        if (join.merges == join.groupCount - 1)
            return true;
        const Edge& edge = edges[k];
        if (!GEN_CHECK(edge.first < n) || !GEN_CHECK(edge.second < n))
            continue;
        if (group[edge.first] == group[edge.second])
            continue;
        ++join.merges;
        MergeGroups(edge.first, edge.second);
        if (join.totalLength)
            *join.totalLength += static_cast<double>(Length(edge));
        if (join.emitEdges)
            Emit(edge.first, edge.second);
    }
    return false;
}

void MinSpanTree::JoinNearestPairs(bool emitEdges, double* totalLength)
{
    const int n = GetPointCount();
    for (;;) {
        int bestK = -1;
        int bestL = -1;
        std::int64_t best = 0;
        for (int k = 0; k < n; ++k) {
            for (int l = k + 1; l < n; ++l) {
                if (group[k] == group[l])
                    continue;
                const std::int64_t length = Length(k, l);
                if (bestK < 0 || length < best) {
                    bestK = k;
                    bestL = l;
                    best = length;
                }
            }
        }
        if (bestK < 0)
            return;
        MergeGroups(bestK, bestL);
        if (totalLength)
            *totalLength += static_cast<double>(best);
        if (emitEdges)
            Emit(bestK, bestL);
    }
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
    for (const DrawObj* other : list->objects) {
        if (GEN_CHECK(other) && other->kind != VaskoObj::kQenFromTo)
            return true;
    }
    return false;
}
