/*
 * Turns doubles into integer coordinates, measures distances, angles and directions between
 * integer points, and supplies the arithmetic for double vectors. Distances, angles and midpoints
 * widen the coordinates before combining them, and only the final result is narrowed again, after
 * rounding or truncation. GeomAngle is the rounded form of GeomAngleRadians, and the projection
 * functions are built from the small vector operations. No state is kept between calls; results
 * come back by value or through a caller's out object.
 */
#include "gen/GeometricUtils.h"

#include "gen/GenAssert.h"
#include "gen/GeomMath.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

}  // namespace

double GeomRound(double x)
{
    return std::trunc(x >= 0.0 ? x + 0.5 : x - 0.5);
}

double GeomSquare(double x)
{
    return x * x;
}

// With a > 0 root1 is the larger root; a negative a swaps the two. For a=1, b=-5, c=6, d is 1 and
// the roots are 3 and 2. On false neither root is written.
bool GeomSolveQuadratic(double a, double b, double c, int* root1, int* root2)
{
    const double d = b * b - 4.0 * a * c;
    if (d < 0.0 || a == 0.0)
        return false;
    *root1 = gen::ToInt(std::trunc((std::sqrt(d) - b) / (2.0 * a)));
    *root2 = gen::ToInt(std::trunc((-b - std::sqrt(d)) / (2.0 * a)));
    return true;
}

int GeomDistance(const GenPoint& a, const GenPoint& b)
{
    // 64-bit differences: far-apart coordinates would overflow 32 bits.
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(b.x) - a.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(b.y) - a.y);
    // Axis-parallel distances stay in integers, so no precision is lost in a double. Equal points
    // also leave here, with 0.
    if (dx == 0)
        return gen::Saturate(dy);
    if (dy == 0)
        return gen::Saturate(dx);
    if (dx == dy)
        return gen::ToInt(GeomRound(kSqrt2 * static_cast<double>(dx)));
    const double fx = static_cast<double>(dx);
    const double fy = static_cast<double>(dy);
    return gen::ToInt(GeomRound(std::sqrt(fx * fx + fy * fy)));
}

double GeomDistanceD(const double a[2], const double b[2])
{
    return std::sqrt(GeomSquare(b[0] - a[0]) + GeomSquare(b[1] - a[1]));
}

double GeomVectorMagnitude(const GenPoint& v)
{
    const double ax = std::fabs(static_cast<double>(v.x));
    const double ay = std::fabs(static_cast<double>(v.y));
    // With one component zero the sum is simply the other one, exact and without a square root;
    // the zero vector gives 0.
    if (v.x == 0 || v.y == 0)
        return ax + ay;
    if (ax == ay)
        return kSqrt2 * ax;
    return std::sqrt(ax * ax + ay * ay);
}

int GeomAngle(const GenPoint& from, const GenPoint& to)
{
    int tenths = gen::ToInt(GeomRound(GeomAngleRadians(from, to) * 1800.0 / gen::Pi()));
    // Rounding can reach a full turn: 3599.6 becomes 3600, which is the same direction as 0 and
    // would break the 0..3599 range.
    if (tenths == 3600)
        tenths = 0;
    GEN_CHECK(tenths >= 0 && tenths <= 3599);
    return tenths;
}

double GeomAngleRadians(const GenPoint& from, const GenPoint& to)
{
    const double dx = static_cast<double>(static_cast<std::int64_t>(to.x) - from.x);
    const double dy = static_cast<double>(static_cast<std::int64_t>(to.y) - from.y);
    double angle = 0.0;
    // Coincident points have no direction and fall into the upward case, so they yield pi/2 here
    // and 900 from GeomAngle. GeomVectorAngle answers 0 for a zero vector instead.
    if (dx != 0.0)
        angle = std::atan2(dy, dx);
    else
        angle = dy < 0.0 ? -gen::Pi() / 2.0 : gen::Pi() / 2.0;
    if (angle < 0.0)
        angle += 2.0 * gen::Pi();
    // Adding a full turn to a tiny negative angle can round to exactly 2 pi, so it is folded to 0
    // to keep the result below a full turn.
    if (angle == 2.0 * gen::Pi())
        angle = 0.0;
    return angle;
}

// Takes y before x, as atan2 does. Axes and exact diagonals are answered from fixed multiples of
// pi, so these directions do not depend on atan2.
double GeomVectorAngle(double y, double x)
{
    const double pi = gen::Pi();
    if (x == 0.0) {
        if (y == 0.0)
            return 0.0;
        return y > 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    }
    if (y == 0.0)
        return x > 0.0 ? 0.0 : pi;
    if (std::fabs(x) == std::fabs(y)) {
        if (x > 0.0)
            return y > 0.0 ? pi / 4.0 : 7.0 * pi / 4.0;
        return y > 0.0 ? 3.0 * pi / 4.0 : 5.0 * pi / 4.0;
    }
    double angle = std::atan2(y, x);
    if (angle <= 0.0)
        angle += 2.0 * pi;
    return angle;
}

