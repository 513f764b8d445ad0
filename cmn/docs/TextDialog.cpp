/*
 * Runs the text dialog: it previews the entered text in a view, converts between control contents
 * and text properties, and arranges the dialog in expanded, compact and text-only layouts. The
 * string in the text box goes into the working text, which is drawn through the owner tool's port,
 * while the tool's template stands in when the box is empty during placing. Redrawing erases first
 * and then updates, and it is refused when the view active at construction is no longer the active
 * one. The three layout rectangles and their flags are shared by all dialogs and travel to and
 * from the INI file.
 */
#include "cmn/docs/TextDialog.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/docs/PlaceTextTool.h"
#include "cmn/docs/StyleDialogSupport.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/FrameBars.h"
#include "cmn/framework/ViewScreen.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/Tool.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/Desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace docs {

namespace {

using styledlg::Text;

// The frame round the working text: white, in the rubber band's dotted pen.
constexpr COLORREF kFrameColour = 0xFFFFFF;
constexpr int kFramePenStyle = 2;
// Pixels below control 1915 that the expanded layout keeps, and below the text box that
// the text-only layout keeps.
constexpr int kExpandedMargin = 9;
constexpr int kTextOnlyMargin = 5;

// The INI keys of the layouts: each rectangle as bottom, left, right, top.
constexpr unsigned kExpandedKeys[] = {20901, 20902, 20903, 20904};
constexpr unsigned kCompactKeys[] = {20905, 20906, 20907, 20908};
constexpr unsigned kTextOnlyKeys[] = {20912, 20913, 20914, 20915};
constexpr unsigned kAnchorPendingKey = 20909;
constexpr unsigned kPlaceExpandedKey = 20910;
constexpr unsigned kModifyExpandedKey = 20911;
constexpr unsigned kFullViewKey = 20916;
constexpr int kOnText = 7005;
constexpr int kOffText = 7006;

// Pairs a justification code with its radio button. Adding 1 to the code moves the radio up by 3
// and adding 4 moves it down by 1, so 0 is 1905, 1 is 1908 and 4 is 1904. Codes 3 and 7 have no
// radio.
struct RadioOfJustification {
    int justification;
    int radio;
};
constexpr RadioOfJustification kRadios[] = {
    {0, 1905}, {1, 1908}, {2, 1911}, {4, 1904}, {5, 1907}, {6, 1910}, {8, 1903}, {9, 1906}, {10, 1909},
};
// The order in which the radios are read back.
constexpr int kReadingOrder[] = {1905, 1911, 1903, 1909, 1904, 1910, 1906, 1908, 1907};

// A key that can't be read leaves its field as it was, so the caller's rectangle supplies the
// defaults, field by field.
void ReadRect(const IniFile& ini, const unsigned (&keys)[4], win::RECT* rect)
{
    int* fields[] = {&rect->bottom, &rect->left, &rect->right, &rect->top};
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        if (ini.GetInt(keys[i], &value))
            *fields[i] = value;
    }
}

// The order of the fields must match the one in ReadRect, as the keys are paired with them by
// index alone.
void WriteRect(IniFile& ini, const unsigned (&keys)[4], const win::RECT& rect)
{
    const int fields[] = {rect.bottom, rect.left, rect.right, rect.top};
    for (int i = 0; i < 4; ++i)
        ini.WriteInt(keys[i], fields[i]);
}

// A missing or empty value leaves the flag unchanged. Any other text than string 7005, compared
// without regard to case, turns it off.
void ReadFlag(const IniFile& ini, unsigned key, bool* flag)
{
    char value[32] = {};
    if (ini.GetString(key, value, sizeof value, "") > 0)
        *flag = GenStrCompareNoCase(value, Text(kOnText).c_str()) == 0;
}

