/*
 * Implements a drawable circular arc with a line width, in which equal start and end angles mean a
 * full circle. Angles are tenths of a degree from 0 to 3599, and 3600 is added to an end that does
 * not lie past the start wherever the sweep is traced. Outlines of open arcs come from sampling
 * the centre line and thickening it through a VaskoPoly, while full circles get their ring of
 * points directly. Shapes for octagonal geometry take a separate path through straight segments at
 * 45-degree steps. Picking and rectangle tests consult the cached box first, so the box has to be
 * current before they run.
 */
#include "cmn/model/objects/VaskoArc.h"

#include "cmn/core/Environment.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AbstractPolygonUtils.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/ExchangeWriter.h"
#include "cmn/model/geometry/OctagonUtils.h"
#include "cmn/model/geometry/Ortho45PolygonUtils.h"
#include "cmn/model/geometry/Ortho45Utils.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "gen/GenAssert.h"
#include "gen/GenEllipse.h"
#include "gen/Geom.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace {

// Report formats and texts of the string table.
constexpr unsigned kFormatPolyline = 2338;
constexpr unsigned kFormatVertex = 2339;
constexpr unsigned kTextSequenceEnd = 2340;
constexpr unsigned kFormatDisc = 2341;
constexpr unsigned kKeywordFixed = 10157;
constexpr unsigned kKeywordNet = 10191;
constexpr unsigned kKeywordWidth = 10329;
constexpr unsigned kKeywordTrue = 10474;
constexpr unsigned kKeywordDimension = 20620;
constexpr unsigned kKeywordArc = 20680;
constexpr int kNameSize = 60;

// The chord deviation at the outer edge of an unexpanded outline, in mils, by mode.
double OutlineChordMils(int mode)
{
    // A smaller deviation means a smaller angular step and more vertices, so mode 3 gives the
    // finest outline.
    return mode == 2 ? 25.0 : (mode == 3 ? 13.0 : 50.0);
}

double TwoPi()
{
    return 2.0 * gen::Pi();
}

// The lower bound for sampling steps. It limits the number of vertices per turn and keeps a step
// of 0 from making the sampling loops endless.
double SmallestStep()
{
    return TwoPi() / VaskoArc::kMaxStepsPerTurn;
}

// Reduces the state to three values, so that SelectIfMatching can compare them directly: anything
// non-zero other than kMixed counts as fixed.
int TriState(int fixedState)
{
    return fixedState == DrawObj::kMixed ? DrawObj::kMixed : (fixedState != 0 ? DrawObj::kFixed : DrawObj::kFree);
}

GenPoint RoundedOnCircle(const GenPoint& c, int radius, double theta)
{
    return GenPoint(gen::ToInt(GeomRound(c.x + radius * std::cos(theta))),
                    gen::ToInt(GeomRound(c.y + radius * std::sin(theta))));
}

// Truncation works toward zero on the finished coordinate, centre included: 10.7 becomes 10 and
// -10.7 becomes -10. RoundedOnCircle goes to the nearest unit instead.
GenPoint TruncatedOnCircle(const GenPoint& c, double radius, double theta)
{
    return GenPoint(gen::ToInt(std::trunc(radius * std::cos(theta) + c.x)),
                    gen::ToInt(std::trunc(radius * std::sin(theta) + c.y)));
}

bool LastPointIs(const AppPoly& poly, const GenPoint& p)
{
    // The count is tested first because an empty polygon has no last vertex to read.
    return poly.GetCount() > 0 && poly.Vertices().back() == p;
}

}  // namespace

VaskoArc::VaskoArc(int arcWidth)
{
    kind = kVaskoArc;
    // The box computed here belongs to a default arc, which is why the creating functions compute
    // it again once the geometry is in place.
    SetWidth(arcWidth);
}

// The caller owns the result, which is null when memory runs out. The same holds for the two
// creating functions that follow.
VaskoArc* VaskoArc::VaskoArcFromGeometry(GenPoint center, int radius, int startAngle, int endAngle, int arcWidth)
{
    auto* a = new (std::nothrow) VaskoArc(arcWidth);
    if (a == nullptr)
        return nullptr;
    a->arc = AppArc(&center, radius, startAngle, endAngle);
    a->ComputeBoundingBox();
    return a;
}

