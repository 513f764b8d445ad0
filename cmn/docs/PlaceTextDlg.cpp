/*
 * Runs a text entry dialog whose changes are tried on a working text, or on the tool's template
 * while that is what the view shows. A new style, justification, mirror or rotation is first
 * tested against the workspace; if it fits, the old preview is removed, the value changed and the
 * preview drawn again, otherwise the user hears a beep. CommitPlacement copies the result into the
 * text being placed, and OnControl then moves the tool through its states to drop it. The window
 * rectangles sit in layouts shared between dialogs, read in the constructor and written in
 * CloseAndSave, whose last step deletes the dialog.
 */
#include "cmn/docs/PlaceTextDlg.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/docs/CurTextDlg.h"
#include "cmn/docs/PlaceTextTool.h"
#include "cmn/docs/StyleDialogSupport.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/FrameBars.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "gen/GenAssert.h"

#include <string>

namespace docs {

namespace {

using styledlg::Text;

constexpr int kNewTextTitle = 2009;
constexpr int kLiveTitle = 2010;
constexpr int kOtherTitle = 2011;
constexpr int kTitleControl = 1822;
constexpr int kCancelCaption = 55767;
constexpr int kLeavesWorkspace = 55754;
constexpr int kNoPlacedText = 55768;
constexpr int kEmptyText = 5032;
constexpr int kEditingPrompt = 3052;
constexpr int kIdlePrompt = 3051;
// These two are the values of the Windows notifications EN_CHANGE and CBN_SELCHANGE, which
// OnControl receives as its code.
constexpr int kEnChange = 0x300;
constexpr int kSelChange = 1;
// Angles are in tenths of a degree: 900 is 90 degrees, and the fallback step of 450 is 45.
constexpr int kQuarterTurn = 900;
constexpr int kFullTurn = 3600;
constexpr int kDefaultRotationStep = 450;
constexpr int kTextOnlyMargin = 5;

int RotationStep()
{
    const ConfigMgr* config = GetConfigMgr();
    return config ? config->GetRotationStep() : kDefaultRotationStep;
}

StyleMgr* Styles()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetTextStyleMgr() : nullptr;
}

int CurrentLayerId()
{
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    return layers ? layers->GetCurrentLayerId() : 0;
}

// The bottom edge is left out on purpose, as the layouts share their place and width and differ
// only in height.
bool SameEdges(const win::RECT& a, const win::RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right;
}

}  // namespace

PlaceTextDlg::PlaceTextDlg(VaskoText* text, bool live, bool showsNewText, Tool* owner, platform::WindowHandle parent)
    : TextDialog(text, live, owner, parent),
      showsNewText(showsNewText)
{
    minMaxCommands = true;
    // Without an INI file the shared layouts keep what they hold in memory; OnInit checks them
    // either way.
    if (const IniFile* ini = GetIniFile())
        SharedTextLayouts().Read(*ini);
}

PlaceTextDlg::~PlaceTextDlg()
{
    // The tool may have another dialog attached by now, so its pointer is cleared only if it still
    // names this one.
    if (owner && owner->GetAttachedDialog() == this)
        owner->SetAttachedDialog(nullptr);
    // Cleared here so that the base class destructor, which runs next, finds no owner.
    owner = nullptr;
    ACursor::SetCursorEngaged(engageOnClose);
}

bool PlaceTextDlg::SetText(VaskoText* newText)
{
    // Must be set before OnInit, which reads the string, style, justification and mirror from it.
    // OnInit answers false on its only exit, so this does too.
    text = newText;
    return OnInit();
}

// Holds when the three layouts share left, top and right, each has a positive height, and expanded
// is taller than compact and compact taller than text-only. With a common top of 100, bottoms of
// 400, 250 and 120 pass, while 400, 250 and 250 fail.
bool PlaceTextDlg::LayoutsConsistent() const
{
    const TextDialogLayouts& l = SharedTextLayouts();
    return SameEdges(l.expanded, l.compact) && SameEdges(l.compact, l.textOnly) &&
           l.expanded.bottom > l.compact.bottom && l.compact.bottom > l.textOnly.bottom &&
           l.expanded.bottom > l.expanded.top && l.compact.bottom > l.compact.top && l.textOnly.bottom > l.textOnly.top;
}

