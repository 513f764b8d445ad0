/*
 * Shows the general values of a component instance and, in defaults mode, lets the user edit them.
 * They pass through a GeneralPageValues copy: the constructor reads it from the object, OnInitPage
 * puts it into the controls, OnValidate takes the controls back into it, and the IDOK command
 * writes it to the object. An edit therefore counts only if OnValidate runs before IDOK. The
 * object is reached through a slot shared with the page's maker, which the destructor sets to
 * null. In selection mode the component, reference designator and value are not written back.
 */
#include "QEN/hostlink/CompInstancePropertyPage.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/CompInstancePropertySheet.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenComponent.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/framework/TitleTip.h"
#include "cmn/model/objects/SetMgr.h"
#include "gen/GenAssert.h"

#include <cstring>

namespace {

constexpr int kComponentCombo = 1345;
constexpr int kRefDesEdit = 1353;
constexpr int kValueEdit = 1354;
constexpr int kLocationX = 1356;
constexpr int kLocationY = 1357;
constexpr int kFlippedCheck = 1358;
constexpr int kFixedCheck = 1359;
constexpr int kRotationEdit = 1360;
constexpr int kGraphicsName = 3102;
constexpr int kOrientationCheck = 3108;

constexpr int kComponentNameLimit = 30;
constexpr int kRefDesLimit = 29;
constexpr int kValueLimit = 80;
constexpr int kValueReadLength = 255;
constexpr int kOfferedNameLength = 31;

constexpr int kInvalidRefDesMessage = 5095;
constexpr int kSelectionTitle = 21039;
constexpr int kDefaultsTitle = 21040;

constexpr int kUnchecked = 0;
constexpr int kChecked = 1;
constexpr int kIndeterminate = 2;
constexpr int kNameKind = 0;

bool IsSetId(std::int32_t id)
{
    return id >= 0 && id <= 32767;
}

SetObj* MemberById(SetMgr& set, std::int32_t id)
{
    return IsSetId(id) ? set.GetById(static_cast<short>(id)) : nullptr;
}

// The extra place is for the terminator, and the size passed counts it. The resize cuts the string
// at the first null character; without it the padding would stay part of the text and a blank name
// would not test as empty.
std::string MemberName(SetObj* member, int length)
{
    if (!member)
        return {};
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    member->GetName(buffer.data(), length + 1, 0);
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// -1 marks a coordinate that is unset or differs across the selection, so it is shown blank and
// not as a length.
std::string Coordinate(std::int32_t value)
{
    char buffer[40] = {};
    if (value == -1 || !FormatLength(value, buffer, sizeof buffer, GetDisplayUnit(), false))
        return {};
    return buffer;
}

std::string Angle(std::int32_t tenths)
{
    char buffer[40] = {};
    if (tenths == -1 || !FormatAngle(buffer, tenths, sizeof buffer, true))
        return {};
    return buffer;
}

SetMgr* ComponentSet(const CompInstance& object)
{
    hostlink::PlacementDesign* design = hostlink::DesignShown(object);
    return GEN_CHECK(design != nullptr) ? &design->GetComponentSet() : nullptr;
}

// A missing slot and a slot already set to null both read as no object, so callers need one check.
CompInstance* ObjectIn(CompInstance** slot)
{
    return slot ? *slot : nullptr;
}

}  // namespace

namespace hostlink {

GeneralPageValues ReadGeneralValues(const CompInstance& object, SetMgr& components)
{
    GeneralPageValues values;
    if (object.componentId != CompInstance::kNone) {
        SetObj* component = MemberById(components, object.componentId);
        GEN_CHECK(component != nullptr);
        values.componentName = MemberName(component, kOfferedNameLength);
    }
    values.refDes = object.refDes.GetString();
    values.compValue = object.compValue.GetString();
    const int fixed = object.GetFixedState();
    // The mixed state becomes the indeterminate check, so confirming without a change does not
    // force one value on the object. For the orientation switch, 255 gives indeterminate, 0
    // unchecked and any other value checked.
    values.fixedCheck = fixed == DrawObj::kMixed ? kIndeterminate : fixed != 0 ? kChecked : kUnchecked;
    values.orientationCheck = object.useOrientationGraphics == CompInstance::kMixedByte ? kIndeterminate
                              : object.useOrientationGraphics != 0                     ? kChecked
                                                                                       : kUnchecked;
    return values;
}

std::vector<std::string> OfferedComponentNames(SetMgr& components)
{
    std::vector<std::string> names;
    for (SetObj* member = components.GetFirst(); member; member = components.GetNext()) {
        const std::string name = MemberName(member, kOfferedNameLength);
        // Unnamed members and those whose name begins with '[' are not offered.
        if (!name.empty() && name[0] != '[')
            names.push_back(name);
    }
    return names;
}

// An empty reference designator passes without the name check, so the field may be left blank.
bool GeneralValuesValid(const GeneralPageValues& values)
{
    return values.refDes.empty() || IsValidName(kNameKind, values.refDes.c_str());
}

void ApplyGeneralValues(CompInstance& object, const GeneralPageValues& values, SetMgr& components,
                        bool defaultsMode)
{
    if (defaultsMode) {
        // A blank name unsets the component. A name the set does not know fails the check, and the
        // object keeps the id it had.
        if (values.componentName.empty()) {
            object.componentId = CompInstance::kNone;
        } else {
            const short id = components.GetIdByName(values.componentName.c_str());
            if (GEN_CHECK(id >= 0))
                object.componentId = id;
        }
        if (GEN_CHECK(GeneralValuesValid(values)))
            object.refDes = values.refDes.c_str();
        object.compValue = values.compValue.substr(0, kValueReadLength).c_str();
    }
    // Reverses the mapping of ReadGeneralValues: indeterminate becomes -1, checked 1 and unchecked
    // 0. The fixed state and the orientation switch are written in both modes.
    object.SetFixed(values.fixedCheck == kIndeterminate ? -1 : values.fixedCheck == kChecked ? 1 : 0);
    if (values.orientationCheck == kIndeterminate)
        object.useOrientationGraphics = CompInstance::kMixedByte;
    else if (GEN_CHECK(values.orientationCheck == kChecked || values.orientationCheck == kUnchecked))
        object.useOrientationGraphics = values.orientationCheck == kChecked ? 1 : 0;
}

}  // namespace hostlink

// Reading the values here gives CanApply and IDOK the object's own values to work with even before
// the page has been shown.
CompInstancePropertyPage::CompInstancePropertyPage(ADialog* sheet, CompInstance** objectSlot_, bool selectionMode_)
    : VaskoPropertyPage(sheet), objectSlot(objectSlot_), selectionMode(selectionMode_)
{
    CompInstance* object = ObjectIn(objectSlot);
    SetMgr* components = object ? ComponentSet(*object) : nullptr;
    if (GEN_CHECK(object != nullptr) && components)
        values = hostlink::ReadGeneralValues(*object, *components);
}

// Clears the shared slot but does not delete the object.
CompInstancePropertyPage::~CompInstancePropertyPage()
{
    if (objectSlot)
        *objectSlot = nullptr;
}

bool CompInstancePropertyPage::OnInitPage()
{
    CompInstance* object = ObjectIn(objectSlot);
    ADialog* host = GetHost();
    if (!GEN_CHECK(object != nullptr) || !GEN_CHECK(host != nullptr))
        return false;
    // Once per combo box: the page's controls are made again each time it is shown anew.
    if (!componentBox)
        componentBox = std::make_unique<TitleTipComboBox>();
    componentBox->SubclassDlgItem(kComponentCombo, host);
    ComboLimitText(kComponentCombo, kComponentNameLimit);
    EditLimitText(kRefDesEdit, kRefDesLimit);

    if (selectionMode) {
        FillSelectionMode(*object);
    } else if (SetMgr* components = ComponentSet(*object)) {
        FillDefaultsMode(*components);
    }
    // A merged selection without one component shows no reference designator.
    const bool noRefDes = selectionMode && object->componentId == CompInstance::kNone;
    // This blanks just the control: values.refDes keeps its text, because OnValidate does not read
    // the edit back in selection mode.
    SetItemText(kRefDesEdit, noRefDes ? "" : values.refDes.c_str());
    SetItemText(kValueEdit, values.compValue.c_str());
    SetItemText(kComponentCombo, values.componentName.c_str());
    SetButtonCheck(kFixedCheck, values.fixedCheck);
    SetButtonCheck(kOrientationCheck, values.orientationCheck);

    for (const int id : {kRefDesEdit, kValueEdit, kComponentCombo, kFlippedCheck, kFixedCheck, kOrientationCheck})
        EnableItem(id, !selectionMode);
    // Neither mode reads these back.
    for (const int id : {kLocationX, kLocationY, kRotationEdit})
        EnableItem(id, false);
    SetItemFocus(kRefDesEdit);
    return true;
}

void CompInstancePropertyPage::FillSelectionMode(const CompInstance& object)
{
    SetItemText(kRotationEdit, Angle(object.rotation).c_str());
    SetItemText(kLocationX, Coordinate(object.location.x).c_str());
    SetItemText(kLocationY, Coordinate(object.location.y).c_str());
    CheckButton(kFlippedCheck, object.IsFlipped());
    SetItemText(kGraphicsName, object.currentGraphicsName.GetString());
    SetTitle(AString(kSelectionTitle).GetString());
}

void CompInstancePropertyPage::FillDefaultsMode(SetMgr& components)
{
    // Names are added to an empty combo box only; otherwise a repeated call on a filled one would
    // list them twice.
    if (ComboGetCount(kComponentCombo) == 0)
        for (const std::string& name : hostlink::OfferedComponentNames(components))
            ComboAddString(kComponentCombo, name.c_str());
    EditLimitText(kValueEdit, kValueLimit);
    SetItemText(kGraphicsName, "");
    for (const int id : {kRotationEdit, kLocationX, kLocationY})
        SetItemText(id, "");
    SetTitle(AString(kDefaultsTitle).GetString());
}

bool CompInstancePropertyPage::OnValidate()
{
    // In selection mode the edits are disabled and the reference designator may be blanked, so
    // their texts are not taken over.
    if (!selectionMode) {
        values.componentName = GetItemTextString(kComponentCombo);
        values.refDes = GetItemTextString(kRefDesEdit);
        values.compValue = GetItemTextString(kValueEdit).substr(0, kValueReadLength);
    }
    values.fixedCheck = IsButtonChecked(kFixedCheck);
    values.orientationCheck = IsButtonChecked(kOrientationCheck);
    if (hostlink::GeneralValuesValid(values))
        return true;
    ShowRefDesError();
    SetItemFocus(kRefDesEdit);
    return false;
}

// Tests the stored values, not the controls: what the last OnValidate took over, or the
// constructor's reading if there was none.
bool CompInstancePropertyPage::CanApply()
{
    if (hostlink::GeneralValuesValid(values))
        return true;
    ShowRefDesError();
    return false;
}

void CompInstancePropertyPage::ShowRefDesError()
{
    ADialog* host = GetHost();
    ErrorBox(kButtonsOk, kInvalidRefDesMessage, host ? host->GetHandle() : nullptr);
}

bool CompInstancePropertyPage::OnCommand(int controlId, int code, LPARAM extra)
{
    // IDOK ends here and is not passed to the base class. Without an object or its design nothing
    // is written, yet the command still counts as handled.
    if (controlId == win::IDOK) {
        CompInstance* object = ObjectIn(objectSlot);
        SetMgr* components = object ? ComponentSet(*object) : nullptr;
        if (GEN_CHECK(object != nullptr) && components)
            hostlink::ApplyGeneralValues(*object, values, *components, !selectionMode);
        return true;
    }
    return VaskoPropertyPage::OnCommand(controlId, code, extra);
}
