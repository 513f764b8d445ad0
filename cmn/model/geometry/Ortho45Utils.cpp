/*
 * Computes with lines, corners and octagons restricted to the eight 45-degree directions, in whole
 * units. Point pairs become an Ortho45Line, a direction with one intercept, and
 * IntersectOrtho45Lines solves the crossings that the side test, ray test, grid anchors, corners
 * and the balanced octagon rest on. The grid functions look up the active design's grid on each
 * call and keep nothing between calls. The arc functions build an octagon, take the vertices
 * between the two angles, and then fit the ends to them. Angles are tenths of a degree,
 * counter-clockwise.
 */
#include "cmn/model/geometry/Ortho45Utils.h"

#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/GridLinks.h"
#include "gen/GenAssert.h"
#include "gen/GeomIntersect.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The y step per x step of a non-vertical direction.
int Slope(int direction)
{
    // Vertical directions also land in the default and get 0, which says nothing about them, so
    // IntersectOrtho45Lines deals with vertical lines before it uses a slope.
    switch (direction) {
    case 1:
    case 5: return 1;
    case 3:
    case 7: return -1;
    default: return 0;
    }
}

double Radians(int tenths)
{
    return tenths * gen::Pi() / 1800.0;
}

GenPoint PointOnCircle(const GenPoint& centre, int radius, int angle)
{
    return gen::Shifted(centre, gen::ToInt(GeomRound(radius * std::cos(Radians(angle)))),
                        gen::ToInt(GeomRound(radius * std::sin(Radians(angle)))));
}

// The index of the first octagon vertex after the angle.
int FirstVertexAfter(int angle)
{
    // Vertices lie at 225, 675 and so on up to 3375. An angle exactly on a vertex yields the next
    // one: 224 gives (0 + 1) / 2 = 0, 225 gives (1 + 1) / 2 = 1, and 3375 gives 16 / 2 % 8 = 0.
    // Adding 8 keeps the index in 0 to 7 for negative angles.
    return (((angle / 225) + 1) / 2 % 8 + 8) % 8;
}

model::GridLinks* ActiveGrid()
{
    DesignContext* design = DesignContext::GetActive();
    model::GridLinks* grid = design ? design->GetGridLinks() : nullptr;
    // A missing design or grid is reported here but null is still returned, so callers have to
    // test the pointer themselves.
    GEN_CHECK(grid);
    return grid;
}

bool Among(int direction, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), direction) != list.end();
}

}  // namespace

Ortho45Line::Ortho45Line(const GenPoint& a, const GenPoint& b)
{
    // Returning early leaves direction -1, which IntersectOrtho45Lines answers with false.
    if (a == b || !IsOrtho45Pair(a, b))
        return;
    direction = GeomAngle(a, b) / 450;
    SetThrough(a);
}

Ortho45Line::Ortho45Line(int lineDirection, const GenPoint& p) : direction(lineDirection)
{
    SetThrough(p);
}

void Ortho45Line::SetThrough(const GenPoint& p)
{
    GEN_CHECK(direction != -1);
    // Through (3, 5), direction 1 stores 5 - 3 = 2 and direction 3 stores 3 + 5 = 8. The diagonal
    // sums run in 64 bits and are saturated, so extreme coordinates cannot overflow.
    switch (direction) {
    case 0:
    case 4: intercept = p.y; break;
    case 2:
    case 6: intercept = p.x; break;
    case 1:
    case 5: intercept = gen::Saturate(static_cast<std::int64_t>(p.y) - p.x); break;
    default: intercept = gen::Saturate(static_cast<std::int64_t>(p.x) + p.y); break;
    }
}

