/*
 * Offers the attribute names found in the added sources as list rows and turns the selected rows
 * into the names of the sources that satisfy them. Sources have to be added before the dialog
 * opens, because OnInit builds the entries from them once. The code relies on list row n showing
 * entry n, so row numbers from the control index the entries directly. ChangeValueDlg edits one
 * entry in place through a pointer, and the list is then refilled. Closing with OK searches first
 * and releases the borrowed data afterwards, while Cancel only releases it.
 */
#include "cmn/tools/SelectByAttrDlg.h"

#include "cmn/core/AString.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <algorithm>

// --- SelectByAttrDlg ---

SelectByAttrDlg::SelectByAttrDlg(std::vector<std::string>* result_, bool* replaceSelection_,
                                 platform::WindowHandle parent)
    : ADialog(kTemplate, parent), result(result_), replaceSelection(replaceSelection_)
{
    // These checks do not stop the construction, so the code that uses either pointer tests it
    // again.
    GEN_CHECK(replaceSelection != nullptr);
    GEN_CHECK(result != nullptr && result->empty());
}

std::string SelectByAttrDlg::AnyValueText()
{
    const std::string* text = platform::FindString(kAnyValueText);
    GEN_CHECK(text != nullptr);
    return text ? *text : std::string();
}

std::string SelectByAttrDlg::DisplayLine(const std::string& name, const std::string& value)
{
    // With name "N", the value "AB\rCD" gives "N=AB...", and a value of 45 characters gives "N=",
    // its first 40 characters and "...".
    std::string line = name.empty() ? std::string() : name + "=";
    line += value.substr(0, kShownValueLength);
    // Returning here keeps a long value that also holds a carriage return from getting "..."
    // twice. A carriage return beyond the cut is not seen, but the length test below still marks
    // that line.
    if (const size_t cr = line.find('\r'); cr != std::string::npos)
        return line.substr(0, cr) + "...";
    if (value.size() > static_cast<size_t>(kShownValueLength))
        line += "...";
    return line;
}

bool SelectByAttrDlg::Matches(const Source& source, const std::vector<Entry>& required, const std::string& anyValue)
{
    if (!source.attributes)
        return false;
    // Entries combine as AND, so the first one that fails settles the answer. An empty list would
    // match every source with attributes, which is why Search tests for that case first.
    for (const Entry& entry : required) {
        const Attr* attr = source.attributes->FindByName(entry.name.c_str());
        if (!attr)
            return false;
        if (!platform::AsciiEqualNoCase(entry.value, anyValue) && rules::AttrValue(*attr) != entry.value)
            return false;
    }
    return true;
}

bool SelectByAttrDlg::AddAttributeSource(const char* objectName, AttrMgr* attributes)
{
    // The name is what Search hands back for a match, so a source without one is refused.
    if (!GEN_CHECK(objectName != nullptr && *objectName))
        return false;
    if (!attributes || attributes->GetCount() == 0)
        return true;
    // The name is copied but the attribute list is only pointed to, so it must outlive the
    // dialog's use of it.
    sources.push_back({objectName, attributes});
    return true;
}

void SelectByAttrDlg::BuildEntries()
{
    const std::string anyValue = AnyValueText();
    for (const Source& source : sources) {
        for (const Attr* attr : source.attributes->Items()) {
            const std::string name = rules::AttrName(*attr);
            // Names that differ only in case share one entry, spelled as first met: "Cost"
            // followed by "COST" leaves just "Cost".
            const bool known = std::any_of(entries.begin(), entries.end(),
                                           [&](const Entry& e) { return platform::AsciiEqualNoCase(e.name, name); });
            if (known)
                continue;
            // After the last entry that is not greater: equal names keep their order.
            const auto at = std::upper_bound(entries.begin(), entries.end(), name,
                                             [](const std::string& n, const Entry& e) {
                                                 // The binary search needs entries already sorted by
                                                 // this same comparison, and inserting at its result
                                                 // keeps them so. With "Cost" and "Part" present,
                                                 // "height" goes to index 1.
                                                 return platform::AsciiCompareNoCase(n, e.name) < 0;
                                             });
            // A new entry asks for presence only, until ChangeValueDlg gives it a value.
            entries.insert(at, {name, anyValue});
        }
    }
}

bool SelectByAttrDlg::OnInit()
{
    CheckButton(kReplaceCheck, true);
    GEN_CHECK(entries.empty());
    BuildEntries();
    FillList();
    return true;
}

void SelectByAttrDlg::FillList()
{
    // Selected rows are remembered by number, which works because the number and order of entries
    // stay the same between refills. On the first fill the list is empty and there is nothing to
    // restore.
    const int rowsBefore = ListGetCount(kEntryList);
    // The buffer has room for every row being selected and is then cut to the number reported: 3
    // selected of 8 rows leaves size 3. Negative answers count as 0.
    std::vector<int> selected(static_cast<size_t>(std::max(rowsBefore, 0)));
    if (!selected.empty())
        selected.resize(static_cast<size_t>(
            std::max(ListGetSelItems(kEntryList, static_cast<int>(selected.size()), selected.data()), 0)));

    // This must follow the reading of the selection, which is lost with the old rows.
    ListResetContent(kEntryList);
    SetItemRedraw(kEntryList, false);
    for (const Entry& entry : entries)
        ListAddString(kEntryList, DisplayLine(entry.name, entry.value).c_str());
    GEN_CHECK(selected.empty() || rowsBefore == ListGetCount(kEntryList));
    for (int row : selected) {
        if (GEN_CHECK(row >= 0 && row < ListGetCount(kEntryList)))
            ListSetSel(kEntryList, true, row);
    }
    SetItemRedraw(kEntryList, true);
}

