/*
 * Runs a dialog made of a kind list, a name box and a type list. Choosing a kind refills the name
 * box; picking or typing a name refills the type list through ShowTypesForName and FillTypeList.
 * Rows are tied to codes by position, so kindCodes and typeCodes must gain an entry wherever their
 * lists gain a row. The result waits in name and valueType, which OnOk and OnCancelPressed settle
 * before they end the dialog.
 */
#include "QEN/app/AddConstraintDlg.h"

#include "QEN/constraints/ConstraintText.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/AttrReg.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <utility>

namespace {

// The attributes the constraint editor hides: never offered as names.
constexpr int kHiddenNameIds[] = {14526, 14527, 14528, 14535, 14536};
constexpr int kUserDefinedText = 14525;
constexpr int kLengthClass = 8;

// The texts are copied before DeleteAll frees them, since the list's items are bare char pointers
// that would dangle afterwards.
std::vector<std::string> TakeTexts(VaskoSList& list)
{
    std::vector<std::string> texts;
    for (const VaskoSList::Node* node = list.GetHead(); node; node = node->next)
        texts.emplace_back(static_cast<const char*>(node->item));
    list.DeleteAll<char>();
    return texts;
}

}  // namespace

AddConstraintDlg::AddConstraintDlg(platform::WindowHandle parent, NamesInUse namesInUse)
    : ADialog(kTemplateId, parent), namesInUse(std::move(namesInUse))
{
}

// Trims only on the way in, so a name of spaces alone reaches OnOk as empty and is refused there.
void AddConstraintDlg::DoDataExchange(bool save)
{
    if (save)
        name = constrainttext::Trim(GetItemTextString(kNameBox));
    else
        SetItemText(kNameBox, name.c_str());
}

bool AddConstraintDlg::OnInit()
{
    DoDataExchange(false);
    ListResetContent(kKindList);
    kindCodes.clear();
    for (int position = 0; position < static_cast<int>(std::size(AttrReg::kConstraintKinds)); ++position) {
        ListAddString(kKindList, AttrReg::GetObjectKindEntryName(position).GetString());
        kindCodes.push_back(AttrReg::kConstraintKinds[position].code);
    }
    // The user kind goes in at row 1 of both the list and kindCodes. Registered codes a, b, c
    // become a, 12, b, c; inserting into only one of the two would make the later rows answer with
    // a neighbour's code.
    ListInsertString(kKindList, 1, LoadedText(kUserDefinedText).c_str());
    kindCodes.insert(kindCodes.begin() + 1, kUserKind);

    ComboLimitText(kNameBox, kNameLimit);
    ComboSetCurSel(kNameBox, -1);
    SetItemText(kNameBox, "");

    // One tab stop halfway across the type list, between the type and its class.
    win::RECT rect{};
    if (GetItemRect(kTypeList, &rect)) {
        int units[2] = {0, 0};
        PixelsToDialogUnits("MS Sans Serif", 8, (rect.right - rect.left) / 2, 0, units);
        ListSetTabStops(kTypeList, 1, &units[0]);
    }

    // Setting the selection from code sends no LBN_SELCHANGE, so the handler is called by hand to
    // fill the name box and the type list.
    ListSetCurSel(kKindList, 0);
    OnKindChanged();
    return true;
}

bool AddConstraintDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case kKindList:
        if (code != win::LBN_SELCHANGE)
            return false;
        OnKindChanged();
        return true;
    case kNameBox:
        if (code == win::CBN_SELCHANGE)
            OnNamePicked();
        else if (code == win::CBN_EDITCHANGE)
            OnNameTyped();
        else
            return false;
        return true;
    case win::IDOK: OnOk(); return true;
    case win::IDCANCEL: OnCancelPressed(); return true;
    default: return false;
    }
}

void AddConstraintDlg::OnKindChanged()
{
    const int line = ListCaretIndex(kKindList);
    // The caret can rest on a row that isn't selected, so both are tested before the row indexes
    // kindCodes.
    if (!ListHasCurSel(kKindList) || line < 0 || line >= static_cast<int>(kindCodes.size()))
        return;
    const int kind = kindCodes[static_cast<std::size_t>(line)];
    ComboResetContent(kNameBox);
    std::vector<std::string> names;
    // Kind 0 offers names in use and registered ones, the user kind only names in use, another
    // kind only registered ones. An empty callback is skipped, as calling it would throw.
    if ((kind == 0 || kind == kUserKind) && namesInUse)
        names = namesInUse();
    if (kind != kUserKind) {
        VaskoSList registered;
        AttrReg::FillAttrNames(kind, &registered);
        for (std::string& text : TakeTexts(registered))
            names.push_back(std::move(text));
    }
    // The sort is stable, so names that compare equal keep their order, with names in use ahead of
    // registered ones.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return GenStrNaturalCompareNoCase(a.c_str(), b.c_str()) < 0;
    });
    // Hidden names are matched by their whole loaded text, case included, and removing them leaves
    // the sorted order intact.
    for (const int id : kHiddenNameIds) {
        const std::string hidden = LoadedText(id);
        names.erase(std::remove(names.begin(), names.end(), hidden), names.end());
    }
    ComboAddStrings(kNameBox, names);
    ComboSetCurSel(kNameBox, -1);
    SetItemText(kNameBox, "");
    // Reads the emptied box back into name, so no name of the former kind lingers, and brings the
    // type list into line.
    OnNameTyped();
}