void Ortho45Line::SnapToGrid(bool toLeft, bool strict)
{
    model::GridLinks* grid = ActiveGrid();
    if (!grid)
        return;
    GenPoint p = LineAnchorPoint(*this);
    // An anchor already on the grid would stay put in the snap below, so strict first pushes it
    // one unit to the wanted side. With period 10, direction 0 and toLeft, y = 20 becomes 21 and
    // then rounds up to 30.
    if (strict && grid->IsOnGrid(&p)) {
        const int side = toLeft ? 1 : -1;
        if (Among(direction, {0, 1, 7}))
            p.y += side;
        else if (direction == 2)
            p.x -= side;
        else if (Among(direction, {3, 4, 5}))
            p.y -= side;
        else if (direction == 6)
            p.x += side;
    }
    const int down = GridSnapper::kDown;
    const int up = GridSnapper::kUp;
    const int nearest = GridSnapper::kNearest;
    // Left means up for directions 0, 1 and 7 and down for 3, 4 and 5. Moving a diagonal along y
    // alone is enough, because its intercept changes by the same amount; only vertical lines round
    // x.
    if (Among(direction, {0, 1, 7}))
        grid->SnapAlong(&p, nearest, toLeft ? up : down, GridSnapper::kGridInUse);
    else if (Among(direction, {3, 4, 5}))
        grid->SnapAlong(&p, nearest, toLeft ? down : up, GridSnapper::kGridInUse);
    else if (direction == 2)
        grid->SnapAlong(&p, toLeft ? down : up, nearest, GridSnapper::kGridInUse);
    else if (direction == 6)
        grid->SnapAlong(&p, toLeft ? up : down, nearest, GridSnapper::kGridInUse);
    SetThrough(p);
}

int Ortho45Line::SideOf(const GenPoint& p) const
{
    // The normal points left. The perpendicular through p meets the line at foot, and the way from
    // foot to p tells the side: for direction 0 on y = 0 and p = (3, 5), foot is (3, 0) and the
    // way to p is direction 2, the normal, so the answer is 0.
    const int normal = TurnDirection(direction, true);
    GenPoint foot;
    if (!GEN_CHECK(IntersectOrtho45Lines(*this, Ortho45Line(normal, p), &foot)))
        return 2;
    if (foot == p)
        return 2;
    return Ortho45Line(foot, p).direction == normal ? 0 : 1;
}

bool IsOrtho45Pair(const GenPoint& a, const GenPoint& b)
{
    // Differences are taken in 64 bits because two int coordinates can lie further apart than an
    // int holds.
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(b.x) - a.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(b.y) - a.y);
    return dx == 0 || dy == 0 || dx == dy;
}

bool AreParallel(const Ortho45Line& p, const Ortho45Line& q)
{
    GEN_CHECK(p.direction != -1);
    // Opposite directions differ by 4, so a line and its reverse count as parallel.
    return (p.direction - q.direction) % 4 == 0;
}

int TurnDirection(int direction, bool counterClockwise)
{
    // 6 is the clockwise quarter turn written as a positive number, which keeps the remainder in 0
    // to 7.
    return (direction + (counterClockwise ? 2 : 6)) % 8;
}

int ReverseDirection(int direction)
{
    if (!GEN_CHECK(direction >= 0 && direction <= 7))
        return 0;
    return (direction + 4) % 8;
}

void SetPerpendicularThrough(int direction, const GenPoint& p, Ortho45Line* out, bool counterClockwise)
{
    GEN_CHECK(direction != -1);
    if (GEN_CHECK(out))
        *out = Ortho45Line(TurnDirection(direction, counterClockwise), p);
}

bool IntersectOrtho45Lines(const Ortho45Line& p, const Ortho45Line& q, GenPoint* out)
{
    // The tests for -1 come before AreParallel, so an undefined line gives a quiet false instead
    // of a reported check.
    if (p.direction == -1 || q.direction == -1 || AreParallel(p, q) || !GEN_CHECK(out))
        return false;
    if (p.IsVertical()) {
        *out = GenPoint(p.intercept, gen::Saturate(static_cast<std::int64_t>(p.intercept) * Slope(q.direction) + q.intercept));
        return true;
    }
    if (q.IsVertical()) {
        *out = GenPoint(q.intercept, gen::Saturate(static_cast<std::int64_t>(q.intercept) * Slope(p.direction) + p.intercept));
        return true;
    }
    // Both lines now read y = slope * x + intercept. The slopes differ by 1 or 2 in size, and by 2
    // only for two crossing diagonals, the one case where x can fall on a half unit and be
    // rounded.
    const int slopes = Slope(p.direction) - Slope(q.direction);
    if (!GEN_CHECK(slopes != 0))
        return false;
    // Direction 0 with intercept 4 and direction 1 with intercept 1 give x = (1 - 4) / (0 - 1) = 3
    // and y = 4. Taking y from p's own equation keeps the point on p even when x was rounded.
    const int x = gen::ToInt(GeomRound((static_cast<double>(q.intercept) - p.intercept) / slopes));
    *out = GenPoint(x, gen::Saturate(p.intercept + static_cast<std::int64_t>(Slope(p.direction)) * x));
    return true;
}

