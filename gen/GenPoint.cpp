/*
 * Turns and mirrors integer points in place, about a centre the caller gives. Both rotations stop
 * early when nothing would move, send exact quarter turns through integer arithmetic and put other
 * angles through sine and cosine, rounding each axis. A chain of odd-angle turns can therefore
 * drift, while quarter turns add no rounding.
 */
#include "gen/GenPoint.h"

#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <cmath>
#include <cstdint>

namespace {

// The offset is rounded by itself and added to the centre in 64 bits, so a centre near the int
// limit cannot overflow before Saturate narrows the sum.
void Place(GenPoint& p, const GenPoint& centre, double dx, double dy)
{
    p.x = gen::Saturate(static_cast<std::int64_t>(centre.x) + gen::ToInt(GeomRound(dx)));
    p.y = gen::Saturate(static_cast<std::int64_t>(centre.y) + gen::ToInt(GeomRound(dy)));
}

void TurnBy(GenPoint& p, const GenPoint& centre, double radians)
{
    const double dx = static_cast<double>(static_cast<std::int64_t>(p.x) - centre.x);
    const double dy = static_cast<double>(static_cast<std::int64_t>(p.y) - centre.y);
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    Place(p, centre, dx * cs - dy * sn, dx * sn + dy * cs);
}

// The exact quarter turns: 1, 2 or 3 times 90 degrees counter-clockwise.
void TurnQuarters(GenPoint& p, const GenPoint& centre, int quarters)
{
    const std::int64_t dx = static_cast<std::int64_t>(p.x) - centre.x;
    const std::int64_t dy = static_cast<std::int64_t>(p.y) - centre.y;
    std::int64_t nx = dx;
    std::int64_t ny = dy;
    if (quarters == 1) {
        // About centre (0, 0), the point (10, 3) goes to (-3, 10).
        nx = -dy;
        ny = dx;
    } else if (quarters == 2) {
        nx = -dx;
        ny = -dy;
    } else if (quarters == 3) {
        nx = dy;
        ny = -dx;
    }
    p.x = gen::Saturate(centre.x + nx);
    p.y = gen::Saturate(centre.y + ny);
}

}  // namespace

GenPoint& GenPoint::Rotate(int angle, const GenPoint& centre)
{
    if (angle == 0 || *this == centre)
        return *this;
    // Angles are not reduced first: -900 or 4500 misses this test and takes the rounding path.
    if (angle == 900 || angle == 1800 || angle == 2700) {
        TurnQuarters(*this, centre, angle / 900);
        return *this;
    }
    // The factor is deliberately a little below 1/1800: turned outlines must
    // land on the same integer vertices as the design files written before.
    TurnBy(*this, centre, gen::Pi() * angle * 0.000555555555);
    return *this;
}

GenPoint& GenPoint::RotateRadians(double angle, const GenPoint& centre)
{
    static const double kHalfPi = gen::Pi() / 2.0;
    static const double kPi = gen::Pi();
    static const double kThreeHalfPi = 3.0 * gen::Pi() / 2.0;
    if (angle == 0.0 || *this == centre)
        return *this;
    // The match is on the exact double, so an angle differing in its last bit goes through TurnBy.
    if (angle == kHalfPi)
        TurnQuarters(*this, centre, 1);
    else if (angle == kPi)
        TurnQuarters(*this, centre, 2);
    else if (angle == kThreeHalfPi)
        TurnQuarters(*this, centre, 3);
    else
        TurnBy(*this, centre, angle);
    return *this;
}

void GenPoint::FlipX(const GenPoint& about)
{
    x = gen::Mirror(x, about.x);
}

void GenPoint::FlipY(const GenPoint& about)
{
    y = gen::Mirror(y, about.y);
}