bool PlaceTextDlg::OnInit()
{
    PlaceTextTool* tool = PlaceTool();
    TextEntryState& shared = SharedTextEntry();
    MakeComboSorted(kStyleCombo);
    EditLimitText(kTextBox, kTextLimit);
    if (!live) {
        SetItemText(1, Text(kPlaceCaption).c_str());
        SetItemText(2, Text(kCancelCaption).c_str());
        SetRotateCaption();
    }
    StyleMgr* styles = Styles();
    // A new text starts with the current style and with the justification of the last commit.
    // Text, working text and template are set together so that the preview matches what will be
    // placed.
    if (!live && text) {
        const int current = styles ? styles->currentStyleId : 0;
        text->SetStyleId(current);
        working.SetStyleId(current);
        if (tool)
            tool->SetTemplateStyleId(current);
        if (shared.lastJustification != VaskoText::kMixed) {
            text->SetJustification(shared.lastJustification, true);
            working.SetJustification(shared.lastJustification, true);
            if (tool)
                tool->SetTemplateJustification(shared.lastJustification, false);
        }
    }
    if (tool)
        tool->GetTemplate().SetText(Text(25050).c_str());
    if (text && text->HasText()) {
        // Cuts the string to one character less than the limit given to the edit box, and the
        // working text gets the same cut string.
        const std::string string = std::string(text->TextData()).substr(0, kTextLimit - 1);
        SetItemText(kTextBox, string.c_str());
        working.SetText(string.c_str());
    }
    FillStyleCombo();
    // The id is read back from the combo after selection, so the text and the working text hold
    // the style the user sees.
    if (text && SelectStyle(text->styleId)) {
        const int id = SelectedStyleId();
        text->SetStyleId(id);
        working.SetStyleId(id);
    }
    const int justification = text ? text->justification : 0;
    CheckJustificationRadio(justification);
    SetButtonCheck(kMirror, text && text->GetMirrored() != 0 ? 1 : 0);
    ShowRotation(shared.lastRotation);
    GenPoint cursor;
    ACursor::GetCursorLocation(&cursor);
    // The preview starts at the cursor. The position fields only display it and are disabled here
    // and again in ApplyControlSet.
    position = cursor;
    ShowPosition(&position);
    EnableItem(kPositionX, false);
    EnableItem(kPositionY, false);

    const int layer = CurrentLayerId();
    if (text)
        text->layerId = static_cast<std::int16_t>(layer);
    working.layerId = static_cast<std::int16_t>(layer);
    if (tool)
        tool->SetTemplateLayerId(static_cast<short>(layer));
    const int mirror = text ? text->GetMirrored() : 0;
    VaskoText::Placement placement;
    placement.point = position;
    placement.rotation = shared.lastRotation;
    placement.justification = justification;
    // A mirror state of 2 means mixed. It travels as kMirrorMixedByte in the placement and as -1
    // in the template, while 0 and 1 pass unchanged.
    placement.mirror = mirror == 2 ? VaskoText::kMirrorMixedByte : static_cast<std::uint8_t>(mirror);
    working.ApplyPlacement(placement);
    if (tool)
        tool->SetTemplatePlacement(position, shared.lastRotation, justification,
                                   static_cast<std::int8_t>(mirror == 2 ? -1 : mirror));

    if (showsNewText) {
        SetTitle(Text(live ? kLiveTitle : kNewTextTitle).c_str());
    } else {
        SetTitle(Text(kOtherTitle).c_str());
        EnableItem(kTitleControl, false);
    }
    TextDialogLayouts& layouts = SharedTextLayouts();
    // Layouts that fail the check are treated like ones never anchored, so ComputeLayouts builds
    // them before ApplyLayout uses them.
    if (!layouts.anchorPending && !LayoutsConsistent())
        layouts.anchorPending = true;
    if (layouts.anchorPending)
        ComputeLayouts();
    ApplyLayout();
    KeepOnScreen();
    if (tool)
        tool->SetState(PlaceTextTool::kDialogFocused);
    // Must follow ApplyLayout, whose control set enables item 1 when the text box is filled or the
    // view is text-only.
    EnableItem(1, false);
    SetItemFocus(kTextBox);
    // Set last, so that change notifications from filling the box for the first time are ignored
    // by OnTextChanged. Returning false follows the Windows convention for a dialog that has set
    // the focus itself.
    initialised = true;
    return false;
}