bool RayHitsSegment(const GenPoint& origin, int direction, const GenPoint& a, const GenPoint& b, GenPoint* out)
{
    if (!GEN_CHECK(out))
        return false;
    *out = GenPoint(-1, -1);
    if (!GEN_CHECK(direction != -1) || !GEN_CHECK(IsOrtho45Pair(a, b)))
        return false;
    GenPoint crossing;
    // A segment parallel to the ray gives no hit, even when the ray runs along it, and neither
    // does a segment with a equal to b.
    if (!IntersectOrtho45Lines(Ortho45Line(direction, origin), Ortho45Line(a, b), &crossing))
        return false;
    // The crossing must lie ahead of the origin, not behind it. A crossing at the origin is let
    // through first, since two equal points have no direction to compare.
    if (crossing != origin && Ortho45Line(origin, crossing).direction != direction)
        return false;
    if (crossing.x < std::min(a.x, b.x) || crossing.x > std::max(a.x, b.x) || crossing.y < std::min(a.y, b.y) ||
        crossing.y > std::max(a.y, b.y))
        return false;
    *out = crossing;
    return true;
}

GenPoint LineAnchorPoint(const Ortho45Line& line)
{
    GenPoint p = line.IsVertical() ? GenPoint(line.intercept, 0) : GenPoint(0, line.intercept);
    model::GridLinks* grid = ActiveGrid();
    if (!grid || grid->IsOriginOff())
        return p;
    const GenPoint origin = grid->GetOrigin();
    if (origin == GenPoint())
        return p;
    if (line.IsVertical())
        return GenPoint(p.x, origin.y);
    // The result takes the grid origin's x: direction 1 with intercept 4 and origin (10, 0) gives
    // (10, 14).
    GEN_CHECK(IntersectOrtho45Lines(line, Ortho45Line(2, origin), &p));
    return p;
}

bool IsLineOnGridPoints(const GenPoint& a, const GenPoint& b)
{
    if (!IsOrtho45Pair(a, b))
        return false;
    model::GridLinks* grid = ActiveGrid();
    if (!grid)
        return false;
    const GenPoint anchor = LineAnchorPoint(Ortho45Line(a, b));
    const GenPoint origin = grid->IsOriginOff() ? GenPoint() : grid->GetOrigin();
    const std::int64_t period = grid->GridPeriod(model::GridLinks::kActiveGrid);
    if (period == 0)
        return false;
    // The anchor shares one coordinate with the origin, so the other decides. One such point is
    // enough, as a step of one period along the line reaches the next grid point: with period 10
    // and origin (0, 0), intercept 20 passes and 25 fails.
    return (static_cast<std::int64_t>(anchor.x) - origin.x) % period == 0 &&
           (static_cast<std::int64_t>(anchor.y) - origin.y) % period == 0;
}

int StepAlongDirection(GenPoint* p, int direction, bool backward, bool halfStep)
{
    model::GridLinks* grid = ActiveGrid();
    if (!grid || !GEN_CHECK(p))
        return 0;
    int step = grid->GridPeriod(model::GridLinks::kActiveGrid);
    if (halfStep)
        step /= 2;
    // Diagonals move the full step on both axes, unlike OffsetAlongDirection, so p stays in step
    // with the grid. The returned step carries no sign, and halving an odd period drops the
    // remainder.
    const std::int64_t amount = backward ? -step : step;
    const std::int64_t dx = Among(direction, {0, 1, 7}) ? amount : Among(direction, {3, 4, 5}) ? -amount : 0;
    const std::int64_t dy = Among(direction, {1, 2, 3}) ? amount : Among(direction, {5, 6, 7}) ? -amount : 0;
    *p = gen::Shifted(*p, dx, dy);
    return step;
}