bool SelectByAttrDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case win::IDOK:
        if (replaceSelection)
            *replaceSelection = IsButtonChecked(kReplaceCheck) == 1;
        // The search reads the selection from the list control, so it runs before the dialog ends.
        Search();
        EndDialog(1);
        break;
    case win::IDCANCEL:
        if (replaceSelection)
            *replaceSelection = false;
        // Only Search adds names, so a cancelled dialog should leave the result as empty as it was
        // given.
        GEN_CHECK(!result || result->empty());
        Release();
        EndDialog(0);
        break;
    case kChangeValue: {
        if (ListGetCount(kEntryList) <= 0)
            break;
        int row = -1;
        // The caret row decides which entry is edited, however many rows are selected.
        if (!ListGetCaretIndex(kEntryList, &row) || !GEN_CHECK(row >= 0 && row < static_cast<int>(entries.size())))
            break;
        // The pointer into entries stays valid because nothing is added to or removed from the
        // vector while the modal dialog runs.
        ChangeValueDlg dialog(&sources, &entries[static_cast<size_t>(row)], nullptr);
        dialog.RunModal();
        FillList();
        break;
    }
    case kDeselectAll:
        // The range includes its last row, hence count - 1; the test keeps an empty list from
        // giving -1.
        if (ListGetCount(kEntryList) > 0)
            ListSelItemRange(kEntryList, false, 0, ListGetCount(kEntryList) - 1);
        break;
    case kSelectAll:
        if (ListGetCount(kEntryList) > 0)
            ListSelItemRange(kEntryList, true, 0, ListGetCount(kEntryList) - 1);
        break;
    default:
        break;
    }
    return true;
}

void SelectByAttrDlg::Search()
{
    std::vector<Entry> required;
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        if (ListGetSel(kEntryList, row))
            required.push_back(entries[static_cast<size_t>(row)]);
    }
    // With no row selected nothing is returned, rather than every source.
    if (!required.empty() && result) {
        const std::string anyValue = AnyValueText();
        // Names are appended in the order in which the sources were added.
        for (const Source& source : sources) {
            if (Matches(source, required, anyValue))
                result->push_back(source.name);
        }
    }
    Release();
}

// Drops the pointers borrowed from the caller. With the result pointer null, a later Search could
// not write to it.
void SelectByAttrDlg::Release()
{
    sources.clear();
    entries.clear();
    result = nullptr;
}

// --- ChangeValueDlg ---

ChangeValueDlg::ChangeValueDlg(const std::vector<SelectByAttrDlg::Source>* sources_, SelectByAttrDlg::Entry* entry_,
                               platform::WindowHandle parent)
    : ADialog(kTemplate, parent), sources(sources_), entry(entry_)
{
    GEN_CHECK(sources != nullptr);
    GEN_CHECK(entry != nullptr && !entry->name.empty() && !entry->value.empty());
}

bool ChangeValueDlg::OnInit()
{
    if (!sources || !entry)
        return true;
    SetItemText(kNameStatic, entry->name.c_str());
    // The any-value text takes row 0, ahead of the values collected from the sources.
    values.push_back(SelectByAttrDlg::AnyValueText());
    for (const SelectByAttrDlg::Source& source : *sources) {
        const Attr* attr = source.attributes ? source.attributes->FindByName(entry->name.c_str()) : nullptr;
        if (!attr)
            continue;
        const std::string value = rules::AttrValue(*attr);
        // Duplicates are found by exact comparison, as in Matches, so "10k" and "10K" remain
        // separate choices.
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    SetItemRedraw(kValueList, false);
    for (const std::string& value : values)
        ListAddString(kValueList, SelectByAttrDlg::DisplayLine("", value).c_str());
    SetItemRedraw(kValueList, true);
    // The row is found from the full value, because two long values can be shown as the same
    // shortened line.
    const auto current = std::find(values.begin(), values.end(), entry->value);
    if (GEN_CHECK(current != values.end()))
        ListSetCurSel(kValueList, static_cast<int>(current - values.begin()));
    return true;
}

bool ChangeValueDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == win::IDOK) {
        int row = -1;
        // The row indexes values, so the entry receives the full text and not the shortened line.
        // The copy must be made before values is cleared.
        if (GEN_CHECK(ListGetCaretIndex(kValueList, &row) && row >= 0 && row < static_cast<int>(values.size())) &&
            entry)
            entry->value = values[static_cast<size_t>(row)];
        values.clear();
        EndDialog(1);
    } else if (controlId == win::IDCANCEL) {
        values.clear();
        EndDialog(0);
    }
    return true;
}
