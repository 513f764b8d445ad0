/*
 * Decides how segments, infinite lines, corners, rectangles and pad outlines meet on an integer
 * grid. Side and touch decisions for segments are made on coordinate differences widened to 64
 * bits and cross products in 128 bits, so they stay exact; floating point comes in mainly where a
 * position, angle or slope is needed. GeomCrossingPoint finds a meeting point and a bit code for
 * coinciding ends, and GeomClassifyCrossing builds on both. The outcode functions give quick
 * rejection to the segment and rectangle tests. The pad routine picks the met edge first, then
 * intersects with that edge or with a corner circle. The functions share no state.
 */
#include "gen/GeomIntersect.h"

#include "gen/GenAssert.h"
#include "gen/Geom.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

using std::int64_t;

// A coordinate difference needs 33 bits, so it is held in 64 and can be negated or multiplied
// further without overflow.
struct Offset {
    int64_t x;
    int64_t y;
};

// One operand is widened before the subtraction; subtracting as int would overflow for points at
// opposite ends of the coordinate range.
Offset Diff(const GenPoint& a, const GenPoint& b)
{
    return Offset{static_cast<int64_t>(a.x) - b.x, static_cast<int64_t>(a.y) - b.y};
}

// Positive when v points to the left of u, negative to the right, zero when the two are parallel
// or one has no length.
gen::Wide CrossOf(const Offset& u, const Offset& v)
{
    return gen::Cross(u.x, u.y, v.x, v.y);
}

// Comparisons are inclusive, so boxes that share just a border or a corner overlap and touching
// segments get through to the exact tests.
bool BoxesOverlap(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2)
{
    return std::max(a1.x, a2.x) >= std::min(b1.x, b2.x) && std::max(b1.x, b2.x) >= std::min(a1.x, a2.x) &&
           std::max(a1.y, a2.y) >= std::min(b1.y, b2.y) && std::max(b1.y, b2.y) >= std::min(a1.y, a2.y);
}

// Collinear segments: compare the span of all four points with the summed lengths.
int CollinearOverlap(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2)
{
    // For collinear points the x and y extents grow in proportion, so comparing extents gives the
    // same answer as comparing true lengths, without a square root.
    const int64_t ey = static_cast<int64_t>(std::max({a1.y, a2.y, b1.y, b2.y})) - std::min({a1.y, a2.y, b1.y, b2.y});
    const int64_t ex = static_cast<int64_t>(std::max({a1.x, a2.x, b1.x, b2.x})) - std::min({a1.x, a2.x, b1.x, b2.x});
    const int64_t ly = std::llabs(static_cast<int64_t>(a2.y) - a1.y);
    const int64_t lby = std::llabs(static_cast<int64_t>(b2.y) - b1.y);
    const int64_t lx = std::llabs(static_cast<int64_t>(a2.x) - a1.x);
    const int64_t lbx = std::llabs(static_cast<int64_t>(b2.x) - b1.x);
    int64_t span = 0;
    int64_t lengths = 0;
    // A vertical A, or one of no length, is measured in y alone. Two separate points with equal y
    // would then give 0 against 0 and count as touching, which is why the caller must have passed
    // the box test first.
    if (a1.x == a2.x) {
        span = ey;
        lengths = ly + lby;
    } else if (a1.y == a2.y) {
        span = ex;
        lengths = lx + lbx;
    } else {
        span = ex + ey;
        lengths = lx + lbx + ly + lby;
    }
    // With A from x = 0 to 10 on a horizontal line, B from 6 to 15 gives span 15 against 10 + 9 =
    // 19, an overlap (3). B from 10 to 15 gives 15 against 15, a touch (2), and B from 12 to 15
    // gives 15 against 13, a gap (0).
    if (span < lengths)
        return 3;
    return span > lengths ? 0 : 2;
}

// Where two parallel (or degenerate) lines meet: only at a shared end point.
void ParallelMeeting(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2, double* x,
                     double* y)
{
    // On a common vertical the answer is a2 if B has an end there and a1 in the other case. The
    // horizontal branch below does the same with x.
    if (b1.x == a1.x && b2.x == a1.x) {
        *x = a1.x;
        *y = (a2.y == b1.y || a2.y == b2.y) ? a2.y : a1.y;
        return;
    }
    if (b1.y == a1.y && b2.y == a1.y) {
        *x = (a2.x == b1.x || a2.x == b2.x) ? a2.x : a1.x;
        *y = a1.y;
        return;
    }
    if (b1 == a1 || b2 == a1) {
        *x = a1.x;
        *y = a1.y;
        return;
    }
    if (a2 == b1 || a2 == b2) {
        *x = a2.x;
        *y = a2.y;
        return;
    }
    // Reached when no end is shared. The outputs are still set to a1, so they hold a defined value
    // if control continues past the macro.
    GEN_FAIL();
    *x = a1.x;
    *y = a1.y;
}

}  // namespace

