/*
 * Turns mouse clicks and keys into a new text, attribute or field in the design, driven by a state
 * variable that the button handlers switch on. For a free text, the first press drags the
 * template, the release creates the VaskoText and attaches the dialog, and later clicks focus the
 * dialog or drag its text. An attribute is created at the release, edited in a modal dialog and
 * picked up by the next click. Placement ends in the dragging branch of OnLButtonUp, which adds
 * the object to the design and records a macro command. The dialogDrag flag tells a drag of the
 * template or the dialog's text from a drag of placedObject.
 */
#include "cmn/docs/PlaceTextTool.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/docs/PlaceTextDlg.h"
#include "cmn/docs/StyleDialogSupport.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/FrameBars.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/tools/AttrPropertyDlg.h"
#include "gen/GenAssert.h"

#include <cstring>

namespace docs {

namespace {

using styledlg::Text;

constexpr int kTemplateText = 25050;
constexpr int kDropRefused = 5142;
constexpr int kDialogPrompt = 55787;
// The prompts of each kind are indexed alike: 0 while idle, 1 once the object exists, 2 during a
// drag. IdlePrompt, ReadyPrompt and DragPrompt rely on that order.
constexpr int kFreeTextPrompts[] = {3051, 3052, 3053};
constexpr int kAttributePrompts[] = {3091, 3092, 3093};
constexpr int kFieldPrompts[] = {3094, 3095, 3096};
// The macro commands and their argument names.
constexpr int kMacroText = 7129;
constexpr int kMacroAttribute = 7132;
constexpr int kMacroField = 7133;
constexpr int kArgString = 7130;
constexpr int kArgNextLine = 7131;
constexpr int kArgName = 7134;
constexpr int kArgFieldName = 7135;
constexpr std::size_t kMacroPiece = 123;
// One less than the name buffers in RecordMacro, which add a byte for the terminating zero.
constexpr std::size_t kMacroNameLength = 122;
constexpr std::size_t kMacroTextLength = 2000;
constexpr int kDefaultRotationStep = 450;

DesignContext* Design()
{
    DesignContext* design = DesignContext::GetActive();
    GEN_CHECK(design != nullptr);
    return design;
}

// Falls back to 0 silently when there is no design or style manager, whereas CurrentLayerId
// reports the missing object before it returns 0.
int CurrentStyleId()
{
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    return styles ? styles->currentStyleId : 0;
}

int CurrentLayerId()
{
    DesignContext* design = Design();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!GEN_CHECK(layers != nullptr))
        return 0;
    return layers->GetCurrentLayerId();
}

void SetRelativeOrigin(const GenPoint& point)
{
    if (DesignContext* design = DesignContext::GetActive())
        design->SetRelativeOrigin(&point);
}

bool PortDrawing(model::DrawPort* port)
{
    return port && port->IsDrawing();
}

VaskoText* AsText(DrawObj* obj)
{
    return dynamic_cast<VaskoText*>(obj);
}

GenRect Offset(const GenRect& box, const GenPoint& by)
{
    return GenRect(box.x1 + by.x, box.y1 + by.y, box.x2 + by.x, box.y2 + by.y);
}

// A box that touches the border is refused: with a workspace of (0,0)-(1000,1000), a box starting
// at x1 = 0 fails because 0 > 0 is false. EndTextDrag uses this test, while InsideWorkspace
// accepts the border.
bool StrictlyInside(const GenRect& box, const GenRect& workspace)
{
    return box.x1 > workspace.x1 && box.y1 > workspace.y1 && box.x2 < workspace.x2 && box.y2 < workspace.y2;
}

}  // namespace

PlaceTextTool::PlaceTextTool() : PlaceTextTool(kFreeText) {}

// An unknown kind is reported, but the tool is still built, and the prompt functions then fall
// through to the free-text prompts.
PlaceTextTool::PlaceTextTool(int objectKind) : PlaceTool(kTextTool), objectKind(objectKind)
{
    GEN_CHECK(objectKind == kFreeText || objectKind == kAttribute || objectKind == kField);
    SetPromptId(IdlePrompt());
}

