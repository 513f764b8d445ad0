#include "gen/GeomOffset.h"

#include "gen/GenAssert.h"
#include "gen/GeomIntersect.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kNoTurn = 1800;
constexpr int kFullReversal = 3600;

// Cross-over codes of the classifier that mark a swallow-tail loop left by an inner corner.
constexpr int kLoopSide = 66;
constexpr int kLoopTip = 12;

using Circle = std::array<GenPoint, 16>;

Circle CornerCircle(double radius)
{
    Circle circle;
    for (int k = 0; k < 16; ++k) {
        const double angle = k * (gen::Pi() / 180.0) * 22.5;
        circle[static_cast<std::size_t>(k)] =
            GenPoint(gen::ToInt(GeomRound(radius * std::cos(angle))), gen::ToInt(GeomRound(radius * std::sin(angle))));
    }
    return circle;
}

void AppendUnlessLast(GenPoly& out, const GenPoint& p)
{
    const int n = out.GetCount();
    if (n > 0 && out.Vertices()[static_cast<std::size_t>(n - 1)] == p)
        return;
    out.Append(p);
}

int TurnCode(const GenPoint& p0, const GenPoint& p1, const GenPoint& p2, int* in)
{
    *in = GeomAngle(p0, p1);
    const int out = GeomAngle(p1, p2);
    const int q = (out - *in + 5400) % 3600;
    return q == 0 ? kFullReversal : q;
}

void AppendCornerArc(GenPoly& out, const GenPoint& p1, const Circle& circle, int in, int q)
{
    double w = in / 225.0 - 4.0;
    if (w < 0.0)
        w += 16.0;
    const double e = w + (q - kNoTurn) / 225.0;
    GEN_CHECK(e >= w);
    const int first = static_cast<int>(std::trunc(w));
    const int last = static_cast<int>(std::ceil(e));
    GEN_CHECK(last - first <= 16);
    for (int j = first; j <= last; ++j) {
        if (j < w || j > e)
            continue;
        const GenPoint& c = circle[static_cast<std::size_t>(j % 16)];
        AppendUnlessLast(out, gen::Shifted(p1, c.x, c.y));
    }
}

// Step 4: offset edges, mitre points and corner arcs. Answers whether the last
// vertex was mitred.
bool BuildRawOutline(const GenPoly& w, double radius, int mitreLimit, GenPoly& out)
{
    const Circle circle = CornerCircle(radius);
    const auto v = w.Vertices();
    const int n = w.GetCount();
    bool previousMitred = false;
    for (int i = 0; i < n; ++i) {
        const GenPoint& p0 = v[static_cast<std::size_t>(i)];
        const GenPoint& p1 = v[static_cast<std::size_t>((i + 1) % n)];
        const GenPoint& p2 = v[static_cast<std::size_t>((i + 2) % n)];
        int in = 0;
        const int q = TurnCode(p0, p1, p2, &in);
        const double inRadians = in * gen::Pi() / 1800.0;
        const int nx = gen::ToInt(std::trunc(radius * std::sin(inRadians)));
        const int ny = gen::ToInt(std::trunc(-radius * std::cos(inRadians)));
        if (i == 0 || !previousMitred)
            AppendUnlessLast(out, gen::Shifted(p0, nx, ny));
        // A full reversal would need a mitre of infinite length: it is rounded instead.
        const bool mitre = q > kNoTurn && q <= mitreLimit && q != kFullReversal;
        if (mitre) {
            const double dx = static_cast<double>(p1.x) - p0.x;
            const double dy = static_cast<double>(p1.y) - p0.y;
            const double length = std::sqrt(dx * dx + dy * dy);
            const double t = radius / std::tan(gen::Pi() - (q / 2) * gen::Pi() / 1800.0);
            const int ex = gen::ToInt(std::trunc(t * dx / length));
            const int ey = gen::ToInt(std::trunc(t * dy / length));
            AppendUnlessLast(out, gen::Shifted(gen::Shifted(p1, nx, ny), ex, ey));
        } else {
            AppendUnlessLast(out, gen::Shifted(p1, nx, ny));
            if (q > kNoTurn)
                AppendCornerArc(out, p1, circle, in, q);
        }
        previousMitred = mitre;
    }
    return previousMitred;
}