// Stores the same string that ReadFlag compares with, so a changed text 7005 makes flags stored
// earlier as on read back as off.
void WriteFlag(IniFile& ini, unsigned key, bool flag)
{
    ini.WriteString(key, Text(flag ? kOnText : kOffText).c_str());
}

int DisplayUnit()
{
    const ConfigMgr* config = GetConfigMgr();
    return config ? config->displayUnit : 0;
}


}  // namespace

// One state for the whole program, built on the first call. Callers get a reference to it, so
// changes made by one dialog are seen by the next.
TextEntryState& SharedTextEntry()
{
    static TextEntryState state;
    return state;
}

TextDialogLayouts& SharedTextLayouts()
{
    static TextDialogLayouts layouts;
    return layouts;
}

void TextDialogLayouts::Read(const IniFile& ini)
{
    ReadRect(ini, kExpandedKeys, &expanded);
    ReadRect(ini, kCompactKeys, &compact);
    ReadRect(ini, kTextOnlyKeys, &textOnly);
    ReadFlag(ini, kAnchorPendingKey, &anchorPending);
    ReadFlag(ini, kModifyExpandedKey, &modifyExpanded);
    ReadFlag(ini, kPlaceExpandedKey, &placeExpanded);
    ReadFlag(ini, kFullViewKey, &fullView);
}

void TextDialogLayouts::Write(IniFile& ini) const
{
    WriteRect(ini, kExpandedKeys, expanded);
    WriteRect(ini, kCompactKeys, compact);
    WriteRect(ini, kTextOnlyKeys, textOnly);
    WriteFlag(ini, kAnchorPendingKey, anchorPending);
    WriteFlag(ini, kModifyExpandedKey, modifyExpanded);
    WriteFlag(ini, kPlaceExpandedKey, placeExpanded);
    WriteFlag(ini, kFullViewKey, fullView);
}

// Edges count as inside: a box that touches the workspace border still fits. Both rectangles must
// be ordered, with x1 <= x2 and y1 <= y2.
bool BoxInside(const GenRect& box, const GenRect& workspace)
{
    return box.x1 >= workspace.x1 && box.y1 >= workspace.y1 && box.x2 <= workspace.x2 && box.y2 <= workspace.y2;
}

// The active view is remembered here, and the redraw methods compare it with the current one, so
// that the preview isn't redrawn after the user has switched views.
TextDialog::TextDialog(VaskoText* text, bool live, Tool* owner, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent),
      text(text),
      owner(owner),
      view(AView::GetActive()),
      live(live)
{
    centreOnInit = false;
}

// Detaches only if the tool still refers to this dialog, so a successor that is already attached
// stays. A non-null owner must still exist at this point.
TextDialog::~TextDialog()
{
    if (owner && owner->GetAttachedDialog() == this)
        owner->SetAttachedDialog(nullptr);
}

// Mixed justification gives 0, meaning that no radio is to be checked, while an unknown code falls
// back to 1905, the radio of justification 0.
int TextDialog::JustificationRadio(int justification)
{
    if (justification == VaskoText::kMixed)
        return 0;
    for (const RadioOfJustification& entry : kRadios)
        if (entry.justification == justification)
            return entry.radio;
    return 1905;
}

// The first checked radio in kReadingOrder decides. With none checked the result is kMixed, which
// mirrors JustificationRadio's 0.
int TextDialog::ReadJustification()
{
    for (const int radio : kReadingOrder) {
        if (IsButtonChecked(radio) != 1)
            continue;
        for (const RadioOfJustification& entry : kRadios)
            if (entry.radio == radio)
                return entry.justification;
    }
    return VaskoText::kMixed;
}

// Sets each radio of the range explicitly, so the previous choice is cleared as well, and the
// radio 0 of a mixed justification leaves the group without a check.
void TextDialog::CheckJustificationRadio(int justification)
{
    const int radio = JustificationRadio(justification);
    for (int id = kFirstJustification; id <= kLastJustification; ++id)
        CheckButton(id, id == radio);
}