// The dialog is not deleted here, so it must be told to forget its owner before attachedDialog is
// cleared; afterwards GetDialog could no longer find it. OnRButtonUp cancels a pending attribute
// or field but returns at once for a free text.
PlaceTextTool::~PlaceTextTool()
{
    if (PlaceTextDlg* dialog = GetDialog())
        dialog->ForgetOwner();
    attachedDialog = nullptr;
    OnRButtonUp(GenPoint(0, 0), false);
    SetStatusText("");
    ACursor::SetCursorEngaged(false);
}

int PlaceTextTool::IdlePrompt() const
{
    return objectKind == kAttribute ? kAttributePrompts[0] : objectKind == kField ? kFieldPrompts[0] : kFreeTextPrompts[0];
}

int PlaceTextTool::ReadyPrompt() const
{
    return objectKind == kAttribute ? kAttributePrompts[1] : objectKind == kField ? kFieldPrompts[1] : kFreeTextPrompts[1];
}

int PlaceTextTool::DragPrompt() const
{
    return objectKind == kAttribute ? kAttributePrompts[2] : objectKind == kField ? kFieldPrompts[2] : kFreeTextPrompts[2];
}

PlaceTextDlg* PlaceTextTool::GetDialog() const
{
    return dynamic_cast<PlaceTextDlg*>(attachedDialog);
}

bool PlaceTextTool::IsActive() const
{
    return attachedDialog != nullptr;
}

void PlaceTextTool::Cancel()
{
    DeletePlacedObject();
    Tool::Cancel();
}

// Without a design or a workspace extent the answer is false, so callers treat the box as lying
// outside: a pick-up is refused and a dropped object is deleted.
bool PlaceTextTool::InsideWorkspace(const GenRect& box)
{
    DesignContext* design = DesignContext::GetActive();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    return GEN_CHECK(workspace != nullptr) && BoxInside(box, *workspace);
}

// The drawing spans several events, from button-down to button-up, so a path that finishes or
// abandons a drag has to come through here to release it.
void PlaceTextTool::EndPortDrawing()
{
    gestureDrawing.reset();
}

// --- the template ---

bool PlaceTextTool::ShowTemplate(bool withPosition)
{
    // The flag alone decides whether anything is drawn. A caller that needs a fresh drawing has to
    // clear templateShown first, as OnLButtonDown does.
    if (templateShown)
        return true;
    model::DrawingBracket drawing(GetPort());
    if (!drawing.IsOpen())
        return false;
    // LoadTemplateDefaults leaves the position alone, so without a dialog the caller must set
    // templ.position beforehand. With a dialog the position is taken over only when withPosition
    // is set.
    if (GetDialog())
        LoadTemplateFromDialog(withPosition);
    else
        LoadTemplateDefaults();
    templ.Draw(GetPort(), 1, 0xFFFFFF);
    templ.ComputeBoundingBox();
    templateShown = true;
    return true;
}

// The template is an XOR preview, so erasing has to happen while its fields still have the values
// it was drawn with: hide first, then change, then show again. If the port cannot be opened, the
// flag stays set and false is returned.
bool PlaceTextTool::HideTemplate()
{
    if (!templateShown)
        return true;
    model::DrawingBracket drawing(GetPort());
    if (!drawing.IsOpen())
        return false;
    templ.Erase(GetPort());
    templateShown = false;
    return true;
}

void PlaceTextTool::LoadTemplateFromDialog(bool withPosition)
{
    PlaceTextDlg* dialog = GetDialog();
    if (!dialog)
        return;
    if (withPosition)
        templ.position = dialog->GetWorkingLocation();
    templ.styleId = dialog->GetWorkingStyleId();
    templ.SetJustification(dialog->GetWorkingJustification(), true);
    // The dialog reports an indeterminate mirror state as a negative number and the template
    // stores it as 2; GetTemplateMirror maps it back, so -1 becomes 2 and then -1 again.
    const int mirror = dialog->GetWorkingMirror();
    templ.SetMirrorState(mirror < 0 ? 2 : mirror);
    templ.rotation = dialog->GetWorkingRotation();
    templ.layerId = static_cast<std::int16_t>(dialog->GetWorkingLayerId());
}

