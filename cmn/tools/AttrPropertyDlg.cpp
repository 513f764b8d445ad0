/*
 * Runs the dialog that adds an attribute or modifies one, which may stand for a selection with
 * differing values. OnInit fills the lists and loads the attribute into the controls; OnControl
 * then keeps the lists, the name edit and the enabled state in step, and OK calls Apply, which
 * writes name and value and, when graphics are shown, the placement. An edit's text is written
 * back only if it was modified, so a field left blank for differing values changes nothing. The
 * editing state and the style dialog are reached through two file-wide pointers set from outside.
 */
#include "cmn/tools/AttrPropertyDlg.h"

#include "cmn/core/AString.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Controls of template 204.
constexpr int kNameEdit = 1025;
constexpr int kKindList = 1099;
constexpr int kNameList = 1100;
constexpr int kValueEdit = 1027;
constexpr int kXEdit = 1028;
constexpr int kYEdit = 1029;
constexpr int kStyleCombo = 1002;
constexpr int kRotationEdit = 1026;
constexpr int kMirrorBox = 1415;
constexpr int kRightReadingBox = 4734;
constexpr int kVisibleBox = 1416;
constexpr int kStyleButton = 1137;
constexpr int kFirstJustification = 1208;
constexpr int kLastJustification = 1216;

// Texts.
constexpr int kAddTitleText = 2007;
constexpr int kModifyTitleText = 2008;
constexpr int kMixedValuesText = 2037;
constexpr int kUserDefinedNameText = 14525;
constexpr int kNameMissingMessage = 5032;
constexpr int kBadRotationMessage = 5050;
constexpr int kRightReadingRotationMessage = 5054;

// Justification code of each radio button, 1208 to 1216.
constexpr std::array<int, 9> kJustificationCodes = {8, 4, 0, 9, 5, 1, 10, 6, 2};

constexpr int kMaxNameLength = Attr::kMaxNameLength;
// Lower than the limit used when the value is read back: a stored value of 600 characters with one
// deleted is saved as 599, not cut to 254.
constexpr int kTypedValueLimit = 254;
constexpr int kMaxValueLength = 1999;
constexpr int kMaxNumberLength = 29;
constexpr int kMaxStyleNameLength = 20;
// The style button reads this much of the combo's text.
constexpr int kMaxComboStyleText = 127;
constexpr int kLengthBufferSize = 129;
// The kind of the tool under which the primary values stay read-only.
constexpr int kLockingToolKind = 35;
// Rotations count tenths of a degree, so 900 is a quarter turn.
constexpr int kRightAngle = 900;

AttrPropertyDlg::EditingState* g_editingState = nullptr;
AttrPropertyDlg::StyleDialogRunner g_styleDialogRunner = nullptr;

std::string StringText(int id)
{
    // An id without a text gives an empty string instead of a null pointer to read through.
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

// The texts of a string list, which is emptied.
std::vector<std::string> TakeTexts(VaskoSList& list)
{
    std::vector<std::string> texts;
    for (const VaskoSList::Node* node = list.GetHead(); node; node = node->next)
        texts.emplace_back(static_cast<const char*>(node->item));
    // Has to follow the loop, which copies the texts out of the items dropped here.
    list.DeleteAll<char>();
    return texts;
}

// At most `length` characters of an edit's text.
std::string Cut(std::string text, int length)
{
    // Without this test resize would pad a shorter text with null characters.
    if (static_cast<int>(text.size()) > length)
        text.resize(static_cast<std::size_t>(length));
    return text;
}


}  // namespace

// Returns the state it replaces, so a caller can put that one back later; null leaves none
// installed.
AttrPropertyDlg::EditingState* AttrPropertyDlg::SetEditingState(EditingState* state)
{
    EditingState* previous = g_editingState;
    g_editingState = state;
    return previous;
}

AttrPropertyDlg::EditingState* AttrPropertyDlg::GetEditingState()
{
    return g_editingState;
}

