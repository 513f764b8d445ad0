/*
 * Fills a list with layers, follows the user's selection in it and shows the rules common to the
 * selected rows. While the dialog is open, chosenLayers holds the name of each row in row order
 * and is what turns a row number into a name and back. FillLayerList builds it, SelectedNames and
 * SelectByAttribute index it, and CollectSelection finally replaces it with the selected names for
 * the caller. Overrides of FillLayerList must therefore keep it in step with the rows.
 */
#include "cmn/rules/EditNetLayerAttrsDlg.h"

#include "cmn/core/MessageBox.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/rules/RulesDialogs.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <algorithm>

namespace {

constexpr int kNameHeaderText = 25115;
constexpr int kMarkHeaderText = 25116;
constexpr int kRightAligned = 1;
// 1056 is 32 + 1024, the list view's extended style bits for full-row selection and for info tips.
constexpr unsigned kFullRowAndInfoTips = 1056;
constexpr int kRuleListExtent = 3030;

std::vector<CString> ToCStrings(const std::vector<std::string>& names)
{
    return std::vector<CString>(names.begin(), names.end());
}

}  // namespace

EditNetLayerAttrsDlg::EditNetLayerAttrsDlg(const LayerRulesMgr* rules, const std::vector<std::string>* layerNames,
                                           const char* title_, unsigned templateId, platform::WindowHandle parent)
    : ADialog(templateId, parent), title(title_ ? title_ : "")
{
    // Without a list from the caller allLayers stays empty, and the rows then come from the layers
    // named in the rules alone.
    if (layerNames)
        allLayers = *layerNames;
    if (GEN_CHECK(rules != nullptr))
        rules->CopyTo(&workingRules);
    // The first preselection is every layer the copied rules name; a caller can replace it with
    // SetPreselectLayers before the dialog runs.
    std::vector<CString> names;
    workingRules.GetLayerNames(names);
    for (const CString& name : names)
        preselectLayers.push_back(name.str());
}

bool EditNetLayerAttrsDlg::OnInit()
{
    // The order matters: rows need the columns, the preselection needs the rows, and FillRuleList
    // reads the selection that SelectPreselectedLayers has made.
    SetupColumns();
    ListViewAddExtendedStyle(kLayerList, kFullRowAndInfoTips);
    FillLayerList();
    SelectPreselectedLayers();
    ListSetHorizontalExtent(kRuleList, kRuleListExtent);
    FillRuleList();
    if (!title.empty())
        SetTitle(title.c_str());
    return true;
}

void EditNetLayerAttrsDlg::SetupColumns()
{
    // The casts cut off fractions, so the two widths together never exceed the client width: 203
    // gives 152 and 50.
    const int width = ListViewGetClientWidth(kLayerList);
    ListViewInsertColumn(kLayerList, 0, rules::StringText(kNameHeaderText).c_str(), kRightAligned,
                         static_cast<int>(width * 0.75), -1);
    ListViewInsertColumn(kLayerList, 1, rules::StringText(kMarkHeaderText).c_str(), kRightAligned,
                         static_cast<int>(width * 0.25), 1);
}

void EditNetLayerAttrsDlg::FillLayerList()
{
    chosenLayers.clear();
    std::vector<CString> ruleLayers;
    workingRules.GetLayerNames(ruleLayers);
    DesignContext* design = DesignContext::GetActive();
    // This return comes before redraw is switched off, so the list is not left frozen.
    if (!GEN_CHECK(design != nullptr && design->GetWorkspaceExtent() != nullptr))
        return;

    SetItemRedraw(kLayerList, false);
    ListViewDeleteAllItems(kLayerList);
    const auto markOf = [this](const std::string& name) {
        return workingRules.GetRuleCount(name.c_str()) > 0 ? std::string("*") : std::string();
    };
    std::vector<rules::ListRow> rows;
    rows.reserve(allLayers.size());
    for (const std::string& name : allLayers)
        rows.push_back({name, markOf(name)});
    rules::FillListViewSorted(*this, kLayerList, rows);

    // Layers that have rules but are not the caller's: last, as the rules name them.
    std::vector<rules::ListRow> unknown;
    for (const CString& name : ruleLayers) {
        // Case is ignored, so a rule layer "TOP" does not get a second row next to the caller's
        // "Top".
        const bool listed = std::any_of(allLayers.begin(), allLayers.end(), [&](const std::string& layer) {
            return platform::AsciiEqualNoCase(layer, name.str());
        });
        if (!listed)
            unknown.push_back({name.str(), markOf(name.str())});
    }
    rules::AppendListViewRows(*this, kLayerList, unknown);
    // The names go in as the rows do, first those from the caller, then the unknown ones. With
    // five caller layers and two unknown ones, row 5 is the first unknown layer and
    // chosenLayers[5] must be its name.
    for (const rules::ListRow& row : rows)
        chosenLayers.push_back(row.name);
    for (const rules::ListRow& row : unknown)
        chosenLayers.push_back(row.name);
    SetItemRedraw(kLayerList, true);
}