void PlaceTextTool::LoadTemplateDefaults()
{
    templ.SetText(Text(kTemplateText).c_str());
    templ.styleId = CurrentStyleId();
    // The shared entry state carries justification and rotation from one placement to the next. A
    // mixed justification is no usable value for a new text, so the template then keeps the one it
    // has.
    const TextEntryState& shared = SharedTextEntry();
    if (shared.lastJustification != VaskoText::kMixed)
        templ.SetJustification(shared.lastJustification, false);
    templ.rotation = shared.lastRotation;
    templ.layerId = static_cast<std::int16_t>(CurrentLayerId());
}

void PlaceTextTool::GetTemplateText(CString* out) const
{
    if (out)
        *out = CString(templ.TextData() ? templ.TextData() : "");
}

// The box is whatever was last computed for the template. ShowTemplate recomputes it, but a plain
// field change such as SetTemplateRotation does not.
void PlaceTextTool::GetTemplateBox(GenRect* out) const
{
    if (out)
        *out = templ.box;
}

bool PlaceTextTool::GetTemplateSnapPoint(GenPoint* out)
{
    return templ.GetSnapPoint(out);
}

void PlaceTextTool::GetTemplateLocation(GenPoint* out) const
{
    if (out)
        *out = templ.position;
}

void PlaceTextTool::SetTemplateStyleId(int id)
{
    templ.SetStyleId(id);
}

// The flag of SetJustification has the opposite sense of keepPlace, hence the negation.
void PlaceTextTool::SetTemplateJustification(int justification, bool keepPlace)
{
    templ.SetJustification(justification, !keepPlace);
}

int PlaceTextTool::GetTemplateMirror() const
{
    const int mirror = templ.GetMirrored();
    return mirror == 2 ? -1 : (mirror != 0 ? 1 : 0);
}

void PlaceTextTool::FlipTemplate()
{
    templ.Flip(nullptr, 0);
}

void PlaceTextTool::SetTemplateLayerId(short id)
{
    templ.layerId = id;
}

// Any negative mirror value stands for indeterminate and becomes the special mixed byte; other
// values are passed on as they are.
void PlaceTextTool::SetTemplatePlacement(const GenPoint& point, int rotation, int justification, std::int8_t mirror)
{
    VaskoText::Placement placement;
    placement.point = point;
    placement.rotation = rotation;
    placement.justification = justification;
    placement.mirror = mirror < 0 ? VaskoText::kMirrorMixedByte : static_cast<std::uint8_t>(mirror);
    templ.ApplyPlacement(placement);
}

void PlaceTextTool::DeletePlacedText()
{
    DeletePlacedObject();
}

void PlaceTextTool::SetPlacedField(DrawObj* field)
{
    SetPlacedObject(field);
}

// --- dragging a free text ---

bool PlaceTextTool::BeginTextDrag(VaskoText* text, const GenPoint& point, bool accept)
{
    if (!GEN_CHECK(text != nullptr && text->kind == kFreeText))
        return false;
    // dragStart remembers where the text stood, and EndTextDrag puts it back there when the drop
    // is refused.
    dragStart = lastTrack = text->position;
    bool begun = false;
    // Without acceptance or an open port drawing no drag begins and false is returned, yet the
    // dialog's position display and the anchor below still follow the point.
    if (accept && PortDrawing(GetPort())) {
        if (AView* view = AView::GetActive()) {
            view->CaptureMouse();
            view->ClipCursorToView();
        }
        // The standing picture has to go before BeginPlace starts the moving one, or it would
        // remain on the view at the old place.
        text->Erase(GetPort());
        begun = text->BeginPlace(GetPort(), &point);
        GEN_CHECK(begun);
        lastTrack = point;
        pressed = true;
    }
    if (PlaceTextDlg* dialog = GetDialog())
        dialog->ShowPosition(&point);
    anchor = point;
    return begun;
}

// Returns true when there is nothing to track, such as a move without the button held; false means
// that TrackPlace itself failed. lastTrack must follow each tracked point because EndTextDrag
// measures the final step from it.
bool PlaceTextTool::TrackTextDrag(VaskoText* text, const GenPoint& point, bool buttonHeld, bool track)
{
    if (!text || !buttonHeld || !track || !PortDrawing(GetPort()))
        return true;
    const bool tracked = text->TrackPlace(GetPort(), &point);
    GEN_CHECK(tracked);
    lastTrack = point;
    return tracked;
}