int GeomIntersectSegments(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2)
{
    // More than a shortcut: CollinearOverlap relies on it when the segments have no length.
    if (!BoxesOverlap(a1, a2, b1, b2))
        return 0;
    const Offset b = Diff(b2, b1);
    const Offset a = Diff(a2, a1);
    // s1 and s2 are the sides of A's ends seen from line B, s3 and s4 those of B's ends seen from
    // line A. Only signs are kept, so their products below cannot overflow.
    const int s1 = gen::Sign(CrossOf(b, Diff(a1, b1)));
    const int s2 = gen::Sign(CrossOf(b, Diff(a2, b1)));
    const int s3 = gen::Sign(CrossOf(a, Diff(b1, a1)));
    const int s4 = gen::Sign(CrossOf(a, Diff(b2, a1)));
    const bool allNonZero = s1 != 0 && s2 != 0 && s3 != 0 && s4 != 0;
    const bool allZero = s1 == 0 && s2 == 0 && s3 == 0 && s4 == 0;
    if (allNonZero)
        return (s1 * s2 < 0 && s3 * s4 < 0) ? 1 : 0;
    // Some end lies on the other line, but this is a touch only if neither segment lies wholly on
    // one side of the other. For A (0,0)-(10,0) and B (5,0)-(5,7) the signs are 1, -1, 0, 1; the
    // products are -1 and 0, so the result is 2.
    if (!allZero)
        return (s1 * s2 <= 0 && s3 * s4 <= 0) ? 2 : 0;
    return CollinearOverlap(a1, a2, b1, b2);
}

bool GeomSegmentsIntersect(const GenPoint& a, const GenPoint& b, const GenPoint& c, const GenPoint& d)
{
    const GenRect box(0, a, b);
    // A shared outcode bit puts c and d beyond the same border of the box built from a and b. This
    // also weeds out collinear segments with a gap, which the side tests below cannot tell from
    // overlapping ones.
    if ((GeomOutcode(c, box) & GeomOutcode(d, box)) != 0)
        return false;
    const int e = GeomSideOfLine(a, b, c);
    const int f = GeomSideOfLine(a, b, d);
    if (e == f && e != 0)
        return false;
    const int g = GeomSideOfLine(c, d, a);
    const int h = GeomSideOfLine(c, d, b);
    // Equal non-zero sides mean a and b lie on one side of c-d. The h == 0 part lets the collinear
    // case through, where g and h are both 0.
    return g != h || h == 0;
}

// Treats A and B as infinite lines, so code 0 does not promise that the point lies within either
// segment. For A (0,0)-(10,0) and B (4,-2)-(4,6), d = 80 and n = 32, which puts x at 10 * 32 / 80
// = 4 with code 0.
int GeomCrossingPoint(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2, double x[2])
{
    const Offset a = Diff(a2, a1);
    const Offset p1 = Diff(b1, a1);
    const Offset p2 = Diff(b2, a1);
    const gen::Wide d = gen::Cross(a.x, a.y, p2.x - p1.x, p2.y - p1.y);
    int code = 0;
    if (d != 0) {
        // The point is a1 + a * n / d; compare n-scaled products so the end tests stay exact.
        const gen::Wide n = CrossOf(p1, p2);
        x[0] = a1.x + static_cast<double>(static_cast<long double>(a.x) * static_cast<long double>(n) /
                                          static_cast<long double>(d));
        x[1] = a1.y + static_cast<double>(static_cast<long double>(a.y) * static_cast<long double>(n) /
                                          static_cast<long double>(d));
        // Cross-multiplied form of a * n / d == q. The products need about 100 bits and so fit in
        // Wide, and no rounding can hide or invent a coincidence.
        auto at = [&](const Offset& q) { return a.x * n == q.x * d && a.y * n == q.y * d; };
        if (at(p1))
            code |= 1;
        if (at(p2))
            code |= 2;
        // n / d is the position along A: 0 is a1 and 1 is a2.
        if (n == 0)
            code |= 4;
        if (n == d)
            code |= 8;
    } else {
        // d is also zero when either segment has no length, so codes with both bits of one segment
        // (3, 7, 11 and up) can arise only in this branch.
        ParallelMeeting(a1, a2, b1, b2, &x[0], &x[1]);
        auto at = [&](const GenPoint& q) { return x[0] == q.x && x[1] == q.y; };
        if (at(b1))
            code |= 1;
        if (at(b2))
            code |= 2;
        if (at(a1))
            code |= 4;
        if (at(a2))
            code |= 8;
    }
    // Replaces the rounded quotient by the coordinates of the end the code names, so that x agrees
    // exactly with the code. Codes 5, 6, 9 and 10 name an end of each segment at the same place,
    // so either would do.
    const GenPoint* exact = nullptr;
    if (code == 1 || code == 5 || code == 9)
        exact = &b1;
    else if (code == 2 || code == 6 || code == 10)
        exact = &b2;
    else if (code == 4)
        exact = &a1;
    else if (code == 8)
        exact = &a2;
    if (exact != nullptr) {
        x[0] = exact->x;
        x[1] = exact->y;
    }
    return code;
}

