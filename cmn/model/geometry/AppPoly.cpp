/*
 * Edits, transforms, stores and reports a closed ring of vertices held in a GenPoly. Edits change
 * the ring first and the capacity and box after it: whole replacements go through Assign, single
 * additions through InsertPoint, and most other changes end in RecomputeBox. Read and Write
 * exchange the ring with a record store as a header followed by one AppPoint record per vertex.
 * Reports go out either as edges or as filled quadrilaterals, and rings of more than four vertices
 * are first cut into triangles, which relies on the orientation found by IsClockwise.
 */
#include "cmn/model/geometry/AppPoly.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Line.h"
#include "cmn/core/VaskoObj.h"
#include "gen/BitArray.h"
#include "gen/GenAssert.h"
#include "gen/Geom.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <cstdio>
#include <string>

namespace {

constexpr int kQuadrilateralFormat = 2336;
constexpr int kLineFormat = 2335;
// Direction differences this close to 0, a half or a full turn count as no corner.
constexpr double kStraightTolerance = 0.00001;

GenPoly PolyOf(std::span<const GenPoint> points)
{
    GenPoly poly;
    for (const GenPoint& p : points)
        poly.Append(p);
    return poly;
}

int GrownCapacity(int count)
{
    // Rounds up to the next multiple of 8: 9 vertices give 16, 8 give 8 and none give 0.
    return (count + AppPoly::kGrowBy - 1) / AppPoly::kGrowBy * AppPoly::kGrowBy;
}

// Whether every vertex lies on one straight line (a ring without any turn).
bool AllOnOneLine(std::span<const GenPoint> v)
{
    // The line runs from the first vertex to the first one that differs from it. An empty ring, or
    // one whose vertices all coincide, has no such vertex and counts as lying on one line.
    const auto other = std::find_if(v.begin(), v.end(), [&](const GenPoint& p) { return p != v.front(); });
    if (other == v.end())
        return true;
    const GenPoint& o = v.front();
    const std::int64_t dx = static_cast<std::int64_t>(other->x) - o.x;
    const std::int64_t dy = static_cast<std::int64_t>(other->y) - o.y;
    return std::all_of(v.begin(), v.end(), [&](const GenPoint& p) {
        return gen::Cross(dx, dy, static_cast<std::int64_t>(p.x) - o.x, static_cast<std::int64_t>(p.y) - o.y) == 0;
    });
}

// Direction of the vector in [0, 2pi); 0 for the zero vector.
double DirectionOf(const GenPoint& from, const GenPoint& to)
{
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    const double angle = std::atan2(dy, dx);
    // atan2 answers in -pi..pi, so negative angles are moved up by a full turn: straight down, -pi
    // / 2, becomes 3 pi / 2.
    return angle < 0.0 ? angle + 2.0 * gen::Pi() : angle;
}

bool Near(double value, double target)
{
    return std::fabs(value - target) <= kStraightTolerance;
}

// Whether m lies strictly inside the triangle a, b, c.
bool StrictlyInsideTriangle(const GenPoint& a, const GenPoint& b, const GenPoint& c, const GenPoint& m)
{
    int orientation = GeomSideOfLine(a, b, c);
    if (orientation == 0)
        return false;
    // Comparing with the triangle's own orientation makes the test work for corners given in
    // either turning sense.
    return GeomSideOfLine(a, b, m) == orientation && GeomSideOfLine(b, c, m) == orientation &&
           GeomSideOfLine(c, a, m) == orientation;
}

// The formatted text of a string-table format; false (reported) without the format.
template <class... Args>
bool WriteFormatted(RptWritr* writer, int formatId, Args... args)
{
    const std::optional<std::string> text = FormatResourceString(formatId, args...);
    return text && writer->Write(text->c_str());
}

}  // namespace

AppPoly::AppPoly(const std::vector<AppPoint>& points)
{
    for (const AppPoint& p : points)
        AddPoint(&p);
}

AppPoly::AppPoly(const AppPoly& other) : m_poly(other.m_poly), m_capacity(other.m_capacity), m_box(other.m_box) {}