AttrPropertyDlg::StyleDialogRunner AttrPropertyDlg::SetStyleDialogRunner(StyleDialogRunner runner)
{
    StyleDialogRunner previous = g_styleDialogRunner;
    g_styleDialogRunner = runner;
    return previous;
}

AttrPropertyDlg::AttrPropertyDlg(Attr* attr_, bool showGraphics_, int objectKind_, int mode_,
                                 platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), attr(attr_), showGraphics(showGraphics_), objectKind(objectKind_), mode(mode_)
{
    GEN_CHECK(attr != nullptr);
}

std::string AttrPropertyDlg::UserDefinedText() const
{
    return StringText(kUserDefinedNameText);
}

void AttrPropertyDlg::FillNameList(int kind)
{
    ListResetContent(kNameList);
    VaskoSList names;
    AttrReg::FillAttrNames(kind, &names);
    ListAddStrings(kNameList, TakeTexts(names));
    // Added at index 0, above the registered names, which is why selecting item 0 elsewhere means
    // the user-defined entry.
    ListInsertStringId(kNameList, 0, kUserDefinedNameText);
}

void AttrPropertyDlg::FillStyles()
{
    ComboResetContent(kStyleCombo);
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = GEN_CHECK(design != nullptr) ? design->GetTextStyleMgr() : nullptr;
    if (!styles)
        return;
    // The manager itself keeps the position of this walk, so the loop body must not start another
    // walk over the same styles. A style without a name cannot be listed and is passed over.
    for (SetObj* style = styles->GetFirst(); style; style = styles->GetNext())
        if (style->GetNameText())
            ComboAddString(kStyleCombo, style->GetNameText());
}

void AttrPropertyDlg::SelectAttrStyle()
{
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    // A negative id, an id the manager does not know and a style without a name all leave the
    // combo with no selection. ApplyPlacement turns an empty selection back into style id -1.
    const SetObj* style = styles && attr->styleId >= 0 ? styles->GetById(static_cast<short>(attr->styleId)) : nullptr;
    if (!style || !style->GetNameText() || !ComboSelectStringExact(kStyleCombo, -1, style->GetNameText()))
        ComboSetCurSel(kStyleCombo, -1);
}

// The combo's style becomes the design's current one, the current-text-style dialog
// runs, and after OK the combo lists the styles anew with the current one selected.
void AttrPropertyDlg::RunStyleDialog()
{
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = GEN_CHECK(design != nullptr) ? design->GetTextStyleMgr() : nullptr;
    if (!GEN_CHECK(styles != nullptr))
        return;
    const std::string name = Cut(ComboSelectedText(kStyleCombo), kMaxComboStyleText);
    // With nothing selected in the combo, the design's current style stays as it is.
    if (!name.empty())
        styles->SetCurrentStyleByName(name.c_str());
    // A false result ends here, so the combo keeps its list and its selection.
    if (!GEN_CHECK(g_styleDialogRunner != nullptr) || !g_styleDialogRunner())
        return;
    FillStyles();
    const StyleObj* current = styles->GetCurrentStyle();
    if (GEN_CHECK(current != nullptr) && current->GetNameText())
        ComboSelectStringExact(kStyleCombo, -1, current->GetNameText());
}

