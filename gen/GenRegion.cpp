/*
 * Computes set operations on integer cells stored as half-open rectangles in bands. Combine serves
 * Union, Subtract and Intersect: it walks the bands of both operands from top to bottom, cuts them
 * into strips at the band edges, and sweeps the spans of a strip from left to right. UnionOf does
 * a similar sweep over an unordered list, keeping the rectangles that cross the current strip.
 * Both pass their strips in ascending order to a BandWriter, whose joining of equal neighbours
 * gives the single form that operator== relies on.
 */
#include "gen/GenRegion.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace gen {

namespace {

using Rect = Region::Rect;

struct Span {
    int left;
    int right;
};

// Appends bands in ascending order, joining a band to the one above it when it starts
// where that one ends and holds the same spans.
class BandWriter {
public:
    explicit BandWriter(std::vector<Rect>& out) : out(out) {}

    void Add(int top, int bottom, const std::vector<Span>& spans)
    {
        if (spans.empty() || top >= bottom)
            return;
        // Equal strips that meet extend the last band instead of adding one: span [0, 10) at y 0
        // to 5 and then at 5 to 9 ends as one rectangle from 0 to 9.
        if (SameAsPrevious(top, spans)) {
            for (std::size_t i = previousStart; i < out.size(); ++i)
                out[i].bottom = bottom;
            return;
        }
        previousStart = out.size();
        for (const Span& s : spans)
            out.push_back({s.left, top, s.right, bottom});
    }

private:
    bool SameAsPrevious(int top, const std::vector<Span>& spans) const
    {
        if (previousStart >= out.size() || out[previousStart].bottom != top ||
            out.size() - previousStart != spans.size())
            return false;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const Rect& r = out[previousStart + i];
            if (r.left != spans[i].left || r.right != spans[i].right)
                return false;
        }
        return true;
    }

    std::vector<Rect>& out;
    // Index of the first rectangle of the last band; unlike a pointer it stays valid when the
    // vector reallocates.
    std::size_t previousStart = 0;
};

// One band of a region: rectangles [begin, end) of the list.
struct BandCursor {
    const std::vector<Rect>& rects;
    std::size_t begin = 0;
    std::size_t end = 0;

    explicit BandCursor(const std::vector<Rect>& list) : rects(list) { Seek(0); }
    bool AtEnd() const { return begin >= rects.size(); }
    int Top() const { return rects[begin].top; }
    int Bottom() const { return rects[begin].bottom; }
    void Advance() { Seek(end); }

private:
    void Seek(std::size_t from)
    {
        begin = from;
        end = from;
        // Equal tops mark one band. At the end of the list the size test fails first, so
        // rects[from] is not read and begin equals end.
        while (end < rects.size() && rects[end].top == rects[from].top)
            ++end;
    }
};

int EventX(const Rect* spans, std::size_t event)
{
    // Event 2i opens span i and event 2i + 1 closes it. The spans of a band are sorted and apart,
    // so the events ascend.
    return event % 2 == 0 ? spans[event / 2].left : spans[event / 2].right;
}

// The spans where the combination of the two span lists holds.
template <typename Keep>
void CombineSpans(const Rect* a, std::size_t countA, const Rect* b, std::size_t countB, Keep keep,
                  std::vector<Span>& out)
{
    out.clear();
    std::size_t eventA = 0;
    std::size_t eventB = 0;
    bool inA = false;
    bool inB = false;
    bool wasIn = false;
    int start = 0;
    while (eventA < 2 * countA || eventB < 2 * countB) {
        const int xa = eventA < 2 * countA ? EventX(a, eventA) : INT_MAX;
        const int xb = eventB < 2 * countB ? EventX(b, eventB) : INT_MAX;
        const int x = std::min(xa, xb);
        // Both lists are toggled at a shared x before keep is asked, so touching spans merge: [0,
        // 5) united with [5, 9) gives [0, 9) and not two spans.
        if (xa == x) {
            inA = !inA;
            ++eventA;
        }
        if (xb == x) {
            inB = !inB;
            ++eventB;
        }
        const bool in = keep(inA, inB);
        if (in && !wasIn)
            start = x;
        else if (!in && wasIn)
            out.push_back({start, x});
        wasIn = in;
    }
}

}  // namespace

Region::Region(const Rect& rect)
{
    if (rect.left < rect.right && rect.top < rect.bottom)
        rects.push_back(rect);
}