VaskoArc* VaskoArc::VaskoArcFromChord(const GenPoint& hint, const GenPoint& start, const GenPoint& end)
{
    auto* a = new (std::nothrow) VaskoArc(1);
    if (a == nullptr)
        return nullptr;
    a->arc.SetFromChord(start, end, hint);
    a->ComputeBoundingBox();
    return a;
}

// Takes over just the width and the arc. Net, layer, flags and the reversed direction are not
// carried across; CopyFrom and Clone serve for that.
VaskoArc* VaskoArc::VaskoArcCopy(const VaskoArc& src)
{
    auto* a = new (std::nothrow) VaskoArc(src.width);
    if (a == nullptr)
        return nullptr;
    a->arc = src.arc;
    a->ComputeBoundingBox();
    return a;
}

VaskoArc* VaskoArc::CopyFrom(const VaskoArc& src)
{
    CopyBaseFrom(&src);
    width = src.width;
    arc = src.arc;
    reversed = src.reversed;
    return this;
}

// The answer is that of the dimension link copy, which runs last; by then the base fields, width,
// arc and direction are already in dst.
bool VaskoArc::CopyTo(VaskoArc* dst) const
{
    if (!GEN_CHECK(dst && dst->kind == kVaskoArc))
        return false;
    dst->CopyFrom(*this);
    return CopyDimensionLinksTo(dst);
}