void PlaceTextDlg::ApplyControlSet()
{
    const TextDialogLayouts& layouts = SharedTextLayouts();
    const bool textOnly = !layouts.fullView;
    const bool expanded = layouts.placeExpanded;
    // Relies on the control ids from kMoreLess to kExpandedEdge being consecutive. Text-only
    // enables just the text box, compact adds the more/less button, and expanded enables every id
    // up to kStyleButton.
    for (int id = kMoreLess; id <= kExpandedEdge; ++id) {
        bool on = false;
        if (textOnly)
            on = id == kTextBox;
        else if (expanded)
            on = id <= kStyleButton;
        else
            on = id == kMoreLess || id == kTextBox;
        EnableItem(id, on);
    }
    // These two loops override the range loop above and so must stay after it.
    for (const int id : {static_cast<int>(kPositionX), static_cast<int>(kPositionY)})
        EnableItem(id, false);
    for (const int id : {static_cast<int>(kMirror), static_cast<int>(kRotate), static_cast<int>(kRotation)})
        EnableItem(id, !textOnly && expanded);
    ShowItem(2, !textOnly);
    EnableItem(2, true);
    // In the text-only view item 1 is enabled even with an empty box; OnControl checks the box
    // again before it commits.
    EnableItem(1, textOnly || !IsTextBoxEmpty());
}

void PlaceTextDlg::ApplyLayout()
{
    const TextDialogLayouts& layouts = SharedTextLayouts();
    if (!layouts.fullView) {
        TakeRect(layouts.textOnly);
        FitTextBoxHeight(kTextOnlyBoxUnits, false);
    } else
        TakeRect(layouts.placeExpanded ? layouts.expanded : layouts.compact);
    ApplyControlSet();
    if (layouts.fullView)
        SetMoreLessCaption(layouts.placeExpanded);
}

// Does nothing once the window is gone, so it has to run before the dialog closes. The layout
// flags must still describe the view on screen, because they pick the rectangle that is
// overwritten.
void PlaceTextDlg::RememberPosition()
{
    win::RECT rect;
    if (!GetWindow() || !GetDialogRect(&rect))
        return;
    TextDialogLayouts& layouts = SharedTextLayouts();
    win::RECT* used = !layouts.fullView ? &layouts.textOnly : layouts.placeExpanded ? &layouts.expanded : &layouts.compact;
    *used = rect;
    for (win::RECT* other : {&layouts.textOnly, &layouts.expanded, &layouts.compact}) {
        if (other == used)
            continue;
        // Taken before top is overwritten, or the layout's own height would be lost. A compact
        // layout 150 high, with the window now at top 160, gets a bottom of 310.
        const int height = other->bottom - other->top;
        other->left = rect.left;
        other->right = rect.right;
        other->top = rect.top;
        other->bottom = rect.top + height;
    }
}

void PlaceTextDlg::CloseAndSave()
{
    // The position has to be in the shared layouts before they are written, and both steps need to
    // come before Close. Callers must not use a member after this method.
    RememberPosition();
    if (IniFile* ini = GetIniFile())
        SharedTextLayouts().Write(*ini);
    // Closing deletes the dialog.
    Close(false);
}

bool PlaceTextDlg::CommitPlacement()
{
    PlaceTextTool* tool = PlaceTool();
    if (!GEN_CHECK(text != nullptr) || !GEN_CHECK(owner != nullptr))
        return false;
    // A new text needs a string, and the view the dialog was working in must still be the active
    // one.
    if ((!live && IsTextBoxEmpty()) || view != AView::GetActive())
        return false;
    const int styleId = SelectedStyleId();
    if (styleId != VaskoText::kMixed) {
        text->SetStyleId(styleId);
        // Making the style current lets the next new text start with it, since OnInit reads
        // currentStyleId.
        if (!live)
            if (StyleMgr* styles = Styles())
                styles->SetCurrentStyleById(static_cast<short>(styleId));
    }
    text->position = working.position;
    text->rotation = working.rotation;
    const int box = IsButtonChecked(kMirror);
    // Flip reverses the state instead of setting it, so it runs only when box and text disagree.
    // Box 1 with mirror 0 flips; box 2 with mirror 2 both count as set and leave the text alone.
    if ((box != 0) != (text->GetMirrored() != 0))
        text->Flip(nullptr, 0);
    const int justification = ReadJustification();
    // A mixed answer from the radio buttons is accepted only if the text was already mixed.
    if (justification == VaskoText::kMixed && text->justification != VaskoText::kMixed) {
        GEN_FAIL();
        return false;
    }
    text->SetJustification(justification, true);
    const std::string string = GetItemTextString(kTextBox);
    if (!live && string.empty()) {
        ErrorBox(kButtonsOk, kEmptyText, GetHandle());
        SetItemFocus(kTextBox);
        return false;
    }
    // Only a live text can get here with an empty box, and it then keeps its old string.
    if (!string.empty())
        text->SetText(string.substr(0, VaskoText::kMaxTextLength).c_str());
    // Computed after style, position, rotation, mirror, justification and string are all in place,
    // as the box depends on them.
    text->ComputeBoundingBox();
    if (!live && justification != VaskoText::kMixed)
        SharedTextEntry().lastJustification = justification;
    RememberPosition();
    if (tool)
        tool->SetState(PlaceTextTool::kObjectReady);
    ClearPreview(false);
    SetItemText(kTextBox, "");
    // The active view is asked for again, so the caller goes on to drop the text only if it is
    // still this dialog's view.
    return view == AView::GetActive();
}