bool TextDialog::IsTextBoxEmpty()
{
    return GetItemTextLength(kTextBox) <= 0;
}

// The focus goes back to the text box, so that typing can go on after the layout was switched.
void TextDialog::SetMoreLessCaption(bool expanded)
{
    SetItemText(kMoreLess, Text(expanded ? kLessCaption : kMoreCaption).c_str());
    SetItemFocus(kTextBox);
}

// Null when there is no owner or it is another kind of tool, so callers must test the result
// before they use the template.
PlaceTextTool* TextDialog::PlaceTool() const
{
    return dynamic_cast<PlaceTextTool*>(owner);
}

const GenRect* TextDialog::Workspace()
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(design != nullptr))
        return nullptr;
    const GenRect* workspace = design->GetWorkspaceExtent();
    GEN_CHECK(workspace != nullptr);
    return workspace;
}

// Translates the text's mirror state for the caller: 2 becomes -1, 0 stays 0 and any other value
// becomes 1.
int TextDialog::GetWorkingMirror() const
{
    const int mirror = working.GetMirrored();
    return mirror == 2 ? -1 : (mirror != 0 ? 1 : 0);
}

// --- preview ---

void TextDialog::ClearPreview(bool keepTemplate)
{
    // Erasing comes before the text is emptied, because the working text must still describe what
    // was drawn.
    ErasePreview(keepTemplate);
    working.SetText("");
}

// The window is hidden and the preview removed while the controls still exist, and destruction
// comes last. With keepTemplate the tool's template stays in the view.
void TextDialog::Close(bool keepTemplate)
{
    if (GetWindow())
        framework::ShowWindow(GetHandle(), false);
    ClearPreview(keepTemplate);
    SetItemText(kTextBox, "");
    GEN_CHECK(owner != nullptr);
    DestroyModeless();
}

model::DrawPort* TextDialog::PreviewPort() const
{
    return owner ? owner->GetPort() : nullptr;
}

bool TextDialog::EraseText(DrawObj* obj)
{
    model::DrawPort* port = PreviewPort();
    model::DrawingBracket drawing(port);
    if (!obj || !drawing.IsOpen())
        return false;
    obj->Erase(PreviewPort());
    return true;
}

// Draws in the selection colour of the active display, or in colour 0 without one. A null object
// or a bracket that doesn't open gives false.
bool TextDialog::DrawText(DrawObj* obj)
{
    model::DrawPort* port = PreviewPort();
    model::DisplayLinks* display = model::Active().display;
    model::DrawingBracket drawing(port);
    if (!obj || !drawing.IsOpen())
        return false;
    obj->Draw(port, 1, display ? display->GetSelectionColor() : 0);
    return true;
}

// Only a null point causes a redraw. A click with a real position changes nothing here.
void TextDialog::HandleViewClick(const GenPoint* point)
{
    if (!point)
        Refresh(false);
}

bool TextDialog::CoversPoint(const GenPoint& point)
{
    return CoversPoint(&point);
}

// If the bracket doesn't open, the frame, the working text and the template all stay as they are
// and the result is false.
bool TextDialog::ErasePreview(bool keepTemplate)
{
    model::DrawPort* port = PreviewPort();
    model::DrawingBracket drawing(port);
    if (!drawing.IsOpen())
        return false;
    frame.reset();
    working.Erase(PreviewPort());
    if (!keepTemplate)
        if (PlaceTextTool* tool = PlaceTool())
            tool->HideTemplate();
    return true;
}

