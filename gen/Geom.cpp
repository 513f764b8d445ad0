/*
 * Integer-coordinate distance and hit tests between points, segments, rounded boxes, ellipses and
 * arcs, with y growing upward. Most tests first sort endpoints into regions around a box, answer 0
 * on contact, and otherwise reduce the pair to a point-to-point, point-to-segment or
 * point-to-ellipse distance. Intermediate work is done in 64-bit or floating types, and results
 * are usually rounded to an int at the end. The one piece of mutable state is the message sink,
 * through which the integer square root reports arguments outside its range.
 */
#include "gen/Geom.h"

#include "gen/GenAssert.h"
#include "gen/GeomIntersect.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

void WriteToStandardOutput(const char* line)
{
    std::puts(line);
    // Flushing after each line gets the message out even when the process stops soon afterwards.
    std::fflush(stdout);
}

// Shared by the whole process and never null, because SetGeomMessageSink swaps a null for the
// default; callers may therefore invoke it without a check.
GeomMessageSink g_messageSink = WriteToStandardOutput;

// Inherits the tie rule of GeomRoundNearest: an exact half goes to the lower integer, so 2.5 gives
// 2 and -2.5 gives -3.
int RoundInt(double x)
{
    return gen::ToInt(GeomRoundNearest(x));
}

// Region codes: 1 above, 2 below, 4 right, 8 left; corners combine them.
constexpr int kAbove = 1;
constexpr int kBelow = 2;
constexpr int kRight = 4;
constexpr int kLeft = 8;

// Rows and columns of the region-pair table: codes 0, 1, 2, 4, 5, 6, 8, 9, 10.
// High nibble the case (1 side, 2 corner, 3 side and adjacent corner, 4 two
// corners on one side, 5 opposite corners), low nibble the box feature
// (sides 1 left, 2 right, 4 top, 8 bottom; corners 5, 6, 9, 10); 0 crosses.
constexpr unsigned char kRegionPairs[9][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0x14, 0, 0x26, 0x36, 0x26, 0x25, 0x35, 0x25},
    {0, 0, 0x18, 0x2a, 0x2a, 0x3a, 0x29, 0x29, 0x39},
    {0, 0x26, 0x2a, 0x12, 0x36, 0x3a, 0, 0x26, 0x2a},
    {0, 0x36, 0x2a, 0x36, 0x26, 0x42, 0x25, 0x44, 0x56},
    {0, 0x26, 0x3a, 0x3a, 0x42, 0x2a, 0x29, 0x5a, 0x48},
    {0, 0x25, 0x29, 0, 0x25, 0x29, 0x11, 0x35, 0x39},
    {0, 0x35, 0x29, 0x26, 0x44, 0x55, 0x35, 0x25, 0x41},
    {0, 0x25, 0x39, 0x2a, 0x59, 0x48, 0x39, 0x41, 0x29},
};

// Codes 3 and 7 would mean above and below at once, so they have no row and map to -1, as does
// anything outside 0 to 10.
int RegionIndex(int code)
{
    constexpr int kIndex[11] = {0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8};
    return code >= 0 && code <= 10 ? kIndex[code] : -1;
}

// The order of the arguments matters: for opposite corners the low nibble names the corner of the
// first end, so (5, 10) gives 0x56 while (10, 5) gives 0x59. An impossible code answers 0, the
// same value as a crossing.
unsigned char RegionPair(int first, int second)
{
    const int row = RegionIndex(first);
    const int column = RegionIndex(second);
    if (row < 0 || column < 0)
        return 0;
    return kRegionPairs[row][column];
}

struct Box {
    int x1;
    int y1;
    int x2;
    int y2;
};

struct Segment {
    int x1;
    int y1;
    int x2;
    int y2;
};

// Contact at a single point counts, including an end lying exactly on the side.
bool Touches(const Segment& s, int ax, int ay, int bx, int by)
{
    return GeomSegmentsTouch(s.x1, s.y1, s.x2, s.y2, ax, ay, bx, by) != 0;
}

bool TouchesLeft(const Segment& s, const Box& b) { return Touches(s, b.x1, b.y1, b.x1, b.y2); }
bool TouchesRight(const Segment& s, const Box& b) { return Touches(s, b.x2, b.y1, b.x2, b.y2); }
// The top side is at y2, the larger y, in line with region code 1 (above) standing for y beyond
// y2.
bool TouchesTop(const Segment& s, const Box& b) { return Touches(s, b.x1, b.y2, b.x2, b.y2); }
bool TouchesBottom(const Segment& s, const Box& b) { return Touches(s, b.x1, b.y1, b.x2, b.y1); }

// Box features of the region-pair table have their own bits: sides 1 left,
// 2 right, 4 top, 8 bottom; corners combine them (5 top left, 6 top right,
// 9 bottom left, 10 bottom right).
constexpr int kFeatureLeft = 1;
constexpr int kFeatureRight = 2;
constexpr int kFeatureTop = 4;
constexpr int kFeatureBottom = 8;

// The box corner (as a feature) next to a corner region of the box.
int CornerOfRegion(int code)
{
    // Region bits and feature bits use different numbering, so they must not be mixed. Region 9
    // (above and left, 1 + 8) becomes feature 5 (left and top, 1 + 4).
    return ((code & kLeft) ? kFeatureLeft : kFeatureRight) | ((code & kAbove) ? kFeatureTop : kFeatureBottom);
}

// The straight gap across one side (feature 1 left, 2 right, 4 top, 8 bottom).
int SideGap(int side, const Box& b, const Segment& s)
{
    // Measures from the end nearer the side, which is right only when the whole segment lies
    // beyond that side or runs parallel to it; the callers select those cases from the region
    // table.
    switch (side) {
    case kFeatureLeft:
        return b.x1 - std::max(s.x1, s.x2);
    case kFeatureRight:
        return std::min(s.x1, s.x2) - b.x2;
    case kFeatureTop:
        return std::min(s.y1, s.y2) - b.y2;
    default:
        return b.y1 - std::max(s.y1, s.y2);
    }
}

void CornerPoint(int corner, const Box& b, int* x, int* y)
{
    *x = (corner & kFeatureLeft) ? b.x1 : b.x2;
    *y = (corner & kFeatureTop) ? b.y2 : b.y1;
}

// The segment may still cut through the box on its way to the corner, so contact is tested before
// the corner distance is measured.
int CornerGap(int corner, const Box& b, const Segment& s)
{
    bool touches = false;
    switch (corner) {
    // Three sides are enough here: both ends lie outside the box, so a segment crossing it meets a
    // second side, and at least one of the two is tested.
    case 5:
    case 9:
        touches = TouchesLeft(s, b) || TouchesTop(s, b) || TouchesBottom(s, b);
        break;
    case 6:
        touches = TouchesLeft(s, b) || TouchesTop(s, b) || TouchesRight(s, b) || TouchesBottom(s, b);
        break;
    default:
        touches = TouchesTop(s, b) || TouchesRight(s, b) || TouchesBottom(s, b);
        break;
    }
    if (touches)
        return 0;
    int x = 0;
    int y = 0;
    CornerPoint(corner, b, &x, &y);
    // Measured to the segment as a whole, so the nearest point may be in its interior and not just
    // at an end.
    return RoundInt(GeomPointSegmentDistance(x, y, s.x1, s.y1, s.x2, s.y2));
}