void PlaceTextDlg::ToggleMirror(bool toggle)
{
    const int state = IsButtonChecked(kMirror);
    // With toggle false the box already shows the wanted state, as when OnControl passes on a
    // click; only an indeterminate box is changed, to unchecked.
    if (toggle) {
        if (!GEN_CHECK(state != 2))
            return;
        SetButtonCheck(kMirror, state == 1 ? 0 : 1);
    } else if (state == 2) {
        SetButtonCheck(kMirror, 0);
    }
    const bool checked = IsButtonChecked(kMirror) == 1;
    PlaceTextTool* tool = PlaceTool();
    // While nothing is typed the tool's template stands in for the text in the view, so the fit
    // test uses the template's values instead of the working text's.
    const bool emptyWorking = !working.HasText() || working.TextData()[0] == '\0';
    if (tool && tool->IsTemplateShown() && emptyWorking) {
        VaskoText::Placement placement;
        placement.point = tool->GetTemplate().position;
        placement.rotation = tool->GetTemplateRotation();
        placement.justification = tool->GetTemplateJustification();
        if (FitsWorkspace(placement, tool->GetTemplateStyleId()) && checked != (tool->GetTemplateMirror() == 1)) {
            // The template is hidden before it changes and shown after. The working text flips
            // along with it, so that typed text starts with the same mirror state.
            tool->HideTemplate();
            tool->FlipTemplate();
            working.Flip(nullptr, 0);
            tool->ShowTemplate(false);
            return;
        }
    } else {
        VaskoText::Placement placement;
        placement.point = working.position;
        placement.rotation = working.rotation;
        placement.justification = working.justification;
        if (FitsWorkspace(placement, working.styleId) && checked != (GetWorkingMirror() == 1) &&
            ErasePreview(true)) {
            working.Flip(nullptr, 0);
            UpdatePreview(true);
            return;
        }
    }
    // Reached when nothing was flipped; the box goes back to the opposite of the state just tried.
    SetButtonCheck(kMirror, checked ? 0 : 1);
    SoundBeep();
}

void PlaceTextDlg::RotateStep(bool quarterTurn)
{
    const int step = quarterTurn ? kQuarterTurn : RotationStep();
    // The remainder keeps the angle below a full turn: 3150 plus 900 is 4050, which becomes 450.
    const int rotation = (working.rotation + step) % kFullTurn;
    PlaceTextTool* tool = PlaceTool();
    const bool emptyWorking = !working.HasText() || working.TextData()[0] == '\0';
    if (tool && tool->IsTemplateShown() && emptyWorking) {
        if (FitsWorkspaceAtPosition(static_cast<short>(tool->GetTemplateStyleId()), tool->GetTemplateJustification(),
                                    rotation)) {
            tool->HideTemplate();
            tool->SetTemplateRotation(rotation);
            working.rotation = rotation;
            tool->ShowTemplate(false);
            ShowRotation(rotation);
            return;
        }
    } else if (FitsWorkspaceAtPosition(static_cast<short>(working.styleId), working.justification, rotation) &&
               ErasePreview(true)) {
        // ErasePreview in the condition has already removed the preview at the old angle, so the
        // angle may change only from here on. If the fit test fails, the preview is not erased at
        // all.
        working.rotation = rotation;
        UpdatePreview(true);
        ShowRotation(rotation);
        return;
    }
    SoundBeep();
}

