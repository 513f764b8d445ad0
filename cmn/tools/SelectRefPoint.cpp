#include "cmn/tools/SelectRefPoint.h"

#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/DrawPort.h"

#include <algorithm>

VPointObj::VPointObj()
{
    ComputeBoundingBox();
}

bool VPointObj::IsVisible() const
{
    return (displayFlags & kVisibilityMask) != 0;
}

bool VPointObj::GetSnapPoint(GenPoint* io)
{
    if (io)
        *io = position;
    return io != nullptr;
}

bool VPointObj::GetPolygon(AppPoly* out, int, int, int) const
{
    if (out)
        out->Clear();
    return true;
}

void VPointObj::ComputeBoundingBox()
{
    const int half = size >> 1;
    box = GenRect(position.x - half, position.y - half, position.x + half, position.y + half);
}

bool VPointObj::IntersectsRect(const GenRect* rect)
{
    return rect && std::max(box.x1, rect->x1) <= std::min(box.x2, rect->x2) &&
           std::max(box.y1, rect->y1) <= std::min(box.y2, rect->y2);
}

bool VPointObj::HitTest(const GenPoint* pt)
{
    return pt && pt->x >= box.x1 && pt->x <= box.x2 && pt->y >= box.y1 && pt->y <= box.y2;
}

bool VPointObj::BeginPlace(const GenPoint* pt)
{
    if (pt)
        SetPosition(*pt);
    return pt != nullptr;
}

bool VPointObj::TrackPlace(const GenPoint* pt) { return BeginPlace(pt); }
bool VPointObj::EndPlace(const GenPoint* pt) { return BeginPlace(pt); }

bool VPointObj::BeginMove(const GenPoint*, int, int)
{
    moveStart = position;
    return true;
}

bool VPointObj::TrackMove(int, const GenPoint* offset, const GenRect*)
{
    if (!offset)
        return false;
    SetPosition(GenPoint(moveStart.x + offset->x, moveStart.y + offset->y));
    return true;
}

bool VPointObj::EndMove(int step, const GenPoint* offset, const GenRect* limit)
{
    return TrackMove(step, offset, limit);
}

bool VPointObj::MoveBy(const GenPoint* offset, const GenRect*)
{
    if (!offset)
        return false;
    SetPosition(GenPoint(position.x + offset->x, position.y + offset->y));
    return true;
}

bool VPointObj::Rotate(int angle, const GenPoint* centre, const GenRect*)
{
    if (!centre)
        return false;
    GenPoint turned = position;
    turned.Rotate(angle, *centre);
    SetPosition(turned);
    return true;
}

bool VPointObj::Rotate90(const GenPoint* centre, const GenRect* limit) { return Rotate(900, centre, limit); }

void VPointObj::SetShown(bool shown)
{
    displayFlags = static_cast<std::uint8_t>(displayFlags & ~kVisibilityMask);
    if (shown)
        displayFlags = static_cast<std::uint8_t>(displayFlags | kVisibilityMask);
}

void VPointObj::SetPosition(const GenPoint& point)
{
    position = point;
    ComputeBoundingBox();
}

SelectRefPoint::SelectRefPoint()
{
    kind = kSelectRefPoint;
}

DrawObj* SelectRefPoint::Clone()
{
    return new SelectRefPoint(*this);
}

void SelectRefPoint::Draw(int, std::uint32_t colour)
{
    model::DrawPort* port = model::DrawPort::Current();
    if (!port || !port->BeginDraw())
        return;
    const int previous = port->SetROP2(model::DrawPort::kRopXorPen);
    port->SelectPen(0, 0, colour ? colour : model::kWhite);
    port->MoveTo(GenPoint(box.x1, position.y));
    port->LineTo(GenPoint(box.x2, position.y));
    port->MoveTo(GenPoint(position.x, box.y1));
    port->LineTo(GenPoint(position.x, box.y2));
    port->SetROP2(previous);
    port->EndDraw();
}

void SelectRefPoint::Erase()
{
    // The cross is drawn with XOR: drawing it again takes it away.
    Draw(0, 0);
}
