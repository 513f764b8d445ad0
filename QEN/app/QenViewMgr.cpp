/*
 * Repaints the placement view from back to front: rooms, the filled placement area, connections,
 * the side that is not current, the current side, and then the from-tos again on top. Each layer
 * is walked through its locator, and objects that are selected or highlighted are set aside in two
 * member lists instead of being drawn. Once the layers are done, those lists are drawn last so
 * that they lie over everything else. Drawing polls for an interrupt as it goes; an interrupt
 * empties the lists, and the false result stops the remaining passes.
 */
#include "QEN/app/QenViewMgr.h"

#include "QEN/app/HostKind.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewOverlay.h"
#include "QEN/hostlink/PlacementDisplay.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LocatorWalk.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/model/geometry/AppPoly.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <new>

namespace {

// Shared edges count as inside, so a rectangle contains itself.
bool Contains(const GenRect& outer, const GenRect& inner)
{
    return inner.x1 >= outer.x1 && inner.x2 <= outer.x2 && inner.y1 >= outer.y1 && inner.y2 <= outer.y2;
}

// The list ends with 0; a null list lets every kind through.
bool KindPasses(int kind, const int* kinds)
{
    if (!kinds)
        return true;
    for (const int* k = kinds; *k != 0; ++k)
        if (*k == kind)
            return true;
    return false;
}

// World units per device pixel of the active view; 0 without a mapping.
double ActiveScale(AView& view)
{
    const GenRect window = view.Mapping().GetWorldWindow();
    const GenRect device = view.Mapping().GetDeviceRect();
    const int pixels = device.x2 - device.x1;
    // A world window 2,540,000 units wide on 1,000 pixels gives 2540. The cast comes before the
    // subtraction, so the width is computed in floating point.
    return pixels > 0 ? (static_cast<double>(window.x2) - window.x1) / pixels : 0;
}

// The room's placement side picks the colour; 0 stands in when the display object a side needs is
// not there.
std::uint32_t RoomColour(const Room& room)
{
    model::DisplayLinks* display = model::Active().display;
    hostlink::PlacementDisplay* placement = hostlink::PlacementDisplay::Get();
    switch (room.GetPlacementSide()) {
    case Room::kSideTop: return display ? display->GetLayerColor(QenLayerMgr::kTopLayer, 3) : 0;
    case Room::kSideBottom: return display ? display->GetLayerColor(QenLayerMgr::kBottomLayer, 3) : 0;
    case Room::kSideBoth: return placement ? placement->GetRoomSide3Color() : 0;
    default: return QenViewMgr::kOtherSideRoomColour;
    }
}

}  // namespace

void QenViewMgr::RedrawArea(model::DrawPort* port, const GenRect* area, const GenRect& window)
{
    if (IsSchematicHost())
        return;
    Design* design = Design::GetActiveDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    AView* view = ContextMgr::GetActiveView();
    if (!GEN_CHECK(layers != nullptr) || !GEN_CHECK(view != nullptr))
        return;
    // Rooms go first so that parts and connections are painted over them. A false result ends the
    // whole redraw.
    if (!DrawLayerObjects(port, layers->GetLayerById(kRoomLayer), area, window, nullptr))
        return;

    auto* placementView = dynamic_cast<QenView*>(view);
    QenViewOverlay* overlay = QenViewOverlay::Get();
    const double scale = ActiveScale(*view);
    // The overlay is recomputed only when it is marked dirty or the zoom has changed since the
    // last recompute; panning at the same scale keeps the earlier result.
    if (overlay && placementView && (overlay->IsDirty() || scale != overlayScale)) {
        overlay->Recompute(*placementView, *design);
        overlayScale = scale;
    }
    if (placementView)
        FillPlacementArea(*placementView, port);

    const int current = layers->GetCurrentLayerId();
    // Any current layer other than the bottom one makes the bottom the other side. The current
    // side is drawn after it and so covers it where they overlap.
    const int otherSide = current == QenLayerMgr::kBottomLayer ? QenLayerMgr::kTopLayer : QenLayerMgr::kBottomLayer;
    static constexpr int kFromTosOnly[] = {VaskoObj::kQenFromTo, 0};
    // The connection layer is walked twice: first with all its objects beneath the parts, then
    // with from-tos alone so that they stay visible over both sides. The || chain skips the later
    // passes and the deferred objects as soon as one pass returns false.
    if (!DrawLayerObjects(port, layers->GetLayerById(kConnectionLayer), area, window, nullptr) ||
        !DrawLayerObjects(port, layers->GetLayerById(otherSide), area, window, nullptr) ||
        !DrawLayerObjects(port, layers->GetLayerById(current), area, window, nullptr) ||
        !DrawLayerObjects(port, layers->GetLayerById(kConnectionLayer), area, window, kFromTosOnly))
        return;
    DrawDeferred(port);
}