// Counter-clockwise turn that leads from one angle to the other, in 0..3599. From 3500 to 100 the
// difference is 100 - 3500 = -3400, and adding 3600 gives 200. Inputs down to -3600 are brought
// into range first.
std::int16_t GeomAngleSweep(std::int16_t from, std::int16_t to)
{
    const auto difference = static_cast<std::int16_t>((to + 3600) % 3600 - (from + 3600) % 3600);
    return static_cast<std::int16_t>((difference + 3600) % 3600);
}

GenPoint* GeomMidpoint(GenPoint* out, const GenPoint& a, const GenPoint& b)
{
    if (a == b) {
        *out = a;
        return out;
    }
    // The sum is formed in 64 bits because two large coordinates can exceed an int. Division
    // truncates toward zero, so -3 and 0 meet at -1.
    out->x = static_cast<int>((static_cast<std::int64_t>(a.x) + b.x) / 2);
    out->y = static_cast<int>((static_cast<std::int64_t>(a.y) + b.y) / 2);
    return out;
}

// Positive when v lies counter-clockwise of u, zero when they are parallel. Neither vector may be
// zero.
double GeomCross(const GenPoint& u, const GenPoint& v)
{
    GEN_CHECK(!(u.x == 0 && u.y == 0) && !(v.x == 0 && v.y == 0));
    return static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x;
}

// Answers -1 for an acute angle, 1 for an obtuse one, and 0 for a right angle or a zero vector.
// The angles are compared in whole tenths, so a corner that rounds to 900 counts as right.
int GeomAngleKind(const GenPoint& u, const GenPoint& v)
{
    const GenPoint origin;
    if (u == origin || v == origin)
        return 0;
    const int d = std::abs(GeomAngle(origin, v) - GeomAngle(origin, u));
    // The difference is not reduced to a half turn: directions 100 and 3500 differ by 3400 but are
    // only 200 apart, hence the second acute range above 2700.
    if (d < 900 || d > 2700)
        return -1;
    if (d > 900 && d < 2700)
        return 1;
    return 0;
}

namespace {

// Whether v, lying on the line of u, points the same way as u.
bool SameWay(const GenPoint& u, const GenPoint& v)
{
    // Opposite vectors shorten the sum below at least one of them: 2 and -5 on one axis add to
    // length 3, less than 5, while 2 and 3 add to 5.
    const double sum = GeomVectorMagnitude(gen::Shifted(u, v.x, v.y));
    return sum >= GeomVectorMagnitude(u) && GeomVectorMagnitude(v) <= sum;
}

}  // namespace

// Tests whether v lies in the sector of less than a half turn between u and w, in either order.
// That holds when the turns u to w, u to v and v to w share one sign. Directions on the border
// count as inside, and so does a zero vector.
bool GeomVectorInSector(const GenPoint& u, const GenPoint& w, const GenPoint& v)
{
    const GenPoint origin;
    if (u == origin || w == origin || v == origin)
        return true;
    const int r = gen::Sign(gen::Cross(u.x, u.y, w.x, w.y));
    const int t = gen::Sign(gen::Cross(u.x, u.y, v.x, v.y));
    const int s = gen::Sign(gen::Cross(v.x, v.y, w.x, w.y));
    if (t == 0)
        return SameWay(u, v);
    if (s == 0)
        return SameWay(w, v);
    // Here v is on neither line. If u and w point the same way the sector has no width and v is
    // outside; if they are opposite, v is accepted on either side.
    if (r == 0) {
        const double sum = GeomVectorMagnitude(gen::Shifted(u, w.x, w.y));
        return !(sum > GeomVectorMagnitude(u) && sum > GeomVectorMagnitude(w));
    }
    return r == t && t == s;
}

GenVector* GeomMakeVector(GenVector* out, const GenPoint& from, const GenPoint& to)
{
    out->x = static_cast<double>(to.x) - from.x;
    out->y = static_cast<double>(to.y) - from.y;
    return out;
}

GenPoint* GeomOffsetPoint(GenPoint* out, const GenVector& v, const GenPoint& p)
{
    // The vector is rounded by itself, so the shift does not depend on p: 0.5 moves -1 to 0,
    // whereas rounding the sum -0.5 would give -1.
    out->x = gen::ToInt(p.x + GeomRound(v.x));
    out->y = gen::ToInt(p.y + GeomRound(v.y));
    return out;
}

GenVector* GeomVectorSub(GenVector* out, const GenVector& a, const GenVector& b)
{
    *out = GenVector{a.x - b.x, a.y - b.y};
    return out;
}

GenVector* GeomVectorAdd(GenVector* out, const GenVector& a, const GenVector& b)
{
    *out = GenVector{a.x + b.x, a.y + b.y};
    return out;
}