AppPoly& AppPoly::operator=(const AppPoly& other)
{
    if (this != &other)
        Assign(other.m_poly, other.m_capacity);
    return *this;
}

bool AppPoly::CopyTo(AppPoly* dst) const
{
    if (!GEN_CHECK(dst))
        return false;
    if (dst != this) {
        dst->m_poly = m_poly;
        dst->m_capacity = m_capacity;
        dst->m_box = m_box;
    }
    return true;
}

// Takes the polygon by value, so the caller's ring may be copied or moved in. A capacity below the
// vertex count is raised to it, which lets callers pass 0 for "just enough". The count must be
// read after the move, when m_poly already holds the new ring.
void AppPoly::Assign(GenPoly poly, int capacity)
{
    m_poly = std::move(poly);
    m_capacity = std::max(capacity, m_poly.GetCount());
    RecomputeBox();
}

void AppPoly::RecomputeBox()
{
    m_poly.GetBoundingRect(m_box);
}

void AppPoly::ExtendBox(const GenPoint& p)
{
    // The vertex is already in the ring here, so a count of 1 means it is the first. The box of an
    // empty polygon is all 0, and growing that would wrongly take in the origin.
    if (GetCount() == 1) {
        m_box = GenRect(p.x, p.y, p.x, p.y);
        return;
    }
    m_box = GenRect(std::min(m_box.x1, p.x), std::min(m_box.y1, p.y), std::max(m_box.x2, p.x),
                    std::max(m_box.y2, p.y));
}

void AppPoly::SetFromPointVector(const std::vector<AppPoint>& points)
{
    GenPoly poly;
    for (const AppPoint& p : points)
        poly.Append(p);
    Assign(std::move(poly), static_cast<int>(points.size()));
}

void AppPoly::ToPointVector(std::vector<AppPoint>* out) const
{
    if (!GEN_CHECK(out))
        return;
    out->clear();
    for (const GenPoint& p : Vertices())
        out->emplace_back(p);
}

void AppPoly::SetFromGenPoly(const GenPoly& poly)
{
    Assign(poly, GrownCapacity(poly.GetCount()));
}

void AppPoly::ToGenPoly(GenPoly* out) const
{
    if (GEN_CHECK(out))
        *out = m_poly;
}

bool AppPoly::GetVertex(GenPoint* out, int index) const
{
    return GEN_CHECK(out) && m_poly.GetVertex(*out, index);
}

bool AppPoly::InsertPoint(const GenPoint* pt, int index)
{
    if (!GEN_CHECK(pt) || !GEN_CHECK(index <= GetCount()))
        return false;
    if (!m_poly.InsertAt(*pt, index))
        return false;
    // Grows by a fixed step, not to a multiple of 8: a rectangle has capacity 4, so its fifth
    // vertex raises it to 12.
    if (GetCount() > m_capacity)
        m_capacity += kGrowBy;
    ExtendBox(*pt);
    return true;
}

bool AppPoly::AddPoint(const GenPoint* pt)
{
    return InsertPoint(pt, GetCount());
}

bool AppPoly::AppendPointsOf(const AppPoly* src, int from, int to)
{
    if (!GEN_CHECK(src) || !GEN_CHECK(from >= 0))
        return false;
    const int srcCount = src->GetCount();
    // An end that is negative or too large becomes the last vertex: from 3 to 9 of a five-vertex
    // source appends vertices 3 and 4. For an empty source it becomes -1, so the next test returns
    // true with nothing added.
    if (to < 0 || to >= srcCount)
        to = srcCount - 1;
    if (from > to)
        return true;
    // Taken first: the source may be this polygon.
    const std::vector<GenPoint> range(src->Vertices().begin() + from, src->Vertices().begin() + to + 1);
    for (const GenPoint& p : range)
        if (!AddPoint(&p))
            return false;
    return true;
}

bool AppPoly::SetPoint(const GenPoint* pt, int index)
{
    if (!GEN_CHECK(pt) || !m_poly.SetVertex(*pt, index))
        return false;
    RecomputeBox();
    return true;
}

void AppPoly::RemovePoint(int index)
{
    m_poly.RemoveAt(index);
    // The removed vertex may have been the one holding out an edge of the box, so the box has to
    // be measured afresh.
    RecomputeBox();
}

