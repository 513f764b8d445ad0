/*
 * Gives the editing tools their shared behaviour: default answers to mouse and key events, prompt
 * and status texts that are kept so they can be shown again, and the lifetime of the placed object
 * and of a gesture's draw bracket. PlaceTool adds the placing of one object: the press captures
 * the mouse and begins, moves track, and a release frees the mouse and ends. Its steps test
 * IsPortDrawing first, so they depend on a bracket the concrete tool keeps open.
 */
#include "cmn/tools/Tool.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/Prompt.h"
#include "cmn/framework/StatusLine.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/tools/TextDialog.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

namespace {

// Counts the terminating null, so a prompt can hold at most 255 single-byte characters.
constexpr int kPromptSize = 256;

}  // namespace

// The placed object is not deleted here. PlaceTool does that in its own destructor; a tool derived
// directly from Tool has to call DeletePlacedObject itself.
Tool::~Tool()
{
    GEN_CHECK(kind != 0);
    // The base's own setters: a tool going away leaves both bars blank.
    Tool::SetPrompt(CString());
    Tool::SetStatusText(CString());
}

bool Tool::IsActive() const
{
    if (state == 0)
        return false;
    GEN_CHECK(state > 0 && state <= kMaxState);
    return true;
}

void Tool::Cancel()
{
    model::DrawPort* port = GetPort();
    GEN_CHECK(port != nullptr);
    if (attachedDialog) {
        // The pointer is cleared before Close runs, so code that Close reaches finds no dialog
        // attached and cannot close it a second time.
        TextDialog* dialog = attachedDialog;
        attachedDialog = nullptr;
        dialog->Close(kind == kSelectTool);
    }
    gestureDrawing.reset();
    state = 0;
}

bool Tool::OnMouseEnter(bool) { return false; }
bool Tool::OnMouseLeave() { return false; }
bool Tool::OnMouseMove(const GenPoint&, bool, bool) { return false; }
bool Tool::OnLButtonDblClk(const GenPoint&, bool) { return false; }
bool Tool::OnLButtonDown(const GenPoint&, bool) { return true; }
bool Tool::OnLButtonUp(const GenPoint&, bool) { return false; }
bool Tool::OnRButtonDblClk(const GenPoint&, bool) { return false; }
bool Tool::OnRButtonDown(const GenPoint&, bool) { return false; }
bool Tool::OnRButtonUp(const GenPoint&, bool) { return false; }

bool Tool::Click(const GenPoint& world, int)
{
    // Both calls are virtual, so a concrete tool's own press and release handlers run, in that
    // order.
    OnLButtonDown(world, true);
    OnLButtonUp(world, true);
    return true;
}

bool Tool::OnKeyDown(const KeyEvent&) { return false; }

bool Tool::Activate()
{
    if (Prompt* bar = Prompt::Get())
        bar->ShowText(prompt.GetString());
    if (StatusLine* line = StatusLine::Get())
        line->ShowText(statusText.GetString());
    return true;
}

void Tool::SetPrompt(const CString& text)
{
    prompt = text;
    if (Prompt* bar = Prompt::Get())
        bar->SetPromptText(prompt.GetString(), 0);
}

void Tool::SetPromptId(int stringId)
{
    // Zeroed first, so that a load which writes nothing still leaves a valid empty string for the
    // prompt.
    char text[kPromptSize] = {};
    GEN_CHECK(platform::LoadString(stringId, text, sizeof text));
    SetPrompt(CString(text));
}

void Tool::SetStatusText(const CString& text)
{
    statusText = text;
    if (StatusLine* line = StatusLine::Get())
        line->ShowText(statusText.GetString());
}

void Tool::RefreshDialog()
{
    if (attachedDialog)
        attachedDialog->HandleViewClick(nullptr);
}

void Tool::BeginRedraw() { redrawing = true; }
void Tool::EndRedraw() { redrawing = false; }

void Tool::SetPlacedObject(DrawObj* obj)
{
    // Handing in the object already held must not delete it; any other pointer, null included,
    // deletes the old one.
    if (obj != placedObject)
        DeletePlacedObject();
    placedObject = obj;
}

void Tool::DeletePlacedObject()
{
    delete placedObject;
    placedObject = nullptr;
}

void Tool::MoveGestureDrawing(model::DrawPort* port)
{
    // emplace destroys the old bracket before it builds the new one, so the old port is closed
    // first.
    if (gestureDrawing)
        gestureDrawing.emplace(port);
}

bool Tool::OpenGestureDrawing(model::DrawPort* port)
{
    // Only the built bracket can tell whether it opened. A closed one is dropped again, or
    // MoveGestureDrawing would take it for a gesture under way.
    gestureDrawing.emplace(port);
    if (gestureDrawing->IsOpen())
        return true;
    gestureDrawing.reset();
    return false;
}

bool Tool::IsPortDrawing() const
{
    const model::DrawPort* port = GetPort();
    return port && port->IsDrawing();
}

void Tool::EraseInOwnBracket(DrawObj* obj) const
{
    model::DrawingBracket drawing(GetPort());
    if (drawing.IsOpen())
        obj->Erase(drawing.Port());
}

void Tool::ReleaseView()
{
    if (AView* view = AView::GetActive()) {
        view->ReleaseMouse();
        view->ReleaseCursorClip();
    }
}

PlaceTool::~PlaceTool()
{
    DeletePlacedObject();
}

bool PlaceTool::OnMouseMove(const GenPoint& world, bool buttonDown, bool track)
{
    // An ignored move still answers true; false comes only from a TrackPlace that failed.
    if (!buttonDown || !track || !IsPortDrawing() || !placedObject)
        return true;
    const bool placed = placedObject->TrackPlace(GetPort(), &world);
    GEN_CHECK(placed);
    return placed;
}

bool PlaceTool::OnLButtonDown(const GenPoint& world, bool inside)
{
    if (!inside || !IsPortDrawing())
        return true;
    // The capture comes before the test for a held object, so a press with nothing to place
    // captures too. The releases likewise free the mouse before they make that test.
    AView* view = AView::GetActive();
    if (GEN_CHECK(view != nullptr)) {
        view->CaptureMouse();
        view->ClipCursorToView();
    }
    if (!placedObject)
        return true;
    const bool begun = placedObject->BeginPlace(GetPort(), &world);
    GEN_CHECK(begun);
    return begun;
}

bool PlaceTool::OnLButtonUp(const GenPoint& world, bool)
{
    // The bracket must still be open here: with it closed, the method returns before ReleaseView.
    if (!IsPortDrawing())
        return true;
    ReleaseView();
    return placedObject ? placedObject->EndPlace(GetPort(), &world) : true;
}

bool PlaceTool::OnRButtonUp(const GenPoint& world, bool)
{
    if (!IsPortDrawing())
        return true;
    ReleaseView();
    if (!placedObject)
        return true;
    GEN_CHECK(placedObject->IsDragging());
    // EndPlace works on the object, so the deletion comes last and the answer is kept until then.
    const bool ended = placedObject->EndPlace(GetPort(), &world);
    DeletePlacedObject();
    return ended;
}

void PlaceTool::BeginRedraw()
{
    // The flag does not count nesting: after two BeginRedraw calls, the first EndRedraw draws the
    // object and the second does nothing.
    if (redrawing)
        return;
    redrawing = true;
    if (placedObject && IsPortDrawing())
        placedObject->Erase(GetPort());
}

void PlaceTool::EndRedraw()
{
    if (!redrawing)
        return;
    redrawing = false;
    if (placedObject && IsPortDrawing())
        placedObject->Draw(GetPort(), 0, 0);
}