DrawObj* VaskoArc::Clone()
{
    // The smart pointer frees a copy that could not be completed; on success, ownership passes to
    // the caller.
    std::unique_ptr<VaskoArc> copy(new (std::nothrow) VaskoArc(width));
    if (!copy || !CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

void VaskoArc::GetGeometry(GenPoint* center, int* radius, int* startAngle, int* endAngle, int* outWidth) const
{
    arc.GetGeometry(center, radius, startAngle, endAngle);
    if (GEN_CHECK(outWidth))
        *outWidth = width;
}

// A width of -1 marks a search pattern that fits any width, as SelectIfMatching reads it. It is no
// real extent, so no box is computed for it.
void VaskoArc::SetWidth(int newWidth)
{
    GEN_CHECK(newWidth == -1 || (newWidth >= 0 && newWidth <= kMaxWidth));
    width = newWidth;
    if (newWidth != -1)
        ComputeBoundingBox();
}

void VaskoArc::SetRadius(int radius)
{
    GEN_CHECK(radius > 0 || radius == -1);
    arc.SetRadius(radius);
    ComputeBoundingBox();
}

// Leaves the box as it was, unlike MoveBy; ComputeBoundingBox has to follow before picking or
// drawing depends on it.
void VaskoArc::MoveCenterTo(GenPoint p)
{
    arc.MoveCenterTo(&p);
}

long double VaskoArc::GetLength() const
{
    // Adding 3600 before the modulo handles arcs that cross angle 0: from 3500 to 100 gives 200,
    // or 20 degrees. A result of 0 stands for the full circle. With radius 900 those 20 degrees
    // have a length of about 314.
    int sweep = (arc.GetEndAngle() - arc.GetStartAngle() + 3600) % 3600;
    if (sweep == 0)
        sweep = 3600;
    return gen::Pi() * static_cast<long double>(sweep) * arc.GetRadius() / 1800.0L;
}

bool VaskoArc::IsEqual(const DrawObj* other) const
{
    if (!GEN_CHECK(other))
        return false;
    const auto* a = dynamic_cast<const VaskoArc*>(other);
    // Net, layer and the reversed flag take no part: two arcs that cover the same track are equal
    // whichever end comes first.
    return a && a->kind == kind && a->width == width && a->arc == arc;
}

void VaskoArc::SelectIfMatching(const DrawObj* pattern)
{
    GEN_CHECK(kind == kVaskoArc);
    const auto* a = dynamic_cast<const VaskoArc*>(pattern);
    if (!GEN_CHECK(a && a->kind == kVaskoArc))
        return;
    if (a->width != -1 && a->width != width)
        return;
    const int wanted = TriState(a->GetFixedState());
    const int own = TriState(GetFixedState());
    // A pattern in the mixed state accepts any object. Otherwise the states must agree, so an
    // object that is itself mixed is selected by a mixed pattern alone.
    if (wanted == kMixed || (own != kMixed && own == wanted))
        SetSelected(true);
}

void VaskoArc::SetSelected(bool selected)
{
    displayFlags = static_cast<std::uint8_t>(selected ? displayFlags | kSelected : displayFlags & ~kSelected);
}

// Collects up to eight candidate points and takes their extent: two for the cap at each end and
// one for each axis direction the arc passes through. Half the width is added outward, so the box
// covers the drawn line and not just its centre.
void VaskoArc::ComputeBoundingBox()
{
    const int c = width / 2;
    const int s = arc.GetStartAngle();
    const int e = arc.GetEndAngle();
    GEN_CHECK(s >= 0 && s < 3600);
    GEN_CHECK(e >= 0 && e < 3600);
    const GenPoint S = arc.start;
    const GenPoint E = arc.end;
    const GenPoint C = arc.center;
    const int R = arc.GetRadius();
    std::vector<GenPoint> points;
    points.reserve(8);
    // Sums are formed in 64 bits and then clamped to the integer range, so an arc near the edge of
    // the coordinate space does not wrap round.
    auto add = [&](std::int64_t x, std::int64_t y) { points.emplace_back(gen::Saturate(x), gen::Saturate(y)); };
    const std::int64_t sx = S.x, sy = S.y, ex = E.x, ey = E.y;
    // The start cap sticks out behind the start. In the first quadrant the arc leaves toward
    // smaller x and larger y, so the cap reaches toward larger x and smaller y; the other
    // quadrants follow by rotation.
    if (s < 900) {
        add(sx + c, sy);
        add(sx, sy - c);
    } else if (s < 1800) {
        add(sx + c, sy);
        add(sx, sy + c);
    } else if (s < 2700) {
        add(sx - c, sy);
        add(sx, sy + c);
    } else {
        add(sx - c, sy);
        add(sx, sy - c);
    }
    // An end at 0 is the same direction as 3600 and closes the fourth quadrant, so it gets the
    // same offsets as the last branch and not those of the first quadrant.
    if (e == 0) {
        add(ex + c, ey);
        add(ex, ey + c);
    } else if (e <= 900) {
        add(ex - c, ey);
        add(ex, ey + c);
    } else if (e <= 1800) {
        add(ex - c, ey);
        add(ex, ey - c);
    } else if (e <= 2700) {
        add(ex + c, ey);
        add(ex, ey - c);
    } else {
        add(ex + c, ey);
        add(ex, ey + c);
    }
    const int e1 = s >= e ? e + 3600 : e;
    const std::int64_t reach = static_cast<std::int64_t>(R) + c;
    // The second half of each test catches the axis one turn later. From 3000 to 1000 the end
    // becomes 4600, which is past 4500, so the top is included. A start exactly on an axis needs
    // no extra point, because the offsets of the start cap already reach that far.
    if ((s < 900 && e1 > 900) || (s > 900 && e1 > 4500))
        add(C.x, C.y + reach);
    if ((s < 1800 && e1 > 1800) || (s > 1800 && e1 > 5400))
        add(C.x - reach, C.y);
    if ((s < 2700 && e1 > 2700) || (s > 2700 && e1 > 6300))
        add(C.x, C.y - reach);
    if (e1 > 3600)
        add(C.x + reach, C.y);
    GEN_CHECK(points.size() <= 8);
    // The start and end branches always add four points, so the first element exists.
    box = GenRect(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const GenPoint& p : points) {
        box.x1 = std::min(box.x1, p.x);
        box.y1 = std::min(box.y1, p.y);
        box.x2 = std::max(box.x2, p.x);
        box.y2 = std::max(box.y2, p.y);
    }
}

// Appends the centre line to out without clearing it first. A step of 0 asks for the default
// spacing, derived from 50 mils at the outer edge of the line.
bool VaskoArc::ToPolygon(AppPoly* out, double step) const
{
    if (!GEN_CHECK(out))
        return false;
    const int R = arc.GetRadius();
    const int s = arc.GetStartAngle();
    int e = arc.GetEndAngle();
    // Equal angles also gain 3600, which turns them into a whole turn instead of a single point.
    if (e <= s)
        e += 3600;
    if (step == 0)
        step = std::atan(static_cast<double>(MilsToAppUnits(50.0)) / (R + 0.5 * width));
    step = std::max(step, SmallestStep());
    const double start = s * gen::Pi() / 1800.0;
    const double end = e * gen::Pi() / 1800.0;
    const GenPoint C = arc.center;
    double last = start;
    for (int k = 0;; ++k) {
        // Each angle is computed from the index and not by repeated addition, so rounding errors
        // do not pile up along the arc.
        const double theta = start + k * step;
        if (theta > end)
            break;
        const GenPoint p = RoundedOnCircle(C, R, theta);
        if (!out->AddPoint(&p))
            return false;
        last = theta;
    }
    // The steps seldom land exactly on the end angle, so the end is added separately, unless it
    // rounds to the point already there.
    if (last != end) {
        const GenPoint p = RoundedOnCircle(C, R, end);
        if (!LastPointIs(*out, p) && !out->AddPoint(&p))
            return false;
    }
    return true;
}

// Finds how far apart vertices on a circle of radius r + k * h may be if the chords between them
// are to stay outside radius r + h. For h = 100, r = 900 and the factor 1.2 the vertices lie at
// 1020, the largest angle is about 22.7 degrees, and the result is 22.5 degrees, or 16 steps per
// turn.
double VaskoArc::ArcStepAngle(int h, int r, int mode)
{
    // A factor closer to 1 leaves less room between the two radii and so forces smaller steps.
    const double k = mode == 2 ? 1.1 : (mode == 3 ? 1.05 : 1.2);
    const double reach = r + k * h;
    // A point-sized arc has no tolerance to keep.
    if (!(reach > 0))
        return SmallestStep();
    const double ratio = (static_cast<double>(h) + r) / reach;
    // The ratio is the cosine of half the chord's angle; the double-angle formula turns it into
    // the cosine of the whole. Rounding could push it out of the range acos accepts, hence the
    // limits at 1 and -1.
    double f = 2.0 * ratio * ratio - 1.0;
    if (!GEN_CHECK(f <= 1.0))
        f = 1.0;
    const double g = std::acos(std::max(f, -1.0));
    // A huge radius with a tiny expansion rounds the angle to 0.
    if (!(g > 0))
        return SmallestStep();
    // Adding 1 before truncating raises the count, so the step does not exceed the permitted
    // angle, and the whole turn divides evenly. The cap bounds the vertex count.
    const double n = std::min(std::trunc(TwoPi() / g + 1.0), static_cast<double>(kMaxStepsPerTurn));
    return TwoPi() / n;
}

bool VaskoArc::GetPolygon(AppPoly* out, int expand, int, int mode) const
{
    if (!GEN_CHECK(out))
        return false;
    if (mode == 0)
        mode = 1;
    // A negative expansion or an unknown mode answers true and leaves out unchanged, so callers
    // cannot take true as proof that vertices were added.
    if (expand < 0 || mode < 1 || mode > 5)
        return true;
    if (mode == 4 || mode == 5) {
        // The two box modes ignore the curve and give the cached box, grown by expand on each
        // side.
        GenRect grown(box.x1 - expand, box.y1 - expand, box.x2 + expand, box.y2 + expand);
        grown.Normalize();
        return out->SetRectangleFromRect(&grown);
    }
    const int R = arc.GetRadius();
    // With an expansion the step follows from the tolerance that the expansion offers; without one
    // it follows from the mode's chord length at the outer edge.
    double step = expand > 0 ? ArcStepAngle(expand, R, mode)
                             : std::atan(static_cast<double>(MilsToAppUnits(OutlineChordMils(mode))) / (R + width / 2));
    if (!GEN_CHECK(step > 0))
        return false;
    step = std::max(step, SmallestStep());
    if (arc.GetStartAngle() == arc.GetEndAngle())
        return GetDiscPolygon(out, expand, step);
    return GetBandPolygon(out, expand, step);
}

bool VaskoArc::GetDiscPolygon(AppPoly* out, int expand, double step) const
{
    // The half width is rounded up so that the ring covers the line: radius 100, expansion 5 and
    // width 21 give 116. Dividing by the cosine of half a step puts the vertices farther out,
    // about 118.3 for steps of 22.5 degrees, so that the middles of the edges, not the corners,
    // lie at 116.
    const int q = arc.GetRadius() + expand + (width + 1) / 2;
    const double v = q / std::cos(step / 2);
    const double full = TwoPi();
    double last = 0;
    for (int k = 0;; ++k) {
        const double theta = k * step;
        if (theta > full)
            break;
        const GenPoint p = TruncatedOnCircle(arc.center, v, theta);
        if (!out->AddPoint(&p))
            return false;
        last = theta;
    }
    // The closing point normally coincides with the first. The polygon closes by itself, so a
    // repeat of the first or the last vertex is left out.
    if (last != full) {
        const GenPoint p = TruncatedOnCircle(arc.center, v, full);
        const bool repeatsFirst = out->GetCount() > 0 && out->Vertices().front() == p;
        if (!LastPointIs(*out, p) && !repeatsFirst && !out->AddPoint(&p))
            return false;
    }
    return true;
}

// Turns the centre line into a closed ring without area and lets VaskoPoly grow that ring to the
// wanted thickness.
bool VaskoArc::GetBandPolygon(AppPoly* out, int expand, double step) const
{
    AppPoly centreLine;
    if (!ToPolygon(&centreLine, step))
        return false;
    const int n = centreLine.GetCount();
    if (n >= 3) {
        // Walks back over the inner points: 0, 1, 2, 3 becomes 0, 1, 2, 3, 2, 1, and the implicit
        // closing edge returns to 0. Each point is copied before AddPoint, which may move the
        // stored vertices.
        for (int i = n - 2; i >= 1; --i) {
            const GenPoint p = centreLine.Vertices()[static_cast<std::size_t>(i)];
            centreLine.AddPoint(&p);
        }
    } else if (n == 2) {
        const int s = arc.GetStartAngle();
        int e = arc.GetEndAngle();
        if (e < s)
            e += 3600;
        // Two points cannot form a ring, so the point halfway along the sweep is added. Halving
        // the sum of two angles in tenths of a degree explains the divisor 3600.
        const GenPoint middle = TruncatedOnCircle(arc.center, arc.GetRadius(), (s + e) * gen::Pi() / 3600.0);
        centreLine.AddPoint(&middle);
    }
    VaskoPoly band;
    band.SetPolygon(&centreLine, true);
    // For an expansion of 10 and a width of 7 this gives 12 + 4 = 16. The extra fifth makes up for
    // chords that run inside the true arc, and it applies in every mode.
    const int grow = gen::ToInt(GeomRound(expand * 1.2)) + (width + 1) / 2;
    return band.GetPolygon(out, grow, 0, 0);
}

// Replaces the arc by a path of segments and covers each segment with an octagon. The caller owns
// the returned shape; null means that the path was too short or that the orthogonal conversion
// failed.
Shape* VaskoArc::CreateOctagonShape(int size, int mode) const
{
    std::vector<GenPoint> path;
    int deviation = 0;
    ArcToOctagonalPath(arc.center, arc.GetRadius(), arc.GetStartAngle(), arc.GetEndAngle(), &path, &deviation);
    if (!GEN_CHECK(path.size() >= 2))
        return nullptr;
    // The path may stray from the arc by the deviation on either side, so the full size grows by
    // twice that amount to keep the arc covered.
    size += 2 * deviation;
    // A single horizontal or vertical segment needs no union and is answered as a plain octagon,
    // unless an orthogonal shape is wanted. A single diagonal segment goes through the general
    // path below.
    if (path.size() == 2 && (path[0].x == path[1].x || path[0].y == path[1].y)) {
        auto octagon = std::make_unique<Abstract45Octagon>();
        OctagonFromLine(Abstract45Line(path[0], path[1]), size, octagon.get());
        if (mode != kOrthogonalShape)
            return octagon.release();
        auto polygon = std::make_unique<AbstractPolygon>();
        ShapeToPolygon(*octagon, polygon.get());
        polygon->MakeCounterClockwise();
        return ConvertPolygonToOrthogonal(polygon.get()) ? polygon.release() : nullptr;
    }
    auto united = std::make_unique<AbstractPolygon>();
    // Each pair of neighbouring path points gives one piece; the first is united with an empty
    // polygon.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        Abstract45Octagon octagon;
        OctagonFromLine(Abstract45Line(path[i], path[i + 1]), size, &octagon);
        AbstractPolygon piece;
        ShapeToPolygon(octagon, &piece);
        // A failed union keeps what was united so far.
        AppPoly merged;
        if (GEN_CHECK(UnitePolygons(piece, *united, &merged)))
            static_cast<AppPoly&>(*united) = merged;
    }
    united->MakeCounterClockwise();
    RemoveRedundantVertices(united.get(), 0);
    if (mode == kOrthogonalShape && !ConvertPolygonToOrthogonal(united.get()))
        return nullptr;
    return united.release();
}

Shape* VaskoArc::CreateShape(int layer, int clearance, int mode)
{
    GEN_CHECK(layer != 0);
    GEN_CHECK(clearance >= 0);
    int h = 0;
    // An arc on the centre-line layer answers for any requested layer, but with no width of its
    // own. Elsewhere only a request for the arc's own layer yields a shape.
    if (layerId == kCentreLineLayer)
        h = 0;
    else if (layer == layerId)
        h = width;
    else
        return nullptr;
    // The size is a full width built from two equal halves: width 7 and clearance 5 give 2 * (3 +
    // 5) = 16.
    return CreateOctagonShape(2 * (h / 2 + clearance), mode);
}

bool VaskoArc::IntersectsRect(const GenRect* r)
{
    GEN_CHECK(kind == kVaskoArc);
    if (!GEN_CHECK(r))
        return false;
    // Rectangles that merely touch the box pass on to the exact test. The comparison expects x1 <=
    // x2 and y1 <= y2 in the argument.
    if (r->x2 < box.x1 || r->x1 > box.x2 || r->y2 < box.y1 || r->y1 > box.y2)
        return false;
    // A rectangle without extent is a point pick and takes the cheaper analytical test, which also
    // considers the handles.
    if (r->x1 == r->x2 && r->y1 == r->y2) {
        const GenPoint p(r->x1, r->y1);
        return HitTest(&p);
    }
    const int R = arc.GetRadius();
    int deviceLength = R / 52;
    // A pick asks with no port at hand: the outline is as fine as the active view shows it.
    model::DrawPort* port = model::DrawPort::Current();
    AppPoly poly;
    bool built = false;
    // The scaling call replaces the length by its size on the device. Above 3 there, the finer
    // outline of GetPolygon is built; otherwise, or without a port, the simpler arc outline is
    // used.
    if (port && port->ScaleLengthToDevice(&deviceLength) && deviceLength > 3)
        built = GetPolygon(&poly, 0, 0, 0);
    else
        built = poly.SetArcOutline(&arc.center, arc.GetStartAngle(), arc.GetEndAngle(), R, width, 0, false);
    if (!GEN_CHECK(built && poly.GetCount() > 0))
        return false;
    return poly.IntersectsRect(r);
}

// Narrows down in order of cost: box, distance from the centre, angle, end caps and finally
// handles.
bool VaskoArc::HitTest(const GenPoint* p)
{
    GEN_CHECK(kind == kVaskoArc);
    if (!GEN_CHECK(p) || !box.Contains(*p))
        return false;
    const GenPoint C = arc.center;
    const int R = arc.GetRadius();
    const int half = width / 2;
    const int d = GeomDistance(*p, C);
    // This also bounds the later steps. The end caps lose nothing by it, since a point within half
    // the width of an end point is no farther than that from the circle itself.
    if (d < R - half || d > R + half)
        return false;
    const int s = arc.GetStartAngle();
    const int e = arc.GetEndAngle();
    GEN_CHECK(s >= 0 && s < 3600);
    GEN_CHECK(e >= 0 && e < 3600);
    const int e1 = s >= e ? e + 3600 : e;
    GEN_CHECK(e1 <= 7199);
    const int a = GeomAngle(C, *p);
    // The second comparison serves arcs that cross angle 0. From 3000 to 600 the end becomes 4200;
    // a point at 300 fails the first range but lies inside it as 3900.
    if ((s <= a && a <= e1) || (s <= a + 3600 && a + 3600 <= e1))
        return true;
    // Past the end angles the line still has round ends, each a disc of half the width about the
    // end point.
    if (GenEllipse(arc.start, half, half).IsPointInExtent(*p) || GenEllipse(arc.end, half, half).IsPointInExtent(*p))
        return true;
    return HitHandle(p);
}

void VaskoArc::GetFirstPoint(GenPoint* out) const
{
    // The reversed flag swaps only which end is reported first; the arc and its angles stay as
    // they are.
    if (GEN_CHECK(out))
        *out = reversed ? arc.end : arc.start;
}

void VaskoArc::GetLastPoint(GenPoint* out) const
{
    if (GEN_CHECK(out))
        *out = reversed ? arc.start : arc.end;
}

bool VaskoArc::SnapToEndpoint(const GenPoint* pick, GenPoint* out) const
{
    if (!GEN_CHECK(pick && out))
        return false;
    GenPoint ends[2];
    GetFirstPoint(&ends[0]);
    GetLastPoint(&ends[1]);
    // The first point is tried before the last and wins when both are within half the width.
    // Without a match, out is not written.
    for (const GenPoint& end : ends) {
        if (GeomLength(pick->x, pick->y, end.x, end.y) <= width / 2) {
            *out = end;
            return true;
        }
    }
    return false;
}

bool VaskoArc::Read(FileObj* store)
{
    GEN_CHECK(kind == kVaskoArc);
    if (!GEN_CHECK(store))
        return false;
    if (!GEN_CHECK(store->readPosition == 0) || store->recordType != kRecordArc)
        return false;
    int storedWidth = 0;
    if (!store->ReadLong(&storedWidth))
        return false;
    // Assigned directly because SetWidth would compute a box from an arc that has not been loaded
    // yet.
    width = storedWidth;
    // Older records end after the width.
    char storedReversed = 0;
    reversed = store->ReadByte(&storedReversed) ? static_cast<std::uint8_t>(storedReversed) : 0;
    // The same order as in Write: the arc's record, then the base record. A failure stops the
    // chain with the width already replaced.
    return store->ReadRecord(AppArc::kRecordType) && arc.Read(store) && store->ReadRecord(kRecordDrawObj) &&
           DrawObj::Read(store);
}

bool VaskoArc::Write(FileObj* store)
{
    GEN_CHECK(kind == kVaskoArc);
    if (!GEN_CHECK(store))
        return false;
    return store->BeginRecord(kRecordArc) && store->WriteLong(width) &&
           store->WriteByte(static_cast<char>(reversed)) && store->EndRecord() && arc.Write(store) &&
           DrawObj::Write(store);
}

bool VaskoArc::WriteReport(RptWritr* writer, int units, const char* prefix, bool plain, int reportWidth)
{
    if (!GEN_CHECK(writer))
        return false;
    // The polyline form is used only when neither the plain style nor a report width is requested;
    // the arc itself writes the other forms.
    if (plain || reportWidth != 0)
        return arc.WriteReport(writer, units, prefix, plain, reportWidth);
    return WriteBulgeReport(writer, units, prefix);
}

// The arc as a two-vertex polyline whose bulges make the arc, with a disc at each end;
// a full circle as a closed polyline of two half circles, without discs.
bool VaskoArc::WriteBulgeReport(RptWritr* writer, int units, const char* prefix)
{
    const char* layer = prefix ? prefix : "0";
    const int sweep = (arc.GetEndAngle() - arc.GetStartAngle() + 3600) % 3600;
    const double x1 = AppUnitsToUnit(units, arc.start.x);
    const double y1 = AppUnitsToUnit(units, arc.start.y);
    double x2 = AppUnitsToUnit(units, arc.end.x);
    double y2 = AppUnitsToUnit(units, arc.end.y);
    const double w = AppUnitsToUnit(units, width);
    double bulge = 1.0;
    if (sweep != 0) {
        // A bulge is the tangent of a quarter of the swept angle, and from tenths of a degree that
        // gives the divisor 7200. A sweep of 900 yields about 0.414, and a half circle yields
        // exactly the 1.0 used for full circles.
        bulge = std::tan(sweep * gen::Pi() / 7200.0);
        if (!writer->PrintfId(kFormatDisc, layer, "UNIT_DISC", x1, y1, w, w, w, 0, 0) ||
            !writer->PrintfId(kFormatDisc, layer, "UNIT_DISC", x2, y2, w, w, w, 0, 0))
            return false;
    } else {
        // On a full circle both ends coincide, so the second vertex is the point opposite the
        // start: centre 10 and start 15 give 5.
        x2 = AppUnitsToUnit(units, 2 * arc.center.x - arc.start.x);
        y2 = AppUnitsToUnit(units, 2 * arc.center.y - arc.start.y);
    }
    // The closed flag makes the second bulge run back to the first vertex, which completes the
    // circle.
    const int closed = sweep == 0 ? 1 : 0;
    return writer->PrintfId(kFormatPolyline, layer, "CONTINUOUS", closed, w, w) &&
           writer->PrintfId(kFormatVertex, layer, x1, y1, bulge, 0) &&
           writer->PrintfId(kFormatVertex, layer, x2, y2, bulge, 0) && writer->WriteString(kTextSequenceEnd);
}

// Net links are required even for an arc without a net. The first failed write ends the record
// where it stands, so a false answer can leave partial text in the report.
bool VaskoArc::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    DesignContext* design = DesignContext::GetActive();
    model::NetLinks* nets = design ? design->GetNetLinks() : nullptr;
    const bool haveWriter = GEN_CHECK(writer);
    if (!GEN_CHECK(nets) || !haveWriter)
        return false;
    if (!writer->WriteString(kKeywordArc) || !AppPoint(arc.center).WriteReport(writer, origin) ||
        !AppPoint(arc.start).WriteReport(writer, origin) || !AppPoint(arc.end).WriteReport(writer, origin))
        return false;
    char text[kNameSize];
    FormatLengthTrimmed(width, text, sizeof text, false, true);
    if (!writer->WriteString(kKeywordWidth) || !writer->Write(text) || !writer->Write(") "))
        return false;
    if (netId != 0) {
        char name[kNameSize] = "";
        nets->GetNetName(netId, name, sizeof name);
        // Twice the name size leaves room for a name in which each character is escaped.
        char escaped[2 * kNameSize];
        EscapeString(name, escaped, sizeof escaped);
        if (!writer->WriteString(kKeywordNet) || !writer->Printf("\"%s\")", escaped))
            return false;
    }
    for (unsigned i = 0; i < GetDimensionLinkCount(); ++i) {
        int id = 0;
        int anchor = 0;
        GetDimensionLinkId(i, &id);
        GetDimensionLinkAnchor(i, &anchor);
        if (!writer->WriteString(kKeywordDimension) || !writer->Printf(" %d ", id) || !writer->Printf("%d", anchor) ||
            !writer->Write(") "))
            return false;
    }
    // Any state other than free is reported as fixed, the mixed state included.
    if (GetFixedState() != kFree &&
        (!writer->WriteString(kKeywordFixed) || !writer->WriteString(kKeywordTrue) || !writer->Write(") ")))
        return false;
    return writer->Write(")\n");
}

