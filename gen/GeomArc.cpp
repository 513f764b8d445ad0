/*
 * Finds centres, crossings and contacts of circular arcs, measures them, and turns them into
 * polylines and tangent lines. Angles are whole tenths of a degree, so 3600 is a full turn, and an
 * arc given by centre, start and end runs from start towards rising angles. The arc crossing
 * routines first cross the whole circle, then drop points that lie off the radius or outside the
 * sweep. Crossings are cut to whole units, which is why those filters need slack. Callers may read
 * only as many output points as the returned count.
 */
#include "gen/GeomArc.h"

#include "gen/GenArc.h"
#include "gen/GenAssert.h"
#include "gen/GenLine.h"
#include "gen/GenPoly.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Computed crossing points are cut to whole units, so they may lie up to one
// unit off each circle in each coordinate.
constexpr int kCrossingSlack = 2;

// Measures both the end and the point relative to the start direction, so an arc passing through
// angle 0 needs no special case. With start 3500 and end 100 the sweep is 200, and a point at 50
// lies 150 along it and passes. Both ends count as inside. Equal start and end directions give a
// sweep of 0, so only that one direction passes.
bool WithinSweep(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& p)
{
    const int from = GeomAngle(centre, start);
    const int to = (GeomAngle(centre, end) - from + 3600) % 3600;
    return (GeomAngle(centre, p) - from + 3600) % 3600 <= to;
}

// The slack is inclusive here, whereas GeomPointOnArc demands a distance strictly below its
// tolerance.
bool OnArcWithin(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& p, int slack)
{
    const int rho = GeomDistance(centre, start);
    const int d = GeomDistance(centre, p);
    return std::llabs(static_cast<std::int64_t>(d) - rho) <= slack && WithinSweep(centre, start, end, p);
}

GenPoint Truncated(double x, double y)
{
    return GenPoint(gen::ToInt(std::trunc(x)), gen::ToInt(std::trunc(y)));
}

// The 64-bit margin makes the comparisons run in 64 bits, so growing the box cannot overflow near
// the integer limits.
bool InBox(const GenPoint& p, const GenPoint& s, const GenPoint& e, std::int64_t grow)
{
    return p.x >= std::min(s.x, e.x) - grow && p.x <= std::max(s.x, e.x) + grow &&
           p.y >= std::min(s.y, e.y) - grow && p.y <= std::max(s.y, e.y) + grow;
}

// Takes x and y in a frame whose x axis points from origin along theta. The offset is cut to whole
// units before it is turned, so the result carries the error of both steps; kCrossingSlack allows
// for this.
GenPoint TurnedFrom(const GenPoint& origin, double x, double y, int theta)
{
    GenPoint p = Truncated(x, y);
    p.Rotate(theta, GenPoint());
    return gen::Shifted(origin, p.x, p.y);
}

// Keeps the points that pass `accept`, moved to the front; answers their number.
template <class Accept>
int KeepPassing(int count, GenPoint* out1, GenPoint* out2, Accept accept)
{
    GenPoint* outs[2] = {out1, out2};
    int kept = 0;
    // The write index never passes the read index, so a point is not overwritten before it has
    // been tested. With count 0 neither output is touched.
    for (int k = 0; k < count; ++k) {
        if (!accept(*outs[k]))
            continue;
        *outs[kept] = *outs[k];
        ++kept;
    }
    return kept;
}

}  // namespace