// Loads the attribute into the controls in one of three ways for the name: a modified attribute
// with a name shows it fixed, one without a single name has the name controls disabled, and a new
// one starts blank on the given object kind. Apply later takes only edits flagged as modified, so
// the texts set here must not count as user input.
void AttrPropertyDlg::ShowInitialValues()
{
    // Name, kind and name lists.
    if (mode == kModeModify && attr->nameId != Attr::kNoName) {
        AString name;
        attr->GetNameString(&name);
        SetItemText(kNameEdit, name.GetString());
        EditSetReadOnly(kNameEdit, true);
        const int kind = AttrReg::GetObjectKind(name.GetString());
        // The kind number serves directly as the list index, so the kind names have to stand in
        // the list in kind order. OnControl relies on the same rule when it reads the index back
        // as a kind.
        ListSetCurSel(kKindList, kind);
        EnableItem(kKindList, false);
        FillNameList(kind);
        ListSelectString(kNameList, -1, name.GetString());
        EnableItem(kNameList, false);
    } else if (mode == kModeModify) {
        SetItemText(kNameEdit, "");
        EnableItem(kNameEdit, false);
        EnableItem(kKindList, false);
        EnableItem(kNameList, false);
    } else {
        SetItemText(kNameEdit, "");
        EditLimitText(kNameEdit, kMaxNameLength);
        ListSetCurSel(kKindList, objectKind);
        FillNameList(objectKind);
        // Item 0 is the user-defined entry, which matches the blank name edit.
        ListSetCurSel(kNameList, 0);
    }

    // Value.
    if (mode == kModeModify) {
        AString value;
        attr->GetValueString(&value);
        // This text stands for values that differ within a selection. The edit is then left alone,
        // and since it stays unmodified, Apply does not overwrite the values with one text.
        if (GenStrCompareNoCase(value.GetString(), StringText(kMixedValuesText).c_str()) != 0) {
            SetItemText(kValueEdit, value.GetString());
        }
        // With no editing state installed, a primary value stays editable.
        if (attr->IsPrimaryAttr() && g_editingState &&
            (g_editingState->SelectionHasOwnedParts() || g_editingState->CurrentToolKind() == kLockingToolKind))
            EditSetReadOnly(kValueEdit, true);
    }

    // Check boxes.
    // 0 off, 1 on, 2 differing within a selection.
    SetButtonCheck(kVisibleBox, attr->GetVisibility());
    SetButtonCheck(kMirrorBox, attr->GetMirrored());
    // The getter marks differing settings with kMixed, while a check box shows its third state for
    // 2. ApplyPlacement maps 2 back again.
    SetButtonCheck(kRightReadingBox, attr->GetRightReading() == VaskoText::kMixed ? 2 : attr->GetRightReading());

    // Position, in the configured length unit.
    ConfigMgr* config = GetConfigMgr();
    GEN_CHECK(config != nullptr);
    const int coordinates[] = {attr->position.x, attr->position.y};
    const int fields[] = {kXEdit, kYEdit};
    for (int i = 0; i < 2; ++i) {
        char text[kLengthBufferSize] = {};
        // A coordinate stays blank when adding, when it differs within a selection, when there is
        // no configuration or when formatting fails. The size passed is one less than the buffer,
        // whose zeroed last byte then still ends the text.
        const bool shown = mode == kModeModify && coordinates[i] != VaskoText::kMixed && config &&
                           FormatLength(coordinates[i], text, sizeof(text) - 1, config->displayUnit, false);
        SetItemText(fields[i], shown ? text : "");
    }

    FillStyles();
    SelectAttrStyle();

    // Rotation.
    char angle[kLengthBufferSize] = {};
    // Blank on the same grounds as the coordinates, so an untouched field keeps the rotation as it
    // is.
    const bool showAngle = mode == kModeModify && attr->rotation != VaskoText::kMixed &&
                           FormatAngle(angle, attr->rotation, sizeof(angle), false);
    SetItemText(kRotationEdit, showAngle ? angle : "");

    // Justification: a differing code checks none, an unknown one the first.
    const auto found = std::find(kJustificationCodes.begin(), kJustificationCodes.end(), attr->justification);
    if (attr->justification == VaskoText::kMixed) {
        for (int id = kFirstJustification; id <= kLastJustification; ++id)
            CheckButton(id, false);
    } else {
        // The position in the table is the offset from the first button: code 9 is at index 3 and
        // checks button 1211. ApplyPlacement goes the other way, 1211 - 1208 = 3, and gets 9
        // again.
        const int index = found == kJustificationCodes.end() ? 0 : static_cast<int>(found - kJustificationCodes.begin());
        CheckRadio(kFirstJustification + index, kFirstJustification, kLastJustification);
    }

    // Comes after the visible box has been set, because the enabled state is worked out from that
    // box.
    EnableControls();
    // The box is hidden but keeps its check state, which ApplyPlacement still reads, so the
    // attribute's setting passes through the dialog unchanged.
    ShowItem(kRightReadingBox, false);
    // Only typing is limited: a longer value the attribute holds is shown and kept whole.
    EditLimitText(kValueEdit, kTypedValueLimit);
}

