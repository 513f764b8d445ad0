#include "cmn/model/geometry/Ortho45PolygonUtils.h"

#include "cmn/model/geometry/AppPoly.h"
#include "gen/GenAssert.h"
#include "gen/GeomIntersect.h"

namespace {

GenPoint VertexAt(const AppPoly& poly, int index)
{
    const int n = poly.GetCount();
    return poly.Vertices()[static_cast<std::size_t>(((index % n) + n) % n)];
}

}  // namespace

void RemoveRedundantVertices(AppPoly* poly, int tolerance)
{
    if (!GEN_CHECK(poly))
        return;
    int i = 0;
    while (i < poly->GetCount()) {
        const GenPoint prev = VertexAt(*poly, i - 1);
        const GenPoint cur = VertexAt(*poly, i);
        const GenPoint next = VertexAt(*poly, i + 1);
        if (cur == prev || cur == next || GeomPointNearSegment(prev, next, cur, tolerance))
            poly->RemovePoint(i);
        else
            ++i;
    }
}

void RemoveSpikes(AppPoly* poly)
{
    if (!GEN_CHECK(poly))
        return;
    int a = 0;
    while (a < poly->GetCount()) {
        const int n = poly->GetCount();
        const int c = (a - 1 + n) % n;
        const GenPoint prev = VertexAt(*poly, c);
        const GenPoint cur = VertexAt(*poly, a);
        const GenPoint next = VertexAt(*poly, a + 1);
        if (!GeomPointNearSegment(prev, cur, next, 0) && !GeomPointNearSegment(cur, next, prev, 0)) {
            ++a;
            continue;
        }
        poly->RemovePoint(a);
        if (next == prev && c < poly->GetCount())
            poly->RemovePoint(c);
    }
}