// Case 3 of the box-to-segment gap: one end beyond a side, the other in an
// adjacent corner region. Answers -1 when the case falls back to the corner.
int SideAndCornerGap(int corner, const Box& b, const Segment& s, int code1, int code2)
{
    // A vertical segment in this case has both ends beyond the left or right side, so its gap is
    // constant; the horizontal test below is the same for top and bottom.
    if (s.x1 == s.x2)
        return s.x1 < b.x1 ? b.x1 - s.x1 : s.x1 - b.x2;
    if (s.y1 == s.y2)
        return s.y1 < b.y1 ? b.y1 - s.y1 : s.y1 - b.y2;
    const int codes[2] = {code1, code2};
    const int xs[2] = {s.x1, s.x2};
    const int ys[2] = {s.y1, s.y2};
    // The gap beyond one side, from the end in that region that lies nearer the box
    // (lower when `toward` is +1, higher when -1) to the side at `edge`; -1 when none.
    auto beyond = [&](int code, const int* v, int toward, int edge) {
        for (int e = 0; e < 2; ++e)
            if (codes[e] == code && (toward > 0 ? v[e] < v[1 - e] : v[e] > v[1 - e]))
                return toward > 0 ? v[e] - edge : edge - v[e];
        return -1;
    };
    // The side end gives the answer only when it is strictly nearer the box than the corner end.
    // With the top at 10 and the right side at 10, (5,14)-(20,18) gives 14 - 10 = 4;
    // (5,18)-(20,14) slopes down towards the corner region, so it yields -1 and the caller
    // measures to the corner.
    const int vertical = (corner & kFeatureTop) ? beyond(kAbove, ys, 1, b.y2) : beyond(kBelow, ys, -1, b.y1);
    if (vertical >= 0)
        return vertical;
    return (corner & kFeatureLeft) ? beyond(kLeft, xs, -1, b.x1) : beyond(kRight, xs, 1, b.x2);
}

// Case 5: opposite corner regions; picks the corner the segment passes.
int OppositeCorner(int corner, const Box& b, const Segment& s)
{
    // `corner` is where the first end lies. Each case asks on which side of the segment one of the
    // two remaining corners falls; for 10 and 6 the ends are swapped so that the same test as for
    // 5 and 9 applies. The answer is meaningful only if the segment misses the box, which the
    // caller checks beforehand.
    switch (corner) {
    case 5:
        return GeomCcw(s.x1, s.y1, s.x2, s.y2, b.x2, b.y2) == -1 ? 6 : 9;
    case 9:
        return GeomCcw(s.x1, s.y1, s.x2, s.y2, b.x1, b.y2) == -1 ? 5 : 10;
    case 10:
        return GeomCcw(s.x2, s.y2, s.x1, s.y1, b.x2, b.y2) == -1 ? 6 : 9;
    default:
        return GeomCcw(s.x2, s.y2, s.x1, s.y1, b.x1, b.y2) == -1 ? 5 : 10;
    }
}

// The focal test: whether (x, y) lies inside or on the ellipse.
bool InsideByFoci(double x, double y, int cx, int cy, int rx, int ry)
{
    const double a = static_cast<double>(rx);
    const double b = static_cast<double>(ry);
    // The foci lie on the longer axis, this far from the centre. For half-axes 5 and 3 it is 4,
    // and a point is inside when its two focal distances add up to at most 10; the top point (0,3)
    // gives 5 + 5 and just passes.
    const double f = std::sqrt(std::fabs(a * a - b * b));
    double f1x = cx;
    double f1y = cy;
    double f2x = cx;
    double f2y = cy;
    if (ry >= rx) {
        f1y -= f;
        f2y += f;
    } else {
        f1x -= f;
        f2x += f;
    }
    const double major = 2.0 * std::max(a, b);
    return std::hypot(x - f1x, y - f1y) + std::hypot(x - f2x, y - f2y) <= major;
}

// Caps the bisection in GeomPointEllipseDistance and, doubled, the iteration in
// GeomEllipseEllipseDistance.
constexpr int kEllipseIterationLimit = 1000;

}  // namespace

double GeomRoundNearest(double x)
{
    const double low = std::floor(x);
    const double high = std::ceil(x);
    // The `<=` sends ties downward for negative values too, unlike std::round, which moves them
    // away from zero.
    return x - low <= high - x ? low : high;
}

void SetGeomMessageSink(GeomMessageSink sink)
{
    // Null restores the default, which keeps the sink callable at all times.
    g_messageSink = sink != nullptr ? sink : WriteToStandardOutput;
}

// Answers the floor of the square root for 0 to 2^30 - 1. Anything else is reported through the
// sink and answers 0, which a caller can't tell from the root of 0.
int GeomIntSqrt(int a)
{
    if (a < 0) {
        g_messageSink("sys_error_msg(MSG_INT_ERR1,61);");
        return 0;
    }
    if (a >= (1 << 30)) {
        g_messageSink("sys_error_msg(MSG_INT_ERR1,62);");
        return 0;
    }
    if (a == 0)
        return 0;
    std::int64_t s = 128;
    if (a <= 32767) {
        s = 128;
        // Finds the largest power of two, at most 128, whose square does not exceed a. It stops at
        // 1, which fits because a is at least 1 here.
        while (s > 1 && s * s > a)
            s >>= 1;
    } else {
        constexpr struct {
            int shift;
            int start;
        } kStarts[] = {{28, 16384}, {26, 8192}, {24, 4096}, {22, 2048}, {20, 1024}, {18, 512}, {16, 256}};
        // Entries must stay in descending order because the first match wins; each start is 2 to
        // half the shift. Values from 32768 to 65535 match none and keep 128, which is right since
        // their roots lie between 181 and 255.
        for (const auto& entry : kStarts) {
            if (a >= (1 << entry.shift)) {
                s = entry.start;
                break;
            }
        }
    }
    // Settles the remaining bits from high to low, keeping a bit when the square still fits. For a
    // = 200, s starts at 8, takes 4 (144) and 2 (196), refuses 1 (225) and ends at 14.
    for (std::int64_t c = s / 2; c >= 1; c /= 2)
        if (a >= (s + c) * (s + c))
            s += c;
    return static_cast<int>(s);
}

double GeomIntVectorAngle(int y, int x)
{
    // A null vector points straight down here, where the double form answers 0.
    if (x == 0 && y == 0)
        return 3.0 * gen::Pi() / 2.0;
    return GeomVectorAngle(y, x);
}

void GeomPolarPoint(int cx, int cy, int radius, int degrees, double* x, double* y)
{
    // Degrees run from the positive x axis towards positive y and need not be normalised, so start
    // + sweep may exceed 360.
    const double theta = degrees * gen::Pi() / 180.0;
    *x = cx + radius * std::cos(theta);
    *y = cy + radius * std::sin(theta);
}

int GeomRegionCode(int x, int y, int x1, int y1, int x2, int y2)
{
    // The functions here decode this result with kAbove, kBelow, kRight and kLeft and index the
    // region table with it, so its bits have to agree with those constants.
    return GeomOutcodeD(x, y, x1, y1, x2, y2);
}