void AddConstraintDlg::OnNamePicked()
{
    const int line = ComboCurSel(kNameBox);
    if (line < 0)
        return;
    // At CBN_SELCHANGE the edit part still shows the former text, so the name is read from the
    // chosen row.
    char buffer[256] = {};
    if (!ComboGetLBText(kNameBox, line, buffer, static_cast<int>(sizeof buffer)))
        return;
    name = buffer;
    ShowTypesForName();
}

void AddConstraintDlg::OnNameTyped()
{
    DoDataExchange(true);
    ShowTypesForName();
}

void AddConstraintDlg::ShowTypesForName()
{
    if (AttrReg::GetNameId(name.c_str()) == AttrReg::kUserDefinedNameId) {
        FillTypeList(0);
        return;
    }
    const int code = AttrReg::GetValueTypeCode(name.c_str());
    FillTypeList(AttrReg::GetValueClass(name.c_str()));
    // Selects the name's own type within its class. If that code isn't listed, the selection
    // FillTypeList left stays.
    const auto found = std::find(typeCodes.begin(), typeCodes.end(), code);
    if (found != typeCodes.end())
        ListSetCurSel(kTypeList, static_cast<int>(found - typeCodes.begin()));
}

void AddConstraintDlg::FillTypeList(int valueClass)
{
    // A repeated call for the same class returns early, so typing on through a user-defined name
    // keeps the type already selected. shownClass starts at -1, which lets a first call with class
    // 0 fill the list.
    if (valueClass == shownClass)
        return;
    shownClass = valueClass;
    ListResetContent(kTypeList);
    typeCodes.clear();
    for (const AttrReg::ValueType& type : AttrReg::kValueTypes) {
        const int code = type.code;
        const int typeClass = AttrReg::ClassifyTypeCode(code);
        // Class 0 turns this filter off and lets types of every class through.
        if (valueClass != 0 && typeClass != valueClass)
            continue;
        if (valueClass == kLengthClass && code >= 8 && code <= 11)
            continue;
        if (code == 4)
            continue;
        CString typeName;
        AttrReg::GetTypeName(&typeName, code);
        // A row reads "type (suffix)", then a tab and the class, or just "type" before the tab
        // when there is no suffix. The tab meets the stop set in OnInit.
        std::string line = typeName.GetString();
        if (type.suffixId != 0 && !LoadedText(type.suffixId).empty())
            line += " (" + LoadedText(type.suffixId) + ")";
        CString className;
        AttrReg::GetTypeNameAlt(&className, typeClass);
        line += "\t";
        line += className.GetString();
        ListAddString(kTypeList, line.c_str());
        // Skipped codes add neither a row nor an entry, so typeCodes can be indexed by row.
        typeCodes.push_back(code);
    }
    GEN_CHECK(!typeCodes.empty());
    ListSetCurSel(kTypeList, 0);
}

void AddConstraintDlg::OnOk()
{
    DoDataExchange(true);
    if (name.empty()) {
        platform::MessageBoxRequest request;
        request.buttons = platform::MessageBoxButtons::Ok;
        request.text = LoadedText(kEmptyNameMessage);
        platform::ShowMessageBox(request);
        return;
    }
    const int line = ListCaretIndex(kTypeList);
    // Without a usable row the dialog still ends with IDOK, so a caller has to look at the name or
    // type and not only at the result.
    if (!GEN_CHECK(ListHasCurSel(kTypeList) && line >= 0 && line < static_cast<int>(typeCodes.size()))) {
        name.clear();
        valueType = kNoType;
    } else {
        valueType = typeCodes[static_cast<std::size_t>(line)];
    }
    EndDialog(win::IDOK);
}

void AddConstraintDlg::OnCancelPressed()
{
    name.clear();
    valueType = kNoType;
    EndDialog(win::IDCANCEL);
}

std::vector<std::string> AddConstraintDlg::GetOfferedNames()
{
    std::vector<std::string> names;
    const int count = ComboGetCount(kNameBox);
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {};
        // A row whose text can't be read is left out, so the result can be shorter than the row
        // count.
        if (ComboGetLBText(kNameBox, i, buffer, static_cast<int>(sizeof buffer)))
            names.emplace_back(buffer);
    }
    return names;
}
