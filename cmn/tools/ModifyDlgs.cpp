/*
 * Shows and edits the properties of a pattern object in modal dialogs for lines, arcs and
 * polygons. OnInit fills the fields from the pattern, leaving a field empty where the selected
 * objects differ; on OK, Apply parses the fields back into the pattern, and a refused value keeps
 * the dialog open. The polygon dialog only displays. ModifyDialogRunner installs itself in the
 * model's editing hooks, builds the right dialog for a call and turns its result into a return
 * code.
 */
#include "cmn/tools/ModifyDlgs.h"

#include "cmn/core/MessageBox.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The title ids are looked up by SetTitleId, and the error ids are shown through Refuse.
constexpr int kLineTitlePlaced = 2004;
constexpr int kLineTitleDefault = 2005;
constexpr int kArcTitlePlaced = 2012;
constexpr int kArcTitleDefault = 2013;
constexpr int kLineWidthError = 5058;
constexpr int kEqualEndsError = 5059;
constexpr int kArcWidthError = 5080;
constexpr int kStartAngleError = 5081;
constexpr int kEndAngleError = 5082;
constexpr int kRadiusError = 5083;
constexpr int kLineCaptions[] = {1378, 1379, 1381, 1384, 1385};
// Lengths leave out the terminator, so a character buffer needs one more.
constexpr int kNetNameLength = 31;
constexpr int kCoordinateLength = 31;
constexpr int kAngleFieldLength = 8;
constexpr int kFixedUnchecked = 0;
constexpr int kFixedChecked = 1;
constexpr int kFixedIndeterminate = 2;
// The unit texts of areas, by display unit 0 mil, 1 inch, 2 mm, 3 cm.
constexpr int kAreaUnitTexts[] = {2251, 2250, 2252, 2253};

std::string CoordinateText(int value)
{
    // A coordinate of -1 marks differing values and shows as an empty field; other values are cut
    // to 31 characters.
    return value == -1 ? std::string() : LengthToString(value, GetDisplayUnit(), false).substr(0, kCoordinateLength);
}

// Angles are whole tenths of a degree throughout, so 900 is a right angle and 3600 a full turn.
std::string AngleText(int tenths)
{
    char buffer[32] = "";
    FormatAngle(buffer, tenths, sizeof buffer, false);
    return buffer;
}

std::string NetName(std::int32_t netId)
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    // No active design, no net manager or an id below 1 all end in an empty name.
    if (!nets || netId < 1)
        return std::string();
    char name[kNetNameLength + 1] = "";
    nets->GetNetName(netId, name, sizeof name);
    return name;
}

// The net fields of a dialog: the name in an ellipsis static with its tip; a net id
// below 1 (none, or differing nets) empties and disables them.
void ShowNet(ADialog& dialog, int nameId, int captionId, std::int32_t netId)
{
    dialog.SubclassEllipsisStatic(nameId);
    dialog.AddItemToolTip(nameId);
    dialog.SetItemText(nameId, NetName(netId).c_str());
    if (netId < 1) {
        dialog.EnableItem(nameId, false);
        dialog.EnableItem(captionId, false);
    }
}

void SetTitleId(ADialog& dialog, int id)
{
    const std::string* text = platform::FindString(id);
    // When the string is not found, the dialog keeps the title it has.
    if (GEN_CHECK(text != nullptr))
        dialog.SetTitle(text->c_str());
}

// A length field that parses in the display unit.
bool ParseField(ADialog& dialog, int id, int* value)
{
    const std::string text = dialog.GetItemTextString(id);
    // An empty field counts as a failure and leaves the value untouched, so callers can tell it
    // from a typed zero.
    return !text.empty() && ParseLength(text.c_str(), value, GetDisplayUnit());
}

bool ValidWidth(int width)
{
    return width > 0 && width <= ModifyLineDlg::kMaxWidth;
}

