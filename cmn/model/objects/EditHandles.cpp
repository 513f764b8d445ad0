#include "cmn/model/objects/EditHandles.h"

#include "cmn/framework/APort.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

int PickHalfSize()
{
    APort* port = APort::Current();
    return port ? port->ScaleLengthToWorld(Handle::kPickPixels) : Handle::kPickPixels;
}

}  // namespace

void Handle::Draw() const
{
    APort* port = APort::Current();
    if (!port)
        return;
    const int half = PickHalfSize();
    const int previousRop = port->rop;
    port->SetROP2(APort::kRopXorPen);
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