// Brings the preview in line with the text box, without erasing the old one: RedrawPreview does
// that first. False means that no working text was drawn, which includes the case where the
// template was shown instead.
bool TextDialog::UpdatePreview(bool showTemplate)
{
    // Cut to kTextLimit - 1 characters, so the preview can show less than the box holds.
    const std::string box = GetItemTextString(kTextBox).substr(0, kTextLimit - 1);
    PlaceTextTool* tool = PlaceTool();
    model::DrawPort* port = PreviewPort();
    // With nothing typed during placing, the template takes the place of the preview and button 1
    // is disabled. The template is shown only if it isn't already, so it isn't drawn twice.
    if (!live && box.empty()) {
        working.SetText("");
        if (showTemplate && tool && !tool->IsTemplateShown())
            tool->ShowTemplate(true);
        EnableItem(1, false);
        return false;
    }
    if (!live) {
        // Template and typed text must not be visible together, so the template goes before the
        // working text is drawn.
        if (tool && tool->IsTemplateShown())
            tool->HideTemplate();
        EnableItem(1, true);
        model::DrawingBracket drawing(port);
        if (!drawing.IsOpen())
            return false;
        working.SetText(box.c_str());
        // The frame is made from the working text's box, so it has to follow SetText.
        ShowTextFrame();
        working.Draw(port, 0, 0);
        working.ComputeBoundingBox();
        return true;
    }
    model::DrawingBracket drawing(port);
    if (!drawing.IsOpen())
        return false;
    if (!box.empty()) {
        EnableItem(1, true);
        working.SetText(box.c_str());
        model::DisplayLinks* display = model::Active().display;
        working.Draw(port, 1, display ? display->GetSelectionColor() : 0);
    } else {
        // An empty box in live mode doesn't empty the working text: its former string is drawn
        // again, in mode 0 and not in the selection colour, and button 1 keeps its state.
        working.Draw(port, 0, 0);
    }
    working.ComputeBoundingBox();
    return true;
}

// Redraws whichever of the two is visible. The template path is taken only if the template is
// shown and the working text is empty; otherwise the text box is read again.
bool TextDialog::Refresh(bool showTemplate)
{
    PlaceTextTool* tool = PlaceTool();
    const bool emptyWorking = !working.HasText() || working.TextData()[0] == '\0';
    if (tool && tool->IsTemplateShown() && emptyWorking)
        return RedrawTemplate();
    return RedrawPreview(showTemplate);
}

// Hiding and showing again makes the tool draw the template anew with its current properties.
// Without a place-text tool there is nothing to redraw and the result is still true.
bool TextDialog::RedrawTemplate()
{
    if (view != AView::GetActive())
        return false;
    if (PlaceTextTool* tool = PlaceTool()) {
        tool->HideTemplate();
        tool->ShowTemplate(true);
    }
    return true;
}

// Hides the template as well, so after this call it is visible only if UpdatePreview shows it
// again, which needs showTemplate and an empty box.
bool TextDialog::RedrawPreview(bool showTemplate)
{
    if (view != AView::GetActive())
        return false;
    ErasePreview(false);
    return UpdatePreview(showTemplate);
}

// The old frame is released before the new one is made, so the two never exist together. The box
// is computed here because the text has just changed.
void TextDialog::ShowTextFrame()
{
    frame.reset();
    working.ComputeBoundingBox();
    frame = std::make_unique<DragRect>(PreviewPort(), working.box.x1, working.box.y1, kFrameColour, kFramePenStyle);
    frame->StretchTo(working.box.x2, working.box.y2);
}

// --- click routing ---

bool TextDialog::CoversPoint(const GenPoint* point)
{
    // Compares in world coordinates: the dialog's screen rectangle is converted to the view's
    // client area and from there through the port. A failed step counts as not covered.
    model::DrawPort* port = PreviewPort();
    win::RECT rect;
    if (!point || !GEN_CHECK(port != nullptr) || !GetWindow() || !GetDialogRect(&rect))
        return false;
    framework::ScreenToViewClient(view, &rect);
    GenPoint topLeft(rect.left, rect.top);
    GenPoint bottomRight(rect.right, rect.bottom);
    if (!port->DeviceToWorld(&topLeft) || !port->DeviceToWorld(&bottomRight))
        return false;
    // The conversion can swap the corners, for instance where world y grows upwards and device y
    // downwards, so the limits are sorted before the test. Points exactly on an edge are not
    // covered.
    const int x1 = std::min(topLeft.x, bottomRight.x);
    const int x2 = std::max(topLeft.x, bottomRight.x);
    const int y1 = std::min(topLeft.y, bottomRight.y);
    const int y2 = std::max(topLeft.y, bottomRight.y);
    return point->x > x1 && point->x < x2 && point->y > y1 && point->y < y2;
}