GenPoint At(const GenPoly& poly, int index)
{
    GenPoint p;
    poly.GetVertexWrapped(p, index);
    return p;
}

GenPoint LinesMeet(const GenPoly& poly, int a1, int a2, int b1, int b2)
{
    GenPoint meeting;
    GeomIntersectLines(At(poly, a1), At(poly, a2), At(poly, b1), At(poly, b2), &meeting);
    return meeting;
}

// Step 6.1: the crossing code of each edge with the edge after next, positions 0..m.
bool CrossingCodes(const GenPoly& out, std::vector<int>& codes)
{
    const int m = out.GetCount();
    codes.assign(static_cast<std::size_t>(m + 1), 0);
    for (int x = 0; x <= m; ++x) {
        const GenPoint a1 = At(out, x);
        const GenPoint a2 = At(out, x + 1);
        const GenPoint b1 = At(out, x + 2);
        const GenPoint b2 = At(out, x + 3);
        if (GeomIntersectSegments(a1, a2, b1, b2) == 0)
            continue;
        GenPoint meeting;
        const GenCrossingRecord record{a1, a2, b1, b2, At(out, x - 1), At(out, x + 2), At(out, x + 1), At(out, x + 4),
                                       &meeting};
        const int code = GeomClassifyCrossing(record);
        if (code == -1)
            return false;
        codes[static_cast<std::size_t>(x)] = code;
    }
    return true;
}

// Step 6.2: cut the swallow-tail loops marked 66, 12, 66. Answers the position
// of the last cut, or -1. A pattern whose followers would run past the last
// vertex is left for the general loop removal rather than cut out of bounds.
int CutSwallowTails(GenPoly& out, std::vector<int>& codes)
{
    int lastCut = -1;
    for (int k = 1; k + 1 < static_cast<int>(codes.size()); ++k) {
        const auto at = [&](int i) { return codes[static_cast<std::size_t>(i)]; };
        if (at(k - 1) != kLoopSide || at(k) != kLoopTip || at(k + 1) != kLoopSide)
            continue;
        if (k + 3 >= out.GetCount())
            continue;
        out.SetVertex(LinesMeet(out, k - 1, k, k + 1, k + 2), k);
        for (int r = 0; r < 3; ++r) {
            out.RemoveAt(k + 1);
            codes.erase(codes.begin() + k + 1);
        }
        codes[static_cast<std::size_t>(k)] = 0;
        lastCut = k;
    }
    return lastCut;
}

// Step 6.4: the seam between the last and the first vertex must lie in a loop.
bool CloseSeam(GenPoly& out, int lastCut)
{
    if (lastCut >= 0) {
        out.RotateStart(lastCut);
        return true;
    }
    const int m = out.GetCount();
    if (out.EdgesIntersect(0, m - 2))
        out.RotateStart(m - 1);
    else if (!out.EdgesIntersect(m - 1, 1))
        return false;
    const GenPoint meeting = LinesMeet(out, 1, 2, m - 1, 0);
    out.RemoveAt(0);
    out.RemoveAt(0);
    out.InsertAt(meeting, 0);
    return true;
}

// Step 7: remove the loops where the outline crosses itself. Answers whether a
// shrink left loops that overlap one another.
bool RemoveCrossingLoops(GenPoly& out, bool shrink)
{
    bool overlapping = false;
    int j = 0;
    while (j < out.GetCount() - 2) {
        const int m = out.GetCount();
        int k = j + 2;
        while (k < m && !out.EdgesIntersect(j, k))
            ++k;
        if (k == m) {
            ++j;
            continue;
        }
        if (shrink && !overlapping) {
            for (int jj = j; jj + 2 <= k - 2 && !overlapping; ++jj)
                for (int kk = jj + 2; kk <= k - 2 && !overlapping; ++kk)
                    overlapping = out.EdgesIntersect(jj, kk);
        }
        const GenPoint meeting = LinesMeet(out, j, j + 1, k, k + 1);
        for (int r = 0; r < k - j; ++r)
            out.RemoveAt(j + 1);
        out.InsertAt(meeting, j + 1 == out.GetCount() ? 0 : j + 1);
    }
    return overlapping;
}

