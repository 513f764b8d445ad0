/*
 * Does the integer geometry of segments that run horizontally, vertically or at 45 degrees.
 * Construction sorts the two points, snaps them to a direction and derives kind and intercept,
 * which the later methods rely on; code that moves an end point has to renew both. Overlap tests
 * compare ranges of x, y, y - x and x + y, while crossings solve the two line equations and then
 * check the extents of the segments. Sides, directions and turns count on start coming before end.
 */
#include "cmn/model/geometry/Abstract45Line.h"

#include "cmn/model/geometry/Abstract45Octagon.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/geometry/ShapeUtils.h"
#include "gen/GenAssert.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// Integer arithmetic on coordinates in 64 bits, brought back to 32 bits wrapping as
// the 32-bit computation would.
int Wrap(std::int64_t value)
{
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

// y - x is the same all along a rising line, as x + y is along a falling one, so it identifies the
// line: (2, 5) and (10, 13) both give 3.
int Diff(const GenPoint& p)
{
    return Wrap(static_cast<std::int64_t>(p.y) - p.x);
}

int Sum(const GenPoint& p)
{
    return Wrap(static_cast<std::int64_t>(p.x) + p.y);
}

bool Between(int lo, int value, int hi, bool closed)
{
    return closed ? lo <= value && value <= hi : lo < value && value < hi;
}

bool IsDiagonal(int kind)
{
    return kind == Abstract45Line::kRising || kind == Abstract45Line::kFalling;
}

// 1 <-> 2; both sides and no side stay; anything else is no side.
int SwapSides(int side)
{
    switch (side) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return 0;
    }
}

// Whether p, computed as a crossing, lies within the segment: on its x range, or on its
// y range for a vertical segment and additionally for a diagonal crossing a vertical one.
bool CrossingInSegment(const Abstract45Line& segment, const Abstract45Line& other, const GenPoint& p)
{
    if (segment.kind == Abstract45Line::kVertical)
        return segment.IsYInRange(p.y);
    if (!segment.IsXInRange(p.x))
        return false;
    return !(IsDiagonal(segment.kind) && other.kind == Abstract45Line::kVertical) || segment.IsYInRange(p.y);
}

}  // namespace

void SortEndpoints(GenPoint& a, GenPoint& b)
{
    // Ties in x go to the lower y, so a vertical line starts at its bottom, which Bottom and Top
    // count on.
    if (b.x < a.x || (b.x == a.x && b.y < a.y))
        std::swap(a, b);
}

// Moves only b. A component under a sixteenth of dx + dy is dropped; otherwise b keeps its x and
// its y moves onto the diagonal. From (0, 0), the point (100, 5) has a threshold of 105 / 16 = 6
// and becomes (100, 0), while (100, 40) becomes (100, 100).
void SnapTo45(const GenPoint& a, GenPoint& b)
{
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(a.x) - b.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(a.y) - b.y);
    const std::int64_t s = dx + dy;
    if (s == 0)
        return;
    // Below a total of 16 the threshold is 0, so a short line that is not already horizontal or
    // vertical turns diagonal: (0, 0)-(14, 1) ends at (14, 14).
    const std::int64_t t = s / 16;
    if (dx < t) {
        b.x = a.x;
    } else if (dy < t) {
        b.y = a.y;
    } else if (a.x != b.x) {
        const std::int64_t run = static_cast<std::int64_t>(b.x) - a.x;
        if (b.y < a.y)
            b.y = gen::Saturate(a.y - run);
        else if (b.y > a.y)
            b.y = gen::Saturate(a.y + run);
    }
}

Abstract45Line::Abstract45Line(const GenPoint& a, const GenPoint& b)
{
    GenPoint first = a;
    GenPoint second = b;
    SortEndpoints(first, second);
    SnapTo45(first, second);
    // Snapping to vertical can undo the order: (0, 100)-(1, 0) becomes (0, 100)-(0, 0), so the
    // points are sorted again. The intercept comes last because it depends on kind.
    SortEndpoints(first, second);
    start = AppPoint(first);
    end = AppPoint(second);
    kind = ComputeKind();
    intercept = ComputeIntercept();
}

// Fills the fields by hand because the two-point constructor would move a point. A line of another
// slope would still be labelled rising or falling, with an intercept that holds for start only.
Abstract45Line UnsnappedLine(const GenPoint& a, const GenPoint& b)
{
    GenPoint first = a;
    GenPoint second = b;
    SortEndpoints(first, second);
    Abstract45Line line;
    line.start = AppPoint(first);
    line.end = AppPoint(second);
    line.kind = line.ComputeKind();
    line.intercept = line.ComputeIntercept();
    return line;
}