// The pointer refers to the tool's template or to this dialog's working text, so the caller must
// not delete it or keep it beyond their lifetime.
VaskoText* TextDialog::GetActiveText()
{
    PlaceTextTool* tool = PlaceTool();
    const bool emptyWorking = !working.HasText() || working.TextData()[0] == '\0';
    if (!live && tool && tool->IsTemplateShown() && emptyWorking)
        return &tool->GetTemplate();
    return &working;
}

// Relies on the box from the last ComputeBoundingBox and excludes the edges, so a text whose box
// has no width or height is never hit.
bool TextDialog::HitsActiveText(const GenPoint* point)
{
    const VaskoText* active = GetActiveText();
    if (!point || !active)
        return false;
    const GenRect& box = active->box;
    return point->x > box.x1 && point->x < box.x2 && point->y > box.y1 && point->y < box.y2;
}

bool TextDialog::GetActiveSnapPoint(GenPoint* out)
{
    VaskoText* active = GetActiveText();
    return active && active->GetSnapPoint(out);
}

// Has a side effect before the point is looked at: while the template is shown, the working text
// takes over its location, even for a null point.
void TextDialog::ShowPosition(const GenPoint* point)
{
    PlaceTextTool* tool = PlaceTool();
    if (tool && tool->IsTemplateShown()) {
        tool->GetTemplateLocation(&working.position);
        working.ComputeBoundingBox();
    }
    if (!point)
        return;
    const int coordinates[] = {point->x, point->y};
    const int fields[] = {kPositionX, kPositionY};
    for (int i = 0; i < 2; ++i) {
        char buffer[64] = {};
        // A coordinate of -1 stands for no value and empties the field, just as ReadCoordinate
        // returns -1 for an empty one.
        if (coordinates[i] == -1 || !FormatLength(coordinates[i], buffer, sizeof buffer, DisplayUnit(), false))
            buffer[0] = '\0';
        SetItemText(fields[i], buffer);
    }
}

// --- placement checks ---

bool TextDialog::FitsWorkspace(const VaskoText::Placement& placement, int styleId)
{
    // Builds a throwaway text with the proposed properties and tests its box, so neither the
    // working text nor the drawing is touched. No workspace means that it doesn't fit.
    const GenRect* workspace = Workspace();
    if (!workspace)
        return false;
    VaskoText trial(styleId);
    trial.position = placement.point;
    trial.SetJustification(placement.justification, true);
    trial.SetMirrorState(0);
    // The mirror comes from the check box and not from the placement. The state is reset to 0
    // above so that one flip leads to a known result, and the rotation is set afterwards so that
    // the flip can't alter it.
    const int mirror = IsButtonChecked(kMirror);
    if (mirror != 0)
        trial.Flip(nullptr, 0);
    trial.rotation = placement.rotation;
    std::string string = GetItemTextString(kTextBox);
    // While placing with an empty box, the template's string is measured, since that is what the
    // user sees.
    if (string.empty() && !live)
        if (PlaceTextTool* tool = PlaceTool()) {
            CString templ;
            tool->GetTemplateText(&templ);
            string = templ.str();
        }
    trial.SetText(string.substr(0, VaskoText::kMaxTextLength).c_str());
    trial.ComputeBoundingBox();
    return BoxInside(trial.box, *workspace);
}