void MoveLineToGrid(Ortho45Line* line, int direction, int distance)
{
    // A shift along the line's own direction or its reverse would not change the line, so nothing
    // is done, not even the snap.
    if (!GEN_CHECK(line) || direction == line->direction || (direction >= 0 && direction == ReverseDirection(line->direction)))
        return;
    model::GridLinks* grid = ActiveGrid();
    if (!grid)
        return;
    GenPoint p = line->IsVertical() ? GenPoint(line->intercept, 0) : GenPoint(0, line->intercept);
    OffsetAlongDirection(&p, direction, distance);
    // One point of the line is shifted and then rounded twice, once onwards in the direction and
    // once back. The nearer result carries the line, and on a tie the one rounded back wins.
    GenPoint toward = p;
    GenPoint against = p;
    int xMode = 0;
    int yMode = 0;
    GridRoundingModes(direction, false, &xMode, &yMode);
    grid->SnapAlong(&toward, xMode, yMode, GridSnapper::kGridInUse);
    GridRoundingModes(direction, true, &xMode, &yMode);
    grid->SnapAlong(&against, xMode, yMode, GridSnapper::kGridInUse);
    line->SetThrough(GeomDistance(toward, p) < GeomDistance(against, p) ? toward : against);
}

void OffsetAlongDirection(GenPoint* p, int direction, int distance)
{
    if (!GEN_CHECK(p))
        return;
    // Rounded share of the distance on each axis for diagonals: distance 10 in direction 7 moves p
    // by (7, -7).
    const int k = gen::ToInt(GeomRound(distance * std::cos(gen::Pi() / 4.0)));
    static constexpr int kX[8] = {2, 1, 0, -1, -2, -1, 0, 1};
    static constexpr int kY[8] = {0, 1, 2, 1, 0, -1, -2, -1};
    if (direction < 0 || direction > 7)
        return;
    // 2 stands for the whole distance along an axis, 1 for the diagonal share.
    auto amount = [&](int code) { return code == 0 ? 0 : (std::abs(code) == 2 ? distance : k) * (code < 0 ? -1 : 1); };
    *p = gen::Shifted(*p, amount(kX[direction]), amount(kY[direction]));
}

void GridRoundingModes(int direction, bool reversed, int* xMode, int* yMode)
{
    if (!GEN_CHECK(xMode && yMode))
        return;
    // Turning the direction round just swaps up and down. Direction 3 gives x mode 1 and y mode 2,
    // reversed 2 and 1; an axis the direction does not move along stays at 0.
    const int toward = reversed ? 1 : 2;
    const int against = reversed ? 2 : 1;
    *xMode = Among(direction, {0, 1, 7}) ? toward : Among(direction, {3, 4, 5}) ? against : 0;
    *yMode = Among(direction, {1, 2, 3}) ? toward : Among(direction, {5, 6, 7}) ? against : 0;
}

// The corner lies to the right of the way from a to b, so swapping the points moves it to the
// other side. The arc functions choose the argument order to place corners inside or outside the
// circle.
bool CornerPoint(const GenPoint& a, const GenPoint& b, GenPoint* out)
{
    if (!GEN_CHECK(out) || IsOrtho45Pair(a, b))
        return false;
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(b.x) - a.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(b.y) - a.y);
    int angle = GeomAngle(a, b);
    int first = -1;
    // A pair that is nearly but not exactly orthogonal or diagonal can still come out at a
    // multiple of 450. The coordinates then tell on which side of that angle b really lies, and
    // the angle is moved into that sector.
    if (angle == 0 || angle == 3600)
        angle = a.y < b.y ? 1 : 3599;
    else if (angle == 450 || angle == 2250)
        angle += dx < dy ? 1 : -1;
    else if (angle == 1350 || angle == 3150)
        angle += dx < dy ? -1 : 1;
    if (angle == 900) {
        first = a.x < b.x ? 1 : 2;
    } else if (angle == 1800) {
        first = a.y < b.y ? 3 : 4;
    } else if (angle == 2700) {
        first = a.x < b.x ? 6 : 5;
    } else if (GEN_CHECK(angle > 0 && angle < 3600 && angle % 450 != 0)) {
        first = angle / 450;
    }
    if (first == -1)
        return true;
    // From (0, 0) to (10, 4) first is 0 and second is 1: the lines y = 0 and y - x = -6 meet at
    // (6, 0). One of the two directions is orthogonal and the other diagonal, so the crossing
    // needs no rounding.
    const int second = (first + 1) % 8;
    GEN_CHECK(IntersectOrtho45Lines(Ortho45Line(first, a), Ortho45Line(second, b), out));
    return true;
}