// Sorts the directions leaving the meeting point by angle, measured from A's way back. The labels
// are 0 for A's way on, 1 for B's way back and 2 for B's way on; their order tells whether B
// changes sides. A result of -1 leaves `crossing` unwritten.
int GeomClassifyCrossing(GenCrossingRecord record)
{
    double x[2] = {0.0, 0.0};
    const int o = GeomCrossingPoint(record.a1, record.a2, record.b1, record.b2, x);
    // These codes mean that A or B has two equal ends and so no direction of its own.
    if (o > 10 || o == 3 || o == 7)
        return -1;
    // When the point is itself an end of a segment, that end gives no direction, so the
    // neighbouring polyline vertex stands in for it.
    const GenPoint& v0 = (o & 4) ? record.beforeA : record.a1;
    const GenPoint& v1 = (o & 8) ? record.afterA : record.a2;
    const GenPoint& v2 = (o & 1) ? record.beforeB : record.b1;
    const GenPoint& v3 = (o & 2) ? record.afterB : record.b2;
    auto direction = [&](const GenPoint& v) { return GeomVectorAngle(v.y - x[1], v.x - x[0]); };
    const double theta0 = direction(v0);
    auto relative = [&](const GenPoint& v) {
        // Wrapping negative differences puts the angles on one turn starting at A's way back, so
        // they can be sorted as plain numbers.
        double d = direction(v) - theta0;
        if (d < 0.0)
            d += 2.0 * gen::Pi();
        return d;
    };
    double alpha[3] = {relative(v1), relative(v2), relative(v3)};
    int label[3] = {0, 1, 2};
    // Two passes of neighbour swaps are enough to sort three entries. The strict comparison keeps
    // equal angles in label order.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 2; ++i)
            if (alpha[i] > alpha[i + 1]) {
                std::swap(alpha[i], alpha[i + 1]);
                std::swap(label[i], label[i + 1]);
            }
    // Both polylines leave along the same two directions. Label 7 comes first when B runs the same
    // way as A and second when it runs the opposite way. If A's own way on doubles back over its
    // way back, there is no answer.
    if (alpha[0] == 0.0 && alpha[1] == alpha[2]) {
        if (label[0] == 1 && (label[1] == 0 || label[1] == 2)) {
            label[0] = 7;
            label[1] = 0;
            label[2] = 0;
        } else if (label[0] == 2 && (label[1] == 0 || label[1] == 1)) {
            label[0] = 0;
            label[1] = 7;
            label[2] = 0;
        } else {
            return -1;
        }
    } else if (alpha[0] == 0.0) {
        // One branch of B runs along A's way back: 3 for B's way back, 4 for B's way on. Label 0
        // stays as it is.
        if (label[0] == 1)
            label[0] = 3;
        else if (label[0] == 2)
            label[0] = 4;
    } else if (alpha[0] == alpha[1]) {
        // Two equal directions merge into one label, 5 if B's way back is among them and 6 if it
        // is B's way on; the freed place becomes 0. The next branch does the same for the last two
        // places.
        if (label[1] == 1 || label[0] == 1) {
            label[0] = 5;
            label[1] = 0;
        } else if (label[1] == 2 || label[0] == 2) {
            label[0] = 6;
            label[1] = 0;
        }
    } else if (alpha[1] == alpha[2]) {
        if (label[1] == 1 || label[2] == 1) {
            label[1] = 5;
            label[2] = 0;
        } else if (label[1] == 2 || label[2] == 2) {
            label[1] = 6;
            label[2] = 0;
        }
    }
    if (record.crossing != nullptr)
        *record.crossing = GenPoint(gen::ToInt(GeomRound(x[0])), gen::ToInt(GeomRound(x[1])));
    // One octal digit per place, the smallest angle lowest. With B's way back at 90 degrees, A's
    // way on at 180 and B's way on at 270, the labels are 1, 0, 2 and the code is 1 + 0 + 128 =
    // 129. Reversing B gives 2 + 0 + 64 = 66.
    return label[0] + 8 * label[1] + 64 * label[2];
}