// The fixed state of a pattern from its hidden check box. The box starts indeterminate,
// so objects keep their own fixed states.
bool ApplyFixedState(ADialog& dialog, int checkId, DrawObj* pattern)
{
    switch (dialog.IsButtonChecked(checkId)) {
    case kFixedUnchecked:
        pattern->SetFixed(0);
        return true;
    case kFixedChecked:
        pattern->SetFixed(1);
        return true;
    case kFixedIndeterminate:
        pattern->SetFixed(-1);
        return true;
    default:
        return GEN_CHECK(false);
    }
}

void HideFixedBox(ADialog& dialog, int checkId)
{
    dialog.SetButtonCheck(checkId, kFixedIndeterminate);
    dialog.ShowItem(checkId, false);
    dialog.EnableItem(checkId, false);
}

void Refuse(ADialog& dialog, int messageId, int focusId)
{
    // The message comes first, then the focus moves to the offending field so that the user can
    // correct it.
    ErrorBox(kButtonsOk, messageId, dialog.GetHandle());
    dialog.SetItemFocus(focusId);
}

}  // namespace

// --- ModifyLineDlg ---

ModifyLineDlg::ModifyLineDlg(Line* pattern_, bool editPlaced_, double length_, platform::WindowHandle parent)
    : ADialog(kTemplate, parent), pattern(pattern_), editPlaced(editPlaced_), length(length_)
{
    GEN_CHECK(pattern != nullptr);
}

bool ModifyLineDlg::OnInit()
{
    if (!pattern)
        return true;
    // A negative width means the lines differ, and the field stays empty.
    if (pattern->GetWidth() >= 0)
        SetItemText(kWidth, LengthToString(pattern->GetWidth(), GetDisplayUnit(), true).c_str());
    SetItemFocus(kWidth);
    if (editPlaced) {
        const GenPoint first = pattern->GetOneEndPoint();
        const GenPoint second = pattern->GetOtherEndPoint();
        SetItemText(kFirstX, CoordinateText(first.x).c_str());
        SetItemText(kFirstY, CoordinateText(first.y).c_str());
        SetItemText(kSecondX, CoordinateText(second.x).c_str());
        SetItemText(kSecondY, CoordinateText(second.y).c_str());
        char text[64] = "";
        // A length of zero or less shows as an empty field.
        if (length > 0)
            FormatUnitValue(length, text, sizeof text, GetDisplayUnit(), true, 1, true);
        SetItemText(kLength, text);
        // Any nonzero net id locks the ends, including a negative one, whose name ShowNet leaves
        // empty. With id 0 the net fields are disabled but the coordinates can be edited.
        if (pattern->netId != 0) {
            for (int id : {kFirstX, kFirstY, kSecondX, kSecondY})
                EnableItem(id, false);
        }
        ShowNet(*this, kNetName, kNetCaption, pattern->netId);
    } else {
        // For the default line only the width can be edited; ends, length, net and their captions
        // are disabled.
        for (int id : {kFirstX, kFirstY, kSecondX, kSecondY, kLength, kNetName, kNetCaption})
            EnableItem(id, false);
        for (int id : kLineCaptions)
            EnableItem(id, false);
        SetItemText(kLength, "");
        SetItemText(kNetName, "");
    }
    HideFixedBox(*this, kFixed);
    SetTitleId(*this, editPlaced ? kLineTitlePlaced : kLineTitleDefault);
    return false;
}