void AppPoly::RemoveLastPoint()
{
    RemovePoint(GetCount() - 1);
}

void AppPoly::RemoveVertex(const GenPoint* pt)
{
    if (GEN_CHECK(pt))
        RemovePoint(FindVertex(pt));
}

void AppPoly::RemoveDuplicateVertices()
{
    if (GetCount() < 2)
        return;
    int i = 0;
    // With a single vertex left the successor is the vertex itself, so without the second
    // condition the ring would be emptied.
    while (i < GetCount() && GetCount() > 1) {
        const auto v = Vertices();
        if (v[static_cast<std::size_t>(i)] == v[static_cast<std::size_t>((i + 1) % GetCount())])
            RemovePoint(i);
        else
            ++i;
    }
}

void AppPoly::Clear()
{
    m_poly = GenPoly();
    m_capacity = 0;
    m_box = GenRect();
}

bool AppPoly::SetRectangle(const GenPoint* a, const GenPoint* b)
{
    if (!GEN_CHECK(a && b))
        return false;
    GenPoly rect;
    rect.SetRect(*a, *b);
    Assign(std::move(rect), 4);
    return true;
}

bool AppPoly::SetRectangleFromRect(const GenRect* r)
{
    if (!GEN_CHECK(r))
        return false;
    const GenPoint low(r->x1, r->y1);
    const GenPoint high(r->x2, r->y2);
    return SetRectangle(&low, &high);
}

bool AppPoly::SetLineOutline(const GenPoint* a, const GenPoint* b, int width, int segmentLength)
{
    if (!GEN_CHECK(a && b))
        return false;
    GEN_CHECK(width >= 0);
    GEN_CHECK(segmentLength >= 0);
    // From here on the old outline is gone, even when the call returns false.
    Clear();
    // Without a segment length the outline is that of a line object of that width.
    if (segmentLength == 0) {
        const std::unique_ptr<Line> line(Line::LineFromPoints(a, b, width, Line::kContinuous));
        return line && line->GetPolygon(this, 0, 0, Line::kSquareEnds);
    }
    GenPoly outline;
    if (width < 0 || segmentLength < 0 || !outline.SetLineOutline(*a, *b, width, segmentLength))
        return false;
    // Capacity 0 makes Assign use the exact vertex count.
    Assign(std::move(outline), 0);
    return true;
}

AppPoly& AppPoly::MoveVertex(GenPoint* pt, int dx, int dy)
{
    if (GEN_CHECK(pt)) {
        m_poly.MoveVertex(*pt, dx, dy);
        RecomputeBox();
    }
    return *this;
}

AppPoly& AppPoly::MoveVertex(GenPoint* a, GenPoint* b, int dx, int dy)
{
    MoveVertex(a, dx, dy);
    return MoveVertex(b, dx, dy);
}

int AppPoly::FindVertex(const GenPoint* pt) const
{
    return GEN_CHECK(pt) ? m_poly.FindVertex(*pt) : -1;
}

bool AppPoly::FindVertexNear(GenPoint* out, int* outIndex, const GenPoint* pt, int tolerance) const
{
    if (!GEN_CHECK(out && outIndex && pt))
        return false;
    return m_poly.FindVertexNear(*out, *outIndex, *pt, tolerance);
}

bool AppPoly::FindVertexNear(GenPoint* out, const GenPoint* pt, int tolerance) const
{
    int index = 0;
    return FindVertexNear(out, &index, pt, tolerance);
}

bool AppPoly::Equals(const AppPoly* other) const
{
    return GEN_CHECK(other) && m_poly.IsSameOutline(other->m_poly);
}

AppPoly& AppPoly::Offset(int dx, int dy)
{
    m_poly.Translate(dx, dy);
    // The sums are formed in 64 bits because an int sum could overflow before gen::Saturate sees
    // it.
    m_box = GenRect(gen::Saturate(static_cast<std::int64_t>(m_box.x1) + dx),
                    gen::Saturate(static_cast<std::int64_t>(m_box.y1) + dy),
                    gen::Saturate(static_cast<std::int64_t>(m_box.x2) + dx),
                    gen::Saturate(static_cast<std::int64_t>(m_box.y2) + dy));
    return *this;
}