// Each name selects the row that holds exactly that name (case ignored), else the row
// that holds it in braces. Every name is looked for from the top: the preselection comes
// in the rules' order, which need not be the list's.
void EditNetLayerAttrsDlg::SelectPreselectedLayers()
{
    for (const std::string& name : preselectLayers) {
        int row = -1;
        // The search in braces runs only when the plain one fails. A name found in neither form is
        // passed over, and rows selected before it stay selected.
        if (ListViewFindItem(kLayerList, -1, name.c_str(), &row, true) ||
            ListViewFindItem(kLayerList, -1, ("{" + name + "}").c_str(), &row, true))
            ListViewSelectItem(kLayerList, true, row);
    }
}

std::vector<std::string> EditNetLayerAttrsDlg::SelectedNames()
{
    std::vector<std::string> names;
    const int count = ListViewGetSelectedCount(kLayerList);
    // Also catches a negative count, which would become a huge size in the cast below.
    if (count <= 0)
        return names;
    std::vector<int> rows(static_cast<std::size_t>(count));
    const int got = ListViewGetSelectedItems(kLayerList, count, rows.data());
    // Only the rows actually delivered are read, as got may be smaller than count.
    for (int i = 0; i < got; ++i) {
        const auto row = static_cast<std::size_t>(rows[static_cast<std::size_t>(i)]);
        // A negative row has become a very large number in the cast, so this one comparison
        // rejects both ends of the range.
        if (GEN_CHECK(row < chosenLayers.size()))
            names.push_back(chosenLayers[row]);
    }
    return names;
}

void EditNetLayerAttrsDlg::FillRuleList()
{
    // Emptied before the selection is looked at, so that no selection shows no rules.
    ListResetContent(kRuleList);
    const std::vector<std::string> selected = SelectedNames();
    if (selected.empty())
        return;
    const LayerRulesMgr copy(workingRules);
    AttrMgr common;
    copy.GetCommonRules(ToCStrings(selected), &common);
    for (const Attr* rule : common.Items())
        ListAddString(kRuleList, rules::RuleLine(*rule).c_str());
}

bool EditNetLayerAttrsDlg::CollectSelection()
{
    std::vector<std::string> selected = SelectedNames();
    if (selected.empty()) {
        SoundBeep();
        return false;
    }
    // From here on chosenLayers no longer matches the rows: with rows 1 and 3 of four selected it
    // shrinks to two names. The dialog must close next, as OnControl does; an empty selection
    // leaves it unchanged.
    chosenLayers = std::move(selected);
    return true;
}

bool EditNetLayerAttrsDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case win::IDOK:
        if (CollectSelection())
            EndDialog(1);
        break;
    case win::IDCANCEL:
        EndDialog(0);
        break;
    case kLayerList:
        // The list view sends this for each row whose state changes, so selecting several rows
        // refreshes the rules several times.
        if (code == win::LVN_ITEMCHANGED)
            FillRuleList();
        break;
    case kSelectByAttrButton:
        SelectByAttribute();
        break;
    default:
        break;
    }
    return true;
}

void EditNetLayerAttrsDlg::SelectByAttribute()
{
    rules::RulesDialogs* dialogs = rules::RulesDialogs::Get();
    if (!GEN_CHECK(dialogs != nullptr))
        return;
    std::vector<rules::RulesDialogs::AttrSource> sources;
    // Layers for which the working rules return no rule set are not offered as sources.
    for (const std::string& name : chosenLayers)
        if (AttrMgr* layerRules = workingRules.GetLayerRules(name.c_str()))
            sources.push_back({name, layerRules});
    std::vector<std::string> result;
    bool replace = false;
    if (!dialogs->SelectByAttribute(sources, GetHandle(), &result, &replace)) {
        FillRuleList();
        return;
    }
    SetItemRedraw(kLayerList, false);
    // Without replace the result is added to the selection: with row 1 selected and row 3 found,
    // both end up selected; with replace, row 3 alone.
    if (replace)
        ListViewSelectRange(kLayerList, false, 0, ListViewGetItemCount(kLayerList) - 1);
    for (const std::string& name : result) {
        // The position of the name in chosenLayers is its row number. A name that is not there is
        // reported and skipped.
        const auto found = std::find_if(chosenLayers.begin(), chosenLayers.end(), [&](const std::string& layer) {
            return platform::AsciiEqualNoCase(layer, name);
        });
        if (GEN_CHECK(found != chosenLayers.end()))
            ListViewSelectItem(kLayerList, true, static_cast<int>(found - chosenLayers.begin()));
    }
    SetItemRedraw(kLayerList, true);
    FillRuleList();
}