GenVector* GeomVectorScale(GenVector* out, const GenVector& v, double k)
{
    // Multiplying by zero could leave NaN from an infinite component or a negative zero; this
    // branch gives a plain zero vector.
    if (k == 0.0)
        *out = GenVector{};
    else
        *out = GenVector{k * v.x, k * v.y};
    return out;
}

// Uses k as a pair of coefficients: the result is k.x times u plus k.y times v.
GenVector* GeomVectorCombine(GenVector* out, const GenVector& k, const GenVector& u, const GenVector& v)
{
    *out = GenVector{k.x * u.x + k.y * v.x, k.x * u.y + k.y * v.y};
    return out;
}

double GeomVectorLengthSquared(const GenVector& v)
{
    return v.x * v.x + v.y * v.y;
}

double GeomVectorLength(const GenVector& v)
{
    return std::sqrt(GeomVectorLengthSquared(v));
}

// Works in place and divides without a test, so v must have a non-zero length.
void GeomVectorNormalize(GenVector& v)
{
    const double length = GeomVectorLength(v);
    v.x /= length;
    v.y /= length;
}

double GeomVectorDot(const GenVector& a, const GenVector& b)
{
    return a.x * b.x + a.y * b.y;
}

GenVector* GeomVectorPerpendicular(GenVector* out, const GenVector& v, bool counterClockwise)
{
    if (counterClockwise)
        *out = GenVector{-v.y, v.x};
    else
        *out = GenVector{v.y, -v.x};
    return out;
}

// Both arguments are left normalized to unit length, so a caller that still needs their lengths
// must copy them first.
double GeomVectorCosine(GenVector& a, GenVector& b)
{
    GeomVectorNormalize(a);
    GeomVectorNormalize(b);
    return GeomVectorDot(a, b);
}

// The normal is b - a turned left and is not scaled to unit length. For (0,0) to (4,0) it is
// (0,4), and the point (1,3) gives 12, its distance 3 times the length 4.
bool GeomLineEquation(const GenPoint& a, const GenPoint& b, GenLineEquation* out)
{
    if (a == b)
        return false;
    out->nx = -(static_cast<double>(b.y) - a.y);
    out->ny = static_cast<double>(b.x) - a.x;
    out->offset = out->nx * a.x + out->ny * a.y;
    return true;
}

// Splits v into a part along onto and a part at right angles to it. For v = (3,4) and onto =
// (2,0), k is 6/4 = 1.5, giving (3,0) and (0,4). A zero onto would divide by zero.
void GeomProjectVector(const GenVector& v, const GenVector& onto, GenProjection* out)
{
    const double k = GeomVectorDot(v, onto) / GeomVectorDot(onto, onto);
    GeomVectorScale(&out->projected, onto, k);
    GeomVectorSub(&out->rejected, v, out->projected);
    out->projectedLength = GeomVectorLength(out->projected);
    out->rejectedLength = GeomVectorLength(out->rejected);
}

// Measures to the infinite line through a and b, not to the segment, and needs a and b to differ.
double GeomPointLineDistance(const GenPoint& a, const GenPoint& b, const GenPoint& p)
{
    GenVector v;
    GenVector onto;
    GeomMakeVector(&v, a, p);
    GeomMakeVector(&onto, a, b);
    GenProjection projection;
    GeomProjectVector(v, onto, &projection);
    return projection.rejectedLength;
}

GenVector* GeomUnitVector(GenVector* out, int tenths)
{
    return GeomUnitVectorRadians(out, tenths * gen::Pi() * 0.0005555555555555556);
}

GenVector* GeomUnitVectorRadians(GenVector* out, double radians)
{
    *out = GenVector{std::cos(radians), std::sin(radians)};
    return out;
}

// Intersects the full lines: a meeting point behind p or q is accepted too. For p=(0,0), dp=(1,1),
// q=(0,4), dq=(1,-1) the slopes are 1 and -1, so x is 4/2 = 2 and y is 2. Parallel and coincident
// lines answer false and leave out unwritten.
bool GeomIntersectRays(const GenVector& p, const GenVector& dp, const GenVector& q, const GenVector& dq,
                       GenVector* out)
{
    // A near-zero x component would make the slope huge or infinite, so vertical lines are solved
    // by inserting their x into the other line.
    const bool pVertical = std::fabs(dp.x) < 1e-10;
    const bool qVertical = std::fabs(dq.x) < 1e-10;
    if (pVertical) {
        if (qVertical)
            return false;
        const double m2 = dq.y / dq.x;
        *out = GenVector{p.x, q.y - m2 * q.x + m2 * p.x};
        return true;
    }
    const double m1 = dp.y / dp.x;
    if (qVertical) {
        *out = GenVector{q.x, p.y - m1 * p.x + m1 * q.x};
        return true;
    }
    const double m2 = dq.y / dq.x;
    if (m1 == m2)
        return false;
    const double x = (q.y - m2 * q.x - (p.y - m1 * p.x)) / (m1 - m2);
    *out = GenVector{x, p.y - m1 * p.x + m1 * x};
    return true;
}