// Uses the dialog's stored position as the point; the mirror and the string still come from the
// controls.
bool TextDialog::FitsWorkspaceAtPosition(short styleId, int justification, int rotation)
{
    VaskoText::Placement placement;
    placement.point = position;
    placement.justification = justification;
    placement.rotation = rotation;
    return FitsWorkspace(placement, styleId);
}

// --- layouts ---

void TextDialog::ComputeLayouts()
{
    // Derives the layouts from the dialog as it stands. Its bottom edge tells which layout is on
    // screen: above the bottom of button 1 is text-only, above that of the style combo is compact,
    // anything lower is expanded. If a rectangle can't be read, the shared layouts stay unchanged.
    TextDialogLayouts& layouts = SharedTextLayouts();
    win::RECT d;
    win::RECT ok;
    win::RECT compactEdge;
    win::RECT style;
    win::RECT expandedEdge;
    win::RECT box;
    if (!GetDialogRect(&d) || !GetItemRect(1, &ok) || !GetItemRect(kCompactEdge, &compactEdge) ||
        !GetItemRect(kStyleCombo, &style) || !GetItemRect(kExpandedEdge, &expandedEdge) ||
        !GetItemRect(kTextBox, &box))
        return;
    // All layouts share the left, top and right of the dialog and differ only in the bottom. With
    // the compact edge's top at 400 the compact layout ends at 399, and with the expanded edge's
    // bottom at 500 the expanded one ends at 509.
    if (d.bottom < ok.bottom) {
        layouts.textOnly = layouts.compact = d;
        layouts.compact.bottom = compactEdge.top - 1;
        layouts.expanded = d;
        layouts.expanded.bottom = expandedEdge.bottom + kExpandedMargin;
    } else if (d.bottom < style.bottom) {
        // The text-only rectangle isn't derived in this case and keeps its earlier value.
        layouts.compact = layouts.expanded = d;
        layouts.expanded.bottom = expandedEdge.bottom + kExpandedMargin;
    } else {
        layouts.expanded = d;
        layouts.compact = d;
        layouts.compact.bottom = compactEdge.top - 1;
        layouts.textOnly = d;
        // The height comes from the text box's reduced size and not from its present one: a box
        // top at 100 and 40 pixels for the reduced box give a bottom of 145.
        layouts.textOnly.bottom = box.top + DialogUnitsHigh(kTextOnlyBoxUnits) + kTextOnlyMargin;
    }
    if (layouts.anchorPending)
        AnchorLayouts();
}

// Moves each layout into the bottom right corner of the main window, or of the screen if there is
// no usable window, and keeps its size. In a main window from 0,0 to 1000,800 a layout of 300 by
// 200 becomes 700,600,1000,800. Clearing the flag makes this happen once, so later positions are
// kept.
void TextDialog::AnchorLayouts()
{
    TextDialogLayouts& layouts = SharedTextLayouts();
    const platform::WindowHandle mainWindow = platform::GetMainWindow();
    platform::WindowRect main = mainWindow ? platform::WindowFrame(mainWindow) : platform::WindowRect();
    if (main.width <= 0 || main.height <= 0)
        main = platform::ScreenRect();
    const int right = main.left + main.width;
    const int bottom = main.top + main.height;
    for (win::RECT* rect : {&layouts.expanded, &layouts.compact, &layouts.textOnly}) {
        const int width = rect->right - rect->left;
        const int height = rect->bottom - rect->top;
        GEN_CHECK(width > 0 && height > 0);
        *rect = {right - width, bottom - height, right, bottom};
    }
    layouts.anchorPending = false;
}

// An empty or inverted rectangle, such as one that was never computed or read, leaves the dialog
// where it is.
void TextDialog::TakeRect(const win::RECT& rect)
{
    if (rect.right > rect.left && rect.bottom > rect.top)
        MoveDialogFrame(rect);
}