int GeomLength(int x1, int y1, int x2, int y2)
{
    // Widened before subtracting, since two int coordinates of opposite sign can be further apart
    // than an int holds.
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    // Axis-parallel lengths stay in integers and are exact; only slanted ones go through hypot and
    // rounding.
    if (dx == 0)
        return gen::Saturate(std::llabs(dy));
    if (dy == 0)
        return gen::Saturate(std::llabs(dx));
    return RoundInt(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
}

double GeomDistanceXY(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (dx == 0.0)
        return std::fabs(dy);
    if (dy == 0.0)
        return std::fabs(dx);
    return std::hypot(dx, dy);
}

double GeomPointSegmentDistance(int px, int py, int x1, int y1, int x2, int y2)
{
    // A zero-length segment is handled as a point, which also keeps the divisions by length below
    // from dividing by zero.
    if (x1 == x2 && y1 == y2)
        return GeomDistanceXY(px, py, x1, y1);
    const long double dx = static_cast<long double>(x2) - x1;
    const long double dy = static_cast<long double>(y2) - y1;
    const long double vx = static_cast<long double>(px) - x1;
    const long double vy = static_cast<long double>(py) - y1;
    const long double length = std::sqrt(dx * dx + dy * dy);
    // The position of the foot along the segment in length units, not as a fraction, hence the
    // comparison with length. Point (3,4) against (0,0)-(10,0) gives t = 30 / 10 = 3, inside 0 to
    // 10, and the perpendicular distance is 40 / 10 = 4.
    const long double t = (vx * dx + vy * dy) / length;
    if (t < 0)
        return GeomDistanceXY(px, py, x1, y1);
    if (t > length)
        return GeomDistanceXY(px, py, x2, y2);
    return static_cast<double>(std::fabs(vx * dy - vy * dx) / length);
}

int GeomPointSegmentDistanceInt(int px, int py, int x1, int y1, int x2, int y2)
{
    return RoundInt(GeomPointSegmentDistance(px, py, x1, y1, x2, y2));
}

namespace {

// Rounds halves away from zero, so a signed distance has the same magnitude on either side of a
// line, unlike RoundInt. The limits are symmetric as well, so a result can be negated without
// overflow.
int ClampAndRound(double value)
{
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483647.0)
        return -2147483647;
    return gen::ToInt(std::trunc(value >= 0.0 ? value + 0.5 : value - 0.5));
}

// Substitutes 1 for a zero length. Both callers then divide a product that is itself 0, so a
// degenerate line answers 0.
double LineLength(int x1, int y1, int x2, int y2)
{
    const double length = GeomDistanceXY(x1, y1, x2, y2);
    return length == 0.0 ? 1.0 : length;
}

}  // namespace

// The distance to the infinite line, positive when the point lies to the left of the direction
// from the first to the second point. For (3,4) and the line (0,0)-(10,0) it is 40 / 10 = 4; with
// the line's ends swapped it is -4.
int GeomSignedLineDistance(int px, int py, int x1, int y1, int x2, int y2)
{
    const double cross = (static_cast<double>(x2) - x1) * (static_cast<double>(py) - y1) -
                         (static_cast<double>(y2) - y1) * (static_cast<double>(px) - x1);
    return ClampAndRound(cross / LineLength(x1, y1, x2, y2));
}

// How far along the line the foot of the point lies, counted from the first point. It is negative
// before that point and exceeds the length beyond the second one; nothing confines it to the
// segment.
int GeomLineProjection(int px, int py, int x1, int y1, int x2, int y2)
{
    const double dot = (static_cast<double>(x2) - x1) * (static_cast<double>(px) - x1) +
                       (static_cast<double>(y2) - y1) * (static_cast<double>(py) - y1);
    return ClampAndRound(dot / LineLength(x1, y1, x2, y2));
}

// Writes the foot of the perpendicular on the infinite line and classifies it: 1 before the first
// end, 2 exactly on it, 3 between the ends, 4 exactly on the second end, 5 beyond it. The foot is
// not moved onto the segment for 1 and 5.
int GeomProjectOnSegment(double tx, double ty, double x1, double y1, double x2, double y2, double* fx, double* fy)
{
    // A zero-length segment reports 3, so callers treat its single point as a foot within the
    // segment.
    if (x1 == x2 && y1 == y2) {
        *fx = x1;
        *fy = y1;
        return 3;
    }
    // Nearly axis-parallel lines copy the coordinates directly, which leaves the foot free of
    // rounding error and lets the exact comparisons with the ends below succeed.
    if (std::fabs(x1 - x2) < 1e-10) {
        *fx = x1;
        *fy = ty;
    } else if (std::fabs(y1 - y2) < 1e-10) {
        *fx = tx;
        *fy = y1;
    } else {
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        const double t = ((tx - x1) * dx + (ty - y1) * dy) / (dx * dx + dy * dy);
        *fx = x1 + t * dx;
        *fy = y1 + t * dy;
    }
    // Classification uses the axis of larger extent. The ends differ by now, so that extent is
    // above zero and the division for `along` is defined.
    const bool onY = std::fabs(y2 - y1) > std::fabs(x2 - x1);
    const double c = onY ? *fy : *fx;
    const double c1 = onY ? y1 : x1;
    const double c2 = onY ? y2 : x2;
    if (c == c1)
        return 2;
    if (c == c2)
        return 4;
    const double along = (c - c1) / (c2 - c1);
    if (along < 0.0)
        return 1;
    if (along > 1.0)
        return 5;
    return 3;
}

// Gives the turn from a over b to p as 1, -1 or 0, and also orders points on the same line: behind
// a is -1, between a and b is 0, past b is 1. For a = (0,0) and b = (10,0), the points (-5,0),
// (5,0) and (15,0) give -1, 0 and 1. GeomSegmentsTouch depends on this ordering for collinear
// segments.
int GeomCcw(int ax, int ay, int bx, int by, int px, int py)
{
    const std::int64_t dx1 = static_cast<std::int64_t>(bx) - ax;
    const std::int64_t dy1 = static_cast<std::int64_t>(by) - ay;
    const std::int64_t dx2 = static_cast<std::int64_t>(px) - ax;
    const std::int64_t dy2 = static_cast<std::int64_t>(py) - ay;
    // Differences of two ints need 33 bits, so their products can exceed 64 bits; the wide type
    // keeps the sign exact.
    const gen::Wide cross = gen::Cross(dx1, dy1, dx2, dy2);
    if (cross > 0)
        return 1;
    if (cross < 0)
        return -1;
    if (static_cast<gen::Wide>(dx1) * dx2 < 0 || static_cast<gen::Wide>(dy1) * dy2 < 0)
        return -1;
    // Comparing squared lengths shows whether p lies past b without taking a root.
    const gen::Wide along = static_cast<gen::Wide>(dx1) * dx1 + static_cast<gen::Wide>(dy1) * dy1;
    const gen::Wide reach = static_cast<gen::Wide>(dx2) * dx2 + static_cast<gen::Wide>(dy2) * dy2;
    return along < reach ? 1 : 0;
}

