/*
 * Runs the modal dialogs that ask for names, sections, nets and clearances, show an item's
 * statistics, or put an overwrite question. Each follows one path: the constructor keeps its
 * inputs, OnInit copies them into the controls, and OnControl reacts to a control id, where 1 is
 * OK and 2 is Cancel, returning false for ids it does not handle. Input that fails a check brings
 * an error box and moves the focus to the offending edit, and the dialog stays open because
 * EndDialog is not reached. Results leave through the caller's strings in the two name dialogs and
 * through getters in the others, so they are read after the dialog has ended. Nothing here writes
 * to a template; the callers act on the answers.
 */
#include "cmn/templates/TemplateDialogs.h"

#include "cmn/core/MessageBox.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/templates/TechnologyTemplate.h"
#include "cmn/templates/TemplateText.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <clocale>
#include <cstdio>

using namespace templates;

namespace {

constexpr int kInvalidNameId = 5923;
constexpr int kInvalidClassNameId = 5084;
constexpr int kPairTooLongId = 5935;
constexpr int kNetListedId = 5939;
// Limits typing in the class-name and net edits, and is also the number shown when a pair is too
// long: 31 characters less the joining blank leave 30 for both names together.
constexpr int kClassNameLength = 30;
constexpr int kNetNameKind = 4;

// Strips blanks, tabs and line ends at both ends and keeps those inside. Text made of nothing else
// gives an empty string, which ValidateName then refuses. For two blanks, "A1" and a tab, first is
// 2 and the last kept index is 3, so 3 - 2 + 1 = 2 characters are taken.
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// The switch picks the kind's longest length and whether a blank is forbidden; the checks after it
// apply both. Length counts bytes, and the limit itself is still accepted: 20 bytes pass for
// kGridItem, 21 do not. The name is taken as it stands, so callers trim first.
bool ValidateName(int kind, const std::string& name)
{
    int longest = 0;
    bool noBlank = false;
    switch (kind) {
    case kGroupKind:
        longest = 31;
        break;
    case kItem15:
    case kItem22:
    case kItem23:
    case kTextStyleItem:
    case kGridItem:
        longest = 20;
        noBlank = true;
        break;
    case kLayerClearanceItem:
        longest = 30;
        break;
    case kItem18:
    case kItem25:
        longest = 20;
        break;
    case kNetClassDefinitionItem:
    case kNetClassRulesItem:
    case kNetRulesItem:
        longest = 30;
        noBlank = true;
        break;
    // A kind without a case here, such as a section kind, is a caller's error: it is reported and
    // no name is valid for it.
    default:
        GEN_FAIL();
        return false;
    }
    if (name.empty() || static_cast<int>(name.size()) > longest)
        return false;
    // Groups take any character; the others never a tab, some never a blank.
    if (kind != kGroupKind && name.find('\t') != std::string::npos)
        return false;
    // "A B" is therefore refused for kNetRulesItem but accepted for kLayerClearanceItem, kItem18
    // and kItem25.
    return !(noBlank && name.find(' ') != std::string::npos);
}

// EnterNameDlg

EnterNameDlg::EnterNameDlg(const std::string& prompt, std::string* name, int longestName, int kind,
                           platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), m_prompt(prompt), m_name(name), m_longest(longestName), m_kind(kind)
{
    // The string is borrowed and must outlive the dialog. A null one is reported here and
    // tolerated later: the edit starts empty and no result is delivered.
    GEN_CHECK(m_name);
}

bool EnterNameDlg::OnInit()
{
    AddItemToolTip(kNameEdit);
    // Limits typing only. The rule that decides is ValidateName's limit for the kind, applied at
    // OK to the trimmed text.
    EditLimitText(kNameEdit, m_longest);
    SetItemText(kNameEdit, m_name ? m_name->c_str() : "");
    SetItemFocus(kNameEdit);
    // The prompt is the title: the dialog widens to show it whole.
    SetTitle(m_prompt.c_str());
    FitTitle();
    return true;
}

bool EnterNameDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == 1) {
        std::string name = Trim(GetItemTextString(kNameEdit));
        if (!ValidateName(m_kind, name)) {
            ErrorBox(kButtonsOk, kInvalidNameId, GetHandle());
            SetItemFocus(kNameEdit);
            return true;
        }
        // Names of these kinds are stored in upper case, so a caller gets "CLK" for a typed "clk".
        // Converting after the check is fine because ASCII upper-casing changes neither the length
        // nor the blanks.
        if (m_kind == kNetClassDefinitionItem || m_kind == kNetClassRulesItem || m_kind == kNetRulesItem ||
            m_kind == kTextStyleItem || m_kind == kGridItem)
            name = platform::AsciiUpper(name);
        if (m_name)
            *m_name = name;
        EndDialog(1);
        return true;
    }
    if (controlId == 2) {
        // Cancel empties the caller's string, so the initial text is lost; a caller that still
        // needs it must keep a copy.
        if (m_name)
            m_name->clear();
        EndDialog(0);
        return true;
    }
    return false;
}

