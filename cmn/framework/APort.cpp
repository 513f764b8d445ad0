#include "cmn/framework/APort.h"

// The base port has no device: it draws nothing and knows no pen or font.

bool APort::GetPen(int*, int*, COLORREF*)
{
    return false;
}

bool APort::SelectPen(int, int, COLORREF)
{
    return false;
}

void APort::DrawPolylineRaw(const GenPoint*, int) {}

void APort::DrawWideSegment(const GenPoint&, const GenPoint&, int, COLORREF, int) {}

bool APort::GetTextMetrics(const platform::LogFont&, platform::FontMetrics*)
{
    return false;
}

void APort::TextOut(const platform::LogFont&, const GenPoint&, std::string_view, COLORREF, bool) {}

void APort::DrawTextInRect(const platform::LogFont&, const GenRect&, std::string_view, COLORREF, bool) {}