int GeomSegmentsTouch(int sx1, int sy1, int sx2, int sy2, int tx1, int ty1, int tx2, int ty2)
{
    const int t1 = GeomCcw(sx1, sy1, sx2, sy2, tx1, ty1);
    const int t2 = GeomCcw(sx1, sy1, sx2, sy2, tx2, ty2);
    // Equal non-zero answers mean both ends of t lie on one side of s, or past the same end of it
    // when collinear. A 0 means an end lies on s, so it must not reject.
    if (t1 != 0 && t1 == t2)
        return 0;
    // The same test with the roles swapped is needed too: (20,-5)-(20,5) straddles the line of
    // (0,0)-(10,0) without reaching the segment, and only this half notices.
    const int s1 = GeomCcw(tx1, ty1, tx2, ty2, sx1, sy1);
    const int s2 = GeomCcw(tx1, ty1, tx2, ty2, sx2, sy2);
    if (s1 != 0 && s1 == s2)
        return 0;
    return 1;
}

namespace {

// The gap from value v to the closed range [lo, hi] (0 inside).
std::int64_t RangeGap(std::int64_t v, std::int64_t lo, std::int64_t hi)
{
    if (v < lo)
        return lo - v;
    if (v > hi)
        return v - hi;
    return 0;
}

// Expects two horizontal segments that do not touch. If their x ranges are disjoint, the facing
// ends decide; otherwise some point of one lies straight above the other and the gap is the
// difference in y.
int HorizontalPairGap(const Segment& a, const Segment& b)
{
    const Segment& left = std::min(a.x1, a.x2) <= std::min(b.x1, b.x2) ? a : b;
    const Segment& right = &left == &a ? b : a;
    const int leftEndX = std::max(left.x1, left.x2);
    const int rightStartX = std::min(right.x1, right.x2);
    if (leftEndX < rightStartX)
        return GeomLength(leftEndX, left.y1, rightStartX, right.y1);
    return gen::Saturate(std::llabs(static_cast<std::int64_t>(a.y1) - b.y1));
}

// The mirror image of HorizontalPairGap, with the y ranges compared and the x difference as the
// gap.
int VerticalPairGap(const Segment& a, const Segment& b)
{
    const Segment& low = std::min(a.y1, a.y2) <= std::min(b.y1, b.y2) ? a : b;
    const Segment& high = &low == &a ? b : a;
    const int lowEndY = std::max(low.y1, low.y2);
    const int highStartY = std::min(high.y1, high.y2);
    if (lowEndY < highStartY)
        return GeomLength(low.x1, lowEndY, high.x1, highStartY);
    return gen::Saturate(std::llabs(static_cast<std::int64_t>(a.x1) - b.x1));
}

int CrossPairGap(const Segment& h, const Segment& v)
{
    const int hx1 = std::min(h.x1, h.x2);
    const int hx2 = std::max(h.x1, h.x2);
    const int vy1 = std::min(v.y1, v.y2);
    const int vy2 = std::max(v.y1, v.y2);
    // If the vertical segment's x falls within the horizontal one, or the horizontal one's y
    // within the vertical one, the gap is a straight line along one axis.
    if (v.x1 >= hx1 && v.x1 <= hx2)
        return gen::Saturate(RangeGap(h.y1, vy1, vy2));
    if (h.y1 >= vy1 && h.y1 <= vy2)
        return gen::Saturate(RangeGap(v.x1, hx1, hx2));
    // Neither range covers the other, so the nearest points are ends: the horizontal end on the
    // side of v and the vertical end on the side of h.
    const int nearX = v.x1 < hx1 ? hx1 : hx2;
    const int nearY = h.y1 < vy1 ? vy1 : vy2;
    return GeomLength(nearX, h.y1, v.x1, nearY);
}

}  // namespace

int GeomSegmentDistance(int sx1, int sy1, int sx2, int sy2, int tx1, int ty1, int tx2, int ty2)
{
    // Contact has to be ruled out first, because the pair helpers and the four end distances below
    // assume disjoint segments.
    if (GeomSegmentsTouch(sx1, sy1, sx2, sy2, tx1, ty1, tx2, ty2))
        return 0;
    const Segment s{sx1, sy1, sx2, sy2};
    const Segment t{tx1, ty1, tx2, ty2};
    const bool sHorizontal = sy1 == sy2;
    const bool tHorizontal = ty1 == ty2;
    // A point satisfies both equalities; counting it as horizontal only means that it takes
    // exactly one of the branches below.
    const bool sVertical = !sHorizontal && sx1 == sx2;
    const bool tVertical = !tHorizontal && tx1 == tx2;
    if (sHorizontal && tHorizontal)
        return HorizontalPairGap(s, t);
    if (sVertical && tVertical)
        return VerticalPairGap(s, t);
    if (sHorizontal && tVertical)
        return CrossPairGap(s, t);
    if (sVertical && tHorizontal)
        return CrossPairGap(t, s);
    // For segments that do not touch, the shortest connection always starts at an end of one of
    // them, so four end-to-segment distances cover slanted pairs.
    return RoundInt(GeomMin4(GeomPointSegmentDistance(sx1, sy1, tx1, ty1, tx2, ty2),
                             GeomPointSegmentDistance(sx2, sy2, tx1, ty1, tx2, ty2),
                             GeomPointSegmentDistance(tx1, ty1, sx1, sy1, sx2, sy2),
                             GeomPointSegmentDistance(tx2, ty2, sx1, sy1, sx2, sy2)));
}

double GeomMin4(double a, double b, double c, double d)
{
    return std::min(std::min(a, b), std::min(c, d));
}

double GeomPointShapeDistanceD(int px, int py, int x1, int y1, int x2, int y2, int r)
{
    const double x = px;
    const double y = py;
    const int code = GeomRegionCode(px, py, x1, y1, x2, y2);
    switch (code) {
    case kAbove:
        return y - y2;
    case kBelow:
        return y1 - y;
    case kRight:
        return x - x2;
    case kLeft:
        return x1 - x;
    case 0: {
        if (r == 0)
            return 0.0;
        // Inside the bounding box, the point can still be outside the shape, in the sliver between
        // a square corner and its arc. The box shrunk by r has its corners at the arc centres, so
        // a corner code against it singles out those four squares.
        const int inner = GeomRegionCode(px, py, x1 + r, y1 + r, x2 - r, y2 - r);
        if (inner != 5 && inner != 6 && inner != 9 && inner != 10)
            return 0.0;
        const double cornerX = (inner & kRight) ? x - x2 : x1 - x;
        const double cornerY = (inner & kAbove) ? y - y2 : y1 - y;
        // Adding r turns the offset from the box corner into one from the arc centre. For a box 0
        // to 100 with r = 10, the point (100,100) gives hypot(10,10) - 10, about 4.14.
        const double gap = std::hypot(cornerX + r, cornerY + r) - r;
        return gap > 0.0 ? gap : 0.0;
    }
    default: {
        const double cornerX = (code & kRight) ? x - x2 : x1 - x;
        const double cornerY = (code & kAbove) ? y - y2 : y1 - y;
        if (r == 0)
            return std::hypot(cornerX, cornerY);
        return std::hypot(cornerX + r, cornerY + r) - r;
    }
    }
}

