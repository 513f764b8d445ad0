#pragma once

#include "gen/GenPoint.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Exact integer helpers shared by the geometry code. Coordinates are 32-bit, so
// their differences need 33 bits and the products of two differences up to 66:
// cross products are taken in 128 bits to stay exact over the full range.
namespace gen {

using Wide = __int128;

inline Wide Cross(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by)
{
    return static_cast<Wide>(ax) * by - static_cast<Wide>(ay) * bx;
}

template <class T>
inline int Sign(T value)
{
    return (value > 0) - (value < 0);
}

// An integral double as a 32-bit coordinate; values beyond the range saturate
// and NaN gives 0, so a degenerate computation never becomes undefined behaviour.
inline int ToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// A 64-bit intermediate clamped back into the 32-bit coordinate range.
inline int Saturate(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The point moved by (dx, dy), each coordinate saturated.
inline GenPoint Shifted(const GenPoint& p, std::int64_t dx, std::int64_t dy)
{
    return GenPoint(Saturate(p.x + dx), Saturate(p.y + dy));
}

// The coordinate mirrored about `about`, saturated.
inline int Mirror(int value, int about)
{
    return Saturate(2 * static_cast<std::int64_t>(about) - value);
}

inline double Pi()
{
    return 4.0 * std::atan(1.0);
}

}  // namespace gen