// Uses the same formula as GeomCrossingPoint, but rounds the offset from a1 to whole units and
// saturates the sum. The point may lie outside both segments. Parallel lines take the shared-end
// rule of ParallelMeeting.
GenPoint* GeomIntersectLines(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2,
                             GenPoint* out)
{
    const Offset a = Diff(a2, a1);
    const Offset p1 = Diff(b1, a1);
    const Offset p2 = Diff(b2, a1);
    const gen::Wide o = gen::Cross(a.x, a.y, p2.x - p1.x, p2.y - p1.y);
    if (o != 0) {
        const long double r = static_cast<long double>(CrossOf(p1, p2));
        const long double scale = r / static_cast<long double>(o);
        out->x = gen::ToInt(a1.x + GeomRound(static_cast<double>(a.x * scale)));
        out->y = gen::ToInt(a1.y + GeomRound(static_cast<double>(a.y * scale)));
        return out;
    }
    double x = 0.0;
    double y = 0.0;
    ParallelMeeting(a1, a2, b1, b2, &x, &y);
    out->x = gen::ToInt(x);
    out->y = gen::ToInt(y);
    return out;
}

int GeomSideOfLine(const GenPoint& a, const GenPoint& b, const GenPoint& p)
{
    // Also catches a == b, which then acts as a horizontal line pointing right: points above give
    // 1, points below -1.
    if (a.y == b.y) {
        if (p.y == a.y)
            return 0;
        const int above = b.x >= a.x ? 1 : -1;
        return p.y > a.y ? above : -above;
    }
    if (a.x == b.x) {
        if (p.x == a.x)
            return 0;
        const int right = b.y >= a.y ? -1 : 1;
        return p.x > a.x ? right : -right;
    }
    // The two halves of the cross product of a->b and a->p, compared instead of subtracted. For a
    // (0,0), b (4,2), p (2,3) they are 12 and 4, so p is on the left.
    const gen::Wide e = static_cast<gen::Wide>(static_cast<int64_t>(p.y) - a.y) * (static_cast<int64_t>(b.x) - a.x);
    const gen::Wide f = static_cast<gen::Wide>(static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(p.x) - a.x);
    return e > f ? 1 : (e == f ? 0 : -1);
}