// Returns false after a refusal, which keeps the dialog open. Fields the user did not touch leave
// the pattern's values as they are.
bool ModifyLineDlg::Apply()
{
    if (IsEditModified(kWidth)) {
        const std::string text = GetItemTextString(kWidth);
        int width = 0;
        if (text.empty()) {
            // An emptied field sets the width to -1, the value OnInit shows as empty, instead of
            // being refused.
            pattern->SetWidth(-1);
        } else if (ParseLength(text.c_str(), &width, GetDisplayUnit()) && ValidWidth(width)) {
            pattern->SetWidth(width);
        } else {
            Refuse(*this, kLineWidthError, kWidth);
            return false;
        }
    }
    GenPoint first = pattern->GetOneEndPoint();
    GenPoint second = pattern->GetOtherEndPoint();
    // The pointers aim at the two local points, so the loop below changes these copies and the
    // pattern gets them together in SetEndpoints.
    const std::pair<int, int*> fields[] = {
        {kFirstX, &first.x}, {kFirstY, &first.y}, {kSecondX, &second.x}, {kSecondY, &second.y}};
    for (auto [id, coordinate] : fields) {
        int value = 0;
        // A coordinate that is empty or does not parse is passed over without a message, and the
        // pattern's value stays.
        if (IsEditModified(id) && ParseField(*this, id, &value))
            *coordinate = value;
    }
    // Equal ends are refused only when all four coordinates are known. Ends (100, -1) and (100,
    // -1) pass, because the -1 stands for differing values that may well be different points.
    const bool anyMixed = first.x == -1 || first.y == -1 || second.x == -1 || second.y == -1;
    if (!anyMixed && first.x == second.x && first.y == second.y) {
        Refuse(*this, kEqualEndsError, kFirstX);
        return false;
    }
    pattern->SetEndpoints(&first, &second, 0);
    return ApplyFixedState(*this, kFixed, pattern);
}

bool ModifyLineDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == win::IDOK) {
        // The result 1 is given only after Apply succeeded; RunLineDialog tells OK from cancel by
        // it.
        if (pattern && Apply())
            EndDialog(1);
        return true;
    }
    if (controlId == win::IDCANCEL) {
        EndDialog(0);
        return true;
    }
    return false;
}

// --- ModifyArcDlg ---

ModifyArcDlg::ModifyArcDlg(VaskoArc* pattern_, bool editPlaced_, platform::WindowHandle parent)
    : ADialog(kTemplate, parent), pattern(pattern_), editPlaced(editPlaced_)
{
    GEN_CHECK(pattern != nullptr);
}

// The angle in tenths of a degree, 0 to 3599, measured from the direction of falling y towards
// rising x. From centre (0, 0), point (0, -10) gives 0 and (10, 0) gives 900; (-10, 0) comes out
// as -900 and is lifted to 2700.
int ModifyArcDlg::Direction(const GenPoint& centre, const GenPoint& point)
{
    const double dx = static_cast<double>(point.x) - centre.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    int tenths = static_cast<int>(std::atan2(dx, -dy) * 1800.0 / M_PI);
    if (tenths < 0)
        tenths += 3600;
    return tenths;
}

int ModifyArcDlg::StepAngle(int tenths, bool up)
{
    const int stepped = tenths + (up ? 1 : -1);
    // In C++ the remainder of a negative number is negative, hence the added 3600. One step down
    // from 0 gives -1, then 3599; one step up from 3599 gives 3600, then 0.
    return ((stepped % 3600) + 3600) % 3600;
}