bool PlaceTextTool::EndTextDrag(VaskoText* text, const GenPoint& point, bool accept)
{
    (void)accept;
    if (!text)
        return false;
    if (PortDrawing(GetPort())) {
        ReleaseView();
        // The text's box belongs to the last tracked point, so only the remaining step is added.
        // With lastTrack (100,100) and a drop at (130,90), the offset is (30,-10), and a box
        // (200,200)-(250,220) is tested as (230,190)-(280,210).
        const GenPoint offset(point.x - lastTrack.x, point.y - lastTrack.y);
        DesignContext* design = DesignContext::GetActive();
        const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
        // A missing workspace counts as not fitting, so the drop is refused as well.
        const bool fits = workspace && StrictlyInside(Offset(text->box, offset), *workspace);
        PlaceTextDlg* dialog = GetDialog();
        if (fits) {
            text->EndPlace(GetPort(), &point);
            SetRelativeOrigin(point);
        } else {
            ErrorBox(kButtonsOk, kDropRefused, platform::GetMainWindow());
            text->EndPlace(GetPort(), &dragStart);
            SetRelativeOrigin(dragStart);
        }
        // With no dialog this was the first drag of the template. Clearing the flag makes the
        // ShowTemplate call that follows in OnLButtonUp draw it again at its final place.
        if (!dialog)
            templateShown = false;
        pressed = false;
    }
    if (PlaceTextDlg* dialog = GetDialog())
        dialog->ShowPosition(&point);
    anchor = point;
    return true;
}

// Begins moving the text that the open dialog is editing. dialogDrag is set first so that the move
// and release handlers pick the dialog's text instead of placedObject; if the port cannot be
// opened, it is taken back and the tool goes idle.
bool PlaceTextTool::StartDialogDrag(const GenPoint& point, bool accept)
{
    PlaceTextDlg* dialog = GetDialog();
    if (!dialog)
        return true;
    dialogDrag = true;
    VaskoText* text = dialog->GetActiveText();
    if (!OpenGestureDrawing(GetPort())) {
        dialogDrag = false;
        state = kIdle;
        return true;
    }
    // The drag starts from the text's snap point and the cursor jumps there, so the snap point
    // follows the mouse. If there is none, grab is set back to the click, since the failed call
    // was handed its address.
    GenPoint grab = point;
    if (!dialog->GetActiveSnapPoint(&grab))
        grab = point;
    ACursor::JumpCursorTo(&grab);
    BeginTextDrag(text, grab, accept);
    state = kDragging;
    SetPromptId(kFreeTextPrompts[2]);
    return true;
}

// --- mouse and keys ---

