/*
 * Supplies the DrawPort members that do nothing without a device, and the chain that keeps a
 * PortRef from dangling. Each port heads a singly linked list of the references naming it;
 * PortRef::Reset moves a reference from one port's list to another's, and the destructor nulls
 * those still linked.
 */
#include "cmn/model/objects/DrawPort.h"

namespace model {

DrawPort::~DrawPort()
{
    while (refs) {
        PortRef* ref = refs;
        // Read the successor before clearing ref->next, or the rest of the chain would be lost.
        refs = ref->next;
        ref->port = nullptr;
        ref->next = nullptr;
    }
}

void PortRef::Reset(DrawPort* newPort)
{
    if (newPort == port)
        return;
    if (port) {
        // link points at the pointer that leads to this reference, so the list head and a middle
        // entry are unlinked alike.
        PortRef** link = &port->refs;
        while (*link && *link != this)
            link = &(*link)->next;
        if (*link)
            *link = next;
        next = nullptr;
    }
    port = newPort;
    if (port) {
        next = port->refs;
        port->refs = this;
    }
}

// The base port has no device: it draws nothing and knows no pen or font.

bool DrawPort::GetDpiX(int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool DrawPort::GetDpiY(int* out)
{
    if (out)
        *out = 0;
    return false;
}

const GenRect& DrawPort::GetWorldWindow() const
{
    static const GenRect none;
    return none;
}

bool DrawPort::GetPen(int*, int*, COLORREF*)
{
    return false;
}

bool DrawPort::SelectPen(int, int, COLORREF)
{
    return false;
}

void DrawPort::DrawPolylineRaw(const GenPoint*, int) {}

void DrawPort::DrawWideSegment(const GenPoint&, const GenPoint&, int, COLORREF, int) {}

bool DrawPort::GetTextMetrics(const platform::LogFont&, platform::FontMetrics*)
{
    return false;
}

void DrawPort::TextOut(const platform::LogFont&, const GenPoint&, std::string_view, COLORREF, bool) {}

void DrawPort::DrawTextInRect(const platform::LogFont&, const GenRect&, std::string_view, COLORREF, bool) {}

}  // namespace model
