/*
 * Lets the user place a polygon, drag it or one of its vertices, and edit its properties. During
 * placement the last point is provisional: it follows the pointer and is dropped at the end. A
 * drag passes its state from BeginMove through TrackMove to EndMove in DragIndex, DragPointer and
 * DragBackup. The backup lets EndMove undo a vertex drag that leaves too few points or crossing
 * edges.
 */
#include "cmn/model/objects/VaskoPoly.h"

#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenAssert.h"

#include <memory>
#include <vector>

namespace {

using model::MenuItem;
using model::MenuTarget;

constexpr MenuItem kMenuHead[] = {
    {2163, MenuTarget::kCommandHandler}, {2164, MenuTarget::kCommandHandler}, {2040, MenuTarget::kCommandHandler},
    {2165, MenuTarget::kCommandHandler}, {2039, MenuTarget::kCommandHandler}, {2043, MenuTarget::kCommandHandler},
    {2042, MenuTarget::kCommandHandler}, {2041, MenuTarget::kCommandHandler}, {2044, MenuTarget::kSelectToolFirst},
    {2045, MenuTarget::kSelectToolSecond}, {2196, MenuTarget::kCommandHandler}, {2197, MenuTarget::kCommandHandler},
};
// Only while every selected object has a layer.
constexpr MenuItem kLayerItems[] = {{2198, MenuTarget::kCommandHandler}, {2199, MenuTarget::kCommandHandler}};
constexpr MenuItem kMenuTail = {2046, MenuTarget::kCommandHandler};

// Tests the kind and the actual class, so that the static_cast in EditProperties holds.
bool IsPlainPolygon(const DrawObj* obj)
{
    return obj && obj->kind == VaskoObj::kVaskoPoly && dynamic_cast<const VaskoPoly*>(obj);
}

}  // namespace

VaskoPoly::VaskoPoly()
{
    kind = kVaskoPoly;
}

// A polygon ignores requests to change its fixed state.
void VaskoPoly::SetFixed(std::int8_t) {}

// The caller owns the copy; if copying fails the half-made one is freed and null is returned.
DrawObj* VaskoPoly::Clone()
{
    auto clone = std::make_unique<VaskoPoly>();
    if (!CopyTo(clone.get()))
        return nullptr;
    return clone.release();
}

bool VaskoPoly::BeginPlace(model::DrawPort* port, const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    GEN_CHECK(!IsDragging());
    GEN_CHECK(polygon.GetCount() == 0);
    polygon.AddPoint(pt);
    // The same point goes in twice: the first is the fixed vertex, the second is the one
    // TrackPlace moves.
    polygon.AddPoint(pt);
    SetDragging(true);
    Draw(port, 0, 0);
    return true;
}

bool VaskoPoly::TrackPlace(model::DrawPort* port, const GenPoint* pt)
{
    if (!GEN_CHECK(pt) || !GEN_CHECK(IsDragging()) || !GEN_CHECK(polygon.GetCount() >= 2))
        return false;
    // Erased before the point changes, while the polygon still matches what is on screen.
    Erase(port);
    polygon.SetPoint(pt, polygon.GetCount() - 1);
    Draw(port, 0, 0);
    return true;
}

bool VaskoPoly::EndPlace(model::DrawPort* port, const GenPoint*)
{
    GEN_CHECK(IsDragging());
    Draw(port, 0, 0);
    // Drops the point that followed the pointer: three vertices plus that point make four, and
    // three remain.
    polygon.RemoveLastPoint();
    SetDragging(false);
    // On failure the drag is over but the points stay in the polygon, without a new bounding box
    // or a fixed orientation.
    if (polygon.GetCount() < 3 || IsSelfIntersecting())
        return false;
    ComputeBoundingBox();
    polygon.MakeCounterClockwise();
    return true;
}

bool VaskoPoly::BeginMove(const GenPoint* pt, DrawObj*, const GenRect*)
{
    if (!GEN_CHECK(pt))
        return false;
    GEN_CHECK(!IsDragging());
    SetDragging(true);
    // -1 means that the whole polygon moves; it stands when no handle is hit.
    DragIndex() = -1;
    DragPointer() = *pt;
    GenPoint h;
    int index = 0;
    bool isVertex = false;
    if (!HitVertexHandle(pt, &h, &index, &isVertex))
        return true;
    GEN_CHECK(!DragBackup());
    // Taken before a vertex is inserted, so that restoring it also removes the new vertex.
    DragBackup() = std::make_unique<AppPoly>(polygon);
    if (isVertex) {
        DragIndex() = index;
        return true;
    }
    // A handle on an edge adds a vertex behind the edge's first point and drags that. A hit on
    // edge 3 of a square inserts at 4, the end of the list.
    DragIndex() = index + 1;
    polygon.InsertPoint(&h, index + 1);
    return true;
}