int GeomPointShapeDistance(int px, int py, int x1, int y1, int x2, int y2, int r)
{
    return RoundInt(GeomPointShapeDistanceD(px, py, x1, y1, x2, y2, r));
}

int GeomRectRectDistance(int ax1, int ay1, int ax2, int ay2, int ra, int bx1, int by1, int bx2, int by2, int rb)
{
    // Each box is reduced to its core by its own radius; the rounded shape is that core widened by
    // the radius. The distance is thus the core gap less both radii: x ranges 0 to 10 with radius
    // 2 and 20 to 30 with radius 3 have cores ending at 8 and starting at 23, so 15 - 5 = 10.
    const double a1x = static_cast<double>(ax1) + ra;
    const double a1y = static_cast<double>(ay1) + ra;
    const double a2x = static_cast<double>(ax2) - ra;
    const double a2y = static_cast<double>(ay2) - ra;
    const double b1x = static_cast<double>(bx1) + rb;
    const double b1y = static_cast<double>(by1) + rb;
    const double b2x = static_cast<double>(bx2) - rb;
    const double b2y = static_cast<double>(by2) - rb;
    const bool xOverlap = a1x <= b2x && b1x <= a2x;
    const bool yOverlap = a1y <= b2y && b1y <= a2y;
    // At most one of the two differences is positive for non-inverted cores, and it is the real
    // gap; when the ranges overlap, neither is and the value goes unused.
    const double xGap = std::max(b1x - a2x, a1x - b2x);
    const double yGap = std::max(b1y - a2y, a1y - b2y);
    double gap = 0.0;
    if (xOverlap) {
        if (yOverlap)
            return 0;
        gap = yGap;
    } else if (yOverlap) {
        gap = xGap;
    } else {
        gap = std::hypot(xGap, yGap);
        GEN_CHECK(gap > 0.0);
    }
    // Cores can be apart while the rounded shapes overlap, which makes this negative and is
    // answered with 0.
    const double clearance = gap - ra - rb;
    return clearance >= 0.0 ? RoundInt(clearance) : 0;
}

int GeomEllipseRoundedBoxDistance(int cx, int cy, int rx, int ry, int x1, int y1, int x2, int y2, int r)
{
    // The zone is the box less its radius, and its corners are the arc centres. An ellipse centred
    // within the zone's x or y range faces a straight side, so a half-axis settles the gap;
    // elsewhere it faces an arc.
    const std::int64_t zoneX1 = static_cast<std::int64_t>(x1) + r;
    const std::int64_t zoneX2 = static_cast<std::int64_t>(x2) - r;
    const std::int64_t zoneY1 = static_cast<std::int64_t>(y1) + r;
    const std::int64_t zoneY2 = static_cast<std::int64_t>(y2) - r;
    const bool inX = cx >= zoneX1 && cx <= zoneX2;
    const bool inY = cy >= zoneY1 && cy <= zoneY2;
    std::int64_t gap = 0;
    if (inX) {
        if (cy > zoneY2)
            gap = static_cast<std::int64_t>(cy) - ry - y2;
        else if (cy < zoneY1)
            gap = static_cast<std::int64_t>(y1) - cy - ry;
        else
            gap = std::max(0, -r);
    } else if (inY) {
        gap = cx < zoneX1 ? static_cast<std::int64_t>(x1) - cx - rx : static_cast<std::int64_t>(cx) - rx - x2;
    } else {
        // Takes the arc centre nearest the ellipse, measures it as a point against the ellipse and
        // then removes the arc radius.
        const int arcX = gen::Saturate(cx < zoneX1 ? zoneX1 : zoneX2);
        const int arcY = gen::Saturate(cy < zoneY1 ? zoneY1 : zoneY2);
        gap = static_cast<std::int64_t>(GeomPointEllipseDistance(arcX, arcY, cx, cy, rx, ry)) - r;
    }
    return gap > 0 ? gen::Saturate(gap) : 0;
}

int GeomRoundedBoxSegmentDistance(int x1, int y1, int x2, int y2, int r, int sx1, int sy1, int sx2, int sy2)
{
    if (r > 0) {
        // The rounded box is a sharp box widened by r, so one recursion on the shrunk box with r =
        // 0 does the work. The inner result is already rounded, and an inner distance of 15 with r
        // = 5 gives 10.
        const int inner = GeomRoundedBoxSegmentDistance(x1 + r, y1 + r, x2 - r, y2 - r, 0, sx1, sy1, sx2, sy2);
        const std::int64_t gap = static_cast<std::int64_t>(inner) - r;
        return gap > 0 ? static_cast<int>(gap) : 0;
    }
    const Box b{x1, y1, x2, y2};
    const Segment s{sx1, sy1, sx2, sy2};
    const int code1 = GeomRegionCode(sx1, sy1, x1, y1, x2, y2);
    const int code2 = GeomRegionCode(sx2, sy2, x1, y1, x2, y2);
    const unsigned char entry = RegionPair(code1, code2);
    // Zero covers an end in the box as well as ends in regions between which the segment has to
    // cross it.
    if (entry == 0)
        return 0;
    int kind = entry >> 4;
    int feature = entry & 0x0f;
    if (kind == 1)
        return SideGap(feature, b, s);
    if (kind == 3) {
        const int gap = SideAndCornerGap(feature, b, s, code1, code2);
        if (gap >= 0)
            return gap;
        kind = 2;
    } else if (kind == 4) {
        // Both ends lie past the same side but in different corner regions. Parallel to that side,
        // the gap is constant; slanted, the box corner next to the end closer to the side is the
        // nearest one.
        if (sx1 == sx2 || sy1 == sy2)
            return SideGap(feature, b, s);
        bool firstNearer = true;
        switch (feature) {
        // For left and bottom, the larger coordinate is closer to the box; for right and top, the
        // smaller one is.
        case kFeatureLeft:
            firstNearer = sx1 >= sx2;
            break;
        case kFeatureRight:
            firstNearer = sx1 <= sx2;
            break;
        case kFeatureTop:
            firstNearer = sy1 <= sy2;
            break;
        default:
            firstNearer = sy1 >= sy2;
            break;
        }
        feature = CornerOfRegion(firstNearer ? code1 : code2);
        kind = 2;
    } else if (kind == 5) {
        // A segment between opposite corner regions may run through the box or pass it on either
        // side. Crossing must be excluded here because OppositeCorner only decides between the two
        // ways around.
        if (TouchesLeft(s, b) || TouchesTop(s, b) || TouchesRight(s, b) || TouchesBottom(s, b))
            return 0;
        feature = OppositeCorner(feature, b, s);
        kind = 2;
    }
    return CornerGap(feature, b, s);
}