void QenViewMgr::FillPlacementArea(QenView& view, model::DrawPort* port)
{
    std::vector<VaskoPoly*> rects;
    if (!view.GetPlacementAreaRects(&rects))
        return;
    auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get());
    if (!GEN_CHECK(port != nullptr) || !GEN_CHECK(display != nullptr))
        return;
    const std::uint32_t colour = display->placementAreaColor;
    // The previous raster mode is kept and put back after the loop, so later drawing on this port
    // is not affected.
    const int rop = port->SetROP2(model::DrawPort::kRopCopyPen);
    port->SelectPen(0, 0, colour);
    port->UsePen(colour, false);
    AppPoly outline;
    for (VaskoPoly* rect : rects) {
        if (!rect || !rect->CopyPolygonTo(&outline))
            continue;
        const std::span<const GenPoint> points = outline.Vertices();
        port->Polygon(points.data(), static_cast<int>(points.size()));
    }
    port->SetROP2(rop);
}

bool QenViewMgr::DrawLayerObjects(model::DrawPort* port, Layer* layer, const GenRect* area, const GenRect& window,
                                  const int* kinds)
{
    if (!GEN_CHECK(layer != nullptr) || !GEN_CHECK(layer->locator != nullptr))
        return false;
    Locator& locator = *layer->locator;
    // The extent must be current before the containment test below relies on it.
    if (locator.extentDirty)
        locator.UpdateExtent();
    const GenRect& extent = locator.objectsExtent;
    // When everything on the layer lies inside both the window and the area, a plain walk replaces
    // the search by rectangle. For example, an extent of 0 to 100 in a window of 0 to 500 with a
    // null area takes the plain walk.
    const bool all = Contains(window, extent) && (!area || Contains(*area, extent));
    int count = 0;
    bool interrupted = false;
    bool full = false;
    const auto visit = [&](DrawObj& obj) {
        if (!KindPasses(obj.kind, kinds))
            return true;
        // Returning false from the visitor ends the walk; the two flags tell a full list, which is
        // reported to the user, from an interrupt, which stays silent.
        if (!DrawOrDefer(port, obj)) {
            full = true;
            return false;
        }
        if (Interrupted(&count)) {
            interrupted = true;
            return false;
        }
        return true;
    };
    if (all)
        model::WalkAllObjects(locator, visit);
    else
        model::WalkObjectsIn(locator, area ? *area : window, visit);
    if (full) {
        ErrorBox(0, kListFullMessage, nullptr);
        return false;
    }
    return !interrupted;
}

bool QenViewMgr::DrawOrDefer(model::DrawPort* port, DrawObj& obj)
{
    try {
        // Selection is tested first, so an object that is both selected and highlighted goes only
        // into the selected list. The lists hold plain pointers and own nothing.
        if (obj.IsSelected()) {
            deferredSelected.push_back(&obj);
            return true;
        }
        if (obj.GetHighlight(0) != 0) {
            deferredHighlighted.push_back(&obj);
            return true;
        }
    } catch (const std::bad_alloc&) {
        // Only a failed list growth ends here; the drawing below is outside the try block.
        return false;
    }
    if (obj.kind == VaskoObj::kQenFromTo) {
        hostlink::PlacementDisplay* placement = hostlink::PlacementDisplay::Get();
        obj.Draw(port, 1, placement ? placement->GetConnectionColor() : 0);
    } else if (obj.kind == VaskoObj::kQenRoom) {
        obj.Draw(port, 1, RoomColour(static_cast<Room&>(obj)));
    } else {
        obj.Draw(port, 0, 0);
    }
    return true;
}

bool QenViewMgr::Interrupted(int* count)
{
    // The count rises with each call, but the poll itself runs only on every kPollEvery-th object,
    // which keeps its cost low. Callers must stop when this returns true, since the deferred lists
    // are already empty by then.
    if (++*count % kPollEvery != 0 || !PollRedrawInterrupt())
        return false;
    EmptyDeferred();
    return true;
}

void QenViewMgr::EmptyDeferred()
{
    deferredSelected.clear();
    deferredHighlighted.clear();
}

bool QenViewMgr::DrawDeferred(model::DrawPort* port)
{
    int count = 0;
    // Taken off one by one: an interrupt empties what is left of both lists.
    std::vector<DrawObj*> highlighted;
    // Swapping leaves the member list empty before drawing starts, so clearing the members on an
    // interrupt cannot disturb the vector being looped over.
    highlighted.swap(deferredHighlighted);
    for (DrawObj* obj : highlighted) {
        obj->Draw(port, 0, 0);
        if (Interrupted(&count))
            return false;
    }
    model::DisplayLinks* display = model::Active().display;
    const std::uint32_t selection = display ? display->GetSelectionColor() : 0;
    std::vector<DrawObj*> selected;
    // Selected objects come after the highlighted ones and end up on top. If the loop above was
    // interrupted, this list was already cleared and is never reached.
    selected.swap(deferredSelected);
    for (DrawObj* obj : selected) {
        GEN_CHECK(obj->IsSelected());
        obj->Draw(port, 1, selection);
        if (Interrupted(&count))
            return false;
    }
    return true;
}