// The line runs through p at `angle`, in tenths of a degree. x and y are written only when the
// result is 1.
int GeomSegmentLineCrossing(const GenPoint& a, const GenPoint& b, const GenPoint& p, int angle, double* x, double* y)
{
    // Brings the angle into 0 to 3599. A multiple of a full turn such as -3600 first becomes 3600,
    // which the second modulus turns into 0.
    if (angle < 0)
        angle = 3600 - (-angle % 3600);
    angle %= 3600;
    if (angle == 0 || angle == 1800) {
        if (p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y))
            return 0;
        // Must follow the range test, which has shown that p is level with the segment, and
        // precede the division by b.y - a.y.
        if (a.y == b.y)
            return 3;
        *x = a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
        *y = p.y;
        return 1;
    }
    if (angle == 900 || angle == 2700) {
        if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x))
            return 0;
        if (a.x == b.x)
            return 3;
        *y = a.y + (static_cast<double>(p.x) - a.x) * (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
        *x = p.x;
        return 1;
    }
    double m = 0.0;
    // Exact slopes for the diagonals; the tangent is only approximate and could keep a diagonal
    // segment on the line from being recognised below.
    if (angle == 450 || angle == 2250)
        m = 1.0;
    else if (angle == 1350 || angle == 3150)
        m = -1.0;
    else
        m = std::tan(angle * gen::Pi() / 1800.0);
    const double ux = static_cast<double>(a.x) - p.x;
    const double uy = static_cast<double>(a.y) - p.y;
    const double wx = static_cast<double>(b.x) - p.x;
    const double wy = static_cast<double>(b.y) - p.y;
    // Heights of a and b above the line, relative to p. Opposite signs, or a single zero, mean the
    // segment reaches the line.
    const double t = uy - m * ux;
    const double l = wy - m * wx;
    if (t == 0.0 && l == 0.0)
        return 3;
    if ((t > 0.0 && l > 0.0) || (t < 0.0 && l < 0.0))
        return 0;
    const double ex = static_cast<double>(b.x) - a.x;
    const double ey = static_cast<double>(b.y) - a.y;
    // The denominator equals l - t, which the tests above keep from being zero in exact
    // arithmetic. With p (0,0), angle 450, a (4,0), b (0,4): t = -4, l = 4, xr = 16 / 8 = 2, and
    // the point is (2,2).
    const double xr = (ux * ey - uy * ex) / (ey - m * ex);
    *x = p.x + xr;
    *y = p.y + m * xr;
    return 1;
}

int GeomSegmentLineCrossingPoint(const GenPoint& a, const GenPoint& b, const GenPoint& p, int angle, GenPoint* out)
{
    double x = 0.0;
    double y = 0.0;
    const int code = GeomSegmentLineCrossing(a, b, p, angle, &x, &y);
    // For 0 and 3 there is no single point, so `out` keeps its old value.
    if (code == 1)
        *out = GenPoint(gen::ToInt(GeomRound(x)), gen::ToInt(GeomRound(y)));
    return code;
}

bool GeomPointNearSegment(const GenPoint& a, const GenPoint& b, const GenPoint& p, int tolerance)
{
    // The margin is 64-bit so that adding it to a coordinate near the limit cannot overflow. The
    // widened box spares distant points the distance computation.
    const int64_t t = tolerance;
    const bool inBox = p.x >= std::min(a.x, b.x) - t && p.x <= std::max(a.x, b.x) + t &&
                       p.y >= std::min(a.y, b.y) - t && p.y <= std::max(a.y, b.y) + t;
    return inBox && tolerance >= GeomPointSegmentDistance(p.x, p.y, a.x, a.y, b.x, b.y);
}

// Works on directions seen from a, so a point beyond b or c on the extended leg also gives 2. The
// inside is the sweep of increasing angle from b to c; swapping b and c selects the other part of
// the plane.
int GeomPointSideOfSegment(const GenPoint& a, const GenPoint& b, const GenPoint& c, const GenPoint& p)
{
    if (a == b || a == c || b == c)
        return -1;
    if (p == a)
        return 2;
    auto direction = [&](const GenPoint& q) {
        return GeomVectorAngle(static_cast<double>(q.y) - a.y, static_cast<double>(q.x) - a.x);
    };
    const double g = direction(b);
    const double h = direction(c);
    const double f = direction(p);
    if (g == h)
        return -1;
    if (f == g || f == h)
        return 2;
    if (g < h)
        return (g < f && f < h) ? 1 : 0;
    // The sweep passes the point where angles wrap. With b at 300 degrees and c at 30, directions
    // 350 and 10 are inside and 180 is outside.
    return (f > g || f < h) ? 1 : 0;
}

// Both outputs are first set to -1 values, which remain whenever the result is false.
bool GeomFootOnSegment(const GenPoint& a, const GenPoint& b, const GenPoint& p, GenPoint* foot, double* distance)
{
    *foot = GenPoint(-1, -1);
    *distance = -1.0;
    if (a == b)
        return false;
    GenVector v;
    GenVector w;
    GeomMakeVector(&v, a, b);
    GeomMakeVector(&w, a, p);
    GenProjection projection;
    GeomProjectVector(w, v, &projection);
    GenVector sum;
    GeomVectorAdd(&sum, v, projection.projected);
    const double q = GeomVectorLength(projection.projected);
    const double lengthV = GeomVectorLength(v);
    const double lengthSum = GeomVectorLength(sum);
    // The first test bounds the projection to the segment's length; the second rejects one that
    // points away from b. For v = (10,0) and a projection of (-3,0), the sum has length 7, less
    // than 10. A foot exactly on a or b is accepted.
    if (!(q <= lengthV && lengthSum >= lengthV && lengthSum >= q))
        return false;
    GeomOffsetPoint(foot, projection.projected, a);
    *distance = projection.rejectedLength;
    return true;
}