bool OrthoCornerPoint(const GenPoint& a, const GenPoint& b, GenPoint* out)
{
    if (!GEN_CHECK(out) || a.x == b.x || a.y == b.y)
        return false;
    // As in CornerPoint, the corner falls to the right of the way from a to b: (0, 0) to (5, 3)
    // gives (5, 0), and the way back gives (0, 3).
    const bool sameSign = (b.x > a.x) == (b.y > a.y);
    *out = sameSign ? GenPoint(b.x, a.y) : GenPoint(a.x, b.y);
    return true;
}

void InscribedOctagon(const GenPoint& centre, int radius, std::vector<GenPoint>* out)
{
    if (!GEN_CHECK(out))
        return;
    out->clear();
    GEN_CHECK(radius > 0);
    // Truncation keeps the vertices from leaving the circle, and using the same two numbers
    // throughout keeps the edges exactly orthogonal or diagonal. Radius 100 gives 92 and 38.
    const int d = static_cast<int>(radius * std::cos(Radians(225)));
    const int e = static_cast<int>(radius * std::sin(Radians(225)));
    for (const auto& [x, y] : {std::pair{d, e}, {e, d}, {-e, d}, {-d, e}, {-d, -e}, {-e, -d}, {e, -d}, {d, -e}})
        out->push_back(gen::Shifted(centre, x, y));
}

void CircumscribedOctagon(const GenPoint& centre, int radius, std::vector<GenPoint>* out)
{
    if (!GEN_CHECK(out))
        return;
    out->clear();
    GEN_CHECK(radius > 0);
    const int r = radius;
    // Half an edge length: radius 100 gives 41, so the first vertices are (100, 41) and (41, 100).
    const int t = gen::ToInt(GeomRound(radius * std::tan(Radians(225))));
    for (const auto& [x, y] : {std::pair{r, t}, {t, r}, {-t, r}, {-r, t}, {-r, -t}, {-t, -r}, {t, -r}, {r, -t}})
        out->push_back(gen::Shifted(centre, x, y));
}

void BalancedOctagon(const GenPoint& centre, int radius, std::vector<GenPoint>* out, int* deviation)
{
    if (!GEN_CHECK(out && deviation))
        return;
    out->clear();
    GEN_CHECK(radius > 0);
    const double s = std::cos(Radians(225));
    const double cos45 = std::cos(gen::Pi() / 4.0);
    // The edge distance at which edges lie as far inside the circle as vertices lie outside it.
    // For radius 1000 this is about 960.4, with vertices about 1039.6 from the centre.
    const double e = radius - (radius - radius * s) / (s + 1.0);
    const int u = static_cast<int>(e);
    const int h = static_cast<int>(e * cos45);
    // Measures how far the diagonal edges lie inside the circle once h is truncated. For radius
    // 1000, h = 679 gives 40, the same as radius - u.
    const double vertexGap = std::sqrt(2.0) * (radius * cos45 - h);
    *deviation = std::max(radius - u, gen::ToInt(GeomRound(vertexGap)));
    // Only the north-east edge is intersected, giving (960, 398) and (398, 960) for radius 1000.
    // The other six vertices are mirrored from these two, so the octagon stays symmetric.
    const Ortho45Line northEast(3, gen::Shifted(centre, h, h));
    GenPoint a;
    GenPoint b;
    GEN_CHECK(IntersectOrtho45Lines(Ortho45Line(2, gen::Shifted(centre, u, 0)), northEast, &a));
    GEN_CHECK(IntersectOrtho45Lines(northEast, Ortho45Line(0, gen::Shifted(centre, 0, u)), &b));
    auto mirrorX = [&](const GenPoint& p) { return GenPoint(gen::Mirror(p.x, centre.x), p.y); };
    auto mirrorY = [&](const GenPoint& p) { return GenPoint(p.x, gen::Mirror(p.y, centre.y)); };
    *out = {a, b, mirrorX(b), mirrorX(a), mirrorY(mirrorX(a)), mirrorY(mirrorX(b)), mirrorY(b), mirrorY(a)};
}