bool PlaceTextDlg::HandleSysCommand(unsigned command)
{
    if (command == win::SC_MINIMIZE)
        ShowTextOnly();
    else if (command == win::SC_MAXIMIZE)
        ShowFullView();
    else
        return false;
    return true;
}

void PlaceTextDlg::ShowTextOnly()
{
    TextDialogLayouts& layouts = SharedTextLayouts();
    if (!layouts.fullView)
        return;
    // The box is shrunk before it is measured, because the window's new bottom is taken from it: a
    // box ending at 180 gives a window ending at 185. If measuring fails, the earlier text-only
    // rectangle stays in use.
    FitTextBoxHeight(kTextOnlyBoxUnits, false);
    win::RECT box;
    win::RECT rect;
    if (GetItemRect(kTextBox, &box) && GetDialogRect(&rect)) {
        layouts.textOnly = rect;
        layouts.textOnly.bottom = box.bottom + kTextOnlyMargin;
    }
    // Changed before ApplyLayout, which chooses rectangle and controls by this flag.
    layouts.fullView = false;
    ApplyLayout();
}

void PlaceTextDlg::ShowFullView()
{
    TextDialogLayouts& layouts = SharedTextLayouts();
    if (layouts.fullView)
        return;
    win::RECT rect;
    win::RECT& target = layouts.placeExpanded ? layouts.expanded : layouts.compact;
    if (GetDialogRect(&rect)) {
        // The full view opens where the text-only window now stands but keeps its own height: 300
        // high at top 80 ends at 380.
        const int height = target.bottom - target.top;
        target = {rect.left, rect.top, rect.right, rect.top + height};
    }
    layouts.fullView = true;
    ApplyLayout();
    FitTextBoxHeight(kFullViewBoxUnits, true);
}

void PlaceTextDlg::OnTextChanged()
{
    // Only while the dialog is shown: closing empties the box of a hidden dialog.
    win::RECT shown;
    if (!initialised || !GetWindow() || !framework::GetWindowScreenRect(GetHandle(), &shown))
        return;
    PlaceTextTool* tool = PlaceTool();
    if (!tool || !tool->GetPlacedObject()) {
        // No message while the application is closing, when the placed object may already be gone.
        if (!AMainFrame::Get() || !AMainFrame::Get()->IsClosing())
            ErrorBox(kButtonsOk, kNoPlacedText, GetHandle());
        return;
    }
    const std::string box = GetItemTextString(kTextBox);
    const std::string current = working.HasText() ? working.TextData() : "";
    if (box != current) {
        // An empty box is accepted without a fit test, so the user can always clear the text.
        if (box.empty() || FitsWorkspaceAtPosition(static_cast<short>(working.styleId), working.justification,
                                                   working.rotation)) {
            RedrawPreview(true);
        } else {
            // Putting the old string back raises another change notification; with the flag off,
            // that nested call returns at once instead of testing and drawing again.
            initialised = false;
            SetItemText(kTextBox, current.c_str());
            initialised = true;
            ErrorBox(kButtonsOk, kLeavesWorkspace, GetHandle());
        }
    }
    tool->SetPromptId(kEditingPrompt);
}

void PlaceTextDlg::OnJustification(int radioId)
{
    int justification = 0;
    // Finds the justification whose radio button was clicked, skipping values that are not valid.
    // If none matches, 0 is used.
    for (int j = 0; j <= 10; ++j)
        if (JustificationRadio(j) == radioId && VaskoText::IsValidJustification(j))
            justification = j;
    PlaceTextTool* tool = PlaceTool();
    if (tool && tool->IsTemplateShown()) {
        VaskoText::Placement placement;
        placement.point = tool->GetTemplate().position;
        placement.rotation = tool->GetTemplateRotation();
        placement.justification = justification;
        if (FitsWorkspace(placement, tool->GetTemplateStyleId())) {
            tool->HideTemplate();
            tool->SetTemplateJustification(justification, true);
            working.SetJustification(justification, false);
            tool->ShowTemplate(false);
        } else {
            // The click has already moved the radio mark, so a refused choice must put the mark
            // back on the justification still in use.
            CheckJustificationRadio(tool->GetTemplateJustification());
            SoundBeep();
        }
        return;
    }
    if (FitsWorkspaceAtPosition(static_cast<short>(working.styleId), justification, working.rotation)) {
        ErasePreview(true);
        working.SetJustification(justification, false);
        UpdatePreview(true);
    } else {
        CheckJustificationRadio(working.justification);
        SoundBeep();
    }
}