int GeomOutcode(const GenPoint& p, const GenRect& r)
{
    return GeomOutcodeD(p.x, p.y, r.x1, r.y1, r.x2, r.y2);
}

// Expects x1 <= x2 and y1 <= y2. A non-zero AND of two codes means both points are beyond the same
// border, so the segment between them misses the rectangle. For a 0 to 10 square, (12,-3) gives 4
// + 2 = 6.
int GeomOutcodeD(double x, double y, double x1, double y1, double x2, double y2)
{
    int code = 0;
    if (y > y2)
        code |= 1;
    else if (y < y1)
        code |= 2;
    if (x > x2)
        code |= 4;
    else if (x < x1)
        code |= 8;
    return code;
}

// Halves the segment until an end falls in the rectangle or both ends lie beyond one border.
// Working in doubles lets the halving go below whole units.
bool GeomSegmentTouchesRect(const GenPoint& a, const GenPoint& b, const GenRect& r)
{
    double p[2] = {static_cast<double>(a.x), static_cast<double>(a.y)};
    double q[2] = {static_cast<double>(b.x), static_cast<double>(b.y)};
    auto code = [&](const double* v) { return GeomOutcodeD(v[0], v[1], r.x1, r.y1, r.x2, r.y2); };
    int codeP = code(p);
    int codeQ = code(q);
    while (codeP != 0 && codeQ != 0) {
        if ((codeP & codeQ) != 0)
            return false;
        const double m[2] = {(p[0] + q[0]) / 2.0, (p[1] + q[1]) / 2.0};
        // The midpoint no longer differs from an end, so the precision is used up; without this
        // exit the loop would not finish.
        if ((m[0] == p[0] && m[1] == p[1]) || (m[0] == q[0] && m[1] == q[1]))
            return false;
        // If the midpoint shares a border side with p, the half from p lies wholly outside and is
        // dropped. In the other case the midpoint is inside or shares a side with q, so the q half
        // can go.
        if ((code(m) & codeP) != 0) {
            p[0] = m[0];
            p[1] = m[1];
        } else {
            q[0] = m[0];
            q[1] = m[1];
        }
        codeP = code(p);
        codeQ = code(q);
    }
    return true;
}

// Narrows the range t0 to t1 to those t with p * t >= q. A positive p makes q / p a lower bound, a
// negative one an upper bound. With p zero the condition no longer depends on t.
bool GeomClipTest(int p, int q, double* t0, double* t1)
{
    if (p == 0)
        return q <= 0;
    const double r = static_cast<double>(q) / p;
    if (p > 0) {
        if (r > *t1)
            return false;
        if (r > *t0)
            *t0 = r;
    } else {
        if (r < *t0)
            return false;
        if (r < *t1)
            *t1 = r;
    }
    return true;
}

bool GeomClipSegmentToRect(const GenRect& r, const GenPoint& a, const GenPoint& b, GenPoint* outA, GenPoint* outB)
{
    if (a == b && r.Contains(a))
        return true;
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    double t0 = 0.0;
    double t1 = 1.0;
    // Each call keeps the part on the inner side of one border: left, right, bottom, top. For a 0
    // to 10 square and (-5,5)-(15,5), the left border gives t0 = 5 / 20 = 0.25 and the right one
    // t1 = -15 / -20 = 0.75, so the result runs from (0,5) to (10,5).
    if (!GeomClipTest(gen::Saturate(dx), gen::Saturate(static_cast<int64_t>(r.x1) - a.x), &t0, &t1) ||
        !GeomClipTest(gen::Saturate(-dx), gen::Saturate(static_cast<int64_t>(a.x) - r.x2), &t0, &t1) ||
        !GeomClipTest(gen::Saturate(dy), gen::Saturate(static_cast<int64_t>(r.y1) - a.y), &t0, &t1) ||
        !GeomClipTest(gen::Saturate(-dy), gen::Saturate(static_cast<int64_t>(a.y) - r.y2), &t0, &t1))
        return false;
    // Reads a at the time of the call. Because outB is written before outA, the segment's own
    // points can serve as outputs.
    auto along = [&](double t) {
        return GenPoint(gen::ToInt(std::trunc(a.x + t * static_cast<double>(dx))),
                        gen::ToInt(std::trunc(a.y + t * static_cast<double>(dy))));
    };
    *outB = t1 >= 1.0 ? b : along(t1);
    *outA = t0 <= 0.0 ? a : along(t0);
    return true;
}