// EnterClassClassNameDlg

EnterClassClassNameDlg::EnterClassClassNameDlg(std::string* first, std::string* second, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), m_first(first), m_second(second)
{
    // Both strings are borrowed: they supply the initial texts and receive the result, so they
    // must outlive the dialog.
    GEN_CHECK(m_first && m_second);
}

bool EnterClassClassNameDlg::OnInit()
{
    for (int id : {kFirstEdit, kSecondEdit}) {
        AddItemToolTip(id);
        EditLimitText(id, kClassNameLength);
    }
    SetItemText(kFirstEdit, m_first ? m_first->c_str() : "");
    SetItemText(kSecondEdit, m_second ? m_second->c_str() : "");
    SetItemFocus(kFirstEdit);
    return true;
}

bool EnterClassClassNameDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == 1) {
        const std::string first = Trim(GetItemTextString(kFirstEdit));
        const std::string second = Trim(GetItemTextString(kSecondEdit));
        // Checks the first name, then the second, and stops at the first bad one with the focus on
        // its edit. Blanks are refused inside each name, which leaves the joining blank as the
        // only one in the pair. The caller's strings are not touched until all checks have passed.
        for (const auto& [id, name] : {std::pair{kFirstEdit, first}, std::pair{kSecondEdit, second}}) {
            if (!ValidateName(kNetClassRulesItem, name)) {
                ErrorBox(kButtonsOk, kInvalidClassNameId, GetHandle());
                SetItemFocus(id);
                return true;
            }
        }
        // Two names can each be valid and still be too long together. Lengths 15 and 15 give 15 +
        // 15 + 1 = 31 and pass; 16 and 15 give 32 and are refused.
        if (first.size() + second.size() + 1 > static_cast<std::size_t>(kLongestJoined)) {
            ErrorBox(kButtonsOk, kPairTooLongId, GetHandle(), kClassNameLength);
            SetItemFocus(kSecondEdit);
            return true;
        }
        *m_first = first;
        *m_second = second;
        EndDialog(1);
        return true;
    }
    if (controlId == 2) {
        m_first->clear();
        m_second->clear();
        EndDialog(0);
        return true;
    }
    return false;
}

// NewSectionDlg

int NewSectionDlg::CheckBoxOf(int sectionKind)
{
    // Indexed by the distance from the first section kind, so the order must follow the kinds:
    // kind 2 gives 2024 and kind 14 gives 1526. The ids are not consecutive, which is why a table
    // is used. A new section kind needs an entry here and a slot in m_ticked.
    static constexpr int kBoxes[] = {2024, 1518, 1519, 1520, 1521, 1522, 1523, 1524, 1525, 2016, 2021, 2030, 1526};
    return IsSectionKind(sectionKind) ? kBoxes[sectionKind - kFirstSectionKind] : 0;
}

