/*
 * Measures point distances, turns arcs into chains of chords and builds dimension arrowheads. Both
 * arrow builders take their points from MakeArrowCorners, so the filled triangle and the outline
 * share the same corners. Arc angles are in tenths of a degree, 3600 to the full turn. When a
 * polygon point or a line cannot be made, the arrow builders drop what they have built and return
 * null or an empty list.
 */
#include "cmn/model/geometry/GeomEntry.h"

#include "cmn/model/geometry/AppArc.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Line.h"
#include "gen/GenAssert.h"
#include "gen/GeomMath.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

constexpr double kDiagonalFactor = 1.4142136;

// Each check stands left of its &&, so a failed one does not keep the next from running.
bool ArrowIsSound(const ArrowRecord& arrow)
{
    bool sound = GEN_CHECK(arrow.length > 0);
    sound = GEN_CHECK(arrow.width > 0) && sound;
    return GEN_CHECK(arrow.from != arrow.to) && sound;
}

}  // namespace

int PointDistance(const GenPoint& a, const GenPoint& b)
{
    // Widened to 64 bits before subtracting, since two far-apart coordinates can differ by more
    // than an int holds.
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(b.x) - a.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(b.y) - a.y);
    if (dx != 0 && dx == dy)
        return gen::ToInt(GeomRound(kDiagonalFactor * static_cast<double>(dx)));
    return GeomDistance(a, b);
}

void ArcToPolygon(const AppArc& arc, AppPoly* out)
{
    if (!GEN_CHECK(out != nullptr))
        return;
    out->Clear();
    const int start = arc.GetStartAngle() % 3600;
    const int endAngle = arc.GetEndAngle();
    // Lifting the end by a full turn keeps end - start positive: 2700 to 900 gives 4500 - 2700 =
    // 1800, and for 0 to 900 the modulo brings 4500 down to 900.
    const int end = endAngle == 0 ? 3600 : endAngle + 3600;
    int sweep = std::abs(end - start) % 3600;
    // Equal angles mean the full circle, not an empty arc.
    if (sweep == 0)
        sweep = 3600;
    GEN_CHECK(start >= 0);
    GEN_CHECK(sweep >= 1 && sweep <= 3600);
    // The steps are stretched so that the last vertex falls on the end angle: a sweep of 920 gives
    // 18 steps of about 51.1 tenths.
    const int steps = sweep / 50 > 0 ? sweep / 50 : 1;
    const double radius = arc.GetRadius();
    const double tenth = gen::Pi() / 1800.0;
    const double step = sweep * tenth / steps;
    const GenPoint centre = arc.Center();
    for (int i = 0; i <= steps; ++i) {
        const double theta = start * tenth + i * step;
        const GenPoint p = gen::Shifted(centre, gen::ToInt(GeomRound(radius * std::cos(theta))),
                                        gen::ToInt(GeomRound(radius * std::sin(theta))));
        if (!out->AddPoint(&p))
            return;
    }
}

void MakeArrowCorners(const ArrowRecord& arrow, GenPoint corners[3])
{
    const GenPoint& tip = arrow.from;
    const int length = arrow.length;
    const int half = arrow.width / 2;
    corners[0] = tip;
    if (tip.y == arrow.to.y) {
        const int baseX = arrow.to.x > tip.x ? tip.x + length : tip.x - length;
        corners[1] = GenPoint(baseX, tip.y + half);
        corners[2] = GenPoint(baseX, tip.y - half);
        return;
    }
    if (tip.x == arrow.to.x) {
        const int baseY = arrow.to.y > tip.y ? tip.y + length : tip.y - length;
        corners[1] = GenPoint(tip.x + half, baseY);
        corners[2] = GenPoint(tip.x - half, baseY);
        return;
    }
    // The base is laid out along +x from the tip and then turned about the tip; the level and
    // upright cases above do without the rotation.
    const int angle = PointAngle(tip, arrow.to);
    corners[1] = GenPoint(tip.x + length, tip.y + half);
    corners[2] = GenPoint(tip.x + length, tip.y - half);
    corners[1].Rotate(angle, tip);
    corners[2].Rotate(angle, tip);
}

std::unique_ptr<AppPoly> MakeArrowPoly(const ArrowRecord& arrow)
{
    ArrowIsSound(arrow);
    GenPoint corners[3];
    MakeArrowCorners(arrow, corners);
    std::unique_ptr<AppPoly> poly(new (std::nothrow) AppPoly());
    if (!poly)
        return nullptr;
    for (const GenPoint& corner : corners) {
        if (!poly->AddPoint(&corner))
            return nullptr;
    }
    return poly;
}

std::vector<std::unique_ptr<Line>> MakeArrowLines(const ArrowRecord& arrow)
{
    ArrowIsSound(arrow);
    GEN_CHECK(arrow.outlineWidth > 0);
    GenPoint corners[3];
    MakeArrowCorners(arrow, corners);
    const int ends[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    std::vector<std::unique_ptr<Line>> lines;
    for (const auto& end : ends) {
        std::unique_ptr<Line> line(
            Line::LineFromPoints(&corners[end[0]], &corners[end[1]], arrow.outlineWidth, Line::kContinuous));
        if (!line)
            return {};
        lines.push_back(std::move(line));
    }
    return lines;
}
