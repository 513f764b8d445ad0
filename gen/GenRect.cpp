/*
 * Fills, tests, merges and turns an axis-aligned integer rectangle held as two corners. Set writes
 * the corners from one of three argument forms, and the tests and transforms then read them
 * directly. Mode 0, Rotate and the flips end in Normalize to restore the corner order; modes 1 and
 * 2 and Union do not. Hit tests at a non-zero angle go through ToPolygon and leave the rectangle
 * itself unchanged.
 */
#include "gen/GenRect.h"

#include "gen/GenAssert.h"
#include "gen/GenPoly.h"
#include "gen/GeomMath.h"

#include <algorithm>
#include <cstdint>
#include <utility>

void GenRect::Set(int mode, int a, int b, int c, int d)
{
    switch (mode) {
    case 0:
        x1 = a;
        y1 = b;
        x2 = c;
        y2 = d;
        Normalize();
        break;
    case 1:
        // Centre and half size are added in 64 bits, so the sum cannot overflow before it is
        // narrowed. An odd size loses its last unit: centre 10 and width 5 give 5 >> 1 = 2, so x
        // runs from 8 to 12.
        x1 = gen::Saturate(static_cast<std::int64_t>(a) - (c >> 1));
        y1 = gen::Saturate(static_cast<std::int64_t>(b) - (d >> 1));
        x2 = gen::Saturate(static_cast<std::int64_t>(a) + (c >> 1));
        y2 = gen::Saturate(static_cast<std::int64_t>(b) + (d >> 1));
        break;
    case 2:
        x1 = a;
        y1 = b;
        x2 = gen::Saturate(static_cast<std::int64_t>(a) + c);
        y2 = gen::Saturate(static_cast<std::int64_t>(b) + d);
        break;
    default:
        break;
    }
}

void GenRect::Normalize()
{
    if (y2 < y1)
        std::swap(y1, y2);
    if (x2 < x1)
        std::swap(x1, x2);
}

GenPoint GenRect::GetCenter() const
{
    // The shift rounds down, also below zero: x1 = -3 and x2 = 0 give -2.
    return GenPoint(static_cast<int>((static_cast<std::int64_t>(x1) + x2) >> 1),
                    static_cast<int>((static_cast<std::int64_t>(y1) + y2) >> 1));
}

bool GenRect::Contains(const GenPoint& p) const
{
    return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2;
}

namespace {

// The rectangle's corners turned about the pivot, or false (reported) without one.
bool TurnedOutline(const GenRect& r, int angle, const GenPoint* pivot, GenPoly& out)
{
    if (!GEN_CHECK(pivot != nullptr))
        return false;
    r.ToPolygon(*pivot, angle, out);
    return true;
}

}  // namespace

bool GenRect::ContainsPoint(const GenPoint& p, int tolerance, int angle, const GenPoint* pivot) const
{
    GEN_CHECK(tolerance >= 0);
    if (angle == 0) {
        const std::int64_t t = tolerance;
        // With tolerance 0 a point on an edge is outside; tolerance 1 lets it in but still refuses
        // x1 - 1.
        return x1 < p.x + t && y1 < p.y + t && p.x - t < x2 && p.y - t < y2;
    }
    GenPoly outline;
    return TurnedOutline(*this, angle, pivot, outline) && outline.IsInside(p);
}

bool GenRect::ContainsPointO(const GenPoint& p, int tolerance, int angle, const GenPoint* pivot) const
{
    GEN_CHECK(tolerance >= 0);
    if (angle == 0) {
        const std::int64_t t = tolerance;
        return p.x + t >= x1 && p.y + t >= y1 && x2 >= p.x - t && y2 >= p.y - t;
    }
    GenPoly outline;
    return TurnedOutline(*this, angle, pivot, outline) && outline.IsInsideOrOn(p);
}

bool GenRect::Union(const GenRect& other)
{
    const GenRect result(std::min(x1, other.x1), std::min(y1, other.y1), std::max(x2, other.x2),
                         std::max(y2, other.y2));
    // Only when both inputs are inverted on an axis can the result be so; it is then dropped and
    // this rectangle keeps its values.
    if (result.x2 < result.x1 || result.y2 < result.y1)
        return false;
    *this = result;
    return true;
}

bool GenRect::ToPolygon(const GenPoint& pivot, int angle, GenPoly& out) const
{
    out.SetRect(GenPoint(x1, y1), GenPoint(x2, y2));
    out.Rotate(pivot, angle);
    return true;
}

bool GenRect::Rotate(const GenPoint& pivot, int angle)
{
    GEN_CHECK(angle % 900 == 0);
    if (angle == 0)
        return false;
    const int quarters = angle / 900;
    std::int64_t ax = static_cast<std::int64_t>(x1) - pivot.x;
    std::int64_t ay = static_cast<std::int64_t>(y1) - pivot.y;
    std::int64_t bx = static_cast<std::int64_t>(x2) - pivot.x;
    std::int64_t by = static_cast<std::int64_t>(y2) - pivot.y;
    for (int turn = 0; turn < quarters % 4; ++turn) {
        // One quarter turn maps (x, y) to (-y, x): exchange stores the old x in y and hands back
        // the old y, so (3, 1) becomes (-1, 3).
        ax = -std::exchange(ay, ax);
        bx = -std::exchange(by, bx);
    }
    x1 = gen::Saturate(ax + pivot.x);
    y1 = gen::Saturate(ay + pivot.y);
    x2 = gen::Saturate(bx + pivot.x);
    y2 = gen::Saturate(by + pivot.y);
    Normalize();
    return true;
}

bool GenRect::FlipX(const GenPoint& about)
{
    // Mirroring reverses the order, so the old right edge gives the new left one. Both are
    // computed before either field is written.
    const int left = gen::Mirror(x2, about.x);
    const int right = gen::Mirror(x1, about.x);
    x1 = left;
    x2 = right;
    Normalize();
    return true;
}

bool GenRect::FlipY(const GenPoint& about)
{
    const int bottom = gen::Mirror(y2, about.y);
    const int top = gen::Mirror(y1, about.y);
    y1 = bottom;
    y2 = top;
    Normalize();
    return true;
}