bool PlaceTextDlg::TryStyle(int styleId)
{
    PlaceTextTool* tool = PlaceTool();
    if (tool && tool->IsTemplateShown()) {
        VaskoText::Placement placement;
        placement.point = tool->GetTemplate().position;
        placement.rotation = tool->GetTemplateRotation();
        placement.justification = tool->GetTemplateJustification();
        if (!FitsWorkspace(placement, styleId))
            return false;
        tool->HideTemplate();
        tool->SetTemplateStyleId(styleId);
        working.SetStyleId(styleId);
        tool->ShowTemplate(false);
        return true;
    }
    if (!FitsWorkspaceAtPosition(static_cast<short>(styleId), working.justification, working.rotation))
        return false;
    ErasePreview(true);
    working.SetStyleId(styleId);
    // The hidden template gets the style too, so that it matches when it is next shown.
    if (tool)
        tool->SetTemplateStyleId(styleId);
    UpdatePreview(true);
    return true;
}

void PlaceTextDlg::OnStyleSelected()
{
    const int styleId = SelectedStyleId();
    if (styleId != VaskoText::kMixed && TryStyle(styleId))
        return;
    SoundBeep();
    // After a refusal the combo returns to the style held by the text being placed, and working
    // text and template follow without another fit test.
    const int own = text ? text->styleId : VaskoText::kMixed;
    if (SelectStyle(own)) {
        working.SetStyleId(own);
        if (PlaceTextTool* tool = PlaceTool())
            tool->SetTemplateStyleId(own);
    }
}

void PlaceTextDlg::OnStyleButton()
{
    StyleMgr* styles = Styles();
    const std::string name = ComboSelectedText(kStyleCombo);
    // The combo's style becomes the current one before the dialog opens, so if the dialog leaves
    // the current style alone, the same style is selected again afterwards.
    if (styles && !name.empty())
        styles->SetCurrentStyleByName(name.c_str());
    CurTextDlg dialog(GetHandle());
    if (dialog.RunModal() != 1)
        return;
    FillStyleCombo();
    // On Windows, selecting a combo row from code sends no CBN_SELCHANGE, so the handler is called
    // directly to test the style and update the preview.
    if (styles && SelectStyle(styles->currentStyleId))
        OnStyleSelected();
}

bool PlaceTextDlg::OnControl(int controlId, int code, LPARAM)
{
    PlaceTextTool* tool = PlaceTool();
    switch (controlId) {
    case 1:
        // The destructor passes this to the cursor, so it must be set before CloseAndSave deletes
        // the dialog.
        engageOnClose = true;
        if (!IsTextBoxEmpty() && CommitPlacement() && tool) {
            // CommitPlacement leaves the tool in kObjectReady. Moving it to kDragging and sending
            // a button release drops the text as a mouse click would. If the commit is refused,
            // this is skipped and the dialog still closes.
            tool->SetState(PlaceTextTool::kDragging);
            tool->OnLButtonUp(GenPoint(0, 0), true);
            RememberPosition();
        }
        if (tool)
            tool->SetState(PlaceTextTool::kIdle);
        DeleteOwnerObject();
        CloseAndSave();
        return true;
    case 2:
        engageOnClose = true;
        if (tool) {
            tool->SetState(PlaceTextTool::kIdle);
            tool->SetPromptId(kIdlePrompt);
        }
        ACursor::SetCursorEngaged(true);
        DeleteOwnerObject();
        CloseAndSave();
        return true;
    case kMoreLess: {
        // Must come before the flag is flipped, or the present window rectangle would be stored
        // under the other layout.
        RememberPosition();
        TextDialogLayouts& layouts = SharedTextLayouts();
        layouts.placeExpanded = !layouts.placeExpanded;
        ApplyLayout();
        return true;
    }
    case kTextBox:
        if (code == kEnChange)
            OnTextChanged();
        return true;
    case kStyleCombo:
        if (code == kSelChange)
            OnStyleSelected();
        return true;
    case kStyleButton:
        OnStyleButton();
        return true;
    case kMirror:
        // The click has already changed the box, so false is passed to keep ToggleMirror from
        // changing it a second time.
        ToggleMirror(false);
        return true;
    case kRotate:
        RotateStep(false);
        return true;
    default:
        if (controlId >= kFirstJustification && controlId <= kLastJustification) {
            OnJustification(controlId);
            return true;
        }
        return false;
    }
}

}  // namespace docs
