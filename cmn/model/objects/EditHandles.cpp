#include "cmn/model/objects/EditHandles.h"

#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenAssert.h"

namespace {

using model::kWhite;

int PickHalfSize()
{
    model::DrawPort* port = model::DrawPort::Current();
    return port ? port->ScaleLengthToWorld(Handle::kPickPixels) : Handle::kPickPixels;
}

}  // namespace

void Handle::Draw() const
{
    model::DrawPort* port = model::DrawPort::Current();
    if (!port)
        return;
    const int half = PickHalfSize();
    const int previousRop = port->rop;
    port->SetROP2(model::DrawPort::kRopXorPen);
    port->SelectPen(0, 1, kWhite);
    port->Rectangle(GenRect(x - half, y - half, x + half, y + half));
    port->SetROP2(previousRop);
}

bool Handle::Contains(const GenPoint* pt) const
{
    if (!pt)
        return false;
    const int half = PickHalfSize();
    return pt->x >= x - half && pt->x <= x + half && pt->y >= y - half && pt->y <= y + half;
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

void DrawEditHandlesOf(std::int32_t owner)
{
    if (!GEN_CHECK(DesignContext::GetActive()) || !ShowsEditHandlesOf(owner))
        return;
    for (const Handle& handle : *ActiveEditHandles()->list)
        handle.Draw();
}

bool HitEditHandleOf(std::int32_t owner, const GenPoint* pt)
{
    if (!GEN_CHECK(DesignContext::GetActive()) || !ShowsEditHandlesOf(owner))
        return false;
    for (const Handle& handle : *ActiveEditHandles()->list)
        if (handle.Contains(pt))
            return true;
    return false;
}

int ActiveEditHandleAt(const GenPoint& pt)
{
    EditHandles* handles = ActiveEditHandles();
    if (!handles || !handles->list)
        return 0;
    for (std::size_t i = 0; i < handles->list->size(); ++i) {
        if ((*handles->list)[i].Contains(&pt))
            return static_cast<int>(i + 1);
    }
    return 0;
}

bool ReleaseEditHandles(EditHandles* handles)
{
    if (!handles || !handles->list)
        return false;
    handles->list.reset();
    GEN_CHECK(handles->owner != 0);
    handles->owner = 0;
    return true;
}