void Abstract45Line::Normalize()
{
    // A rotation can reverse the order of the ends and change the direction, so order, kind and
    // intercept are rebuilt in that sequence.
    SortEndpoints(start, end);
    kind = ComputeKind();
    intercept = ComputeIntercept();
}

int Abstract45Line::ComputeKind() const
{
    // Tested first, so a zero-length line counts as vertical.
    if (start.x == end.x)
        return kVertical;
    if (start.y == end.y)
        return kHorizontal;
    return start.y < end.y ? kRising : kFalling;
}

int Abstract45Line::ComputeIntercept() const
{
    switch (kind) {
    case kRising:
        return Diff(start);
    case kFalling:
        return Sum(start);
    // A vertical line gets start.y as well, which does not identify it; SameLine therefore
    // compares the x of verticals.
    default:
        return start.y;
    }
}

int Abstract45Line::Height() const
{
    return Wrap(std::llabs(static_cast<std::int64_t>(end.y) - start.y));
}

void Abstract45Line::Rotate(const GenPoint& pivot, int angle)
{
    GEN_CHECK(angle % 900 == 0);
    start.Rotate(angle % 3600, pivot);
    end.Rotate(angle % 3600, pivot);
    Normalize();
}

void Abstract45Line::DiagonalRanges(int* diffLow, int* diffHigh, int* sumLow, int* sumHigh) const
{
    // Horizontal and falling lines lose y - x from start to end; x + y never falls.
    const bool endFirst = kind == kHorizontal || kind == kFalling;
    *diffLow = Diff(endFirst ? end : start);
    *diffHigh = Diff(endFirst ? start : end);
    *sumLow = Sum(start);
    *sumHigh = Sum(end);
}

// One separated range is enough to keep the segments apart, so each failure ends the test. The
// rising lines (0, 0)-(10, 10) and (4, 0)-(14, 10) overlap in x and in y, but their y - x values,
// 0 and -4, tell them apart.
bool Abstract45Line::RangesOverlap(const Abstract45Line& other, bool closed) const
{
    const auto overlap = closed ? IntervalsOverlapClosed : IntervalsOverlapOpen;
    if (!overlap(Left(), Right(), other.Left(), other.Right()))
        return false;
    if (!overlap(Bottom(), Top(), other.Bottom(), other.Top()))
        return false;
    int diff[2][2];
    int sum[2][2];
    DiagonalRanges(&diff[0][0], &diff[0][1], &sum[0][0], &sum[0][1]);
    other.DiagonalRanges(&diff[1][0], &diff[1][1], &sum[1][0], &sum[1][1]);
    if (!overlap(diff[0][0], diff[0][1], diff[1][0], diff[1][1]))
        return false;
    return overlap(sum[0][0], sum[0][1], sum[1][0], sum[1][1]);
}

bool Abstract45Line::OverlapsLine(const Abstract45Line& line) const
{
    return RangesOverlap(line, false);
}

bool Abstract45Line::IntersectsLine(const Abstract45Line& line) const
{
    return RangesOverlap(line, true);
}

// This and the five methods below turn the call around, so that the other shape's class decides
// how it meets a line.
bool Abstract45Line::OverlapsRectangle(const AbstractRectangle& rect) const
{
    return rect.OverlapsLine(*this);
}

bool Abstract45Line::OverlapsOctagon(const Abstract45Octagon& octagon) const
{
    return octagon.OverlapsLine(*this);
}

bool Abstract45Line::OverlapsPolygon(const AbstractPolygon& polygon) const
{
    return polygon.OverlapsLine(*this);
}

bool Abstract45Line::IntersectsRectangle(const AbstractRectangle& rect) const
{
    return rect.IntersectsLine(*this);
}

bool Abstract45Line::IntersectsOctagon(const Abstract45Octagon& octagon) const
{
    return octagon.IntersectsLine(*this);
}

bool Abstract45Line::IntersectsPolygon(const AbstractPolygon& polygon) const
{
    return polygon.IntersectsLine(*this);
}