bool PlaceTextTool::OnLButtonDown(const GenPoint& point, bool accept)
{
    GEN_CHECK(AView::GetActive() != nullptr);
    // A press that is not accepted changes no state, and only an idle tool beeps for it.
    if (!accept) {
        if (state == kIdle)
            SoundBeep();
        return false;
    }
    PlaceTextDlg* dialog = GetDialog();
    switch (state) {
    case kIdle:
        GEN_CHECK(placedObject == nullptr);
        if (objectKind == kFreeText) {
            if (!OpenGestureDrawing(GetPort()))
                return true;
            templ.position = point;
            templ.ComputeBoundingBox();
            ACursor::JumpCursorTo(&point);
            // Clearing the flag forces ShowTemplate to draw at the new point, and BeginTextDrag
            // then erases that picture and starts the moving one. The position is already set
            // above because ShowTemplate(false) does not load it.
            templateShown = false;
            templ.SetDragging(false);
            ShowTemplate(false);
            BeginTextDrag(&templ, point, accept);
            dialogDrag = true;
        }
        state = kButtonDown;
        return true;
    case kDragging:
    case kButtonDown:
        return false;
    // The second click of an attribute or field picks the finished object up. If its box would
    // leave the workspace, the tool beeps and stays in this state, so the user can click
    // elsewhere.
    case kObjectReady: {
        if (!GEN_CHECK(placedObject != nullptr))
            return false;
        placedObject->ComputeBoundingBox();
        GenRect box = placedObject->box;
        // The box of an attribute or field is shifted by the click point before the test: a box
        // (0,0)-(50,20) clicked at (300,400) is tested as (300,400)-(350,420).
        if (objectKind != kFreeText)
            box = Offset(box, point);
        if (!InsideWorkspace(box)) {
            SoundBeep();
            return false;
        }
        if (!OpenGestureDrawing(GetPort())) {
            DeletePlacedObject();
            state = kIdle;
            return true;
        }
        // When the base class refuses the pick-up, the drawing just opened must be closed and the
        // object deleted, because idle expects placedObject to be null.
        if (!PlaceTool::OnLButtonDown(point, accept)) {
            EndPortDrawing();
            DeletePlacedObject();
            state = kIdle;
            return true;
        }
        pressed = true;
        if (DesignContext* design = DesignContext::GetActive())
            design->RecordRelativeCoordinates(&point);
        SetPromptId(DragPrompt());
        if (const VaskoText* text = AsText(placedObject))
            SharedTextEntry().lastRotation = text->rotation;
        state = kDragging;
        return true;
    }
    case kDialogOpen:
        // Clicks in a view other than the dialog's own are left unhandled. In the right view, a
        // click that hits neither the dialog's area nor its text is consumed without effect.
        if (!dialog || dialog->GetView() != AView::GetActive())
            return false;
        if (dialog->CoversPoint(&point)) {
            dialog->SetItemFocus(TextDialog::kTextBox);
            state = kDialogFocused;
            dialog->ShowTextFrame();
            SetPromptId(kFreeTextPrompts[1]);
        } else if (dialog->HitsActiveText(&point)) {
            StartDialogDrag(point, accept);
        }
        return true;
    // A click inside the dialog's area keeps the focus state, one on the text starts a drag, and
    // one elsewhere drops back to kDialogOpen.
    case kDialogFocused:
        if (!dialog || dialog->CoversPoint(&point))
            return true;
        if (dialog->HitsActiveText(&point)) {
            StartDialogDrag(point, accept);
        } else {
            state = kDialogOpen;
            SetPromptId(kDialogPrompt);
        }
        return true;
    default:
        GEN_FAIL();
        return false;
    }
}

