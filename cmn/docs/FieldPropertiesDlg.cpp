/*
 * Shows one Field in a modal dialog and writes the user's choices back into that same object.
 * Install registers Run with Field; Run opens the dialog, OnInit fills the controls, and OnControl
 * passes the OK button to Confirm, which takes over justification, position and style and then
 * closes. VaskoText::kMixed marks a property in which the selected fields differ, and it appears
 * as an empty box or as no selection. The style list comes from the active design, and the style
 * button opens a second dialog that works on the design's current style.
 */
#include "cmn/docs/FieldPropertiesDlg.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/docs/CurTextDlg.h"
#include "cmn/docs/Field.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/WinMessages.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/StyleObj.h"
#include "gen/GenAssert.h"

#include <array>
#include <string>

namespace {

constexpr int kNameLimit = 20;
constexpr int kValueLimit = 1999;
constexpr int kCoordinateLimit = 21;
constexpr int kStyleNameLimit = 21;

// The justification of each radio button, from 1233 to 1241.
constexpr std::array<int, 9> kJustifications = {8, 9, 10, 4, 5, 6, 0, 1, 2};

// Null when no design is active, so callers have to test the result.
StyleMgr* DesignStyles()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetTextStyleMgr() : nullptr;
}

// The cast is unchecked, so obj must be null or a StyleObj. Names are cut to the limit here for
// the list entries and for the name to select alike, which lets the exact match in FillStyles
// succeed for a long name too.
std::string StyleName(const SetObj* obj, std::size_t limit)
{
    const char* name = obj ? static_cast<const StyleObj*>(obj)->GetNameText() : nullptr;
    std::string text = name ? name : "";
    GEN_CHECK(!text.empty());
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

}  // namespace

FieldPropertiesDlg::FieldPropertiesDlg(Field* workField, int dialogMode, int set, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), mode(dialogMode), field(workField), fieldSet(set)
{
    GEN_CHECK(field != nullptr);
}

// The caller keeps ownership of workField, which must stay alive until the modal loop ends. Any
// result other than OK becomes 0, which Field takes as cancelled.
int FieldPropertiesDlg::Run(Field* workField)
{
    FieldPropertiesDlg dialog(workField, 0, 0, nullptr);
    return dialog.RunModal() == win::IDOK ? 1 : 0;
}

void FieldPropertiesDlg::Install()
{
    Field::SetPropertiesDialog(&FieldPropertiesDlg::Run);
}

// Rebuilds the list from the design's styles. Clearing it first keeps a second call, made after
// the style dialog, from listing each style twice. A null selectName leaves nothing selected,
// which Confirm takes as no change of style.
void FieldPropertiesDlg::FillStyles(const char* selectName)
{
    ComboResetContent(kStyle);
    StyleMgr* styles = DesignStyles();
    if (!styles)
        return;
    for (SetObj* obj = styles->GetFirst(); obj; obj = styles->GetNext())
        ComboAddString(kStyle, StyleName(obj, kStyleNameLimit).c_str());
    if (selectName)
        ComboSelectStringExact(kStyle, -1, selectName);
}

bool FieldPropertiesDlg::OnInit()
{
    EditLimitText(kName, kNameLimit);
    EditLimitText(kValue, kValueLimit);
    ConfigMgr* config = GetConfigMgr();
    if (!GEN_CHECK(field != nullptr) || !GEN_CHECK(config != nullptr))
        return false;
    MakeComboSorted(kStyle);
    ShowNameAndValue();

    for (const auto& [id, value] : {std::pair{kX, field->position.x}, std::pair{kY, field->position.y}}) {
        std::string text;
        // A mixed coordinate stays blank, and Confirm turns an edited but empty box back into
        // kMixed.
        if (value != VaskoText::kMixed)
            text = LengthToString(value, config->displayUnit, true);
        SetItemText(id, text.c_str());
    }
    CheckButton(kRightReading, field->rightReading != 0);
    // The box is for display only; Confirm does not read it back.
    EnableItem(kRightReading, false);
    char angle[32] = {};
    if (field->rotation != VaskoText::kMixed)
        FormatAngle(angle, field->rotation, sizeof angle, true);
    SetItemText(kRotation, angle);

    // All buttons are cleared first, so a mixed justification shows none of them checked.
    for (int id = kFirstJustification; id <= kLastJustification; ++id)
        CheckButton(id, false);
    if (field->justification != VaskoText::kMixed) {
        bool found = false;
        // The position in the table gives the button: justification 4 is at index 3, so button
        // 1233 + 3 = 1236 is checked.
        for (std::size_t i = 0; i < kJustifications.size(); ++i) {
            if (kJustifications[i] == field->justification) {
                CheckButton(kFirstJustification + static_cast<int>(i), true);
                found = true;
            }
        }
        GEN_CHECK(found);
    }

    std::string selected;
    if (StyleMgr* styles = DesignStyles(); styles && field->styleId != VaskoText::kMixed) {
        if (SetObj* style = styles->GetById(static_cast<short>(field->styleId)))
            selected = StyleName(style, kStyleNameLimit);
    }
    // The name is empty for a mixed style, a missing style manager or an unknown id; it is passed
    // as null so that no entry gets selected.
    FillStyles(selected.empty() ? nullptr : selected.c_str());
    return true;
}