// Converts a height in dialog units to pixels for this dialog's font. It returns 0 on failure,
// which FitTextBoxHeight takes as a reason to do nothing.
int TextDialog::DialogUnitsHigh(int units)
{
    win::RECT rect{0, 0, 0, units};
    return MapDialogRect(&rect) ? rect.bottom : 0;
}

// Changes the height in the requested direction only. For a target of 40 pixels, a box of 60 stays
// as it is when growing and becomes 40 when shrinking; the top edge doesn't move.
void TextDialog::FitTextBoxHeight(int units, bool grow)
{
    win::RECT box;
    if (!GetItemClientRect(kTextBox, &box))
        return;
    const int height = DialogUnitsHigh(units);
    if (height <= 0 || (grow ? box.bottom - box.top >= height : box.bottom - box.top <= height))
        return;
    box.bottom = box.top + height;
    MoveItem(kTextBox, box);
}

// The step is held in tenths, so 450, the value used without a configuration, appears as 45.0,
// padded to six characters.
void TextDialog::SetRotateCaption()
{
    const ConfigMgr* config = GetConfigMgr();
    const int step = config ? config->GetRotationStep() : 450;
    char caption[96] = {};
    std::snprintf(caption, sizeof caption, "%s%6.1f", Text(kRotateCaption).c_str(), step / 10.0);
    SetItemText(kRotate, caption);
}

// A rotation of -1 means no common value and empties the field, as does a failed conversion.
void TextDialog::ShowRotation(int rotation)
{
    char buffer[64] = {};
    if (rotation == -1 || !FormatAngle(buffer, rotation, sizeof buffer, false))
        buffer[0] = '\0';
    SetItemText(kRotation, buffer);
}

// Sorting is switched on before the names are added. GetFirst and GetNext keep their place in the
// style manager, so the loop must not start another walk over it.
void TextDialog::FillStyleCombo()
{
    MakeComboSorted(kStyleCombo);
    ComboResetContent(kStyleCombo);
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = GEN_CHECK(design != nullptr) ? design->GetTextStyleMgr() : nullptr;
    if (!styles)
        return;
    for (SetObj* obj = styles->GetFirst(); obj; obj = styles->GetNext())
        ComboAddString(kStyleCombo, styledlg::NameOf(obj).c_str());
}

// The style is found by the name shown in the combo, so names have to be unique for the right id
// to come back. No selection or an unknown name gives kMixed.
int TextDialog::SelectedStyleId()
{
    const std::string name = ComboSelectedText(kStyleCombo);
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    if (name.empty() || !styles)
        return VaskoText::kMixed;
    const SetObj* style = styles->FindByName(name.c_str());
    return style ? style->id : VaskoText::kMixed;
}

// A negative or unknown id clears the selection and returns false, so the combo doesn't go on
// showing a style that no longer applies.
bool TextDialog::SelectStyle(int styleId)
{
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    const SetObj* style = styles && styleId >= 0 ? styles->GetById(static_cast<short>(styleId)) : nullptr;
    if (!style) {
        ComboSetCurSel(kStyleCombo, -1);
        return false;
    }
    return ComboSelectStringExact(kStyleCombo, -1, styledlg::NameOf(style).c_str());
}

// An empty field and one that can't be parsed both give -1, so the caller can't tell them apart.
// The text is read in the configured display unit, the same one that ShowPosition writes.
int TextDialog::ReadCoordinate(int id)
{
    const std::string field = GetItemTextString(id);
    int value = 0;
    if (field.empty() || !ParseLength(field.c_str(), &value, DisplayUnit()))
        return -1;
    return value;
}

void TextDialog::DeleteOwnerObject()
{
    if (PlaceTextTool* tool = PlaceTool())
        tool->DeletePlacedText();
}

// The base class still handles the message, but its answer is dropped: returning true lets the
// change of the title bar's active state go ahead.
bool TextDialog::HandleNcActivate(bool active)
{
    ADialog::HandleNcActivate(active);
    return true;
}

}  // namespace docs