namespace {

enum class Edge { Bottom, Top, Right, Left };

// A straight stretch of the outline or of a corner's bounding box. `edge` tells StraightCrossing
// which coordinate is fixed.
struct PadEdge {
    Edge edge;
    int x1, y1, x2, y2;
};

// Distance zero covers touching as well as crossing.
bool Meets(const PadEdge& e, int x1, int y1, int x2, int y2)
{
    return GeomSegmentDistance(e.x1, e.y1, e.x2, e.y2, x1, y1, x2, y2) == 0;
}

// The crossing of the segment's line with a straight pad edge.
void StraightCrossing(const PadEdge& e, int x1, int y1, int x2, int y2, int* outX, int* outY)
{
    // A vertical segment has no finite slope, so k is 0 for it as well as for a horizontal one. On
    // a bottom or top edge both then take x1. For (0,0)-(10,20) and a top edge at 8, k = 2, c = 0
    // and x = 4.
    const bool vertical = x1 == x2;
    const double k = vertical ? 0.0 : (static_cast<double>(y1) - y2) / (static_cast<double>(x1) - x2);
    const double c = y1 - k * x1;
    if (e.edge == Edge::Bottom || e.edge == Edge::Top) {
        *outX = k == 0.0 ? x1 : gen::ToInt(std::trunc((e.y1 - c) / k));
        *outY = e.y1;
        return;
    }
    *outX = e.x1;
    *outY = vertical ? y1 : gen::ToInt(std::trunc(c + k * e.x1));
}

}  // namespace

// Edges are tried in a fixed order and the first one met decides, even if the segment meets
// several. An unknown type returns false and writes nothing.
bool GeomPadOutlineCrossing(int cx, int cy, int x1, int y1, int x2, int y2, int width, int height, int type, int l,
                            int m, int* outX, int* outY)
{
    // r and t are the left and right borders, v and u the bottom and top. The halves are integer
    // divisions, so a width of 5 reaches 2 units to each side.
    const int r = cx - width / 2;
    const int t = cx + width / 2;
    const int v = cy - height / 2;
    const int u = cy + height / 2;
    const PadEdge bottom{Edge::Bottom, r, v, t, v};
    auto straight = [&](const PadEdge& e) {
        StraightCrossing(e, x1, y1, x2, y2, outX, outY);
        return true;
    };
    auto nothingMeets = [&]() {
        GEN_FAIL();
        return straight(bottom);
    };
    auto circle = [&](int ecx, int ecy, int radius) {
        return GeomEllipseLineCrossing(ecx, ecy, x1, y1, x2, y2, radius, radius, l, m, outX, outY);
    };
    auto meets = [&](const PadEdge& e) { return Meets(e, x1, y1, x2, y2); };
    if (type == 0) {
        for (const PadEdge& e : {bottom, PadEdge{Edge::Top, r, u, t, u}, PadEdge{Edge::Right, t, v, t, u},
                                 PadEdge{Edge::Left, r, v, r, u}})
            if (meets(e))
                return straight(e);
        return nothingMeets();
    }
    if (type == 1) {
        // The cap radius is half the shorter side. At 100 by 40 it is 20: the straight edges span
        // cx - 30 to cx + 30, and those ends are also the cap centres.
        const int o = std::min(width, height) / 2;
        if (width >= height) {
            for (const PadEdge& e : {PadEdge{Edge::Bottom, r + o, v, t - o, v}, PadEdge{Edge::Top, r + o, u, t - o, u}})
                if (meets(e))
                    return straight(e);
            const int shift = width / 2 - o;
            // A cap is recognised by the box edges around it, and the point is then computed on
            // its circle. The straight edges are tested first because they adjoin these stretches.
            if (meets({Edge::Right, t, v, t, u}) || meets({Edge::Bottom, t - o, v, t, v}) ||
                meets({Edge::Top, t - o, u, t, u}))
                return circle(cx + shift, cy, o);
            if (meets({Edge::Left, r, v, r, u}) || meets({Edge::Bottom, r, v, r + o, v}) ||
                meets({Edge::Top, r, u, r + o, u}))
                return circle(cx - shift, cy, o);
            return nothingMeets();
        }
        for (const PadEdge& e : {PadEdge{Edge::Right, t, v + o, t, u - o}, PadEdge{Edge::Left, r, v + o, r, u - o}})
            if (meets(e))
                return straight(e);
        const int shift = height / 2 - o;
        if (meets({Edge::Bottom, r, v, t, v}) || meets({Edge::Left, r, v, r, v + o}) ||
            meets({Edge::Right, t, v, t, v + o}))
            return circle(cx, cy - shift, o);
        if (meets({Edge::Top, r, u, t, u}) || meets({Edge::Left, r, u - o, r, u}) ||
            meets({Edge::Right, t, u - o, t, u}))
            return circle(cx, cy + shift, o);
        return nothingMeets();
    }
    if (type == 2) {
        // The corner radius is a quarter of the shorter side, 10 for an 80 by 40 pad. Each corner
        // circle is centred that far in from both borders.
        const int o = std::min(width, height) / 4;
        for (const PadEdge& e : {PadEdge{Edge::Bottom, r + o, v, t - o, v}, PadEdge{Edge::Top, r + o, u, t - o, u},
                                 PadEdge{Edge::Right, t, v + o, t, u - o}, PadEdge{Edge::Left, r, v + o, r, u - o}})
            if (meets(e))
                return straight(e);
        if (meets({Edge::Left, r, u - o, r, u}) || meets({Edge::Top, r, u, r + o, u}))
            return circle(r + o, u - o, o);
        if (meets({Edge::Right, t, u - o, t, u}) || meets({Edge::Top, t - o, u, t, u}))
            return circle(t - o, u - o, o);
        if (meets({Edge::Right, t, v, t, v + o}) || meets({Edge::Bottom, t - o, v, t, v}))
            return circle(t - o, v + o, o);
        if (meets({Edge::Left, r, v, r, v + o}) || meets({Edge::Bottom, r, v, r + o, v}))
            return circle(r + o, v + o, o);
        return nothingMeets();
    }
    return false;
}