// A shrink by more than the polygon's inner radius leaves, after the loops
// are cut, an outline turned inside out or reaching outside the source; such
// an outline is no offset of the source at all.
bool Collapsed(const GenPoly& src, const GenPoly& out)
{
    const auto v = out.Vertices();
    const std::size_t n = v.size();
    if (n < 3)
        return false;
    long double twiceArea = 0.0L;
    for (std::size_t k = 0; k < n; ++k) {
        const GenPoint& a = v[k];
        const GenPoint& b = v[(k + 1) % n];
        twiceArea += static_cast<long double>(a.x) * b.y - static_cast<long double>(a.y) * b.x;
    }
    // The shrink runs clockwise until it is finally turned.
    if (twiceArea >= 0.0L)
        return true;
    for (const GenPoint& p : v)
        if (!src.IsInsideOrOn(p))
            return true;
    return false;
}

// A grow by a unit or two truncates the offsets of sloped edges to nothing, so
// the raw outline can pass through one corner twice and the loop removal then
// cuts away most of it: a grow that no longer covers its source is no offset.
bool CoversSource(const GenPoly& src, const GenPoly& out)
{
    for (const GenPoint& p : src.Vertices())
        if (!out.IsInsideOrOn(p))
            return false;
    return true;
}

}  // namespace

namespace gen {

OffsetOutcome BuildOffsetOutline(const GenPoly& src, int d, int mitreLimit, GenPoly& out)
{
    GenPoly w = src;
    out.Clear();
    const bool shrink = d < 0;
    const double radius = shrink ? -static_cast<double>(d) : d * 1.025;
    if (shrink)
        w.MakeClockwise();
    else
        w.MakeCounterClockwise();
    if (w.GetCount() == 0)
        return OffsetOutcome::Done;

    const bool lastMitred = BuildRawOutline(w, radius, mitreLimit, out);
    if (lastMitred && out.GetCount() > 0)
        out.SetVertex(out.Vertices().back(), 0);
    if (out.GetCount() > 1 && out.Vertices().front() == out.Vertices().back())
        out.RemoveLast();
    out.RotateStart(-1);

    if (shrink) {
        std::vector<int> codes;
        if (!CrossingCodes(out, codes))
            return OffsetOutcome::Abandoned;
        const int lastCut = CutSwallowTails(out, codes);
        if (out.GetCount() <= 2)
            return OffsetOutcome::Done;
        if (!CloseSeam(out, lastCut))
            return OffsetOutcome::Abandoned;
    }
    const bool overlapping = RemoveCrossingLoops(out, shrink);
    // Nothing of the source remains: an empty outline rather than a false one.
    if (shrink && Collapsed(src, out))
        out.Clear();
    if (!shrink && !CoversSource(src, out)) {
        out.Clear();
        return OffsetOutcome::Abandoned;
    }
    return overlapping ? OffsetOutcome::LoopsOverlap : OffsetOutcome::Done;
}

}  // namespace gen

namespace {

bool FinishOffset(const GenPoly& src, int d, int mitreLimit, GenPoly* out)
{
    const gen::OffsetOutcome outcome = gen::BuildOffsetOutline(src, d, mitreLimit, *out);
    if (out->GetCount() >= 3)
        out->MakeCounterClockwise();
    return outcome == gen::OffsetOutcome::Done;
}

}  // namespace

bool GeomOffsetPolygon(const GenPoly& src, int d, GenPoly* out)
{
    if (d == 0) {
        *out = src;
        return true;
    }
    return FinishOffset(src, d, kNoTurn, out);
}

bool GeomOffsetPolygonMitred(const GenPoly& src, int d, int mitreLimit, GenPoly* out)
{
    if (d == 0) {
        *out = src;
        return true;
    }
    if (mitreLimit < kNoTurn || mitreLimit > kFullReversal) {
        out->Clear();
        return false;
    }
    return FinishOffset(src, d, mitreLimit, out);
}