// Finds the centre from the two ends and a signed sweep. Where no centre can be derived (full
// turn, equal ends, zero sweep or no intersection) the answer is a itself.
GenPoint* GeomArcCenter(GenPoint* out, const GenPoint& a, const GenPoint& b, std::int16_t sweep)
{
    const int size = std::abs(static_cast<int>(sweep));
    if (size == 3600 || a == b || !GEN_CHECK(sweep != 0 && size < 3600)) {
        *out = a;
        return out;
    }
    // At half a turn the two radii lie on one line and have no single intersection, so the chord's
    // midpoint is taken instead.
    if (size == 1800) {
        *out = Truncated((static_cast<double>(a.x) + b.x) / 2.0, (static_cast<double>(a.y) + b.y) / 2.0);
        return out;
    }
    // Reduces each case to a positive sweep below half a turn, swapping the ends where needed; the
    // centre stays the same. A sweep of 2700 from a to b becomes 900 from b to a, and so does
    // -900, while -2700 becomes 900 from a to b.
    const bool forward = (size < 1800) == (sweep > 0);
    const GenPoint& p1 = forward ? a : b;
    const GenPoint& p2 = forward ? b : a;
    const int s = size < 1800 ? size : 3600 - size;
    const double vx = static_cast<double>(p2.x) - p1.x;
    const double vy = static_cast<double>(p2.y) - p1.y;
    // phi is the direction perpendicular to the chord, and each radius lies half the sweep to
    // either side of it. For p1 (10,0), p2 (0,10) and s 900, phi is 45 degrees and beta 0, so the
    // radius lines run along 0 and 90 degrees and meet at (0,0).
    const double phi = GeomVectorAngle(-vx, vy);
    double beta = phi - s * gen::Pi() / 3600.0;
    if (beta < 0.0)
        beta += 2.0 * gen::Pi();
    const int direction = gen::ToInt(GeomRound(beta * 1800.0 / gen::Pi()));
    GenVector d1;
    GenVector d2;
    GeomUnitVector(&d1, direction);
    GeomUnitVector(&d2, (s + direction) % 3600);
    GenVector centre;
    if (!GeomIntersectRays(GenVector{static_cast<double>(p1.x), static_cast<double>(p1.y)}, d1,
                           GenVector{static_cast<double>(p2.x), static_cast<double>(p2.y)}, d2, &centre)) {
        *out = a;
        return out;
    }
    *out = GenPoint(gen::ToInt(GeomRound(centre.x)), gen::ToInt(GeomRound(centre.y)));
    return out;
}

// The distance must differ from the radius by less than tolerance, so a tolerance of 0 accepts
// nothing.
bool GeomPointOnArc(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& p,
                    int tolerance)
{
    const int rho = GeomDistance(centre, start);
    const int d = GeomDistance(centre, p);
    if (std::llabs(static_cast<std::int64_t>(d) - rho) >= tolerance)
        return false;
    return WithinSweep(centre, start, end, p);
}

// Points at the radius itself are outside, since the distance must be strictly smaller.
bool GeomPointInArcSector(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& p)
{
    if (GeomDistance(centre, p) >= GeomDistance(centre, start))
        return false;
    return WithinSweep(centre, start, end, p);
}

// Puts the segment as s + t * (e - s) into the circle equation and solves the quadratic for t. For
// radius 5 about (0,0) and the segment (-8,3) to (8,3), delta is 16384 and t is 0.75 and 0.25,
// giving (4,3) and then (-4,3). The point nearer e comes first.
int GeomCircleSegmentIntersect(const GenPoint& centre, double radius, const GenPoint& s, const GenPoint& e,
                               GenPoint* out1, GenPoint* out2)
{
    const double sx = static_cast<double>(s.x) - centre.x;
    const double sy = static_cast<double>(s.y) - centre.y;
    const double dx = static_cast<double>(e.x) - s.x;
    const double dy = static_cast<double>(e.y) - s.y;
    const double a = dx * dx + dy * dy;
    // A segment of zero length would divide by zero below, so it is treated as a point and
    // compared with the radius in whole units.
    if (a == 0.0) {
        if (GeomDistance(centre, s) != gen::ToInt(std::trunc(radius)))
            return 0;
        *out1 = s;
        return 1;
    }
    const double b = 2.0 * (sx * dx + sy * dy);
    const double c = sx * sx + sy * sy - radius * radius;
    const double delta = b * b - 4.0 * a * c;
    if (delta < 0.0)
        return 0;
    auto pointAt = [&](double t) {
        const GenPoint offset = Truncated(sx + t * dx, sy + t * dy);
        return gen::Shifted(centre, offset.x, offset.y);
    };
    // A tangent point must lie within the segment's own box, without the margin granted to a pair
    // of crossings.
    if (delta == 0.0) {
        const GenPoint p = pointAt(-b / (2.0 * a));
        if (!InBox(p, s, e, 0))
            return 0;
        *out1 = p;
        return 1;
    }
    const double root = std::sqrt(delta);
    // The roots belong to the endless line, so the box test is what limits them to the segment,
    // with up to 25 units allowed beyond it. Both roots may be cut to the same point, which is
    // then reported twice.
    const GenPoint candidates[2] = {pointAt((root - b) / (2.0 * a)), pointAt((-b - root) / (2.0 * a))};
    GenPoint* outs[2] = {out1, out2};
    int kept = 0;
    for (const GenPoint& p : candidates)
        if (InBox(p, s, e, 25))
            *outs[kept++] = p;
    return kept;
}