NewSectionDlg::NewSectionDlg(TechnologyTemplateEntry* group, int mode, int titleId, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), m_group(group), m_mode(mode), m_titleId(titleId)
{
}

bool NewSectionDlg::OnInit()
{
    // When creating, sections the group already has are shown ticked but disabled, so they cannot
    // be chosen again. In store mode the group is not read and may be null.
    if (m_mode == kNewMode && GEN_CHECK(m_group)) {
        std::vector<std::string> names;
        m_group->ListChildren(&names);
        for (const std::string& name : names) {
            std::unique_ptr<TechnologyTemplateEntry> child = m_group->OpenChild(name, true);
            // A child that cannot be opened or is no section is reported and skipped; its box is
            // left as it was.
            if (!GEN_CHECK(child && IsSectionKind(child->GetKind())))
                continue;
            const int box = CheckBoxOf(child->GetKind());
            CheckButton(box, true);
            EnableItem(box, false);
        }
    }
    SetItemFocus(CheckBoxOf(kClassToClassSection));
    if (const std::string* title = platform::FindString(m_titleId))
        SetTitle(title->c_str());
    return true;
}

bool NewSectionDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == 1) {
        for (int kind = kFirstSectionKind; kind <= kLastSectionKind; ++kind) {
            const int box = CheckBoxOf(kind);
            // The enabled test separates new choices from the sections OnInit ticked and disabled;
            // without it those would be reported as chosen too. The kind itself is the index, so
            // slots 0 and 1 stay unused.
            m_ticked[static_cast<std::size_t>(kind)] = IsItemEnabled(box) && IsButtonChecked(box) != 0;
        }
        EndDialog(1);
        return true;
    }
    if (controlId == 2) {
        EndDialog(0);
        return true;
    }
    return false;
}

// Answers from the state saved at OK, not from the controls, so it works after the dialog has
// closed. Before OK or after Cancel it is false for every section kind.
bool NewSectionDlg::IsTicked(int sectionKind) const
{
    if (!GEN_CHECK(IsSectionKind(sectionKind)))
        return false;
    return m_ticked[static_cast<std::size_t>(sectionKind)];
}

// NetClassDefinitionDlg

NetClassDefinitionDlg::NetClassDefinitionDlg(const std::string& className, const std::vector<std::string>* names,
                                             platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), m_className(className)
{
    // The names are copied, so the caller's list is not changed and may be null, which starts with
    // an empty list.
    if (names)
        m_initial = *names;
}

bool NetClassDefinitionDlg::OnInit()
{
    AddItemToolTip(kClassName);
    SubclassPathStatic(kClassName);
    SetItemText(kClassName, m_className.c_str());
    AddItemToolTip(kNetEdit);
    EditLimitText(kNetEdit, kClassNameLength);
    for (const std::string& name : m_initial)
        ListAddString(kNetList, name.c_str());
    SelectFirst();
    UpdateReplace();
    return true;
}

// Keeps the edit in step with the list: it shows the first entry, or nothing once the list is
// empty.
void NetClassDefinitionDlg::SelectFirst()
{
    if (ListGetCount(kNetList) > 0) {
        ListSetCurSel(kNetList, 0);
        SetItemText(kNetEdit, ListCaretText(kNetList).c_str());
    } else {
        SetItemText(kNetEdit, "");
    }
}

// Replace needs an entry to act on, so this must run after each change to the number of entries.
void NetClassDefinitionDlg::UpdateReplace()
{
    EnableItem(kReplace, ListGetCount(kNetList) > 0);
}

// Takes the edit's text untrimmed and compares it exactly, so names differing in letter case count
// as different. Validity is reported before duplication, and one message at most appears. The
// string is filled even when the answer is false.
bool NetClassDefinitionDlg::CheckNewName(std::string* name)
{
    *name = GetItemTextString(kNetEdit);
    bool listed = false;
    const int count = ListGetCount(kNetList);
    for (int i = 0; i < count && !listed; ++i) {
        std::string text;
        listed = ListGetTextString(kNetList, i, text) && text == *name;
    }
    if (!IsValidName(kNetNameKind, name->c_str()))
        ErrorBox(kButtonsOk, kInvalidNameId, GetHandle());
    else if (listed)
        ErrorBox(kButtonsOk, kNetListedId, GetHandle());
    else
        return true;
    SetItemFocus(kNetEdit);
    return false;
}