bool ModifyArcDlg::OnInit()
{
    if (!pattern)
        return true;
    EditLimitText(kStart, kAngleFieldLength);
    EditLimitText(kEnd, kAngleFieldLength);
    GenPoint centre;
    int radius = 0;
    int start = 0;
    int end = 0;
    int width = 0;
    pattern->GetGeometry(&centre, &radius, &start, &end, &width);
    // Each bit marks a property in which the selected arcs differ. Its value is replaced by -1,
    // which the code below shows as an empty field.
    const std::uint8_t mixed = pattern->indeterminate;
    if (mixed & VaskoArc::kMixedCenterX)
        centre.x = -1;
    if (mixed & VaskoArc::kMixedCenterY)
        centre.y = -1;
    if (mixed & VaskoArc::kMixedRadius)
        radius = -1;
    if (mixed & VaskoArc::kMixedStart)
        start = -1;
    if (mixed & VaskoArc::kMixedEnd)
        end = -1;
    if (mixed & VaskoArc::kMixedWidth)
        width = -1;

    if (width >= 0)
        SetItemText(kWidth, LengthToString(width, GetDisplayUnit(), true).c_str());
    SetItemFocus(kWidth);
    if (editPlaced) {
        SetItemText(kRadius, radius == -1 ? "" : LengthToString(radius, GetDisplayUnit(), false).c_str());
        SetItemText(kStart, start == -1 ? "" : AngleText(start).c_str());
        SetItemText(kEnd, end == -1 ? "" : AngleText(end).c_str());
        // An arc with a nonzero net id keeps its geometry locked and gets no spins. spinsAttached
        // records which case applied, so that RemoveSpins knows whether there is anything to
        // remove.
        if (pattern->netId != 0) {
            for (int id : {kStart, kEnd, kRadius, kCentreX, kCentreY})
                EnableItem(id, false);
        } else {
            AttachSpin(kStart, kStartSpin, 0);
            AttachSpin(kEnd, kEndSpin, 0);
            spinsAttached = true;
        }
        SetItemText(kCentreX, CoordinateText(centre.x).c_str());
        SetItemText(kCentreY, CoordinateText(centre.y).c_str());
        // The end points depend on the centre, so they stay empty while either centre coordinate
        // is mixed.
        if (centre.x != -1 && centre.y != -1) {
            GenPoint a;
            GenPoint b;
            pattern->arc.GetStartPoint(&a);
            pattern->arc.GetEndPoint(&b);
            // A reversed arc lists its ends the other way round. RefreshDerived swaps in the same
            // way, so the two points do not trade places at the first edit.
            if (pattern->reversed)
                std::swap(a, b);
            SetItemText(kFirstX, LengthToString(a.x, GetDisplayUnit(), false).c_str());
            SetItemText(kFirstY, LengthToString(a.y, GetDisplayUnit(), false).c_str());
            SetItemText(kSecondX, LengthToString(b.x, GetDisplayUnit(), false).c_str());
            SetItemText(kSecondY, LengthToString(b.y, GetDisplayUnit(), false).c_str());
        }
        ShowNet(*this, kNetName, kNetCaption, pattern->netId);
    } else {
        // For the default arc only the width stays open, and the spins are never attached.
        for (int id : {kRadius, kStart, kStartSpin, kEnd, kEndSpin, kCentreX, kCentreY, kFirstX, kFirstY, kSecondX,
                       kSecondY, kFirstDirection, kSecondDirection, kNetName, kNetCaption})
            EnableItem(id, false);
        SetItemText(kNetName, "");
    }
    HideFixedBox(*this, kFixed);
    SetTitleId(*this, editPlaced ? kArcTitlePlaced : kArcTitleDefault);
    return false;
}