void ArcToOctagonalPath(const GenPoint& centre, int radius, int startAngle, int endAngle, std::vector<GenPoint>* path,
                        int* deviation)
{
    if (!GEN_CHECK(path && deviation))
        return;
    path->clear();
    *deviation = 0;
    GEN_CHECK(radius >= 1);
    std::vector<GenPoint> octagon;
    BalancedOctagon(centre, radius, &octagon, deviation);
    if (octagon.size() != 8)
        return;
    const int g = FirstVertexAfter(startAngle);
    const int k = FirstVertexAfter(endAngle);
    const int sweep = startAngle == endAngle ? 3600
                      : endAngle > startAngle ? endAngle - startAngle
                                              : endAngle - startAngle + 3600;
    int count = k - g;
    if (count < 0)
        count += 8;
    // Equal first vertices mean either a short arc between two vertices or one that runs nearly or
    // fully round. The sweep tells them apart: 100 to 200 takes no vertex, 200 to 100 takes all 8.
    if (count == 0 && sweep > 450)
        count = 8;
    for (int i = 0; i < count; ++i)
        path->push_back(octagon[(g + i) % 8]);
    const GenPoint& beforeStart = octagon[(g + 7) % 8];
    // Between vertices, the path starts where the ray at startAngle meets the octagon edge. An
    // angle exactly on a vertex was skipped by FirstVertexAfter, so that vertex is put in front
    // instead.
    if ((startAngle + 225) % 450 != 0) {
        GenPoint start;
        GeomIntersectLines(beforeStart, octagon[g], centre, PointOnCircle(centre, radius, startAngle), &start);
        path->insert(path->begin(), start);
    } else {
        path->insert(path->begin(), beforeStart);
    }
    // An end exactly on a vertex needs nothing more, because that vertex was the last one
    // appended.
    if ((endAngle + 225) % 450 != 0) {
        GenPoint end;
        GeomIntersectLines(octagon[(k + 7) % 8], octagon[k], centre, PointOnCircle(centre, radius, endAngle), &end);
        path->push_back(end);
    }
}

namespace {

// The vertex range of an arc along an octagon: the first vertex after the start, and
// how many vertices follow (0 when the arc meets no vertex, or makes a full turn).
struct OctagonArc {
    int g;
    int k;
    int count;
    int sweep;
};

OctagonArc ArcOnOctagon(int startAngle, int endAngle)
{
    OctagonArc arc{FirstVertexAfter(startAngle), FirstVertexAfter(endAngle), 0, 0};
    arc.sweep = startAngle == endAngle ? 3600 : endAngle > startAngle ? endAngle - startAngle : endAngle - startAngle + 3600;
    arc.count = arc.k - arc.g;
    if (arc.count < 0)
        arc.count += 8;
    // A count of 0 is left ambiguous here; callers take the short-arc way when the sweep is at
    // most 450, and AppendVertices reads 0 as all 8 vertices.
    return arc;
}

// A short arc that meets no vertex: its two ends joined by a two-leg corner.
void ShortArcPath(const GenPoint& from, const GenPoint& cornerFrom, const GenPoint& cornerTo, const GenPoint& to,
                  std::vector<GenPoint>* path)
{
    path->push_back(from);
    GenPoint corner;
    if (CornerPoint(cornerFrom, cornerTo, &corner))
        path->push_back(corner);
    path->push_back(to);
}

void AppendVertices(const std::vector<GenPoint>& octagon, const OctagonArc& arc, std::vector<GenPoint>* path)
{
    const int count = arc.count == 0 ? 8 : arc.count;
    for (int i = 0; i < count; ++i)
        path->push_back(octagon[(arc.g + i) % 8]);
}

// The crossing of the edge a-b with the line through p parallel to the edge c-d.
GenPoint CrossEdgeWithParallel(const GenPoint& a, const GenPoint& b, const GenPoint& p, const GenPoint& c,
                               const GenPoint& d)
{
    // For very small radii an edge can shrink to a point and have no direction; that is reported
    // and a is returned.
    const Ortho45Line edge(a, b);
    const Ortho45Line parallelEdge(c, d);
    GenPoint out = a;
    if (GEN_CHECK(edge.direction != -1) && GEN_CHECK(parallelEdge.direction != -1))
        GEN_CHECK(IntersectOrtho45Lines(edge, Ortho45Line(parallelEdge.direction, p), &out));
    return out;
}

}  // namespace