bool NetClassDefinitionDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case kNetList:
        SetItemText(kNetEdit, ListHasCurSel(kNetList) ? ListCaretText(kNetList).c_str() : "");
        return true;
    case kAdd: {
        std::string name;
        if (CheckNewName(&name)) {
            // The list reports where it put the name, and that index is selected; it need not be
            // the end.
            int at = -1;
            ListAddString(kNetList, name.c_str(), &at);
            ListSetCurSel(kNetList, at);
        }
        UpdateReplace();
        return true;
    }
    case kReplace: {
        std::string name;
        // The check runs while the old entry is still listed, so an unchanged text is reported as
        // already listed and nothing is deleted. With no current entry the name is simply added.
        if (CheckNewName(&name)) {
            const int caret = ListCaretIndex(kNetList);
            if (caret >= 0)
                ListDeleteString(kNetList, caret);
            int at = -1;
            ListAddString(kNetList, name.c_str(), &at);
            ListSetCurSel(kNetList, at);
        }
        UpdateReplace();
        return true;
    }
    case kRemove: {
        const int caret = ListCaretIndex(kNetList);
        if (caret >= 0)
            ListDeleteString(kNetList, caret);
        SelectFirst();
        UpdateReplace();
        return true;
    }
    case 1: {
        // The result is built only here, so after Cancel GetNames is empty rather than the initial
        // list.
        m_result.clear();
        const int count = ListGetCount(kNetList);
        for (int i = 0; i < count; ++i) {
            std::string text;
            if (ListGetTextString(kNetList, i, text))
                m_result.push_back(text);
        }
        EndDialog(1);
        return true;
    }
    case 2:
        EndDialog(0);
        return true;
    default:
        return false;
    }
}

// TechnologyItemStatisticsDlg

TechnologyItemStatisticsDlg::TechnologyItemStatisticsDlg(TechnologyTemplateItem* item, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), m_item(item)
{
    GEN_CHECK(m_item);
}

// Formats local time, and gives an empty string when the time cannot be converted. tm_year counts
// from 1900, so 124 prints as 2024; tm_wday counts from 0 for Sunday, matching the table.
std::string TechnologyItemStatisticsDlg::FormatTime(std::time_t time)
{
    static constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    std::tm local{};
    if (!localtime_r(&time, &local))
        return std::string();
    // The C locale's names, whatever the process's locale is.
    char text[96];
    std::snprintf(text, sizeof text, "%s, %s %02d, %04d  %02d:%02d:%02d", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return text;
}

bool TechnologyItemStatisticsDlg::OnInit()
{
    if (!m_item)
        return true;
    AddItemToolTip(1538);
    SubclassPathStatic(1538);
    SetItemText(1538, m_item->GetName().c_str());
    const TechnologyItemHeader& header = m_item->header;
    SetItemText(1532, header.createdBy.c_str());
    SetItemText(1534, header.modifiedBy.c_str());
    SetItemText(1533, FormatTime(header.created).c_str());
    SetItemText(1535, FormatTime(header.modified).c_str());
    const int kind = m_item->GetKind();
    // Subtracting kSectionToItem turns the item kind into a section kind, whose display text plus
    // a colon becomes the label. The check keeps kinds outside the item range from being mapped.
    if (GEN_CHECK(IsItemKind(kind)))
        SetItemText(1536, (TechnologyTemplate::SectionDisplayName(kind - kSectionToItem) + ":").c_str());
    return true;
}

bool TechnologyItemStatisticsDlg::OnControl(int controlId, int, LPARAM)
{
    // There is nothing to cancel, so both ids end the dialog with 1.
    if (controlId == 1 || controlId == 2) {
        EndDialog(1);
        return true;
    }
    return false;
}

// TechnologyItemOverwriteBox

TechnologyItemOverwriteBox::TechnologyItemOverwriteBox(const std::string& question, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), m_question(question)
{
}

bool TechnologyItemOverwriteBox::OnInit()
{
    SetItemText(kQuestion, m_question.c_str());
    return true;
}

// Each button ends the dialog with 1, so the choice must be read from GetAnswer and not from the
// dialog's result. Ids 1 and 2 mean stop, the same as closing the window.
bool TechnologyItemOverwriteBox::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case kNoButton:
        m_answer = 1;
        break;
    case kYesButton:
        m_answer = 2;
        break;
    case kYesToAllButton:
        m_answer = 3;
        break;
    case 1:
    case 2:
        m_answer = 0;
        break;
    default:
        return false;
    }
    EndDialog(1);
    return true;
}

