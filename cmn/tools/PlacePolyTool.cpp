#include "cmn/tools/PlacePolyTool.h"

#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditState.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

namespace {

constexpr int kModeTextSize = 128;

// Mode texts by mode (0 to 7), for the polygon tool and for the line tool.
constexpr int kPolygonModeTexts[] = {PlacePolyTool::kModeAnyAngle,  PlacePolyTool::kModeOrthogonal,
                                     PlacePolyTool::kModeOrthogonal, PlacePolyTool::kModeDiagonal,
                                     PlacePolyTool::kModeDiagonal,   PlacePolyTool::kModeArcCorner,
                                     PlacePolyTool::kModeArcCorner,  PlacePolyTool::kModeUnused};
constexpr int kLineModeTexts[] = {PlacePolyTool::kModeAnyAngle,  PlacePolyTool::kModeOrthogonal,
                                  PlacePolyTool::kModeOrthogonal, PlacePolyTool::kModeDiagonal,
                                  PlacePolyTool::kModeDiagonal,   PlacePolyTool::kModeDiagonal,
                                  PlacePolyTool::kModeDiagonal,   PlacePolyTool::kModeUnused};

}  // namespace

PlacePolyTool::PlacePolyTool() : PlacePolyTool(kPolygonTool) {}

PlacePolyTool::PlacePolyTool(int toolKind) : PlaceTool(toolKind)
{
    ACursor::SetCursorEngaged(false);
}

PlacePolyTool::~PlacePolyTool()
{
    ACursor::SetCursorEngaged(false);
    PlacePolyTool::OnRButtonUp(GenPoint(0, 0), true);
}

bool PlacePolyTool::OnLButtonDown(const GenPoint& point, bool inside)
{
    pressState = kPressed;
    ACursor::SetCursorEngaged(false);
    return PlaceTool::OnLButtonDown(point, inside);
}

bool PlacePolyTool::OnLButtonUp(const GenPoint&, bool)
{
    const model::DrawPort* port = GetPort();
    if (port && port->IsDrawing()) {
        AView* view = AView::GetActive();
        if (GEN_CHECK(view != nullptr)) {
            view->ReleaseMouse();
            view->ReleaseCursorClip();
        }
        pressState = kReleased;
        ACursor::SetCursorEngaged(true);
    }
    return true;
}

bool PlacePolyTool::OnRButtonUp(const GenPoint& point, bool inside)
{
    pressState = kRightReleased;
    ACursor::SetCursorEngaged(false);
    return PlaceTool::OnLButtonUp(point, inside);
}

bool PlacePolyTool::OnKeyDown(const KeyEvent& event)
{
    if (event.virtualKey != kKeyBackspace)
        return false;
    ACursor::HideDrawingCursor();
    const bool handled = RemoveLastPoint();
    ACursor::ShowDrawingCursor();
    return handled;
}

bool PlacePolyTool::ShowPointStatus(const GenPoint&)
{
    return true;
}

CString PlacePolyTool::ModeText(int mode, bool lineTable)
{
    if (!GEN_CHECK(mode >= 0 && mode <= kLastMode))
        return CString();
    const int id = lineTable ? kLineModeTexts[mode] : kPolygonModeTexts[mode];
    char text[kModeTextSize] = {};
    GEN_CHECK(platform::LoadString(id, text, sizeof text));
    return CString(text);
}

void PlacePolyTool::GetModeText(CString* out)
{
    if (GEN_CHECK(out != nullptr))
        *out = ModeText(model::Edit().orthoMode, false);
}

void PlacePolyTool::ShowModeStatus()
{
    CString text;
    GetModeText(&text);
    SetStatusText(text);
}