bool AttrPropertyDlg::OnInit()
{
    // The constructor checks the pointer too but carries on; this return is what keeps a null
    // attribute from being read for the controls.
    if (!GEN_CHECK(attr != nullptr))
        return false;
    // Sorting is turned on before ShowInitialValues adds the style names.
    MakeComboSorted(kStyleCombo);
    VaskoSList kinds;
    AttrReg::FillObjectKindNames(&kinds);
    // The kinds have to be listed before ShowInitialValues selects one by index.
    ListAddStrings(kKindList, TakeTexts(kinds));

    ShowInitialValues();

    const int titleId = mode == kModeAdd ? kAddTitleText : kModifyTitleText;
    const std::string* title = platform::FindString(titleId);
    if (GEN_CHECK(title != nullptr))
        SetTitle(title->c_str());
    if (mode == kModeAdd) {
        SetItemFocus(kNameEdit);
    } else {
        SetItemFocus(kValueEdit);
        // Selects the whole value, so that typing replaces it.
        EditSetSel(kValueEdit, 0, -1, false);
    }
    // As in a Win32 dialog's initialisation, false keeps the focus that was just set instead of
    // moving it to the default control.
    return false;
}

void AttrPropertyDlg::EnableControls()
{
    EnableItem(kVisibleBox, showGraphics);
    // Only a plain check counts. The third state, 2, for visibility that differs within a
    // selection, leaves the placement controls disabled just as 0 does.
    const bool placed = showGraphics && IsButtonChecked(kVisibleBox) == 1;
    for (int id = kFirstJustification; id <= kLastJustification; ++id)
        EnableItem(id, placed);
    EnableItem(kStyleCombo, placed);
    for (const int id : {kXEdit, kYEdit, kRotationEdit})
        EnableItem(id, placed && mode == kModeModify);
    for (const int id : {kStyleButton, kMirrorBox, kRightReadingBox})
        EnableItem(id, placed);
}

bool AttrPropertyDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case win::IDOK:
        // When Apply refuses an entry it has already shown the message and moved the focus to the
        // field, so the dialog simply stays open.
        if (Apply())
            EndDialog(1);
        return true;
    case win::IDCANCEL:
        EndDialog(0);
        return true;
    case kKindList:
        if (code == win::LBN_SELCHANGE) {
            // Another kind brings other names, so the name list is rebuilt and goes back to the
            // user-defined entry.
            FillNameList(ListCaretIndex(kKindList));
            ListSetCurSel(kNameList, 0);
        }
        return false;
    case kNameList:
        if (code == win::LBN_SELCHANGE) {
            const std::string name = Cut(ListCaretText(kNameList), kMaxNameLength);
            const bool registered = name != UserDefinedText();
            SetItemText(kNameEdit, registered ? name.c_str() : "");
            // The flag is set by hand because Apply takes the name only from a modified edit, and
            // a name picked from the list has to count as input. After the user-defined entry the
            // edit is blank and unmodified, so adding asks for a name until one is typed.
            SetEditModified(kNameEdit, registered);
        }
        return false;
    case kStyleButton:
        RunStyleDialog();
        return false;
    case kVisibleBox:
        EnableControls();
        return false;
    default:
        return false;
    }
}

bool AttrPropertyDlg::Apply()
{
    if (IsEditModified(kNameEdit)) {
        attr->SetName(Cut(GetItemTextString(kNameEdit), kMaxNameLength).c_str());
    } else if (mode == kModeAdd) {
        // An untouched name edit is fine when modifying, where the name stays as it is, but a new
        // attribute cannot do without one.
        ErrorBox(kButtonsOk, kNameMissingMessage, GetHandle());
        SetItemFocus(kNameEdit);
        return false;
    }
    if (IsEditModified(kValueEdit))
        attr->SetValue(Cut(GetItemTextString(kValueEdit), kMaxValueLength).c_str());
    if (!showGraphics) {
        // Without graphics the placement controls are disabled, so the attribute is made invisible
        // and its placement is not read from them.
        attr->SetVisibilityBits(0);
        return true;
    }
    return ApplyPlacement();
}