int GeomPointEllipseDistance(int px, int py, int cx, int cy, int rx, int ry)
{
    // The ellipse is symmetric about both axes, so absolute offsets move the point into the first
    // quadrant and one quadrant is enough to search.
    const double dx = std::fabs(static_cast<double>(px) - cx);
    const double dy = std::fabs(static_cast<double>(py) - cy);
    const double a = rx;
    const double b = ry;
    if (rx <= 0 || ry <= 0) {
        // A flat ellipse is its axis segment; no division by a zero half-axis.
        const int hx = std::max(rx, 0);
        const int hy = std::max(ry, 0);
        return GeomPointSegmentDistanceInt(px, py, cx - hx, cy - hy, cx + hx, cy + hy);
    }
    // Compares dy with the height of the ellipse at dx. The dx test must come first, as it keeps
    // the root's argument from going negative.
    if (dx <= a && dy <= b && dy <= b * std::sqrt(a * a - dx * dx) / a)
        return 0;
    if (px == cx)
        return gen::ToInt(dy - b);
    if (py == cy)
        return gen::ToInt(dx - a);
    if (rx == ry)
        return RoundInt(std::hypot(dx, dy) - a);
    // The angle at which the search stops. Moving the parameter by h shifts the point on the
    // ellipse by at most about 2 units, since its speed never exceeds the longer half-axis.
    const double h = 2.0 / std::max(a, b);
    // m and k bracket the parameter angle of the nearest point, which has neither a larger x nor a
    // larger y than the outside point. Beyond the half-axes, the bracket starts h away from 0 and
    // a quarter turn, where the slopes below would divide by zero.
    double m = dx <= a ? std::acos(dx / a) : h;
    double k = dy <= b ? std::asin(dy / b) : gen::Pi() / 2.0 - h;
    double phi = (m + k) / 2.0;
    for (int pass = 0; k - m > h && pass < kEllipseIterationLimit; ++pass) {
        phi = (m + k) / 2.0;
        // The slope from the ellipse point to the target times the tangent slope at that point.
        // The nearest point is where the two are perpendicular, a product of -1; the sign of the
        // difference tells which half of the bracket to keep.
        const double n = ((dy - b * std::sin(phi)) / (dx - a * std::cos(phi))) * (-(b / a) * std::cos(phi) / std::sin(phi));
        if (n > -1.0)
            k = phi;
        else if (n < -1.0)
            m = phi;
        else
            break;
    }
    return RoundInt(std::hypot(dx - a * std::cos(phi), dy - b * std::sin(phi)));
}