// A composite of differently named fields gets blank, locked boxes, and a field with id 0 leaves
// both boxes as they are. Any other field shows its name and string locked, since the string is
// computed from the id.
void FieldPropertiesDlg::ShowNameAndValue()
{
    if (field->HasMixedName()) {
        SetItemText(kName, "");
        SetItemText(kValue, "");
        EnableItem(kName, false);
        EnableItem(kValue, false);
        DisablePlacementControls();
        // DisablePlacementControls also turns the style controls off, so they must be enabled
        // after it; style stays editable for fields with different names.
        EnableItem(kStyle, true);
        EnableItem(kStyleButton, true);
        return;
    }
    if (field->GetFieldId() == 0)
        return;
    SetItemText(kName, field->GetFieldName().GetString());
    SetItemText(kValue, field->TextData() ? field->TextData() : "");
    EnableItem(kName, false);
    EnableItem(kValue, false);
}

void FieldPropertiesDlg::DisablePlacementControls()
{
    SetItemText(kX, "");
    SetItemText(kY, "");
    for (int id : {kX, kY, kStyle, kStyleButton, kRightReading})
        EnableItem(id, false);
    for (int id = kFirstJustification; id <= kLastJustification; ++id)
        EnableItem(id, false);
}

// Applies justification, then position, then style. A coordinate that cannot be parsed returns
// false with the dialog still open and the focus on the bad box.
bool FieldPropertiesDlg::Confirm()
{
    ConfigMgr* config = GetConfigMgr();
    // Kept so that the position can be put back after SetJustification; the box is then computed
    // around the same anchor point.
    const GenPoint anchor = field->position;
    if (field->justification != VaskoText::kMixed) {
        // The start value is -1 because 0 is a real justification: button 1239 is index 6, which
        // holds 0.
        int chosen = -1;
        for (int id = kFirstJustification; id <= kLastJustification && chosen < 0; ++id) {
            if (IsButtonChecked(id) == 1)
                chosen = kJustifications[static_cast<std::size_t>(id - kFirstJustification)];
        }
        if (GEN_CHECK(chosen >= 0)) {
            field->SetJustification(chosen, false);
            field->SetPositionPoint(anchor);
            field->ComputeBoundingBox();
        }
    }
    // An untouched box is not parsed, so its coordinate keeps its stored value and does not pass
    // through the displayed text, which could round it.
    if (IsEditModified(kX) || IsEditModified(kY)) {
        GenPoint point = field->position;
        for (const int id : {kX, kY}) {
            if (!IsEditModified(id))
                continue;
            // One byte more than the limit, for the terminating null: 22 bytes hold 21 characters.
            char text[kCoordinateLimit + 1] = {};
            GetItemText(id, text, sizeof text);
            int value = VaskoText::kMixed;
            if (text[0] != '\0' && !ParseLength(text, &value, config->displayUnit)) {
                ErrorBox(kButtonsOk, kBadCoordinate, GetHandle());
                SetItemFocus(id);
                return false;
            }
            (id == kX ? point.x : point.y) = value;
        }
        // Set only after both boxes have been parsed, so a bad Y does not leave a new X behind.
        field->SetPositionPoint(point);
    }
    // Without a selection the style id stays as it was, which keeps a mixed style mixed.
    if (ComboCurSel(kStyle) >= 0) {
        const std::string name = ComboSelectedText(kStyle);
        if (name.empty()) {
            field->styleId = VaskoText::kMixed;
        } else if (StyleMgr* styles = DesignStyles()) {
            if (SetObj* style = styles->FindByName(name.c_str()))
                field->SetStyleId(style->id);
        }
    }
    EndDialog(win::IDOK);
    return true;
}

// CurTextDlg is given no style, only a parent window, so the style picked in the list is made the
// design's current one before it opens. The previous current style is remembered by name and set
// again at the end, whether the dialog was confirmed or cancelled.
void FieldPropertiesDlg::RunStyleDialog()
{
    StyleMgr* styles = DesignStyles();
    StyleObj* current = styles ? styles->GetCurrentStyle() : nullptr;
    if (!GEN_CHECK(current) || !GEN_CHECK(current->GetNameText() && *current->GetNameText()))
        return;
    const std::string remembered = StyleName(current, kStyleNameLimit);
    if (ComboCurSel(kStyle) >= 0)
        styles->SetCurrentStyleByName(ComboSelectedText(kStyle).c_str());
    CurTextDlg dialog(GetHandle());
    if (dialog.RunModal() == win::IDOK) {
        // After OK the list is rebuilt from the design and the style that is now current gets
        // selected. This has to happen before the remembered style is restored below.
        StyleObj* now = styles->GetCurrentStyle();
        const std::string nowName = now ? StyleName(now, kStyleNameLimit) : std::string();
        FillStyles(nowName.c_str());
    }
    styles->SetCurrentStyleByName(remembered.c_str());
}

bool FieldPropertiesDlg::OnControl(int controlId, int code, LPARAM)
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(GetConfigMgr() != nullptr) || !GEN_CHECK(design != nullptr) ||
        !GEN_CHECK(design->GetLayerMgr() != nullptr) || !GEN_CHECK(field != nullptr) ||
        !GEN_CHECK(AMainFrame::Get() != nullptr))
        return false;
    switch (controlId) {
    case win::IDOK:
        // The result is not needed here: after a bad coordinate EndDialog has not been called, so
        // the dialog simply stays open.
        Confirm();
        return true;
    case win::IDCANCEL:
        EndDialog(win::IDCANCEL);
        return true;
    case kStyleButton:
        // Other notifications from the button count as handled but do nothing.
        if (code == win::BN_CLICKED)
            RunStyleDialog();
        return true;
    case kUnexpectedCommand:
        GEN_FAIL();
        return true;
    default:
        return true;
    }
}