bool VaskoPoly::TrackMove(int, const GenPoint* offset, const GenRect*)
{
    if (!GEN_CHECK(offset))
        return false;
    if (DragIndex() < 0) {
        polygon.Offset(offset->x, offset->y);
    } else {
        GenPoint& pointer = DragPointer();
        pointer = GenPoint(pointer.x + offset->x, pointer.y + offset->y);
        // Crossing edges are tolerated while dragging; EndMove judges the final shape.
        polygon.SetPoint(&pointer, DragIndex());
    }
    ComputeBoundingBox();
    return true;
}

bool VaskoPoly::EndMove(int, const GenPoint* offset, const GenRect*)
{
    if (!GEN_CHECK(offset))
        return false;
    bool result = true;
    const int d = DragIndex();
    if (d < 0) {
        polygon.Offset(offset->x, offset->y);
    } else {
        const GenPoint pt(DragPointer().x + offset->x, DragPointer().y + offset->y);
        const int n = polygon.GetCount();
        // The two neighbours, wrapping round the ends: with five points, vertex 0 has 1 and 4,
        // vertex 4 has 0 and 3, vertex 2 has 1 and 3.
        const int a = d == 0 ? 1 : d == n - 1 ? 0 : d - 1;
        const int c = d == 0 ? n - 1 : d == n - 1 ? n - 2 : d + 1;
        const GenPoint va = polygon.Vertices()[static_cast<std::size_t>(a)];
        const GenPoint vc = polygon.Vertices()[static_cast<std::size_t>(c)];
        // Dropping a vertex onto a neighbour deletes it instead of moving it; a triangle has none
        // to spare, so there the drag is rejected.
        if (pt != va && pt != vc) {
            polygon.SetPoint(&pt, d);
            result = !IsSelfIntersecting();
        } else if (n > 3) {
            polygon.RemovePoint(d);
            if (va == vc)
                polygon.RemovePoint(a);
            result = polygon.GetCount() >= 3 && !IsSelfIntersecting();
        } else {
            result = false;
        }
        std::unique_ptr<AppPoly>& backup = DragBackup();
        if (GEN_CHECK(backup)) {
            if (!result)
                polygon = *backup;
            // Released whether or not it was used, because the next BeginMove expects no backup.
            backup.reset();
        }
    }
    // Comes after a possible restore, so that the box fits the final shape.
    ComputeBoundingBox();
    SetDragging(false);
    DragIndex() = -1;
    return result;
}

// Copies nothing; it just says whether the pattern is of the same kind.
bool VaskoPoly::ApplyProperties(const DrawObj* pattern)
{
    return pattern && pattern->kind == kVaskoPoly;
}

APopupMenu* VaskoPoly::CreateContextMenu()
{
    model::PolygonEditing* editing = model::Active().polygonEditing;
    if (!GEN_CHECK(DesignContext::GetActive()) || !GEN_CHECK(editing))
        return nullptr;
    std::vector<MenuItem> items(std::begin(kMenuHead), std::end(kMenuHead));
    if (editing->AllSelectedHaveLayer())
        items.insert(items.end(), std::begin(kLayerItems), std::end(kLayerItems));
    items.push_back(kMenuTail);
    model::PopupMenuBuilder* menus = model::Active().menus;
    return menus ? menus->Build(items) : nullptr;
}

// Works for a selection only. Null means nothing to apply; otherwise the caller owns the returned
// pattern.
DrawObj* VaskoPoly::EditProperties(bool multiple, SelectTool* selection, int extra)
{
    if (!GEN_CHECK(kind == kVaskoPoly) || !multiple)
        return nullptr;
    GEN_CHECK(extra == 0);
    model::PolygonEditing* editing = model::Active().polygonEditing;
    if (!GEN_CHECK(selection) || !GEN_CHECK(editing))
        return nullptr;
    const std::vector<DrawObj*> selected = editing->GetSelection(selection);
    if (selected.empty() || !IsPlainPolygon(selected.front()))
        return nullptr;
    std::unique_ptr<DrawObj> pattern(selected.front()->Clone());
    if (!pattern)
        return nullptr;
    const long double area0 = ComputeArea();
    bool differ = false;
    bool areasDiffer = false;
    for (std::size_t i = 1; i < selected.size(); ++i) {
        const DrawObj* obj = selected[i];
        if (!IsPlainPolygon(obj))
            return nullptr;
        // Once the net is -1, for mixed, it stays so and later objects are not compared.
        if (pattern->netId != -1 && pattern->netId != obj->netId)
            pattern->SetNetId(-1);
        differ = differ || !IsEqual(obj);
        areasDiffer = areasDiffer || static_cast<const VaskoPoly*>(obj)->ComputeArea() != area0;
    }
    // An answer of 0 discards the pattern, which is freed on return.
    if (editing->RunPolygonDialog(pattern.get(), differ, areasDiffer) == 0)
        return nullptr;
    return pattern.release();
}