bool PlaceTextTool::OnLButtonUp(const GenPoint& point, bool accept)
{
    PlaceTextDlg* dialog = GetDialog();
    switch (state) {
    case kIdle:
    case kObjectReady:
    case kDialogOpen:
    case kDialogFocused:
        return false;
    case kButtonDown: {
        if (objectKind == kFreeText) {
            // The template is dropped first, redrawn at its final position and only then is the
            // drawing closed; the new text takes its position from the anchor set here.
            if (dialogDrag) {
                GEN_CHECK(PortDrawing(GetPort()));
                EndTextDrag(&templ, point, accept);
                ShowTemplate(true);
                EndPortDrawing();
                anchor = point;
            }
            GEN_CHECK(placedObject == nullptr);
            auto* text = new VaskoText(CurrentStyleId());
            text->position = anchor;
            text->ComputeBoundingBox();
            SetPlacedObject(text);
        } else if (objectKind == kAttribute) {
            Attr* attr = Attr::AttrWithStyle(CurrentStyleId());
            if (attr) {
                attr->position = anchor;
                attr->ComputeBoundingBox();
                SetPlacedObject(attr);
            }
        } else if (objectKind != kField) {
            GEN_FAIL();
            return false;
        }
        // No object is created here for a field, so without one from SetPlacedField the tool
        // returns to idle. The same happens when no attribute could be made.
        if (!placedObject) {
            state = kIdle;
            return true;
        }
        // False means the dialog could not be created or the attribute dialog was left with result
        // 0, and the new object is then discarded.
        if (!EditNewObject()) {
            DeletePlacedObject();
            state = kIdle;
            return true;
        }
        // A new object starts with the rotation of the last one; lastRotation is updated at
        // pick-up and again after a successful placement.
        placedObject->Rotate(SharedTextEntry().lastRotation, nullptr, nullptr);
        if (PlaceTextDlg* open = GetDialog()) {
            open->SetItemFocus(TextDialog::kTextBox);
            state = kDialogFocused;
            dialogDrag = false;
        } else {
            state = kObjectReady;
        }
        SetPromptId(ReadyPrompt());
        return true;
    }
    case kDragging: {
        // Releasing a drag of the dialog's text only moves it: the dialog stays open, nothing is
        // added to the design, and dialogDrag is cleared so that PlaceAtDialogPoint can later
        // reach the branch below.
        if (objectKind == kFreeText && dialogDrag) {
            GEN_CHECK(dialog != nullptr);
            GEN_CHECK(PortDrawing(GetPort()));
            if (dialog) {
                EndTextDrag(dialog->GetActiveText(), point, accept);
                dialog->SetPosition(point);
            }
            RefreshDialog();
            EndPortDrawing();
            SetPromptId(kDialogPrompt);
            state = kDialogOpen;
            dialogDrag = false;
            return true;
        }
        DrawObj* obj = placedObject;
        if (!GEN_CHECK(obj != nullptr)) {
            state = kIdle;
            return true;
        }
        PlaceTool::OnLButtonUp(point, accept);
        pressed = false;
        SetRelativeOrigin(point);
        // The box is recomputed after the base class has dropped the object, so the test sees the
        // final place. An object outside the workspace is deleted without a message.
        obj->ComputeBoundingBox();
        if (InsideWorkspace(obj->box)) {
            // After a failed add the tool still owns the object and has to delete it. The macro
            // command is recorded only once the object is in the design.
            if (!AddToDesign(obj)) {
                SoundBeep();
                EndPortDrawing();
                DeletePlacedObject();
                state = kIdle;
                GEN_FAIL();
                SetPromptId(IdlePrompt());
                return true;
            }
            if (const VaskoText* text = AsText(obj))
                SharedTextEntry().lastRotation = text->rotation;
            RecordMacro(obj);
            placedObject = nullptr;  // the design owns it now
        } else {
            DeletePlacedObject();
        }
        state = kIdle;
        placedObject = nullptr;
        EndPortDrawing();
        SetPromptId(IdlePrompt());
        return true;
    }
    default:
        GEN_FAIL();
        return false;
    }
}

// Keeps the moving object within the workspace by tracking first and testing afterwards: if the
// new box lies outside, it tracks back to the position held before the move. An object that is no
// VaskoText offers no such position and is not held back; OnLButtonUp tests it at the drop.
bool PlaceTextTool::OnMouseMove(const GenPoint& point, bool buttonHeld, bool track)
{
    if (objectKind == kFreeText && dialogDrag) {
        PlaceTextDlg* dialog = GetDialog();
        VaskoText* text = dialog ? dialog->GetActiveText() : &templ;
        const GenPoint before = text->position;
        bool result = TrackTextDrag(text, point, buttonHeld, track);
        if (!InsideWorkspace(text->box))
            result = TrackTextDrag(text, before, buttonHeld, track);
        if (dialog)
            dialog->ShowPosition(&point);
        return result;
    }
    if (!placedObject)
        return PlaceTool::OnMouseMove(point, buttonHeld, track);
    GEN_CHECK(placedObject->kind >= kFreeText && placedObject->kind <= kField);
    const VaskoText* text = AsText(placedObject);
    const GenPoint before = text ? text->position : point;
    const bool result = PlaceTool::OnMouseMove(point, buttonHeld, track);
    if (text && !InsideWorkspace(placedObject->box))
        return PlaceTool::OnMouseMove(before, buttonHeld, track);
    return result;
}

// Cancels an attribute or field in any of the tool's states and deletes the pending object. A free
// text returns false and is left alone, as Escape is its way out.
bool PlaceTextTool::OnRButtonUp(const GenPoint& point, bool inside)
{
    (void)point;
    (void)inside;
    if (objectKind == kFreeText)
        return false;
    switch (state) {
    case kIdle:
    case kDragging:
    case kObjectReady:
    case kButtonDown:
    case kDialogOpen:
    case kDialogFocused:
        ReleaseView();
        ACursor::SetCursorEngaged(false);
        state = kIdle;
        SetPromptId(IdlePrompt());
        DeletePlacedObject();
        return true;
    default:
        GEN_FAIL();
        return false;
    }
}