// Recomputes the end points and directions from the text now in the fields. It works on a
// temporary arc, so the pattern is unchanged until Apply.
void ModifyArcDlg::RefreshDerived()
{
    int width = 0;
    int start = 0;
    int end = 0;
    int radius = 0;
    GenPoint centre;
    // The tests stop at the first failure, so the parsed locals may be used only when valid is
    // true.
    const bool valid = ParseField(*this, kWidth, &width) && width >= 1 && width <= ModifyLineDlg::kMaxWidth &&
                       ParseAngle(GetItemTextString(kStart).c_str(), &start) &&
                       ParseAngle(GetItemTextString(kEnd).c_str(), &end) && ParseField(*this, kRadius, &radius) &&
                       radius >= 1 && ParseField(*this, kCentreX, &centre.x) && ParseField(*this, kCentreY, &centre.y);
    if (!valid) {
        // Half-typed input would leave end points that match nothing in the fields, so they are
        // blanked until the input parses again.
        for (int id : {kFirstX, kFirstY, kSecondX, kSecondY})
            SetItemText(id, "");
        return;
    }
    // The temporary arc is owned here and deleted on return. If none can be made from the
    // geometry, the shown values stay.
    std::unique_ptr<VaskoArc> arc(VaskoArc::VaskoArcFromGeometry(centre, radius, start, end, width));
    if (!arc)
        return;
    GenPoint a;
    GenPoint b;
    arc->arc.GetStartPoint(&a);
    arc->arc.GetEndPoint(&b);
    if (arc->reversed)
        std::swap(a, b);
    SetItemText(kFirstX, LengthToString(a.x, GetDisplayUnit(), false).c_str());
    SetItemText(kFirstY, LengthToString(a.y, GetDisplayUnit(), false).c_str());
    SetItemText(kSecondX, LengthToString(b.x, GetDisplayUnit(), false).c_str());
    SetItemText(kSecondY, LengthToString(b.y, GetDisplayUnit(), false).c_str());
    SetItemText(kFirstDirection, AngleText(Direction(centre, a)).c_str());
    SetItemText(kSecondDirection, AngleText(Direction(centre, b)).c_str());
}

void ModifyArcDlg::Spin(int editId, bool up)
{
    int tenths = 0;
    // Text that does not parse counts as 0, so a step up gives 1 tenth and a step down gives 3599.
    if (!ParseAngle(GetItemTextString(editId).c_str(), &tenths))
        tenths = 0;
    SetItemText(editId, AngleText(StepAngle(tenths, up)).c_str());
    RefreshDerived();
}

// Writes the parsed fields into the pattern and clears the indeterminate bit of each property that
// now has one common value. The bits are read once into mixed at the start, so the tests below see
// the state before this call's changes.
bool ModifyArcDlg::Apply()
{
    const std::uint8_t mixed = pattern->indeterminate;
    GenPoint centre;
    int radius = 0;
    int oldStart = 0;
    int oldEnd = 0;
    int oldWidth = 0;
    pattern->GetGeometry(&centre, &radius, &oldStart, &oldEnd, &oldWidth);

    int width = 0;
    // A valid width is taken whether or not it was edited.
    if (ParseField(*this, kWidth, &width) && width > 0 && width <= ModifyLineDlg::kMaxWidth) {
        pattern->SetWidth(width);
        // The complement is computed as an int, so the cast brings the mask back to eight bits.
        pattern->indeterminate &= static_cast<std::uint8_t>(~VaskoArc::kMixedWidth);
    } else if (IsEditModified(kWidth) && !(mixed & VaskoArc::kMixedWidth)) {
        Refuse(*this, kArcWidthError, kWidth);
        return false;
    }
    struct AngleField {
        int id;
        int old;
        std::uint8_t bit;
        int message;
        bool start;
    };
    // Start and end go through the same steps; the table supplies the field, old value, bit,
    // message and setter for each.
    for (const AngleField& f : {AngleField{kStart, oldStart, VaskoArc::kMixedStart, kStartAngleError, true},
                                AngleField{kEnd, oldEnd, VaskoArc::kMixedEnd, kEndAngleError, false}}) {
        int angle = 0;
        if (ParseAngle(GetItemTextString(f.id).c_str(), &angle)) {
            // An unchanged common angle is not written again. A mixed angle is written even when
            // it equals the pattern's value, because the other arcs may have a different one.
            if (angle != f.old || (mixed & f.bit)) {
                if (f.start)
                    pattern->arc.SetStartAngle(angle);
                else
                    pattern->arc.SetEndAngle(angle);
                pattern->indeterminate &= static_cast<std::uint8_t>(~f.bit);
            }
        } else if (IsEditModified(f.id) && !(mixed & f.bit)) {
            Refuse(*this, f.message, f.id);
            return false;
        }
    }
    // An emptied radius field is passed over, whereas text that does not parse or gives less than
    // 1 is refused.
    if (IsEditModified(kRadius) && !GetItemTextString(kRadius).empty()) {
        int newRadius = 0;
        if (!ParseField(*this, kRadius, &newRadius) || newRadius < 1) {
            Refuse(*this, kRadiusError, kRadius);
            return false;
        }
        pattern->SetRadius(newRadius);
        pattern->indeterminate &= static_cast<std::uint8_t>(~VaskoArc::kMixedRadius);
    }
    // Starting from the pattern's own centre lets an edit of one coordinate keep the other.
    // Coordinates that do not parse are ignored without a message.
    GenPoint newCentre = pattern->Center();
    int value = 0;
    if (IsEditModified(kCentreX) && ParseField(*this, kCentreX, &value)) {
        newCentre.x = value;
        pattern->indeterminate &= static_cast<std::uint8_t>(~VaskoArc::kMixedCenterX);
    }
    if (IsEditModified(kCentreY) && ParseField(*this, kCentreY, &value)) {
        newCentre.y = value;
        pattern->indeterminate &= static_cast<std::uint8_t>(~VaskoArc::kMixedCenterY);
    }
    pattern->MoveCenterTo(newCentre);
    return ApplyFixedState(*this, kFixed, pattern);
}

