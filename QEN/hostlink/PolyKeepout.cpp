/*
 * Draws a host keepout polygon and declines what an editable object would offer. The storing,
 * placing, moving and property calls return false or null and leave the object as it is. Selection
 * calls just clear the selected bit, so the state that Draw reads cannot be set through them. Draw
 * picks a colour from that state and the active display, and VPolyObj does the painting.
 */
#include "QEN/hostlink/PolyKeepout.h"

#include "QEN/hostlink/PlacementDisplay.h"
#include "cmn/model/objects/ActiveContext.h"
#include "gen/GenAssert.h"

PolyKeepout::PolyKeepout()
{
    kind = kPolyKeepout;
}

PolyKeepout::~PolyKeepout() = default;

bool PolyKeepout::Read(FileObj*)
{
    return false;
}

bool PolyKeepout::Write(FileObj*)
{
    return false;
}

bool PolyKeepout::IsVisible() const
{
    return false;
}

void PolyKeepout::SelectIfMatching(const DrawObj*)
{
    displayFlags &= static_cast<std::uint8_t>(~kSelected);
}

void PolyKeepout::SetSelected(bool)
{
    displayFlags &= static_cast<std::uint8_t>(~kSelected);
}

bool PolyKeepout::GetPolygon(AppPoly*, int, int, int) const
{
    return false;
}

DrawObj* PolyKeepout::Clone()
{
    return nullptr;
}

void PolyKeepout::Draw(model::DrawPort* port, int mode, std::uint32_t colour)
{
    if (IsDragging()) {
        VPolyObj::Draw(port, 0, 0);
        return;
    }
    if (mode == 0) {
        model::DisplayLinks* display = model::Active().display;
        hostlink::PlacementDisplay* placement = hostlink::PlacementDisplay::Get();
        // The second pointer is null when the active display does not also implement
        // PlacementDisplay, so both are tested before a colour is read.
        if (!GEN_CHECK(display) || !GEN_CHECK(placement))
            return;
        // The order is the precedence: a keepout both selected and highlighted shows the selection
        // colour.
        if (IsSelected())
            colour = display->GetSelectionColor();
        else if (highlight != 0)
            colour = placement->GetHighlightColor();
        else if (GetFixedState() != kFree && display->UseFixedColor())
            colour = display->GetFixedColor();
        else if (layerId != 0) {
            // Mode 0 leaves the colours to the base, so this branch must return before the mode 1
            // call below.
            VPolyObj::Draw(port, 0, 0);
            return;
        } else
            colour = placement->GetRoomSide3Color();
    }
    VPolyObj::Draw(port, 1, colour);
}

bool PolyKeepout::BeginPlace(model::DrawPort*, const GenPoint*)
{
    return false;
}

bool PolyKeepout::TrackPlace(model::DrawPort*, const GenPoint*)
{
    return false;
}

bool PolyKeepout::EndPlace(model::DrawPort*, const GenPoint*)
{
    return false;
}

bool PolyKeepout::BeginMove(const GenPoint*, DrawObj*, const GenRect*)
{
    return false;
}

bool PolyKeepout::TrackMove(int, const GenPoint*, const GenRect*)
{
    return false;
}

bool PolyKeepout::EndMove(int, const GenPoint*, const GenRect*)
{
    return false;
}

bool PolyKeepout::ApplyProperties(const DrawObj*)
{
    return false;
}

APopupMenu* PolyKeepout::CreateContextMenu()
{
    return nullptr;
}

DrawObj* PolyKeepout::EditProperties(bool, SelectTool*, int)
{
    return nullptr;
}