AppPoly& AppPoly::Rotate(const GenPoint* centre, int angle)
{
    if (GEN_CHECK(centre)) {
        m_poly.Rotate(*centre, angle);
        RecomputeBox();
    }
    return *this;
}

AppPoly& AppPoly::RotateRadians(const GenPoint* centre, double angle)
{
    if (!GEN_CHECK(centre))
        return *this;
    for (int i = 0; i < GetCount(); ++i) {
        GenPoint p = Vertices()[static_cast<std::size_t>(i)];
        p.RotateRadians(angle, *centre);
        // Writes to m_poly directly instead of calling SetPoint, so the box is recomputed once
        // after the loop and not for every vertex.
        m_poly.SetVertex(p, i);
    }
    RecomputeBox();
    return *this;
}

AppPoly& AppPoly::RotateOrthogonal(const GenPoint* centre, int angle)
{
    if (!GEN_CHECK(centre) || GetCount() == 0 || angle == 0)
        return *this;
    m_poly.RotateQuarter(*centre, angle);
    RecomputeBox();
    return *this;
}

bool AppPoly::MirrorX(const GenPoint* axis)
{
    if (!GEN_CHECK(axis) || !m_poly.FlipX(*axis))
        return false;
    RecomputeBox();
    return true;
}

bool AppPoly::MirrorY(const GenPoint* axis)
{
    if (!GEN_CHECK(axis) || !m_poly.FlipY(*axis))
        return false;
    RecomputeBox();
    return true;
}

bool AppPoly::RotateStart(int index)
{
    // The box needs no update, since the same vertices merely start at another place.
    m_poly.RotateStart(index);
    return true;
}

bool AppPoly::IsClockwise() const
{
    if (!GEN_CHECK(GetCount() > 0))
        return false;
    // Coinciding vertices make a zero-length leg that says nothing of the turn, so
    // only a corner with a non-zero cross product decides.
    if (m_poly.IsClockwise())
        return true;
    // Reached both by counter-clockwise rings and by rings without any turn; only the latter bring
    // up the message, though both answer false.
    if (AllOnOneLine(Vertices())) {
        // Shown in the active view's context: the geometry has no port of its own.
        if (model::DrawPort* port = model::DrawPort::Current())
            port->Message(kOrientationUnknownMessage);
    }
    return false;
}

void AppPoly::Reverse()
{
    std::vector<GenPoint> reversed(Vertices().rbegin(), Vertices().rend());
    // Order is all that changes, so the box and the capacity remain valid and Assign is not
    // needed.
    m_poly = PolyOf(reversed);
}

void AppPoly::MakeClockwise()
{
    // A ring on one line counts as not clockwise, so each call here reverses it, while
    // MakeCounterClockwise leaves it alone.
    if (!IsClockwise())
        Reverse();
}

void AppPoly::MakeCounterClockwise()
{
    if (IsClockwise())
        Reverse();
}

bool AppPoly::Write(FileObj* store) const
{
    if (!GEN_CHECK(store))
        return false;
    // The record holds 16-bit sizes: a larger ring would read back cut short.
    if (m_capacity > INT16_MAX)
        return false;
    if (!store->BeginRecord(VaskoObj::kRecordPoly) || !store->WriteShort(m_capacity) ||
        !store->WriteShort(GetCount()) || !store->EndRecord())
        return false;
    for (const GenPoint& p : Vertices())
        if (!AppPoint(p).Write(store))
            return false;
    return true;
}