void ModifyArcDlg::RemoveSpins()
{
    // The flag makes a second call do nothing and covers arcs whose spins were never attached.
    if (!spinsAttached)
        return;
    RemoveSpin(kStartSpin);
    RemoveSpin(kEndSpin);
    spinsAttached = false;
}

bool ModifyArcDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case win::IDOK:
        if (pattern && Apply()) {
            // The spins come off before the dialog ends. After a refusal they stay, because the
            // dialog remains open.
            RemoveSpins();
            EndDialog(1);
        }
        return true;
    case win::IDCANCEL:
        RemoveSpins();
        EndDialog(0);
        return true;
    case kCentreX:
    case kCentreY:
    case kRadius:
    case kStart:
    case kEnd:
        // Only text changes trigger the recalculation; other notifications from these fields are
        // accepted and ignored.
        if (code == win::EN_CHANGE)
            RefreshDerived();
        return true;
    case kStartSpin:
    case kEndSpin:
        // The spin reports 1 for a step up and 0 for a step down.
        Spin(controlId == kStartSpin ? kStart : kEnd, code == 1);
        return true;
    default:
        return false;
    }
}

// --- ModifyPolygon ---

ModifyPolygon::ModifyPolygon(VaskoPoly* pattern_, bool hideVertices_, bool hideArea_, platform::WindowHandle parent)
    : ADialog(kTemplate, parent), pattern(pattern_), hideVertices(hideVertices_), hideArea(hideArea_)
{
    GEN_CHECK(pattern != nullptr);
}

// Writes an area as text with two decimals. Unit 4 prints the number unconverted and without a
// unit text, and a unit outside 0 to 4 prints 0.00. The answer is false only when the unit text
// cannot be found, and then out is not written.
bool ModifyPolygon::FormatArea(long double area, int unit, std::string* out)
{
    char text[96] = "";
    if (unit == 4) {
        std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(area));
        *out = text;
        return true;
    }
    if (unit < 0 || unit > 3) {
        std::snprintf(text, sizeof text, "%0.2f", 0.0);
        *out = text;
        return true;
    }
    const std::string* unitText = platform::FindString(kAreaUnitTexts[unit]);
    if (!unitText)
        return false;
    double converted = static_cast<double>(area);
    // The converters work on lengths, so an area goes through twice, once for each dimension. With
    // a factor of 0.1, 500 would become 50 and then 5.
    for (int i = 0; i < 2; ++i) {
        switch (unit) {
        case 0:
            converted = AppUnitsToMils(converted);
            break;
        case 1:
            converted = AppUnitsToInches(converted);
            break;
        case 2:
            converted = AppUnitsToMm(converted);
            break;
        default:
            converted = AppUnitsToCm(converted);
            break;
        }
    }
    std::snprintf(text, sizeof text, "%0.2f%s", converted, unitText->c_str());
    *out = text;
    return true;
}