// Finds the two points of the ellipse whose tangent is parallel to the segment; these are the
// points nearest to and farthest from a line of that direction which misses the ellipse. Vertical
// segments yield the left and right extremes, horizontal ones the bottom and top.
void GeomEllipseTangentPoints(int cx, int cy, int rx, int ry, int x1, int y1, int x2, int y2, double* tx1,
                              double* ty1, double* tx2, double* ty2)
{
    const double a = rx;
    const double b = ry;
    if (x1 == x2 || ry <= 0) {
        *tx1 = cx - a;
        *ty1 = cy;
        *tx2 = cx + a;
        *ty2 = cy;
        return;
    }
    if (y1 == y2 || rx <= 0) {
        *tx1 = cx;
        *ty1 = cy - b;
        *tx2 = cx;
        *ty2 = cy + b;
        return;
    }
    // Both differences are non-zero by now, as are both half-axes, so the divisions by k, a and
    // the x difference are defined.
    const double k = (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
    // u and v are the offsets from the centre. A circle of radius 5 with k = 1 gives u = v = 3.54,
    // so the first point is up and to the left at (-3.54, 3.54) and the second is its mirror image
    // through the centre.
    const double u = std::sqrt(a * a / (b * b / (a * a * k * k) + 1.0));
    // Rounding can push the difference slightly below zero when u is close to a; the clamp avoids
    // a NaN.
    const double v = std::sqrt(std::max(0.0, b * b - b * b * u * u / (a * a)));
    *tx1 = k >= 0.0 ? cx - u : cx + u;
    *ty1 = cy + v;
    *tx2 = 2.0 * cx - *tx1;
    *ty2 = 2.0 * cy - *ty1;
}

int GeomEllipseSegmentDistance(int cx, int cy, int rx, int ry, int x1, int y1, int x2, int y2)
{
    if ((x1 == cx && y1 == cy) || (x2 == cx && y2 == cy))
        return 0;
    // Both ends are known to lie outside the ellipse after this, which the cases for a foot
    // exactly on an end rely on.
    if (InsideByFoci(x1, y1, cx, cy, rx, ry) || InsideByFoci(x2, y2, cx, cy, rx, ry))
        return 0;
    double t[4];
    GeomEllipseTangentPoints(cx, cy, rx, ry, x1, y1, x2, y2, &t[0], &t[1], &t[2], &t[3]);
    double f1[2];
    double f2[2];
    const int code1 = GeomProjectOnSegment(t[0], t[1], x1, y1, x2, y2, &f1[0], &f1[1]);
    const int code2 = GeomProjectOnSegment(t[2], t[3], x1, y1, x2, y2, &f2[0], &f2[1]);
    const double w1 = std::hypot(t[0] - f1[0], t[1] - f1[1]);
    const double w2 = std::hypot(t[2] - f2[0], t[3] - f2[1]);
    // Of the two tangent points, the one with the shorter perpendicular faces the segment. For a
    // circle of radius 5 at the origin and (-10,8)-(10,8), the distances are 13 and 3, so the
    // answer is 3.
    const bool first = w1 <= w2;
    const int code = first ? code1 : code2;
    const double w = first ? w1 : w2;
    const double* foot = first ? f1 : f2;
    // A foot between the ends that lies inside the ellipse means the segment cuts through it, so
    // the perpendicular length is no gap.
    if (code == 3)
        return InsideByFoci(foot[0], foot[1], cx, cy, rx, ry) ? 0 : RoundInt(w);
    if (code == 2 || code == 4)
        return RoundInt(w);
    // The foot falls off the segment, so the nearer end is measured instead.
    return std::min(GeomPointEllipseDistance(x1, y1, cx, cy, rx, ry), GeomPointEllipseDistance(x2, y2, cx, cy, rx, ry));
}

namespace {

// The focal test on lengths rounded to whole units, so points very close to the outline can be
// judged differently than by InsideByFoci. A circle needs just the distance to its centre.
bool EndInsideEllipse(int x, int y, int cx, int cy, int rx, int ry)
{
    if (rx == ry)
        return GeomLength(x, y, cx, cy) <= rx;
    const std::int64_t a2 = static_cast<std::int64_t>(rx) * rx;
    const std::int64_t b2 = static_cast<std::int64_t>(ry) * ry;
    const int f = RoundInt(std::sqrt(static_cast<double>(std::llabs(a2 - b2))));
    if (rx > ry)
        return static_cast<std::int64_t>(GeomLength(x, y, cx - f, cy)) + GeomLength(x, y, cx + f, cy) <=
               2 * static_cast<std::int64_t>(rx);
    return static_cast<std::int64_t>(GeomLength(x, y, cx, cy - f)) + GeomLength(x, y, cx, cy + f) <=
           2 * static_cast<std::int64_t>(ry);
}

int SignOf(double v)
{
    return (v > 0.0) - (v < 0.0);
}

}  // namespace

int GeomEllipseSegmentRegionDistance(int cx, int cy, int rx, int ry, int x1, int y1, int x2, int y2)
{
    if ((x1 == cx && y1 == cy) || (x2 == cx && y2 == cy))
        return 0;
    const int bx1 = cx - rx;
    const int by1 = cy - ry;
    const int bx2 = cx + rx;
    const int by2 = cy + ry;
    const int code1 = GeomRegionCode(x1, y1, bx1, by1, bx2, by2);
    const int code2 = GeomRegionCode(x2, y2, bx1, by1, bx2, by2);
    // A non-zero entry means both ends lie outside the bounding box without a certain crossing.
    // Touching either axis of the ellipse then proves contact; missing both proves nothing yet, so
    // the calculation goes on.
    if (RegionPair(code1, code2) != 0) {
        if (GeomSegmentsTouch(x1, y1, x2, y2, bx1, cy, bx2, cy) || GeomSegmentsTouch(x1, y1, x2, y2, cx, by1, cx, by2))
            return 0;
    } else {
        // Both ends are outside and the table reports a crossing, as for above and below: the
        // segment spans the box from side to side and meets an axis of the ellipse. If instead one
        // end is in the box, it has to be tested against the ellipse itself.
        if (code1 != 0 && code2 != 0)
            return 0;
        if (EndInsideEllipse(x1, y1, cx, cy, rx, ry) || EndInsideEllipse(x2, y2, cx, cy, rx, ry))
            return 0;
    }
    double value = 0.0;
    // A horizontal segment spanning the centre's x faces the top or bottom extreme of the ellipse;
    // one to the side is measured from the end with x nearer the centre. Vertical segments follow
    // the same scheme.
    if (y1 == y2) {
        if (std::min(x1, x2) <= cx && cx <= std::max(x1, x2))
            value = std::fabs(static_cast<double>(y1) - cy) - ry;
        else {
            const bool first = std::llabs(static_cast<std::int64_t>(x1) - cx) <= std::llabs(static_cast<std::int64_t>(x2) - cx);
            value = first ? GeomPointEllipseDistance(x1, y1, cx, cy, rx, ry) : GeomPointEllipseDistance(x2, y2, cx, cy, rx, ry);
        }
    } else if (x1 == x2) {
        if (std::min(y1, y2) <= cy && cy <= std::max(y1, y2))
            value = std::fabs(static_cast<double>(x1) - cx) - rx;
        else {
            const bool first = std::llabs(static_cast<std::int64_t>(y1) - cy) <= std::llabs(static_cast<std::int64_t>(y2) - cy);
            value = first ? GeomPointEllipseDistance(x1, y1, cx, cy, rx, ry) : GeomPointEllipseDistance(x2, y2, cx, cy, rx, ry);
        }
    } else {
        const double dx = static_cast<double>(x2) - x1;
        const double dy = static_cast<double>(y2) - y1;
        const double length = std::hypot(dx, dy);
        const double k = dy / dx;
        const double a2 = static_cast<double>(rx) * rx;
        const double b2 = static_cast<double>(ry) * ry;
        const double y = std::sqrt(k * k * a2 + b2);
        // c / length is the signed distance of the centre from the segment's line, and t / length
        // how far the two tangent points lie to either side of the centre.
        const double c = dx * (static_cast<double>(cy) - y1) - dy * (static_cast<double>(cx) - x1);
        const double t = (a2 * dy * dy + b2 * dx * dx) / (dx * y);
        // Signed distances of the two tangent points from the line; opposite signs mean the line
        // passes through the ellipse. For a circle of radius 5 at the origin and (0,-20)-(20,0), c
        // = 400, t is about 141.4 and the length 28.28, giving 19.14 and 9.14, and the result is
        // 9.
        const double p1 = (c + t) / length;
        const double p2 = (c - t) / length;
        const double d = dx * (static_cast<double>(cx) - x1) + dy * (static_cast<double>(cy) - y1);
        const double e = (a2 - b2) * dy / y;
        const double f1 = (d + e) / length;
        const double f2 = (d - e) / length;
        const double n = std::fabs(p1) < std::fabs(p2) ? p1 : p2;
        double foot = 0.0;
        if (p1 == 0.0 || p2 == 0.0)
            foot = (p1 + p2 == 0.0 || SignOf(k) != SignOf(p1 + p2)) ? f2 : f1;
        else if (SignOf(p1) != SignOf(p2))
            foot = SignOf(k) == SignOf(n) ? f2 : f1;
        else
            foot = SignOf(k) == SignOf(n) ? f1 : f2;
        if (foot < 0.0)
            value = GeomPointEllipseDistance(x1, y1, cx, cy, rx, ry);
        else if (foot > length)
            value = GeomPointEllipseDistance(x2, y2, cx, cy, rx, ry);
        else
            value = SignOf(p1) == SignOf(p2) && SignOf(p1) != 0 ? std::fabs(n) : 0.0;
    }
    // The horizontal and vertical branches subtract a half-axis without checking for overlap, so a
    // negative value means contact.
    return value < 0.0 ? 0 : RoundInt(value);
}

int GeomEllipseEllipseDistance(int cx1, int cy1, int rx1, int ry1, int cx2, int cy2, int rx2, int ry2)
{
    // With centres on a common vertical or horizontal line, the extreme points face each other and
    // the half-axes along that line are all that counts.
    if (cx1 == cx2) {
        const std::int64_t gap = std::llabs(static_cast<std::int64_t>(cy2) - cy1) - ry1 - ry2;
        return gap > 0 ? gen::Saturate(gap) : 0;
    }
    if (cy1 == cy2) {
        const std::int64_t gap = std::llabs(static_cast<std::int64_t>(cx2) - cx1) - rx1 - rx2;
        return gap > 0 ? gen::Saturate(gap) : 0;
    }
    if (rx1 == ry1) {
        if (rx2 == ry2)
            return gen::Saturate(static_cast<std::int64_t>(GeomLength(cx1, cy1, cx2, cy2)) - rx1 - rx2);
        // A circle is its centre widened by the radius, so the distance from that centre to the
        // ellipse less the radius suffices and no iteration is needed.
        return gen::Saturate(static_cast<std::int64_t>(GeomPointEllipseDistance(cx1, cy1, cx2, cy2, rx2, ry2)) - rx1);
    }
    if (rx2 == ry2)
        return gen::Saturate(static_cast<std::int64_t>(GeomPointEllipseDistance(cx2, cy2, cx1, cy1, rx1, ry1)) - rx2);

    // Mirroring puts the second centre to the upper right of the first, so the search handles only
    // that arrangement.
    const double dx = std::fabs(static_cast<double>(cx2) - cx1);
    const double dy = std::fabs(static_cast<double>(cy2) - cy1);
    const double minA = std::min(rx1, ry1);
    const double minB = std::min(rx2, ry2);
    // A quick proof of overlap: the sum of squares is at most the square of the sum, so the
    // circles inscribed in the two ellipses already intersect. Inner radii of 3 and 4 settle all
    // centres closer than 5.
    if (minA * minA + minB * minB > dx * dx + dy * dy)
        return 0;
    const double a1 = rx1;
    const double b1 = ry1;
    const double a2 = rx2;
    const double b2 = ry2;
    const double A = b1 * dy;
    const double B = a1 * dx;
    const double C = (b2 * b2 - a2 * a2) * a1 * b1;
    const double E = b1 * b1 - a1 * a1;
    const double F = b1 * b1 * a2 * a2;
    const double G = a1 * a1 * b2 * b2;
    const double J = a2 * a2 * b1;
    const double K = b2 * b2 * a1;

    // Holds the squared distance of the previous pass and starts with that of the centres.
    double o = dx * dx + dy * dy;
    double p = 1.0;
    double q = 1.0 / (a2 * b1);
    double x = dx;
    double y = dy;
    bool secondPhase = false;
    // Both phases are bounded: an oscillating pass must not hang a clearance check.
    for (int pass = 0; pass < 2 * kEllipseIterationLimit; ++pass) {
        double next = 0.0;
        // Each pass takes a point on the first ellipse and the point on the second with the
        // parallel normal; (x, y) is the vector between them. The next direction is derived from
        // the previous p and q until the distance settles.
        if (!secondPhase) {
            const double u = E * p + C * q + B;
            double t = 5.0;
            if (u == 0.0)
                GEN_FAIL();
            else
                t = A / u;
            // A negative tangent has left the quadrant, so the search restarts from the other axis
            // using the reciprocal, s. The switch happens at most once, and p and q must be reset
            // with it because their starting values differ.
            if (t < 0.0) {
                secondPhase = true;
                p = 1.0;
                q = 1.0 / (b2 * a1);
                continue;
            }
            q = 1.0 / std::sqrt(G * t * t + F);
            p = 1.0 / std::sqrt(t * t + 1.0);
            x = dx - J * q - a1 * p;
            y = dy - t * K * q - t * b1 * p;
        } else {
            const double s = B / (A - C * q - E * p);
            q = 1.0 / std::sqrt(G + F * s * s);
            p = 1.0 / std::sqrt(s * s + 1.0);
            x = dx - s * J * q - s * a1 * p;
            y = dy - K * q - b1 * p;
        }
        next = x * x + y * y;
        const double change = std::fabs(next - o);
        o = next;
        // Stops once the squared distance moves by no more than 1. Written as a negation, it also
        // stops on NaN, which would otherwise run to the pass limit.
        if (!(change > 1.0))
            break;
    }
    // Neither component is positive, so the facing points have passed each other and the ellipses
    // overlap.
    if (!(x > 0.0) && !(y > 0.0))
        return 0;
    return RoundInt(std::sqrt(o));
}

int GeomArcPointDistance(int cx, int cy, int radius, int start, int sweep, int px, int py)
{
    const std::int64_t vx = static_cast<std::int64_t>(px) - cx;
    const std::int64_t vy = static_cast<std::int64_t>(py) - cy;
    // The heading is rounded to whole degrees, so near the ends of the arc a point may be assigned
    // to the arc or to the end up to half a degree off.
    const int heading = RoundInt(GeomIntVectorAngle(gen::Saturate(vy), gen::Saturate(vx)) * 180.0 / gen::Pi());
    // The remainder keeps the sign of the dividend in C++, so a turn is added and reduced again to
    // reach 0 to 359. With start 350 and heading 10, -340 becomes 20, which is within a sweep of
    // 30.
    const int relative = ((heading - start) % 360 + 360) % 360;
    if (relative <= sweep) {
        // Within the sweep, the nearest point lies on the ray from the centre, so the gap is the
        // difference between that distance and the radius, from inside or outside alike.
        const double reach = GeomRoundNearest(std::hypot(static_cast<double>(vx), static_cast<double>(vy)));
        return gen::ToInt(std::fabs(reach - radius));
    }
    double sx = 0.0;
    double sy = 0.0;
    double ex = 0.0;
    double ey = 0.0;
    GeomPolarPoint(cx, cy, radius, start, &sx, &sy);
    GeomPolarPoint(cx, cy, radius, start + sweep, &ex, &ey);
    // Outside the sweep, one of the two arc ends is nearest.
    return RoundInt(std::min(GeomDistanceXY(px, py, sx, sy), GeomDistanceXY(px, py, ex, ey)));
}

namespace {

struct ArcEnds {
    double sx, sy, ex, ey;
};

ArcEnds EndsOf(int cx, int cy, int radius, int start, int sweep)
{
    ArcEnds ends{};
    GeomPolarPoint(cx, cy, radius, start, &ends.sx, &ends.sy);
    GeomPolarPoint(cx, cy, radius, start + sweep, &ends.ex, &ends.ey);
    return ends;
}

// Drops the fraction towards zero, since the functions that receive arc ends below take whole
// coordinates. An end at 9.9 is therefore measured as 9.
int Cut(double v)
{
    return gen::ToInt(std::trunc(v));
}

}  // namespace

// Compares the four pairs of ends and nothing else: the stretch of arc between them does not enter
// the result, even where it comes closer. The ends keep their fractions, and only the smallest
// distance is rounded.
int GeomArcArcEndDistance(int cx1, int cy1, int radius1, int start1, int sweep1, int cx2, int cy2, int radius2,
                          int start2, int sweep2)
{
    const ArcEnds a = EndsOf(cx1, cy1, radius1, start1, sweep1);
    const ArcEnds b = EndsOf(cx2, cy2, radius2, start2, sweep2);
    return RoundInt(GeomMin4(GeomDistanceXY(a.sx, a.sy, b.sx, b.sy), GeomDistanceXY(a.sx, a.sy, b.ex, b.ey),
                             GeomDistanceXY(a.ex, a.ey, b.sx, b.sy), GeomDistanceXY(a.ex, a.ey, b.ex, b.ey)));
}

// Takes the smaller of two distances that are already rounded, one per arc end; an end inside the
// ellipse gives 0.
int GeomEllipseArcEndDistance(int cx, int cy, int rx, int ry, int acx, int acy, int radius, int start, int sweep)
{
    const ArcEnds e = EndsOf(acx, acy, radius, start, sweep);
    return std::min(GeomPointEllipseDistance(Cut(e.sx), Cut(e.sy), cx, cy, rx, ry),
                    GeomPointEllipseDistance(Cut(e.ex), Cut(e.ey), cx, cy, rx, ry));
}

int GeomShapeArcEndDistance(int x1, int y1, int x2, int y2, int r, int acx, int acy, int radius, int start,
                            int sweep)
{
    const ArcEnds e = EndsOf(acx, acy, radius, start, sweep);
    // The minimum is taken on unrounded distances, so rounding happens once. An end within the
    // rounded box gives 0.
    return RoundInt(std::min(GeomPointShapeDistanceD(Cut(e.sx), Cut(e.sy), x1, y1, x2, y2, r),
                             GeomPointShapeDistanceD(Cut(e.ex), Cut(e.ey), x1, y1, x2, y2, r)));
}

int GeomSegmentArcEndDistance(int x1, int y1, int x2, int y2, int acx, int acy, int radius, int start, int sweep)
{
    const ArcEnds e = EndsOf(acx, acy, radius, start, sweep);
    return RoundInt(std::min(GeomPointSegmentDistance(Cut(e.sx), Cut(e.sy), x1, y1, x2, y2),
                             GeomPointSegmentDistance(Cut(e.ex), Cut(e.ey), x1, y1, x2, y2)));
}