namespace {

// For a diagonal the x range is enough, as y follows from the equal difference or sum. The open
// test excludes the end points, so a zero-length line contains no point.
bool OnLine(const Abstract45Line& line, const GenPoint& p, bool closed)
{
    switch (line.kind) {
    case Abstract45Line::kHorizontal:
        return p.y == line.start.y && Between(line.Left(), p.x, line.Right(), closed);
    case Abstract45Line::kVertical:
        return p.x == line.start.x && Between(line.Bottom(), p.y, line.Top(), closed);
    case Abstract45Line::kRising:
        return Between(line.Left(), p.x, line.Right(), closed) && Diff(p) == Diff(line.start);
    case Abstract45Line::kFalling:
        return Between(line.Left(), p.x, line.Right(), closed) && Sum(p) == Sum(line.start);
    default:
        return false;
    }
}

}  // namespace

bool Abstract45Line::ContainsPoint(const GenPoint& p) const
{
    return OnLine(*this, p, false);
}

bool Abstract45Line::IsPointInsideOrOn(const GenPoint& p) const
{
    return OnLine(*this, p, true);
}

int Abstract45Line::FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge, GenPoint*,
                                      int*) const
{
    // Parallel lines count as not crossing, even when they overlap. A result of 0 can still leave
    // a candidate point in first.
    if (!IntersectionPoint(line, first))
        return 0;
    *firstEdge = 0;
    return 1;
}

bool Abstract45Line::GetEdge(int index, Abstract45Line* out) const
{
    if (index != 0)
        return false;
    *out = *this;
    return true;
}

bool Abstract45Line::GetVertex(int index, GenPoint* out) const
{
    if (index != 0 && index != 1)
        return false;
    *out = index == 0 ? start : end;
    return true;
}

int Abstract45Line::YAt(int x) const
{
    switch (kind) {
    case kHorizontal:
        return start.y;
    case kRising:
        return Wrap(static_cast<std::int64_t>(intercept) + x);
    case kFalling:
        return Wrap(static_cast<std::int64_t>(intercept) - x);
    default:
        GEN_CHECK(false);
        return start.y;
    }
}

int Abstract45Line::XAt(int y) const
{
    switch (kind) {
    case kVertical:
        return start.x;
    case kRising:
        return Wrap(static_cast<std::int64_t>(y) - intercept);
    case kFalling:
        return Wrap(static_cast<std::int64_t>(intercept) - y);
    default:
        GEN_CHECK(false);
        return start.x;
    }
}

namespace {

// The crossing of two unbounded lines of different kinds; for a rising and a falling
// line x is halved toward zero and y taken from `yFrom`.
GenPoint CrossingOf(const Abstract45Line& a, const Abstract45Line& b, const Abstract45Line& yFrom)
{
    // When a is not horizontal, b is only a guess that the kind test below settles. With
    // horizontals and then verticals handled, two different kinds can only be a rising and a
    // falling line.
    const Abstract45Line& horizontal = a.kind == Abstract45Line::kHorizontal ? a : b;
    const Abstract45Line& other = &horizontal == &a ? b : a;
    if (horizontal.kind == Abstract45Line::kHorizontal)
        return GenPoint(other.XAt(horizontal.start.y), horizontal.start.y);
    const Abstract45Line& vertical = a.kind == Abstract45Line::kVertical ? a : b;
    const Abstract45Line& diagonal = &vertical == &a ? b : a;
    if (vertical.kind == Abstract45Line::kVertical)
        return GenPoint(vertical.start.x, diagonal.YAt(vertical.start.x));
    const Abstract45Line& rising = a.kind == Abstract45Line::kRising ? a : b;
    const Abstract45Line& falling = &rising == &a ? b : a;
    // y = x + r and y = f - x meet at x = (f - r) / 2. With r = 0 and f = 5, x is 2, and y is 2
    // from the rising line but 3 from the falling one.
    const int x = Wrap((static_cast<std::int64_t>(falling.intercept) - rising.intercept) / 2);
    return GenPoint(x, yFrom.YAt(x));
}

}  // namespace

bool Abstract45Line::IntersectionPoint(const Abstract45Line& other, GenPoint* out) const
{
    if (kind == other.kind)
        return false;
    // Taking y from the rising line makes the point the same whichever of the two lines is asked;
    // IntersectLines takes it from this line instead.
    const Abstract45Line& rising = kind == kRising ? *this : other;
    *out = CrossingOf(*this, other, rising);
    return CrossingInSegment(*this, other, *out) && CrossingInSegment(other, *this, *out);
}

bool Abstract45Line::IntersectLines(const Abstract45Line& other, GenPoint* out) const
{
    if (kind == other.kind)
        return false;
    *out = CrossingOf(*this, other, *this);
    return true;
}