bool ModifyPolygon::OnInit()
{
    if (!pattern)
        return true;
    if (!hideVertices) {
        AppPoly polygon;
        pattern->CopyPolygonTo(&polygon);
        // Redrawing is off while the list fills, so that it is not repainted for each added
        // vertex.
        SetItemRedraw(kVertices, false);
        for (const GenPoint& vertex : polygon.Vertices()) {
            const std::string line = CoordinateText(vertex.x) + ", " + CoordinateText(vertex.y);
            ListAddString(kVertices, line.c_str());
        }
        SetItemRedraw(kVertices, true);
    }
    // The vertices and the area are hidden independently, since polygons with different vertices
    // can still have equal areas.
    if (!hideArea) {
        std::string text;
        if (!FormatArea(pattern->ComputeArea(), GetDisplayUnit(), &text))
            return false;
        SetItemText(kArea, text.c_str());
    }
    ShowNet(*this, kNetName, kNetCaption, pattern->netId);
    return true;
}

bool ModifyPolygon::OnControl(int controlId, int, LPARAM)
{
    // The dialog only shows: OK and Cancel both end it without applying.
    if (controlId == win::IDOK || controlId == win::IDCANCEL) {
        EndDialog(0);
        return true;
    }
    return false;
}

// --- ModifyDialogRunner ---

namespace tools {

// The initialisers save the hooks before the body overwrites them. The saved pointers are not
// owned and are put back by the destructor, so their objects have to outlive this runner.
ModifyDialogRunner::ModifyDialogRunner()
    : previous(model::Editing().dialogs), previousPolygons(model::Active().polygonEditing)
{
    model::Editing().dialogs = this;
    model::Active().polygonEditing = this;
}

ModifyDialogRunner::~ModifyDialogRunner()
{
    // A hook is restored only while it still points here, so one installed later by someone else
    // is left in place. With runners A and then B, destroying B brings A back.
    if (model::Editing().dialogs == this)
        model::Editing().dialogs = previous;
    if (model::Active().polygonEditing == this)
        model::Active().polygonEditing = previousPolygons;
}

std::vector<DrawObj*> ModifyDialogRunner::GetSelection(SelectTool* tool)
{
    ActiveSelectTool selection;
    return selection.GetSelection(tool);
}

bool ModifyDialogRunner::AllSelectedHaveLayer()
{
    ActiveSelectTool selection;
    return selection.AllSelectedHaveLayer();
}

int ModifyDialogRunner::RunPolygonDialog(DrawObj* pattern, bool verticesDiffer, bool areasDiffer)
{
    // The cast is unchecked, so the pattern has to be a VaskoPoly. Properties that differ within
    // the selection are the ones the dialog hides.
    ModifyPolygon dialog(static_cast<VaskoPoly*>(pattern), verticesDiffer, areasDiffer, nullptr);
    return dialog.RunModal();
}

int ModifyDialogRunner::RunLineDialog(Line* pattern, bool selectionMode, double totalLength)
{
    ModifyLineDlg dialog(pattern, selectionMode, totalLength, nullptr);
    // The dialog ends with 1 after a successful Apply and 0 on cancel. Anything but 1 is reported
    // as 2.
    return dialog.RunModal() == 1 ? 1 : 2;
}

int ModifyDialogRunner::RunArcDialog(VaskoArc* pattern, bool fromSelection)
{
    ModifyArcDlg dialog(pattern, fromSelection, nullptr);
    // The same mapping as for lines: 1 when the changes were applied, 2 otherwise.
    return dialog.RunModal() == 1 ? 1 : 2;
}

}  // namespace tools