int GeomArcSegmentIntersect(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& s,
                            const GenPoint& e, int tolerance, GenPoint* out1, GenPoint* out2)
{
    const double rho = std::hypot(static_cast<double>(start.x) - centre.x, static_cast<double>(start.y) - centre.y);
    // The larger circle catches a segment passing just outside, the smaller one a segment ending
    // just inside. The retries depend on the count before the sweep filter, so a crossing
    // elsewhere on the circle prevents them.
    int count = GeomCircleSegmentIntersect(centre, rho, s, e, out1, out2);
    if (count == 0)
        count = GeomCircleSegmentIntersect(centre, rho + tolerance, s, e, out1, out2);
    if (count == 0)
        count = GeomCircleSegmentIntersect(centre, rho - tolerance, s, e, out1, out2);
    // Points off the arc are dropped and the survivors moved to the front, so
    // the first `count` outputs are always the points found.
    return KeepPassing(count, out1, out2,
                       [&](const GenPoint& p) { return GeomPointOnArc(centre, start, end, p, tolerance); });
}

bool GeomArcSegmentTouch(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& s,
                         const GenPoint& e, int tolerance)
{
    GenArc arc;
    arc.SetFromEndsAndCentre(start, end, centre);
    const GenLine line(s, e, 1);
    GenRect arcBox;
    GenRect lineBox;
    arc.GetBoundingRect(&arcBox);
    line.GetBoundingRect(&lineBox);
    // Cheap rejection before the crossing is computed; boxes that merely share an edge go on to
    // the full test.
    if (arcBox.x1 > lineBox.x2 || lineBox.x1 > arcBox.x2 || arcBox.y1 > lineBox.y2 || lineBox.y1 > arcBox.y2)
        return false;
    GenPoint first;
    GenPoint second;
    const double rho = std::hypot(static_cast<double>(start.x) - centre.x, static_cast<double>(start.y) - centre.y);
    const int count = GeomCircleSegmentIntersect(centre, rho, s, e, &first, &second);
    if (count == 0)
        return false;
    if (GeomPointOnArc(centre, start, end, first, tolerance))
        return true;
    // With a single crossing second was never written, hence the check of count.
    return count == 2 && GeomPointOnArc(centre, start, end, second, tolerance);
}

// Works from the left centre l with the x axis pointing at r, then turns the points back by theta.
// Ordering by x makes swapped arguments give the same points in the same order, unless both
// centres have equal x. The distance is in whole units, so the exact comparisons for touching
// circles work on that rounded scale.
int GeomCircleCircleIntersect(const GenPoint& c1, double r1, const GenPoint& c2, double r2, GenPoint* out1,
                              GenPoint* out2)
{
    const bool secondLeft = c2.x < c1.x;
    const GenPoint& l = secondLeft ? c2 : c1;
    const GenPoint& r = secondLeft ? c1 : c2;
    const double rl = secondLeft ? r2 : r1;
    const double rr = secondLeft ? r1 : r2;
    const double d = GeomDistance(l, r);
    const int theta = GeomAngle(l, r);
    // Concentric circles share no single points.
    if (d == 0.0)
        return 0;
    if (rl + rr == d) {
        *out1 = TurnedFrom(l, rl, 0.0, theta);
        return 1;
    }
    if (rl + rr < d)
        return 0;
    // One circle inside the other: apart when the radii differ by more than d,
    // touching where they differ by exactly d, on the side of the larger circle.
    const double inner = std::fabs(rl - rr);
    if (inner > d)
        return 0;
    // With radii 10 and 4 and d 6 the contact lies at 10, beyond r; with 4 and 10 it lies at -4,
    // on the far side of l.
    if (inner == d) {
        *out1 = TurnedFrom(l, rl > rr ? rl : -rl, 0.0, theta);
        return 1;
    }
    // m is the distance from l to the common chord and h half that chord's length. Radii 13 and 15
    // with d 14 give m 5 and h 12. The absolute value keeps a tiny negative rounding error from
    // reaching the square root.
    const double m = (rl * rl + d * d - rr * rr) / (2.0 * d);
    const double h = std::sqrt(std::fabs(rl * rl - m * m));
    *out1 = TurnedFrom(l, m, h, theta);
    *out2 = TurnedFrom(l, m, -h, theta);
    return 2;
}

int GeomArcArcIntersect(const GenPoint& c1, const GenPoint& s1, const GenPoint& e1, const GenPoint& c2,
                        const GenPoint& s2, const GenPoint& e2, GenPoint* out1, GenPoint* out2)
{
    const int count = GeomCircleCircleIntersect(c1, GeomDistance(c1, s1), c2, GeomDistance(c2, s2), out1, out2);
    return KeepPassing(count, out1, out2, [&](const GenPoint& p) {
        return OnArcWithin(c1, s1, e1, p, kCrossingSlack) && OnArcWithin(c2, s2, e2, p, kCrossingSlack);
    });
}

