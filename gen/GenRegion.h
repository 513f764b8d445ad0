#pragma once

#include <cstdint>
#include <vector>

namespace gen {

// A set of device cells kept as rectangles in y-x banded order: the rectangles are
// sorted by top, then by left; rectangles of one band share top and bottom, do not
// overlap and do not touch; two vertically adjacent bands never hold the same spans
// (they are joined). Every rectangle is half-open: it covers the cells x with
// left <= x < right and y with top <= y < bottom. So one set has one form, whatever
// the order of the operations that built it.
class Region {
public:
    struct Rect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Rect& other) const = default;
    };

    Region() = default;
    // Empty when the rectangle is (left >= right or top >= bottom).
    explicit Region(const Rect& rect);
    // The union of the rectangles (empty ones count for nothing), in one sweep; far
    // cheaper than uniting them one at a time.
    static Region UnionOf(std::vector<Rect> rects);

    bool IsEmpty() const { return rects.empty(); }
    const std::vector<Rect>& Rects() const { return rects; }
    bool Contains(int x, int y) const;
    // The number of cells covered.
    std::int64_t Area() const;

    Region Union(const Region& other) const;
    Region Subtract(const Region& other) const;
    Region Intersect(const Region& other) const;

    bool operator==(const Region& other) const { return rects == other.rects; }

private:
    enum class Op { Union, Subtract, Intersect };
    static Region Combine(const Region& a, const Region& b, Op op);

    std::vector<Rect> rects;
};

}  // namespace gen