// Computes relative to the centre and truncates before adding it back, so results round towards
// the centre. The deciding end picks which of the two crossings is returned. With radii 5, the
// vertical line x = 3 and that end above the centre, y = 5 * 0.8 = 4.
bool GeomEllipseLineCrossing(int cx, int cy, int x1, int y1, int x2, int y2, int rx, int ry, int l, int m, int* outX,
                             int* outY)
{
    const bool firstDecides = m < l;
    const double endX = static_cast<double>(firstDecides ? x1 : x2) - cx;
    const double endY = static_cast<double>(firstDecides ? y1 : y2) - cy;
    const double a = rx;
    const double b = ry;
    // A negative radicand counts as zero, so the square root cannot yield NaN for it.
    auto root = [](double v) { return std::sqrt(std::max(0.0, v)); };
    double x = 0.0;
    double y = 0.0;
    if (x1 == x2) {
        x = static_cast<double>(x2) - cx;
        y = b * root(1.0 - (x / a) * (x / a));
        if (endY < 0.0)
            y = -y;
    } else if (y1 == y2) {
        y = static_cast<double>(y1) - cy;
        x = a * root(1.0 - (y / b) * (y / b));
        if (endX < 0.0)
            x = -x;
    } else {
        const double k = (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
        const double intercept = (static_cast<double>(y2) - cy) - (static_cast<double>(x2) - cx) * k;
        int root1 = 0;
        int root2 = 0;
        // Coefficients of x * x / (a * a) + y * y / (b * b) = 1 with y = k * x + intercept put in.
        // Without a solution the outputs stay unwritten.
        if (!GeomSolveQuadratic(1.0 / (a * a) + k * k / (b * b), 2.0 * k * intercept / (b * b),
                                intercept * intercept / (b * b) - 1.0, &root1, &root2))
            return false;
        // Takes the root nearer to the deciding end in x; y then comes from the ellipse equation,
        // with the sign of that end's side.
        x = std::fabs(root1 - endX) <= std::fabs(root2 - endX) ? root1 : root2;
        y = b * root(1.0 - x * x / (a * a));
        if (endY < 0.0)
            y = -y;
    }
    *outX = gen::ToInt(std::trunc(x)) + cx;
    *outY = gen::ToInt(std::trunc(y)) + cy;
    return true;
}