bool VaskoArc::MoveBy(const GenPoint* offset, const GenRect*)
{
    GEN_CHECK(kind == kVaskoArc);
    // A missing offset answers true with the arc left in place.
    if (!GEN_CHECK(offset))
        return true;
    arc.Offset(offset->x, offset->y);
    ComputeBoundingBox();
    return true;
}

// An arc of a net at the grid width goes out as the segments of its centre line while
// the exchange mode is on; any other arc as the polygon of its outline.
bool VaskoArc::PackToExchange(int flag, int tag)
{
    DesignContext* design = DesignContext::GetActive();
    model::ExchangeMode* mode = design ? design->GetExchangeMode() : nullptr;
    Environment* environment = GetEnvironment();
    if (mode && mode->GetState() == 0 && mode->GetSwitch() && netId != 0 && environment &&
        width == environment->GetCurrentGrid())
        return PackSegmentsToExchange(flag != 0, tag);
    AppPoly outline;
    if (!GetPolygon(&outline, 0, 0, 0))
        return false;
    VaskoPoly polygon;
    polygon.SetPolygon(&outline, true);
    // The temporary polygon stands in for the arc, so it needs the arc's layer and net for the
    // items it writes.
    polygon.layerId = layerId;
    polygon.netId = netId;
    polygon.ComputeBoundingBox();
    return polygon.PackToExchange(flag, tag);
}