Region Region::UnionOf(std::vector<Rect> input)
{
    std::erase_if(input, [](const Rect& r) { return r.left >= r.right || r.top >= r.bottom; });
    Region result;
    if (input.empty())
        return result;
    std::sort(input.begin(), input.end(), [](const Rect& p, const Rect& q) { return p.top < q.top; });
    std::vector<int> ys;
    ys.reserve(input.size() * 2);
    for (const Rect& r : input) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    // The rectangles crossing the current band, sorted by left.
    std::vector<Rect> active;
    std::vector<Span> spans;
    BandWriter writer(result.rects);
    std::size_t next = 0;
    // No rectangle starts or ends inside the strip between two neighbouring edges, so its spans
    // hold for its whole height. Rectangles (0, 0, 4, 4) and (2, 2, 6, 6) give the edges 0, 2, 4,
    // 6 and the spans [0, 4), [0, 6) and [2, 6).
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const int top = ys[k];
        const int bottom = ys[k + 1];
        std::erase_if(active, [top](const Rect& r) { return r.bottom <= top; });
        for (; next < input.size() && input[next].top == top; ++next) {
            const Rect& r = input[next];
            const auto at = std::upper_bound(active.begin(), active.end(), r.left,
                                             [](int left, const Rect& q) { return left < q.left; });
            active.insert(at, r);
        }
        spans.clear();
        for (const Rect& r : active) {
            // The list is sorted by left, so only the last span can meet the next rectangle; <=
            // also joins spans that merely touch.
            if (!spans.empty() && r.left <= spans.back().right)
                spans.back().right = std::max(spans.back().right, r.right);
            else
                spans.push_back({r.left, r.right});
        }
        writer.Add(top, bottom, spans);
    }
    return result;
}

bool Region::Contains(int x, int y) const
{
    return std::any_of(rects.begin(), rects.end(),
                       [x, y](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

std::int64_t Region::Area() const
{
    std::int64_t area = 0;
    // The rectangles do not overlap, so no cell counts twice; the product is formed in 64 bits.
    for (const Rect& r : rects)
        area += static_cast<std::int64_t>(r.right - r.left) * (r.bottom - r.top);
    return area;
}

Region Region::Union(const Region& other) const
{
    return Combine(*this, other, Op::Union);
}

Region Region::Subtract(const Region& other) const
{
    return Combine(*this, other, Op::Subtract);
}

Region Region::Intersect(const Region& other) const
{
    return Combine(*this, other, Op::Intersect);
}

Region Region::Combine(const Region& a, const Region& b, Op op)
{
    Region result;
    BandCursor bandA(a.rects);
    BandCursor bandB(b.rects);
    BandWriter writer(result.rects);
    std::vector<Span> spans;
    const auto keep = [op](bool inA, bool inB) {
        switch (op) {
        case Op::Union: return inA || inB;
        case Op::Subtract: return inA && !inB;
        case Op::Intersect: return inA && inB;
        }
        return false;
    };
    int y = INT_MIN;
    for (;;) {
        // Bands that end at or before y are done. What remains ends after y, so next is greater
        // than y and each pass moves on.
        while (!bandA.AtEnd() && bandA.Bottom() <= y)
            bandA.Advance();
        while (!bandB.AtEnd() && bandB.Bottom() <= y)
            bandB.Advance();
        // Once A has ended there is nothing left to subtract from or intersect; only a union goes
        // on with the rest of B.
        if (bandA.AtEnd() && (op != Op::Union || bandB.AtEnd()))
            break;
        if (op == Op::Intersect && bandB.AtEnd())
            break;
        const bool activeA = !bandA.AtEnd() && bandA.Top() <= y;
        const bool activeB = !bandB.AtEnd() && bandB.Top() <= y;
        // A band that covers y next changes at its bottom, one that starts later at its top. A at
        // 0 to 10 with B at 4 to 6 gives the strips 0 to 4, 4 to 6 and 6 to 10.
        const int nextA = bandA.AtEnd() ? INT_MAX : (activeA ? bandA.Bottom() : bandA.Top());
        const int nextB = bandB.AtEnd() ? INT_MAX : (activeB ? bandB.Bottom() : bandB.Top());
        const int next = std::min(nextA, nextB);
        if (activeA || activeB) {
            const Rect* spansA = activeA ? &a.rects[bandA.begin] : nullptr;
            const Rect* spansB = activeB ? &b.rects[bandB.begin] : nullptr;
            CombineSpans(spansA, activeA ? bandA.end - bandA.begin : 0, spansB,
                         activeB ? bandB.end - bandB.begin : 0, keep, spans);
            writer.Add(y, next, spans);
        }
        y = next;
    }
    return result;
}

}  // namespace gen