// Crosses the two outer edges, then the two inner edges. An edge point lies half a width off its
// centre line, so that half is added to the slack. Odd widths halve downwards, and negative ones
// count as 0.
bool GeomWideArcsTouch(const GenPoint& c1, const GenPoint& s1, const GenPoint& e1, const GenPoint& c2,
                       const GenPoint& s2, const GenPoint& e2, int width1, int width2)
{
    const int half1 = width1 > 0 ? width1 / 2 : 0;
    const int half2 = width2 > 0 ? width2 / 2 : 0;
    const double rho1 = GeomDistance(c1, s1);
    const double rho2 = GeomDistance(c2, s2);
    auto touches = [&](double grow1, double grow2) {
        GenPoint p[2];
        const int count = GeomCircleCircleIntersect(c1, rho1 + grow1, c2, rho2 + grow2, &p[0], &p[1]);
        for (int k = 0; k < count; ++k)
            if (OnArcWithin(c1, s1, e1, p[k], half1 + kCrossingSlack) &&
                OnArcWithin(c2, s2, e2, p[k], half2 + kCrossingSlack))
                return true;
        return false;
    };
    if (touches(half1, half2))
        return true;
    // Without any width the second pass would only repeat the first.
    return (half1 > 0 || half2 > 0) && touches(-half1, -half2);
}

// The sign of sweep carries over, so a negative sweep gives a negative length.
double GeomArcLength(double radius, std::int16_t sweep)
{
    return gen::Pi() * sweep * radius / 1800.0;
}

double GeomCircleArea(double r)
{
    return r * r * 3.14159265359;
}

// Sector area minus the triangle between chord and centre, which fits sweeps up to half a turn.
// The chord must not exceed the diameter, or the square root is not a number. Radius 5 and chord 6
// give an apothem of 4.
double GeomCircularSegmentArea(double radius, double chord, std::int16_t sweep)
{
    const double apothem = std::sqrt(4.0 * radius * radius - chord * chord) / 2.0;
    return (GeomArcLength(radius, sweep) * radius - chord * apothem) / 2.0;
}

void GeomArcToPolyline(const GenArc& arc, GenPoly* out)
{
    const int start = arc.GetStartAngle() == 3600 ? 0 : arc.GetStartAngle();
    // Equal start and end angles mean a full circle here, unlike in WithinSweep.
    int sweep = (arc.GetEndAngle() + 3600 - start) % 3600;
    if (sweep == 0)
        sweep = 3600;
    GEN_CHECK(start >= 0 && sweep >= 1 && sweep <= 3600);
    // Pieces span at least 5 and less than 10 degrees, except that a shorter sweep becomes one
    // piece. A sweep of 900 gives 18 pieces and 19 points.
    const int n = std::max(sweep / 50, 1);
    out->Clear();
    const double radius = arc.GetRadius();
    const double increment = sweep * gen::Pi() / (1800.0 * n);
    double theta = start * gen::Pi() / 1800.0;
    // Points are rounded around the origin and moved afterwards, so the same arc gets the same
    // shape wherever its centre lies.
    for (int k = 0; k <= n; ++k, theta += increment)
        out->Append(GenPoint(gen::ToInt(GeomRound(radius * std::cos(theta))), gen::ToInt(GeomRound(radius * std::sin(theta)))));
    GenPoint centre;
    arc.GetCenter(&centre);
    out->Translate(centre.x, centre.y);
}

// Builds a line of about the given length that follows the arc's direction of rising angle: it
// leaves from the end point, or runs into the start point. For centre (0,0), start point (100,0)
// and length 20 it goes from (100,-20) to (100,0). When radius or length is not positive it
// returns 0 and leaves out unchanged.
int GeomArcEndTangent(const GenArc& arc, bool atEnd, int length, GenLine* out)
{
    const int radius = arc.GetRadius();
    if (!GEN_CHECK(radius > 0) || !GEN_CHECK(length > 0))
        return 0;
    GenPoint p;
    GenPoint centre;
    if (atEnd)
        arc.GetEndPoint(&p);
    else
        arc.GetStartPoint(&p);
    arc.GetCenter(&centre);
    const double scale = static_cast<double>(length) / radius;
    // Turning the radius vector (x, y) a quarter turn to (-y, x) gives the tangent, and scale
    // brings it from radius to length.
    const int tx = gen::ToInt(GeomRound(-(static_cast<double>(p.y) - centre.y) * scale));
    const int ty = gen::ToInt(GeomRound((static_cast<double>(p.x) - centre.x) * scale));
    if (atEnd)
        out->Set(p, GenPoint(p.x + tx, p.y + ty), 1);
    else
        out->Set(GenPoint(p.x - tx, p.y - ty), p, 1);
    return 1;
}