bool PlaceTextTool::OnKeyDown(const KeyEvent& event)
{
    if (event.virtualKey == kEscape) {
        dialogDrag = false;
        state = kIdle;
        SetPromptId(IdlePrompt());
        DeletePlacedObject();
        if (TextDialog* dialog = GetDialog()) {
            // The pointer is cleared before Close, so GetDialog already returns null for anything
            // that reaches the tool while the dialog closes.
            attachedDialog = nullptr;
            dialog->Close(false);
        }
        EndPortDrawing();
        ReleaseView();
        ACursor::SetCursorEngaged(false);
        return true;
    }
    // F and R act only during a drag; in other states they stay unhandled, so they can still be
    // typed as letters.
    if (state != kDragging || (event.virtualKey != kFlipKey && event.virtualKey != kRotateKey))
        return false;
    const bool shift = event.HasModifier(KeyEvent::kShift);
    // While the dialog's text is dragged, the change goes through the dialog, which holds the
    // working mirror and rotation that LoadTemplateFromDialog reads.
    if (dialogDrag) {
        if (PlaceTextDlg* dialog = GetDialog()) {
            if (event.virtualKey == kFlipKey)
                dialog->ToggleMirror(true);
            else
                dialog->RotateStep(!shift);
        }
        return true;
    }
    if (placedObject) {
        // The object must be erased in its old shape before it is flipped or turned, then drawn
        // again. R alone turns by 90 degrees; Shift+R uses the configured step, or
        // kDefaultRotationStep when there is no configuration.
        placedObject->Erase(GetPort());
        if (event.virtualKey == kFlipKey) {
            placedObject->Flip(nullptr, 0);
        } else if (shift) {
            const ConfigMgr* config = GetConfigMgr();
            placedObject->Rotate(config ? config->GetRotationStep() : kDefaultRotationStep, nullptr, nullptr);
        } else {
            placedObject->Rotate90(nullptr, nullptr);
        }
        placedObject->Draw(GetPort(), 0, 0);
    }
    return true;
}

// The dialog is only hidden while another tool is active. It stays attached, and Activate shows it
// again.
void PlaceTextTool::Deactivate()
{
    if (PlaceTextDlg* dialog = GetDialog(); dialog && dialog->GetWindow())
        framework::ShowWindow(dialog->GetHandle(), false);
}

bool PlaceTextTool::Activate()
{
    const bool shown = Tool::Activate();
    if (PlaceTextDlg* dialog = GetDialog(); dialog && dialog->GetWindow())
        framework::ShowWindow(dialog->GetHandle(), true);
    return shown;
}

// --- the application's and the dialog's operations ---

bool PlaceTextTool::HasDialogText()
{
    PlaceTextDlg* dialog = GetDialog();
    return dialog && !dialog->IsTextBoxEmpty();
}

// Simulates the end of a drag: with the state set to kDragging, the button-up handler runs its
// normal placement of placedObject. This needs dialogDrag to be false, or the handler would treat
// the call as a move of the dialog's text.
void PlaceTextTool::PlaceAtDialogPoint()
{
    PlaceTextDlg* dialog = GetDialog();
    if (!dialog || !dialog->CommitPlacement())
        return;
    state = kDragging;
    OnLButtonUp(GenPoint(0, 0), true);
}