bool AttrPropertyDlg::ApplyPlacement()
{
    DesignContext* design = DesignContext::GetActive();
    ConfigMgr* config = GetConfigMgr();
    GEN_CHECK(design != nullptr);
    GEN_CHECK(config != nullptr);

    // Position: a text that does not read keeps the coordinate.
    GenPoint point = attr->position;
    // These point into the local copy, so the attribute's own position does not change before
    // ApplyPlacement is called on it below.
    int* coordinates[] = {&point.x, &point.y};
    const int fields[] = {kXEdit, kYEdit};
    for (int i = 0; i < 2; ++i) {
        if (!IsEditModified(fields[i]) || !config)
            continue;
        const std::string text = Cut(GetItemTextString(fields[i]), kMaxNumberLength);
        int value = 0;
        if (!text.empty() && ParseLength(text.c_str(), &value, config->displayUnit))
            *coordinates[i] = value;
    }

    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    const std::string styleName = Cut(ComboSelectedText(kStyleCombo), kMaxStyleNameLength);
    attr->SetStyleId(styles && !styleName.empty() ? styles->GetIdByName(styleName.c_str()) : -1);

    // Stays kMixed when no button is checked, which is how ShowInitialValues shows a justification
    // that differs within a selection.
    int justification = VaskoText::kMixed;
    for (int id = kFirstJustification; id <= kLastJustification; ++id)
        if (IsButtonChecked(id) == 1)
            justification = kJustificationCodes[static_cast<std::size_t>(id - kFirstJustification)];

    // Starts from the attribute's own rotation, so an unmodified field hands the same value on,
    // kMixed included.
    int rotation = attr->rotation;
    if (IsEditModified(kRotationEdit)) {
        const std::string text = Cut(GetItemTextString(kRotationEdit), kMaxNumberLength);
        if (!ParseAngle(text.c_str(), &rotation)) {
            ErrorBox(kButtonsOk, kBadRotationMessage, GetHandle());
            SetItemFocus(kRotationEdit);
            return false;
        }
    }
    // A rotation that differs within a selection (-1) is left as each attribute has it.
    if (attr->GetRightReading() != 0 && rotation != VaskoText::kMixed && rotation % kRightAngle != 0) {
        // Reached with 450, for example, since 450 % 900 is not 0, while 0, 900, 1800 and 2700
        // pass. A right reading that differs within a selection is not 0 either, so the same rule
        // holds for it.
        ErrorBox(kButtonsOk, kRightReadingRotationMessage, GetHandle());
        SetItemFocus(kRotationEdit);
        return false;
    }

    const int mirror = IsButtonChecked(kMirrorBox);
    VaskoText::Placement placement;
    placement.point = point;
    placement.rotation = rotation;
    placement.justification = justification;
    // The mirror setting travels as a byte, so the box's third state gets a byte marker of its
    // own.
    placement.mirror = mirror == 2 ? VaskoText::kMirrorMixedByte : static_cast<std::uint8_t>(mirror);
    // Both rotation checks return before this point, so a refused rotation leaves position,
    // justification and mirroring as they were.
    attr->ApplyPlacement(placement);

    const int rightReading = IsButtonChecked(kRightReadingBox);
    attr->SetRightReading(rightReading == 2 ? VaskoText::kMixed : rightReading);

    const int visibility = IsButtonChecked(kVisibleBox);
    attr->SetVisibilityBits(visibility);
    // An attribute being shown while its layer id is 0 is put on the design's current layer; one
    // with another layer id keeps it.
    if (visibility == 1 && attr->layerId == 0) {
        LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
        if (GEN_CHECK(layers != nullptr))
            attr->SetLayerId(static_cast<std::int16_t>(layers->GetCurrentLayerId()));
    }
    return true;
}
