/*
 * Sizes, paints and hit-tests the square handles shown for one object of the active design.
 * PickSquare computes the square that both Draw and Contains use, so the two agree when given the
 * same port. The free functions reach the shared EditHandles through the active DesignContext;
 * drawing scales by the caller's port, while hit tests scale by the stored one.
 */
#include "cmn/model/objects/EditHandles.h"

#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenAssert.h"

#include <algorithm>

using model::kWhite;

Handle::Handle() : x(0), y(0)
{
    GEN_FAIL();
}

namespace {

GenRect PickSquare(const Handle& handle, model::DrawPort* port)
{
    // Without a window system the caption has no height; the square keeps one pixel
    // rather than turning inside out.
    const int pixels = std::max(1, GetCaptionHeight() / 2 - 1);
    // A caption of 23 gives 23 / 2 - 1 = 10 pixels, which the port then turns into world units.
    const int side = GEN_CHECK(port != nullptr) ? port->ScaleHeightToWorld(pixels) : pixels;
    // Halving drops an odd unit: sides 10 and 11 both reach 5 units each way, and side 1 shrinks
    // the square to the handle's point.
    const int half = side >> 1;
    return GenRect(handle.x - half, handle.y - half, handle.x + half, handle.y + half);
}

}  // namespace

void Handle::GetPickRect(model::DrawPort* port, GenRect* out) const
{
    if (GEN_CHECK(out != nullptr))
        *out = PickSquare(*this, port);
}

void Handle::Draw(model::DrawPort* port) const
{
    if (!GEN_CHECK(port != nullptr))
        return;
    model::DrawingBracket drawing(port);
    if (!drawing.IsOpen())
        return;
    const GenRect square = PickSquare(*this, port);
    port->SelectPen(0, 1, kWhite);
    // XOR with white inverts what is underneath, so a second identical draw restores it. The
    // previous operation is put back because the port outlives this call.
    const int previousRop = port->SetROP2(model::DrawPort::kRopXorPen);
    port->Rectangle(square);
    port->SetROP2(previousRop);
}

bool Handle::Contains(model::DrawPort* port, const GenPoint* pt) const
{
    if (!pt)
        return false;
    GenRect square;
    GetPickRect(port, &square);
    return pt->x >= square.x1 && pt->x <= square.x2 && pt->y >= square.y1 && pt->y <= square.y2;
}

GenPoint* Handle::GetPoint(GenPoint* out) const
{
    if (out)
        *out = GenPoint(x, y);
    return out;
}

EditHandles* ActiveEditHandles()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetEditHandles() : nullptr;
}

bool ShowsEditHandlesOf(std::int32_t owner)
{
    EditHandles* handles = ActiveEditHandles();
    return handles && handles->list && handles->owner == owner;
}

void DrawEditHandlesOf(model::DrawPort* port, std::int32_t owner)
{
    if (!GEN_CHECK(DesignContext::GetActive()) || !ShowsEditHandlesOf(owner))
        return;
    for (const Handle& handle : *ActiveEditHandles()->list)
        handle.Draw(port);
}

bool HitEditHandleOf(std::int32_t owner, const GenPoint* pt)
{
    if (!GEN_CHECK(DesignContext::GetActive()) || !ShowsEditHandlesOf(owner))
        return false;
    const EditHandles& handles = *ActiveEditHandles();
    // Once the stored port is gone, Get answers null and the squares are measured in unscaled
    // pixels.
    for (const Handle& handle : *handles.list)
        if (handle.Contains(handles.port.Get(), pt))
            return true;
    return false;
}

int ActiveEditHandleAt(const GenPoint& pt)
{
    EditHandles* handles = ActiveEditHandles();
    if (!handles || !handles->list)
        return 0;
    // Where squares overlap, the handle earliest in the list wins.
    for (std::size_t i = 0; i < handles->list->size(); ++i) {
        if ((*handles->list)[i].Contains(handles->port.Get(), &pt))
            return static_cast<int>(i + 1);
    }
    return 0;
}

bool ReleaseEditHandles(EditHandles* handles)
{
    if (!handles || !handles->list)
        return false;
    // Nothing is drawn here; once the list is gone, DrawEditHandlesOf can no longer erase handles
    // left on the surface.
    handles->list.reset();
    GEN_CHECK(handles->owner != 0);
    handles->owner = 0;
    return true;
}