bool PlaceTextTool::EditNewObject()
{
    SetPrompt("");
    if (objectKind == kFreeText) {
        auto* text = AsText(placedObject);
        // An attached dialog is reused and handed the new text, so at most one exists per tool.
        if (PlaceTextDlg* dialog = GetDialog()) {
            if (dialog->GetWindow())
                framework::ShowWindow(dialog->GetHandle(), true);
            dialog->SetText(text);
            return true;
        }
        auto* dialog = new PlaceTextDlg(text, false, true, this, nullptr);
        // The dialog is attached before its window is created, so GetDialog already finds it
        // during CreateModeless. On failure both the pointer and the dialog are taken back.
        attachedDialog = dialog;
        if (!dialog->CreateModeless(true)) {
            attachedDialog = nullptr;
            delete dialog;
            return false;
        }
        return true;
    }
    if (objectKind == kAttribute) {
        auto* attr = dynamic_cast<Attr*>(placedObject);
        if (!attr)
            return false;
        AttrPropertyDlg dialog(attr, true, 0, 0, nullptr);
        if (dialog.RunModal() == 0)
            return false;
        if (attr->GetVisibility() == 2)
            attr->SetVisibilityBits(1);
        ACursor::SetCursorEngaged(true);
        return true;
    }
    return true;
}

// Puts the object on the current layer and adds it as one undo step. The step is closed on failure
// too, so Begin and End stay paired; on false the caller keeps the object.
bool PlaceTextTool::AddToDesign(DrawObj* obj)
{
    obj->SetLayerId(static_cast<std::int16_t>(CurrentLayerId()));
    DesignContext* design = Design();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (!GEN_CHECK(nets != nullptr))
        return false;
    nets->BeginUndoStep();
    const bool added = nets->AddObject(obj, 1, 1);
    if (added) {
        obj->Invalidate(false);
        nets->UpdateNets(1, GetPort());
    }
    nets->EndUndoStep(false);
    return added;
}

// Works line by line, and nameId tells how a piece joins the one before. "ab\r\ncd" gives
// {7130,"ab"} and {7131,"cd"}; a first line of 300 characters gives pieces of 123, 123 and 54, all
// with 7130. A null or empty text still gives one empty piece.
std::vector<PlaceTextTool::MacroPiece> PlaceTextTool::SplitMacroText(const char* text)
{
    std::vector<MacroPiece> pieces;
    std::string rest(text ? text : "");
    if (rest.size() > kMacroTextLength)
        rest.resize(kMacroTextLength);
    int nameId = kArgString;
    std::size_t at = 0;
    while (true) {
        const std::size_t lineEnd = rest.find_first_of("\r\n", at);
        const std::string line = rest.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at);
        // An empty line needs a piece of its own, or its line break would be lost.
        if (line.empty()) {
            pieces.push_back({nameId, ""});
        } else {
            for (std::size_t p = 0; p < line.size(); p += kMacroPiece) {
                pieces.push_back({nameId, line.substr(p, kMacroPiece)});
                // Only the first piece of a line carries the line-break id; the rest continue that
                // line.
                nameId = kArgString;
            }
        }
        if (lineEnd == std::string::npos)
            break;
        at = lineEnd + 1;
        // A CR followed by LF counts as one break. After a break at the very end, at equals the
        // size, which substr accepts, and a last empty piece is added.
        if (rest[lineEnd] == '\r' && at < rest.size() && rest[at] == '\n')
            ++at;
        nameId = kArgNextLine;
    }
    return pieces;
}

// Writes nothing if the macro command cannot be started. A field is recorded by its name alone, an
// attribute by its name and then its text, and a free text by its text only.
void PlaceTextTool::RecordMacro(DrawObj* obj)
{
    const int keyword = objectKind == kAttribute ? kMacroAttribute : objectKind == kField ? kMacroField : kMacroText;
    if (!MacroBeginCommand(Text(keyword).c_str()))
        return;
    if (objectKind == kField) {
        char name[kMacroNameLength + 1] = {};
        obj->GetName(name, static_cast<int>(sizeof name), 0);
        MacroWriteArgument(Text(kArgFieldName).c_str(), name);
        MacroEndCommand();
        return;
    }
    auto* text = AsText(obj);
    if (auto* attr = dynamic_cast<Attr*>(obj); attr && objectKind == kAttribute) {
        char name[kMacroNameLength + 1] = {};
        attr->GetName(name, static_cast<int>(sizeof name));
        MacroWriteArgument(Text(kArgName).c_str(), name);
    }
    for (const MacroPiece& piece : SplitMacroText(text ? text->TextData() : ""))
        MacroWriteArgument(Text(piece.nameId).c_str(), piece.text.c_str());
    MacroEndCommand();
}

}  // namespace docs