bool TechnologyItemOverwriteBox::HandleClose()
{
    // m_answer starts as 1, which means no, so closing has to set 0 for the caller to stop instead
    // of going on to the next item.
    m_answer = 0;
    return false;
}

// LayerClearanceDlg

LayerClearanceDlg::LayerClearanceDlg(const std::string& itemName, const std::array<int, 6>& values,
                                     platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), m_itemName(itemName), m_values(values)
{
}

bool LayerClearanceDlg::OnInit()
{
    AddItemToolTip(kItemName);
    SubclassPathStatic(kItemName);
    SetItemText(kItemName, m_itemName.c_str());
    for (int i = 0; i < 6; ++i) {
        if (m_values[static_cast<std::size_t>(i)] < 0)
            continue;
        char text[64] = {};
        if (FormatLength(m_values[static_cast<std::size_t>(i)], text, sizeof text, GetDisplayUnit(), true))
            SetItemText(kFirstEdit + i, text);
    }
    // Seven edits, not six: 1767 + 6 is 1773, the edit for all layers' values. Clearing the flags
    // after filling makes only later edits count, which both handlers below rely on.
    for (int i = 0; i < 7; ++i)
        SetEditModified(kFirstEdit + i, false);
    SetItemFocus(kFirstEdit);
    return true;
}

bool LayerClearanceDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == kSetAll) {
        if (!IsEditModified(kAllEdit))
            return true;
        const std::string text = GetItemTextString(kAllEdit);
        int value = 0;
        // Parsing only checks the text; the edits receive it as typed. Text that does not parse or
        // is not above 0 changes nothing and gives no message. The edits are marked as modified
        // because OK would otherwise skip them, and m_values stays as it is until then.
        if (ParseLength(text.c_str(), &value, GetDisplayUnit()) && value > 0) {
            for (int i = 0; i < 6; ++i) {
                SetItemText(kFirstEdit + i, text.c_str());
                SetEditModified(kFirstEdit + i, true);
            }
        }
        return true;
    }
    if (controlId == 1) {
        // Works on a copy, so an error in a later edit leaves m_values as it was, even if earlier
        // edits were good.
        std::array<int, 6> values = m_values;
        for (int i = 0; i < 6; ++i) {
            // An untouched edit keeps its stored value exactly: a negative one stays negative
            // behind its empty edit, and a formatted text is not parsed back.
            if (!IsEditModified(kFirstEdit + i))
                continue;
            int value = 0;
            if (!ParseLength(GetItemTextString(kFirstEdit + i).c_str(), &value, GetDisplayUnit()) || value < 1) {
                // Each edit has its own message, numbered in edit order: the third edit, i = 2,
                // reports 5943 + 2 = 5945.
                ErrorBox(kButtonsOk, kFirstError + i, GetHandle());
                SetItemFocus(kFirstEdit + i);
                return true;
            }
            values[static_cast<std::size_t>(i)] = value;
        }
        m_values = values;
        EndDialog(1);
        return true;
    }
    if (controlId == 2) {
        EndDialog(0);
        return true;
    }
    return false;
}