bool Abstract45Line::IntersectSegment(const GenPoint& a, const GenPoint& b, GenPoint* out) const
{
    if (a.x == b.x) {
        if (kind == kVertical || !IsXInRange(a.x))
            return false;
        const int y = YAt(a.x);
        if (!(std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y)))
            return false;
        *out = GenPoint(a.x, y);
        return true;
    }
    // The segment a-b is written as y = f * x + g; equal x values, which would divide by zero,
    // were handled above.
    const double f = (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
    const double g = a.y - a.x * f;
    const int lowX = std::min(a.x, b.x);
    const int highX = std::max(a.x, b.x);
    if (kind == kVertical) {
        const int x = start.x;
        if (x < lowX || x > highX)
            return false;
        const int y = gen::ToInt(std::trunc(x * f + g));
        if (!IsYInRange(y))
            return false;
        *out = GenPoint(x, y);
        return true;
    }
    // h is the slope of this line. For the three kinds left, intercept is the y at x = 0, so both
    // lines have the form slope * x + constant.
    double h = 1.0;
    if (kind == kHorizontal)
        h = 0.0;
    else if (kind == kFalling)
        h = -1.0;
    else
        GEN_CHECK(kind == kRising);
    // Equal slopes count as no crossing, even when both segments lie on the same line.
    if (f - h == 0.0)
        return false;
    // x is truncated and y then read from this line, so the point stays on it. The line y = x and
    // the segment (0, 10)-(10, 5) meet at x = 6.67, which gives (6, 6).
    const int x = gen::ToInt(std::trunc((intercept - g) / (f - h)));
    if (!IsXInRange(x) || x < lowX || x > highX)
        return false;
    *out = GenPoint(x, YAt(x));
    return true;
}

GenPoint Abstract45Line::ProjectPoint(const GenPoint& p) const
{
    switch (kind) {
    case kHorizontal:
        return GenPoint(p.x, start.y);
    case kVertical:
        return GenPoint(start.x, p.y);
    case kRising: {
        // The perpendicular keeps the x + y of p. For intercept 0 and p at (10, 4), x is 14 / 2 =
        // 7 and the foot is (7, 7).
        const int x = Wrap((static_cast<std::int64_t>(p.x) + p.y - intercept) / 2);
        return GenPoint(x, Wrap(static_cast<std::int64_t>(intercept) + x));
    }
    default: {
        // Here the perpendicular keeps the y - x of p. With intercept 20 and p at (10, 4), m is
        // -6, x is 26 / 2 = 13 and y is 7.
        const int m = Diff(p);
        const int x = Wrap((static_cast<std::int64_t>(intercept) - m) / 2);
        return GenPoint(x, Wrap(static_cast<std::int64_t>(m) + x));
    }
    }
}

int Abstract45Line::Length() const
{
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(end.x) - start.x);
    switch (kind) {
    case kHorizontal:
        return Wrap(dx);
    case kVertical:
        return Height();
    case kRising:
    case kFalling:
        // The x and y extents of a diagonal are equal, so its length is dx times the root of 2:
        // 100 gives 141.
        return gen::ToInt(GeomRound(static_cast<double>(dx) * std::sqrt(2.0)));
    default:
        return 0;
    }
}

void Abstract45Line::FindSharedEndpoint(const Abstract45Line& other, int* thisEnd, int* otherEnd) const
{
    // The paired arrays spell out the search order, so i / 2 is this line's end and i % 2 the
    // other's; i = 2 means end-start, 1 and 0.
    const GenPoint* mine[] = {&start, &start, &end, &end};
    const GenPoint* theirs[] = {&other.start, &other.end, &other.start, &other.end};
    for (int i = 0; i < 4; ++i) {
        if (*mine[i] == *theirs[i]) {
            *thisEnd = i / 2;
            *otherEnd = i % 2;
            return;
        }
    }
}

bool Abstract45Line::GetCommonEndpoint(const Abstract45Line& other, GenPoint* out) const
{
    for (const GenPoint* p : {&start, &end}) {
        if (*p == other.start || *p == other.end) {
            *out = *p;
            return true;
        }
    }
    return false;
}

namespace {

bool SameLine(const Abstract45Line& a, const Abstract45Line& b)
{
    if (a.kind != b.kind)
        return false;
    return a.kind == Abstract45Line::kVertical ? a.start.x == b.start.x : a.intercept == b.intercept;
}

}  // namespace

bool Abstract45Line::OverlapsCollinear(const Abstract45Line& other) const
{
    if (!SameLine(*this, other))
        return false;
    if (kind == kVertical)
        return Top() >= other.Bottom() && other.Top() >= Bottom();
    return Right() >= other.Left() && other.Right() >= Left();
}