bool AppPoly::Read(FileObj* store)
{
    if (!GEN_CHECK(store) || !GEN_CHECK(store->readPosition == 0))
        return false;
    if (store->recordType != VaskoObj::kRecordPoly)
        return false;
    int capacity = 0;
    int count = 0;
    if (!store->ReadShortAsInt(&capacity) || !store->ReadShortAsInt(&count))
        return false;
    GEN_CHECK(GetCount() == 0);
    if (count < 0 || count > capacity)
        return false;
    // Read aside first, so that a short or broken record leaves the polygon as it was.
    GenPoly read;
    for (int i = 0; i < count; ++i) {
        AppPoint p;
        // AppPoint::Read accepts only a record from which nothing has been read yet, so every
        // vertex needs its own ReadRecord first.
        if (!store->ReadRecord(VaskoObj::kRecordPoint) || !p.Read(store))
            return false;
        read.Append(p);
    }
    // Keeps the stored capacity, not the count: a polygon saved with 9 vertices and capacity 16
    // comes back with 16.
    Assign(std::move(read), capacity);
    return true;
}

bool AppPoly::WriteQuadrilateral(RptWritr* writer, int units, const char* prefix, const GenPoint (&corners)[4])
{
    if (!GEN_CHECK(writer))
        return false;
    auto u = [&](int value) { return AppUnitsToUnit(units, value); };
    return WriteFormatted(writer, kQuadrilateralFormat, prefix ? prefix : "", u(corners[0].x), u(corners[0].y),
                          u(corners[1].x), u(corners[1].y), u(corners[2].x), u(corners[2].y), u(corners[3].x),
                          u(corners[3].y));
}

bool AppPoly::WriteLineReport(RptWritr* writer, int units, const char* prefix, const GenPoint& a,
                              const GenPoint& b)
{
    if (!GEN_CHECK(writer))
        return false;
    auto u = [&](int value) { return AppUnitsToUnit(units, value); };
    return WriteFormatted(writer, kLineFormat, prefix ? prefix : "0", "CONTINUOUS", u(a.x), u(a.y), u(b.x),
                          u(b.y));
}

bool AppPoly::WriteReport(RptWritr* writer, int units, const char* prefix, bool outline)
{
    if (!GEN_CHECK(writer))
        return false;
    if (!outline)
        return WriteFilledReport(writer, units, prefix);
    if (!GEN_CHECK(GetCount() > 0))
        return false;
    const auto v = Vertices();
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!WriteLineReport(writer, units, prefix, v[i], v[(i + 1) % v.size()]))
            return false;
    return true;
}

bool AppPoly::WriteFilledReport(RptWritr* writer, int units, const char* prefix)
{
    const auto v = Vertices();
    // A triangle fills the four-corner record by repeating its last corner.
    if (v.size() == 3)
        return WriteQuadrilateral(writer, units, prefix, {v[0], v[1], v[2], v[2]});
    // The record takes its last two corners exchanged compared with ring order: the square (0,0),
    // (10,0), (10,10), (0,10) is written as (0,0), (10,0), (0,10), (10,10).
    if (v.size() == 4)
        return WriteQuadrilateral(writer, units, prefix, {v[0], v[1], v[3], v[2]});
    if (v.size() < 3)
        return false;
    return WriteEars(writer, units, prefix);
}