void ArcToInscribedOctagonPath(const GenPoint& centre, int radius, int startAngle, int endAngle,
                               std::vector<GenPoint>* path)
{
    if (!GEN_CHECK(path))
        return;
    path->clear();
    std::vector<GenPoint> octagon;
    InscribedOctagon(centre, radius, &octagon);
    const GenPoint s = PointOnCircle(centre, radius, startAngle);
    const GenPoint e = PointOnCircle(centre, radius, endAngle);
    const OctagonArc arc = ArcOnOctagon(startAngle, endAngle);
    if (arc.count == 0 && arc.sweep <= 450) {
        // The corner is asked for from e back to s, which puts it on the inner side of the arc.
        ShortArcPath(s, e, s, e, path);
        return;
    }
    AppendVertices(octagon, arc, path);
    GenPoint corner;
    if ((startAngle + 225) % 450 != 0) {
        if (s != path->front()) {
            // Going from the vertex back to s, against the arc's sense, keeps this corner on the
            // inner side too, as does the order e to last vertex below.
            if (CornerPoint(path->front(), s, &corner))
                path->insert(path->begin(), corner);
            path->insert(path->begin(), s);
        }
    } else {
        path->insert(path->begin(), octagon[(arc.g + 7) % 8]);
    }
    if ((endAngle + 225) % 450 != 0) {
        if (CornerPoint(e, path->back(), &corner))
            path->push_back(corner);
        path->push_back(e);
    }
}

void ArcToCircumscribedOctagonPath(const GenPoint& centre, int radius, int startAngle, int endAngle,
                                   std::vector<GenPoint>* path)
{
    if (!GEN_CHECK(path))
        return;
    path->clear();
    std::vector<GenPoint> octagon;
    CircumscribedOctagon(centre, radius, &octagon);
    const GenPoint s = PointOnCircle(centre, radius, startAngle);
    const GenPoint e = PointOnCircle(centre, radius, endAngle);
    const OctagonArc arc = ArcOnOctagon(startAngle, endAngle);
    if (arc.count == 0 && arc.sweep <= 450) {
        // Here the corner runs from s to e, with the arc, so it falls on the outer side.
        ShortArcPath(s, s, e, e, path);
        return;
    }
    AppendVertices(octagon, arc, path);
    GenPoint corner;
    const int g = arc.g;
    if (startAngle % 450 != 0) {
        // Before the next vertex, the edge s belongs to is moved inwards through s, and the first
        // vertex slides along the following edge. Radius 100 and angle 100 give s = (98, 17), and
        // vertex (100, 41) becomes (98, 43). From 225 on, a corner on the outer side joins s to
        // the next vertex.
        if (startAngle % 450 <= 224)
            path->front() = CrossEdgeWithParallel(octagon[g], octagon[(g + 1) % 8], s, octagon[(g + 7) % 8], octagon[g]);
        else if (CornerPoint(s, path->front(), &corner))
            path->insert(path->begin(), corner);
    }
    path->insert(path->begin(), s);
    const int k = arc.k;
    if (endAngle % 450 != 0) {
        // The mirror image of the start: past the last vertex but before the next touching point,
        // the last vertex slides along the edge before it until the final edge passes through e.
        if (endAngle % 450 > 225)
            path->back() = CrossEdgeWithParallel(octagon[(k + 6) % 8], octagon[(k + 7) % 8], e, octagon[(k + 7) % 8],
                                                 octagon[k]);
        else if (CornerPoint(path->back(), e, &corner))
            path->push_back(corner);
    }
    path->push_back(e);
}