bool Abstract45Line::AbutsCollinear(const Abstract45Line& other) const
{
    if (!SameLine(*this, other))
        return false;
    if (kind == kVertical)
        return other.Bottom() == Top() || other.Top() == Bottom();
    return other.Left() == Right() || other.Right() == Left();
}

int Abstract45Line::GetDirection(bool reversed) const
{
    // Indexed by kind, in the order horizontal, vertical, rising, falling. Reversing adds half a
    // turn, so a falling line goes from -1 to 3, north-west.
    static constexpr int kDirections[] = {0, 2, 1, -1};
    const int direction = kind >= 0 && kind <= 3 ? kDirections[kind] : 0;
    return reversed ? direction + 4 : direction;
}

int Abstract45Line::GetTurn(const Abstract45Line& other, bool thisReversed, bool otherReversed, bool flipA,
                            bool flipB) const
{
    int turn = other.GetDirection(otherReversed) - GetDirection(thisReversed);
    turn += (flipA ? 4 : 0) + (flipB ? 4 : 0);
    // The remainder keeps the sign of turn, so 8 is added to reach 0-7: from vertical to falling
    // is -1 - 2 = -3, which becomes 5.
    return ((turn % 8) + 8) % 8;
}

// d is signed to be positive on the left: above a horizontal or diagonal line, and at a smaller x
// than a vertical one. For a falling line with intercept 10, (8, 5) gives 3 and so side 1.
int Abstract45Line::GetSide(const GenPoint& p) const
{
    std::int64_t d = 0;
    switch (kind) {
    case kHorizontal:
        d = static_cast<std::int64_t>(p.y) - start.y;
        break;
    case kVertical:
        d = static_cast<std::int64_t>(start.x) - p.x;
        break;
    case kRising:
        d = static_cast<std::int64_t>(p.y) - intercept - p.x;
        break;
    case kFalling:
        d = static_cast<std::int64_t>(p.y) + p.x - intercept;
        break;
    default:
        return 0;
    }
    return d > 0 ? 1 : d < 0 ? 2 : 0;
}

// An end point on the line adds nothing: 0 and 2 give 2, while 1 and 2 give 3.
int Abstract45Line::CombineSides(int a, int b)
{
    if (a == 1)
        return b == 2 ? 3 : 1;
    if (a == 2)
        return b == 1 ? 3 : 2;
    return a == 0 ? b : a;
}

bool Abstract45Line::ClassifyCrossing(const Abstract45Line& other, bool otherReversed, bool thisReversed,
                                      GenPoint* point, int* otherSides, int* thisSides) const
{
    const bool found = IntersectionPoint(other, point);
    int c1 = GetSide(other.start);
    int c2 = GetSide(other.end);
    int e1 = other.GetSide(start);
    int e2 = other.GetSide(end);
    // Reversing a line exchanges its left and right, so the sides measured about that line are
    // swapped.
    if (thisReversed) {
        c1 = SwapSides(c1);
        c2 = SwapSides(c2);
    }
    if (otherReversed) {
        e1 = SwapSides(e1);
        e2 = SwapSides(e2);
    }
    *otherSides = CombineSides(c1, c2);
    *thisSides = CombineSides(e1, e2);
    // 0 means that both ends of other lie on this unbounded line. Of two overlapping collinear
    // segments, the later start lies on the other segment, so trying the two starts is enough: (0,
    // 0)-(10, 0) and (5, 0)-(20, 0) give (5, 0).
    if (*otherSides != 0)
        return found;
    if (other.IsPointInsideOrOn(start)) {
        *point = start;
        return true;
    }
    if (IsPointInsideOrOn(other.start)) {
        *point = other.start;
        return true;
    }
    return found;
}

int LinePairCode(const Abstract45Line& a, const Abstract45Line& b)
{
    int endA = 0;
    int endB = 0;
    a.FindSharedEndpoint(b, &endA, &endB);
    int kindA = a.kind;
    int kindB = b.kind;
    // A zero-length line has no direction of its own. It takes the other's kind and the opposite
    // end, so the pair reads as one straight line through the shared point.
    if (a.IsDegenerate()) {
        kindA = kindB;
        endA = 1 - endB;
    } else if (b.IsDegenerate()) {
        kindB = kindA;
        endB = 1 - endA;
    }
    // One bit for each end and two for each kind: a horizontal line whose end is the start of a
    // rising one gives 32 + 0 + 0 + 2 = 34.
    return 32 * endA + 16 * endB + 4 * kindA + kindB;
}