bool VaskoArc::PackSegmentsToExchange(bool locked, int tag)
{
    DesignContext* design = DesignContext::GetActive();
    // The design is used without a check because PackToExchange comes here only after obtaining
    // the exchange mode from an active design.
    ExchangeWriter* writer = design->GetExchangeWriter();
    if (!GEN_CHECK(writer))
        return false;
    AppPoly centreLine;
    if (!ToPolygon(&centreLine, 0) || !GEN_CHECK(centreLine.GetCount() >= 1))
        return false;
    // Undecided nets follow the exchange mode's switch, which is on here.
    model::NetLinks* nets = design->GetNetLinks();
    std::uint8_t lock = 0;
    // The lock is set when the caller asks for it or when the net's rip-up setting is 0. If the
    // net is not known, it stays 0 even when the caller asked for a lock.
    if (GEN_CHECK(nets && nets->HasNet(netId)))
        lock = locked || nets->GetRipupSetting(netId) == 0 ? 1 : 0;
    const auto v = centreLine.Vertices();
    // A centre line of n points gives n - 1 separate segments, so a single point writes nothing
    // and still counts as success.
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        if (!writer->BeginItem(kExchangeSegmentKind))
            return false;
        // Layer and net are written one higher than stored, the same numbering as in the polygon
        // items.
        for (int value : {v[i].x, v[i].y, v[i + 1].x, v[i + 1].y, width, layerId + 1, netId + 1})
            if (!writer->WriteInt(value))
                return false;
        if (!writer->WriteByte(lock) || !writer->WriteByte(0) || !writer->EndItem(tag))
            return false;
    }
    return true;
}