// Cuts the ring into triangles by clipping ears and writes each as a quadrilateral
// record. Straight corners are dropped without output; an ear is refused while an
// edge of the original ring crosses it or has its midpoint inside it.
bool AppPoly::WriteEars(RptWritr* writer, int units, const char* prefix)
{
    const auto v = Vertices();
    const int n = GetCount();
    BitArray marked(n);
    if (!marked.Allocate())
        return false;
    // A set bit means the vertex still belongs to the uncut rest of the ring. The vertices
    // themselves stay in place, so indices hold throughout.
    marked.SetAll();
    const bool clockwise = IsClockwise();
    // Finds the next remaining vertex around the ring. It stops short of the starting one, so -1
    // means that no other vertex remains.
    auto nextMarked = [&](int from) {
        for (int step = 1; step < n; ++step) {
            const int k = (from + step) % n;
            if (marked.Get(k))
                return k;
        }
        return -1;
    };
    auto refused = [&](const GenPoint& a, const GenPoint& b, const GenPoint& c) {
        for (int e = 0; e < n; ++e) {
            const GenPoint& p = v[static_cast<std::size_t>(e)];
            const GenPoint& q = v[static_cast<std::size_t>((e + 1) % n)];
            // Edges meeting a corner of the ear are skipped, or the ear's own neighbours would
            // block it. The comparison is by position, so a different vertex at the same place
            // counts as well.
            if (p == a || p == b || p == c || q == a || q == b || q == c)
                continue;
            if (ProperlyCross(p, q, a, b) || ProperlyCross(p, q, b, c) || ProperlyCross(p, q, c, a))
                return true;
            const GenPoint mid(static_cast<int>((static_cast<std::int64_t>(p.x) + q.x) / 2),
                               static_cast<int>((static_cast<std::int64_t>(p.y) + q.y) / 2));
            // Catches an edge lying wholly inside the ear, which crosses none of its sides.
            if (StrictlyInsideTriangle(a, b, c, mid))
                return true;
        }
        return false;
    };
    const double pi = gen::Pi();
    int remaining = n;
    int i = 0;
    int attempt = 1;
    // Each dropped vertex lowers the limit by 2, so it stays at twice the number of remaining
    // vertices. The attempts count refusals since the last ear written, which ends the loop after
    // about two rounds without progress.
    int limit = 2 * n;
    while (attempt < limit) {
        const int j = nextMarked(i);
        const int k = j < 0 ? -1 : nextMarked(j);
        if (j < 0 || k < 0 || !marked.Get(i))
            break;
        const GenPoint& a = v[static_cast<std::size_t>(i)];
        const GenPoint& b = v[static_cast<std::size_t>(j)];
        const GenPoint& c = v[static_cast<std::size_t>(k)];
        double turn = 0.0;
        // Equal neighbours occur in a spike, or when just two vertices remain. The turn is then
        // left at 0, and the corner is dropped below as straight.
        if (a != c) {
            turn = DirectionOf(b, c) - DirectionOf(b, a);
            if (turn < 0.0)
                turn += 2.0 * pi;
        }
        // The difference above is the inner angle for a clockwise ring; otherwise its complement
        // to a full turn is. In the counter-clockwise corner (0,0), (10,0), (10,10) the difference
        // is pi / 2 - pi, raised to 3 pi / 2, which leaves an inner angle of pi / 2.
        if (!clockwise)
            turn = 2.0 * pi - turn;
        if (Near(turn, 0.0) || Near(turn, pi) || Near(turn, 2.0 * pi)) {
            // Only the middle vertex goes. The next pass looks at the same starting vertex with
            // its new neighbours.
            marked.Clear(j);
            --remaining;
            limit -= 2;
            continue;
        }
        // An inner angle above pi is a reentrant corner, whose triangle lies outside the region.
        // Moving on to the next vertex may find an ear there, and later cuts can make this corner
        // usable.
        if (turn > pi || refused(a, b, c)) {
            i = j;
            ++attempt;
            continue;
        }
        if (!WriteQuadrilateral(writer, units, prefix, {b, a, c, c}))
            return false;
        marked.Clear(j);
        attempt = 0;
        limit -= 2;
        // Two vertices enclose nothing, so cutting ends here. A convex pentagon takes three ears,
        // at vertices 1, 2 and 3, all sharing vertex 0.
        if (--remaining < 3)
            break;
    }
    // True means that no write failed; a ring on one line also gets here, with nothing written.
    return true;
}

bool AppPoly::WriteReportShort(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer))
        return false;
    for (const GenPoint& p : Vertices())
        if (!AppPoint(p).WriteReport(writer, origin) || !writer->Write("\n"))
            return false;
    return true;
}

bool ProperlyCross(const GenPoint& a, const GenPoint& b, const GenPoint& c, const GenPoint& d)
{
    const int abc = GeomCcw(a.x, a.y, b.x, b.y, c.x, c.y);
    const int abd = GeomCcw(a.x, a.y, b.x, b.y, d.x, d.y);
    const int cda = GeomCcw(c.x, c.y, d.x, d.y, a.x, a.y);
    const int cdb = GeomCcw(c.x, c.y, d.x, d.y, b.x, b.y);
    // Each segment must have the ends of the other on opposite sides. Ruling out 0 is needed
    // because 0 equals its own negative and would pass the comparison.
    return abc != 0 && abc == -abd && cda != 0 && cda == -cdb;
}
