/*
 * Shows a list of design objects and lets the user view and edit, together, the attributes and
 * per-layer rules of the selected ones. LoadSelection reads the selected rows and merges their
 * data into the working copies commonAttrs and commonLayerRules; the list fillers show those
 * copies, and the editing methods change them or sets drawn from them. The two Apply methods then
 * carry the result back into each selected object, after which the page reloads and redraws. Row
 * numbers tie everything together: objectNames, selectedRows, GetAttrsAt and GetLayerRulesAt all
 * use the position in the list view, so a refill has to keep them in step. Changes set modified,
 * which OnValidate passes on to the design.
 */
#include "cmn/rules/RulesPage.h"

#include "cmn/core/AString.h"
#include "cmn/core/Files.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/framework/SelectLayerNameDlg.h"
#include "cmn/framework/TitleTip.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/rules/EditNetLayerAttrsDlg.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/rules/RulesDialogs.h"
#include "cmn/rules/RulesMgr.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "platform/Folders.h"
#include "platform/TempFiles.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

constexpr int kSheetTitleText = 8485;
constexpr int kOneLayerTitleText = 13502;
constexpr unsigned kFullRowSelect = 32;
// A list box scrolls sideways only as far as the extent it is given, so the rule lists get a wide
// fixed one to keep long name and value lines reachable.
constexpr int kListExtent = 3030;
// The attribute sheet's options on the rules pages: kind 2, no placement, deletions
// marked, no primary attributes.
constexpr int kSheetKind = 2;
// Asks the sheet to mark a deleted attribute instead of dropping it. The apply methods need the
// marked entry: an attribute simply absent from the edited set is never looked at, so its deletion
// would not reach the objects.
constexpr int kSheetMarkDeletions = 1;
constexpr int kSheetAccepted = 1;
constexpr int kDialogOk = 1;

constexpr int kControls[] = {RulesPage::kAttrList,         RulesPage::kObjectList,
                             RulesPage::kReportButton,     RulesPage::kSelectByLayerRuleButton,
                             RulesPage::kEditAttrsButton,  RulesPage::kEditLayerRulesButton,
                             RulesPage::kSelectByAttrButton, RulesPage::kEditObjectsButton};

// The report cuts values at a carriage return or after this many characters.
constexpr std::size_t kReportValueLength = 30;

bool SameNoCase(const std::string& a, const std::string& b)
{
    return GenStrCompareNoCase(a.c_str(), b.c_str()) == 0;
}

// The delete and mixed-values markers are ordinary attribute values, recognised by comparing them
// with the string table's text, ignoring case.
bool IsText(const std::string& value, int textId)
{
    return SameNoCase(value, rules::StringText(textId));
}

// A copy of the rule for an object that lacks it: hidden, on no layer.
Attr* HiddenCopy(const Attr& rule)
{
    // The clone belongs to the caller, who passes it on to the attribute manager it is added to.
    // The rule itself is left unchanged; only the copy loses its visibility and layer.
    auto* copy = static_cast<Attr*>(const_cast<Attr&>(rule).Clone());
    if (!GEN_CHECK(copy != nullptr))
        return nullptr;
    copy->SetVisibilityBits(0);
    copy->SetLayerId(0);
    return copy;
}

std::vector<CString> ToCStrings(const std::vector<std::string>& names)
{
    return std::vector<CString>(names.begin(), names.end());
}

// The names are returned as a separate copy, so a caller may remove layers from the manager while
// it walks them.
std::vector<std::string> LayerNamesOf(const LayerRulesMgr& rules)
{
    std::vector<CString> names;
    rules.GetLayerNames(names);
    std::vector<std::string> layers;
    layers.reserve(names.size());
    for (const CString& name : names)
        layers.push_back(name.str());
    return layers;
}

// One report item: name="value", the value cut at a carriage return or after 30
// characters and then followed by "...".
std::string ReportItem(const Attr& attr)
{
    std::string value = rules::AttrValue(attr);
    const std::size_t cr = value.find('\r');
    if (cr != std::string::npos || value.size() > kReportValueLength) {
        // With no carriage return cr is npos, the largest size, so the minimum is 30: a value of
        // 42 characters keeps its first 30. With a carriage return at position 12 it keeps 12. A
        // value of exactly 30 characters without one is not cut.
        value.resize(std::min(cr, kReportValueLength));
        value += "...";
    }
    return rules::AttrName(attr) + "=\"" + value + "\"";
}

// Joins the items with ", " after a leading space, as in: WIDTH="8", CLEARANCE="6" with one space
// in front. An empty manager gives an empty text, without the space.
std::string ReportItems(const AttrMgr& attrs)
{
    std::string text;
    bool first = true;
    for (const Attr* attr : attrs.Items()) {
        text += first ? " " : ", ";
        text += ReportItem(*attr);
        first = false;
    }
    return text;
}

// The report last shown: kept for the viewer until the next report or the program's end.
class ReportFile {
public:
    ~ReportFile() { Remove(); }
    // The old file is deleted before the new path is stored, because the object remembers a single
    // path and would otherwise lose track of the earlier file.
    void Replace(const std::string& next)
    {
        Remove();
        path = next;
    }
    void Remove()
    {
        if (!path.empty())
            std::remove(path.c_str());
        path.clear();
    }

private:
    std::string path;
};

// The function's static object lives until normal program exit, when its destructor deletes the
// last report. Keeping it outside the page lets the viewer go on using the file after the page is
// closed.
ReportFile& LastReport()
{
    static ReportFile file;
    return file;
}

}  // namespace

RulesPage::RulesPage(ADialog* host) : VaskoPropertyPage(host)
{
    GEN_CHECK(host != nullptr);
}

RulesPage::~RulesPage() = default;

// Cuts the array at selectedCount, because LoadSelection leaves the old rows in place when the
// selection becomes empty and sets just the count to 0.
std::vector<int> RulesPage::GetSelectedRows() const
{
    return std::vector<int>(selectedRows.begin(), selectedRows.begin() + selectedCount);
}

// Builds the mark shown beside an object. With a marker of "A", attributes alone give "A", layer
// rules alone give "L", both give "A,L", and neither gives an empty text. A null manager counts as
// empty.
std::string RulesPage::MarkerText(const AttrMgr* attrs, const LayerRulesMgr* layerRules)
{
    const std::string marker = GetAttrMarker();
    std::string text;
    if (attrs && attrs->GetCount() > 0)
        text = marker;
    if (layerRules && layerRules->GetCount() > 0)
        text = AString(text.c_str()) == marker.c_str() ? marker + ",L" : std::string("L");
    return text;
}

// Fills the object list and answers, for each displayed row, the index its name had in the input.
// If the names B, A are shown as A, B, the answer is 1, 0, which lets the caller bring its own
// objects into row order. A name without a matching mark gets an empty one.
std::vector<int> RulesPage::FillRows(std::vector<std::string> names, std::vector<std::string> marks)
{
    std::vector<rules::ListRow> rows;
    rows.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({std::move(names[i]), i < marks.size() ? std::move(marks[i]) : std::string(), static_cast<int>(i)});
    std::vector<int> order;
    Quietly([&] {
        GetHost()->ListViewDeleteAllItems(kObjectList);
        objectNames.clear();
        SetItemRedraw(kObjectList, false);
        rules::FillListViewSorted(*GetHost(), kObjectList, rows);
        SetItemRedraw(kObjectList, true);
    });
    // The names are stored again from the rows as they stand after the fill, so that
    // objectNames[row] names the object displayed in that row. The apply methods and the report
    // index it by list row.
    objectNames.reserve(rows.size());
    order.reserve(rows.size());
    for (const rules::ListRow& row : rows) {
        objectNames.push_back(row.name);
        order.push_back(row.source);
    }
    return order;
}

void RulesPage::SetupTwoColumns(int firstTitle, int secondTitle)
{
    ADialog* host = GetHost();
    if (!GEN_CHECK(host != nullptr) || !GEN_CHECK(host->GetControl(kObjectList) != nullptr))
        return;
    // OnInitPage can run again on the same list after the objects were edited, so columns that
    // already exist are kept and not inserted twice.
    if (host->ListViewGetColumnCount(kObjectList) > 0)
        return;
    // The two widths share the client width 70 to 30 and are rounded down, so together they do not
    // exceed it: a width of 205 gives 143 and 61.
    const int width = host->ListViewGetClientWidth(kObjectList);
    constexpr int kLeftAligned = 0;
    host->ListViewInsertColumn(kObjectList, 0, rules::StringText(firstTitle).c_str(), kLeftAligned,
                               static_cast<int>(width * 0.7), -1);
    host->ListViewInsertColumn(kObjectList, 1, rules::StringText(secondTitle).c_str(), kLeftAligned,
                               static_cast<int>(width * 0.3), 1);
}

bool RulesPage::OnInitPage()
{
    ADialog* host = GetHost();
    if (!GEN_CHECK(host != nullptr))
        return true;
    SetupColumns();
    host->ListViewAddExtendedStyle(kObjectList, kFullRowSelect);
    // A repeated initialisation keeps the tips already attached to the list; they are created anew
    // only when there are none or they have no view.
    if (!titleTips || !titleTips->GetView()) {
        titleTips = std::make_unique<TitleTipListCtrl>();
        titleTips->SubclassDlgItem(kObjectList, host);
    }
    const bool any = HasObjects();
    for (int id : kControls)
        EnableItem(id, any);
    if (!any)
        return true;
    ListSetHorizontalExtent(kAttrList, kListExtent);
    ListSetHorizontalExtent(kLayerRuleList, kListExtent);
    InitPageExtras();
    // The order matters. The rows must exist before they can be selected, and LoadSelection reads
    // the selection back from the control. It is called directly because RestoreSelection works
    // under Quietly, where item changes are not meant to trigger a reload.
    FillObjectList();
    RestoreSelection();
    LoadSelection();
    RefreshRuleLists();
    return true;
}

// Marks the design modified and calls OnRulesModified only if something was changed on the page.
// The answer is true in either case, so this method does not hold the user on the page.
bool RulesPage::OnValidate()
{
    if (modified) {
        if (DesignContext* design = DesignContext::GetActive(); GEN_CHECK(design != nullptr))
            design->SetModified();
        OnRulesModified();
    }
    return true;
}

bool RulesPage::OnCommand(int controlId, int code, LPARAM)
{
    const bool selection = selectedCount > 0;
    switch (controlId) {
    case 0:
        if (code == 1)
            OnValidate();
        return true;
    case win::IDOK:
    case win::IDCANCEL:
        return true;
    case kObjectList:
        // Item changes count only while quiet is 0. Without that test the page's own refills and
        // reselections would reload the merged data in the middle of their work, once for each
        // item touched.
        if (code == win::LVN_ITEMCHANGED && quiet == 0) {
            LoadSelection();
            RefreshRuleLists();
        }
        return true;
    case kAttrList:
        if (code == win::LBN_DBLCLK) {
            EditAttributeAt();
            RefreshRuleLists();
        }
        return true;
    case kLayerRuleList:
        if (code == win::LBN_DBLCLK) {
            EditLayerRuleAt();
            RefreshRuleLists();
        }
        return true;
    case kEditAttrsButton:
        // LoadSelection has to come before FillObjectList: it reads the selection from the
        // control, and the refill that updates the marks deletes the rows together with their
        // selection. RestoreSelection then selects them again from the remembered row numbers.
        if (selection) {
            EditAttributes();
            LoadSelection();
            FillAttributeList();
            RefreshRuleLists();
            FillObjectList();
            RestoreSelection();
        }
        return true;
    case kEditLayerRulesButton:
        if (selection) {
            EditLayerRules();
            RefreshRuleLists();
        }
        return true;
    case kSelectByLayerRuleButton:
        SelectByLayerRule();
        return true;
    case kSelectByAttrButton:
        // The rows are selected quietly, so the new selection has to be loaded here by hand.
        // RestoreSelection then brings the first selected row into view.
        SelectByAttribute();
        LoadSelection();
        RestoreSelection();
        RefreshRuleLists();
        return true;
    case kReportButton:
        ViewRulesReport();
        return true;
    case kEditObjectsButton:
        if (EditObjects()) {
            // Editing the objects may change which rows exist, so the remembered row numbers no
            // longer apply. With them forgotten, the initialisation that follows selects the first
            // row.
            ForgetSelection();
            OnInitPage();
        }
        return true;
    default:
        return false;
    }
}

void RulesPage::ForgetSelection()
{
    haveRowArray = false;
    selectedRows.clear();
    selectedCount = 0;
}

// Rebuilds the merged copies from the rows selected in the control. What remains is what the
// selected objects have in common; where their values differ, the mixed-values text stands in. For
// WIDTH=8, GAP=6 in one object and WIDTH=10 in another, the result is WIDTH with the mixed text
// and no GAP. The objects themselves are not changed.
void RulesPage::LoadSelection()
{
    ADialog* host = GetHost();
    if (!GEN_CHECK(host != nullptr))
        return;
    const int count = std::max(0, host->ListViewGetSelectedCount(kObjectList));
    selectedCount = count;
    // An empty selection leaves the earlier merged copies in place, so code that shows or applies
    // them has to test selectedCount first, as the list fillers do.
    if (count == 0)
        return;
    const std::string mixed = rules::StringText(rules::kMixedValuesText);
    commonLayerRules = std::make_unique<LayerRulesMgr>();
    commonAttrs.reset();
    selectedRows.assign(static_cast<std::size_t>(count), 0);
    // The control reports how many rows it really delivered; the array is cut to that number so
    // that no zero filler is taken for row 0.
    selectedCount = host->ListViewGetSelectedItems(kObjectList, count, selectedRows.data());
    selectedRows.resize(static_cast<std::size_t>(selectedCount));
    haveRowArray = true;

    bool firstRules = true;
    for (int row : selectedRows) {
        LayerRulesMgr* rules = GetLayerRulesAt(row);
        AttrMgr* attrs = GetAttrsAt(row);
        GEN_CHECK(rules != nullptr);
        GEN_CHECK(attrs != nullptr);
        if (rules) {
            // The first object's rules are copied whole and each later object can only narrow the
            // copy. An object without layer rules empties it, since then no layer is common to
            // all.
            if (firstRules) {
                commonLayerRules = std::make_unique<LayerRulesMgr>(*rules);
                firstRules = false;
            } else if (rules->GetCount() == 0) {
                commonLayerRules->RemoveAll();
            } else {
                for (const std::string& layer : LayerNamesOf(*commonLayerRules)) {
                    AttrMgr* theirs = rules->GetLayerRules(layer.c_str());
                    if (!theirs) {
                        commonLayerRules->RemoveLayer(layer.c_str());
                        continue;
                    }
                    // Rules of this layer that the other object lacks are collected first, then
                    // taken out of the copy and deleted, as Remove hands them back to the caller.
                    // The rules left exist on both sides, and a differing value turns into the
                    // mixed text. That text then differs from ordinary values too, so a third
                    // object does not undo it.
                    AttrMgr* ours = commonLayerRules->GetLayerRules(layer.c_str());
                    VaskoSList missing;
                    AttrMgr::CompareLists(ours, theirs, nullptr, &missing, nullptr);
                    for (Attr* rule : rules::TakeAttrs(missing))
                        delete ours->Remove(rule);
                    for (Attr* rule : ours->Items())
                        if (const Attr* other = theirs->FindByName(rules::AttrName(*rule).c_str());
                            other && !SameNoCase(rules::AttrValue(*rule), rules::AttrValue(*other)))
                            rule->SetValue(mixed.c_str());
                }
                commonLayerRules->RemoveEmptyLayers();
            }
        }
        // An object without an attribute manager is passed over and does not narrow the common
        // set. An object with an empty manager does, down to nothing.
        if (!attrs)
            continue;
        if (!commonAttrs) {
            commonAttrs = std::make_unique<AttrMgr>(*attrs);
            continue;
        }
        // Attributes to drop are gathered first and removed after the loop, because removing them
        // inside it would change the list being walked.
        std::vector<Attr*> dropped;
        for (Attr* common : commonAttrs->Items()) {
            const Attr* other = attrs->FindByName(rules::AttrName(*common).c_str());
            if (!other)
                dropped.push_back(common);
            else if (!SameNoCase(rules::AttrValue(*common), rules::AttrValue(*other)))
                common->SetValue(mixed.c_str());
        }
        for (Attr* attr : dropped)
            delete commonAttrs->Remove(attr);
        // With the global case switch on, values that differ only in case differ too.
        for (const Attr* other : attrs->Items())
            if (Attr* common = commonAttrs->FindByName(rules::AttrName(*other).c_str());
                common && AString(rules::AttrValue(*common).c_str()) != rules::AttrValue(*other).c_str())
                common->SetValue(mixed.c_str());
    }
    // When no selected object supplied attributes, an empty manager still lets the attribute sheet
    // open and new attributes be added.
    if (!commonAttrs)
        commonAttrs = std::make_unique<AttrMgr>();
}

void RulesPage::FillAttributeList()
{
    ListResetContent(kAttrList);
    if (selectedCount <= 0 || !GEN_CHECK(commonAttrs != nullptr))
        return;
    SetItemRedraw(kAttrList, false);
    for (const Attr* attr : commonAttrs->Items())
        ListAddString(kAttrList, rules::RuleLine(*attr).c_str());
    SetItemRedraw(kAttrList, true);
}

// Writes each layer as a plain line followed by its rules, one to a line, each with a leading tab.
// EditLayerRuleAt finds the layer and the rule again from this layout, so the tab and the order of
// the lines must be kept in step with it.
void RulesPage::FillLayerRuleList()
{
    ListResetContent(kLayerRuleList);
    if (selectedCount <= 0 || !GEN_CHECK(commonLayerRules != nullptr))
        return;
    // The manager keeps its layers sorted ascending, once each.
    for (const std::string& layer : LayerNamesOf(*commonLayerRules)) {
        const AttrMgr* rules = commonLayerRules->GetLayerRules(layer.c_str());
        if (!GEN_CHECK(rules != nullptr))
            continue;
        ListAddString(kLayerRuleList, layer.c_str());
        for (const Attr* rule : rules->Items())
            ListAddString(kLayerRuleList, ("\t" + rules::RuleLine(*rule)).c_str());
    }
}

void RulesPage::RefreshRuleLists()
{
    if (ListHasCurSel(kAttrList))
        ListSetCurSel(kAttrList, -1);
    FillAttributeList();
    FillLayerRuleList();
}

void RulesPage::RestoreSelection()
{
    ADialog* host = GetHost();
    if (!GEN_CHECK(host != nullptr))
        return;
    Quietly([&] {
        // With remembered rows, even none, exactly those are selected again, skipping row numbers
        // past the end of the list. Without them, as on first display or after ForgetSelection,
        // the first row is selected if the list is enabled and not empty.
        if (haveRowArray) {
            for (int i = 0; i < selectedCount; ++i)
                if (selectedRows[static_cast<std::size_t>(i)] < host->ListViewGetItemCount(kObjectList))
                    host->ListViewSelectItem(kObjectList, true, selectedRows[static_cast<std::size_t>(i)]);
            if (selectedCount > 0)
                host->ListViewScrollTo(kObjectList, selectedRows.front());
        } else if (IsItemEnabled(kObjectList) && host->ListViewGetItemCount(kObjectList) > 0) {
            host->ListViewSelectItem(kObjectList, true, 0);
        }
    });
}

void RulesPage::EditAttributes()
{
    if (!GEN_CHECK(commonAttrs != nullptr) || !GEN_CHECK(GetHost() != nullptr))
        return;
    const int answer = commonAttrs->EditInSheet(GetHost()->GetHandle(), rules::StringText(kSheetTitleText).c_str(),
                                                kSheetKind, 0, kSheetMarkDeletions, 0, 0);
    if (answer == kSheetAccepted) {
        ApplyAttributeEdits();
        modified = true;
    }
}

void RulesPage::EditAttributeAt()
{
    if (!GEN_CHECK(commonAttrs != nullptr) || !GEN_CHECK(GetHost() != nullptr))
        return;
    // The list holds the common attributes in their order; a line's text is no key, as a
    // name may hold '='.
    int row = -1;
    if (!ListGetCaretIndex(kAttrList, &row) || row < 0 ||
        !GEN_CHECK(row < static_cast<int>(commonAttrs->Items().size())))
        return;
    const std::string name = rules::AttrName(*commonAttrs->Items()[static_cast<std::size_t>(row)]);
    if (!commonAttrs->EditAttrDialog(GetHost()->GetHandle(), name.c_str(), 0, 1))
        return;
    // The edit is written to the objects before LoadSelection, which throws the edited commonAttrs
    // away and merges it anew from them.
    ApplyAttributeEdits();
    LoadSelection();
    FillAttributeList();
    FillObjectList();
    RestoreSelection();
    modified = true;
}

// Carries commonAttrs into each selected object. For an attribute the object has, the delete
// marker removes it, the mixed text leaves the object's own value alone, and another value is
// written if it differs by more than case. An attribute the object lacks is added as a hidden
// copy, unless it is marked deleted. Each change is also passed to the matching Record method.
void RulesPage::ApplyAttributeEdits()
{
    if (!GEN_CHECK(DesignContext::GetActive() != nullptr) || !GEN_CHECK(commonAttrs != nullptr))
        return;
    for (int i = 0; i < selectedCount; ++i) {
        const int row = selectedRows[static_cast<std::size_t>(i)];
        if (!GEN_CHECK(row >= 0 && row < static_cast<int>(objectNames.size())))
            continue;
        const std::string& object = objectNames[static_cast<std::size_t>(row)];
        AttrMgr* attrs = GetAttrsAt(row);
        if (!attrs)
            continue;
        for (const Attr* common : commonAttrs->Items()) {
            const std::string name = rules::AttrName(*common);
            const std::string value = rules::AttrValue(*common);
            const bool remove = IsText(value, rules::kDeleteMarkerText);
            if (Attr* own = attrs->FindByName(name.c_str())) {
                if (remove) {
                    // Remove gives the attribute back to the caller, who deletes it. The record
                    // uses the name copied from the common attribute, as own no longer exists by
                    // then.
                    delete attrs->Remove(own);
                    modified = true;
                    RecordAttrDelete(object, name);
                } else if (!IsText(value, rules::kMixedValuesText) && !SameNoCase(value, rules::AttrValue(*own))) {
                    own->SetValue(value.c_str());
                    modified = true;
                    RecordAttrModify(object, own);
                }
            } else if (!remove) {
                Attr* copy = HiddenCopy(*common);
                if (!copy)
                    return;
                attrs->Add(copy);
                modified = true;
                RecordAttrAdd(object, copy);
            }
        }
    }
    // The recalculation runs once, after the loop, so that it sees the attributes of all the
    // selected objects in their final state.
    if (rules::RulesDesign* design = rules::RulesDesign::GetActive())
        if (RulesMgr* rulesMgr = design->GetRulesMgr())
            rulesMgr->Recalculate();
}

void RulesPage::EditLayerRules()
{
    if (!GEN_CHECK(commonLayerRules != nullptr) || !GEN_CHECK(GetHost() != nullptr))
        return;
    const std::string title = GetLayerDialogTitle();
    std::vector<std::string> layers;
    GetAllLayerNames(layers);
    // The dialog serves to choose layers; the attribute sheet opened in the loop does the editing.
    // After each round the dialog comes back with the same layers preselected, until it is closed
    // with something other than OK.
    EditNetLayerAttrsDlg dialog(commonLayerRules.get(), &layers, title.c_str(), kLayerDialogTemplate,
                                GetHost()->GetHandle());
    // Only OK goes round again: a dialog that could not run must not loop.
    while (dialog.RunModal() == kDialogOk) {
        const std::vector<std::string> chosen = dialog.GetChosenLayers();
        AttrMgr edited;
        commonLayerRules->GetCommonRules(ToCStrings(chosen), &edited);
        const int answer = edited.EditInSheet(GetHost()->GetHandle(), rules::StringText(kSheetTitleText).c_str(),
                                              kSheetKind, 0, kSheetMarkDeletions, 0, 0);
        if (answer == kSheetAccepted) {
            ApplyLayerRuleEdits(chosen, edited);
            modified = true;
            FillObjectList();
            RestoreSelection();
            LoadSelection();
            FillLayerRuleList();
        }
        // After an accepted edit LoadSelection has put a new object into commonLayerRules, so the
        // dialog's working rules are brought up to date from it before the next round.
        commonLayerRules->CopyTo(&dialog.GetWorkingRules());
        dialog.SetPreselectLayers(chosen);
    }
}

void RulesPage::EditLayerRuleAt()
{
    if (!commonLayerRules || !GEN_CHECK(GetHost() != nullptr))
        return;
    int index = -1;
    const std::string line = ListCaretText(kLayerRuleList);
    if (line.empty() || !ListGetCaretIndex(kLayerRuleList, &index))
        return;
    const platform::WindowHandle parent = GetHost()->GetHandle();
    // A line without a tab names a layer, and the whole rule set of that layer is edited in the
    // sheet. A line with a tab is a single rule and opens the dialog for just that one.
    if (line[0] != '\t') {
        AttrMgr edited;
        commonLayerRules->GetCommonRules({CString(line)}, &edited);
        const std::string title = line + " " + rules::StringText(kOneLayerTitleText);
        if (edited.EditInSheet(parent, title.c_str(), kSheetKind, 0, kSheetMarkDeletions, 0, 0) != kSheetAccepted)
            return;
        ApplyLayerRuleEdits({line}, edited);
        commonLayerRules->RemoveEmptyLayers();
    } else {
        // The rule's layer: the nearest line above without a tab; the rule: the layer's
        // rule of the line's place under it (a name may hold '=').
        std::string layer;
        int ruleIndex = -1;
        for (int i = index - 1; i >= 0 && layer.empty(); --i) {
            std::string above;
            if (GetHost()->ListGetTextString(kLayerRuleList, i, above) && !above.empty() && above[0] != '\t') {
                layer = above;
                ruleIndex = index - i - 1;
            }
        }
        AttrMgr* rules = commonLayerRules->GetLayerRules(layer.c_str());
        if (!GEN_CHECK(rules != nullptr) ||
            !GEN_CHECK(ruleIndex >= 0 && ruleIndex < static_cast<int>(rules->Items().size())))
            return;
        const std::string name = rules::AttrName(*rules->Items()[static_cast<std::size_t>(ruleIndex)]);
        if (!rules->EditAttrDialog(parent, name.c_str(), 0, 1))
            return;
        // The rule was edited in place inside commonLayerRules, so it has to be applied before
        // LoadSelection below replaces that object and leaves this pointer invalid.
        ApplyLayerRuleEdits({layer}, *rules);
    }
    modified = true;
    FillObjectList();
    RestoreSelection();
    LoadSelection();
    FillLayerRuleList();
}

// Writes the edited rules into each given layer of each selected object, with the same treatment
// of the delete and mixed markers as for attributes. Objects without a layer rules manager are
// skipped.
void RulesPage::ApplyLayerRuleEdits(const std::vector<std::string>& layers, const AttrMgr& edited)
{
    if (!GEN_CHECK(DesignContext::GetActive() != nullptr) || !GEN_CHECK(selectedCount > 0) ||
        !GEN_CHECK(!layers.empty()))
        return;
    for (int i = 0; i < selectedCount; ++i) {
        LayerRulesMgr* rules = GetLayerRulesAt(selectedRows[static_cast<std::size_t>(i)]);
        if (!rules)
            continue;
        for (const std::string& layer : layers) {
            if (!GEN_CHECK(!layer.empty()))
                continue;
            AttrMgr* set = rules->GetLayerRules(layer.c_str());
            // A layer the object has no rules for gets an empty set first, so that rules can be
            // added to it. If all the edited rules are marked deleted, the set stays empty and
            // RemoveEmptyLayers takes it out again at the end.
            if (!set) {
                set = new AttrMgr();
                rules->SetLayerRules(layer.c_str(), set);
            }
            for (const Attr* rule : edited.Items()) {
                const std::string name = rules::AttrName(*rule);
                const std::string value = rules::AttrValue(*rule);
                const bool remove = IsText(value, rules::kDeleteMarkerText);
                if (Attr* own = set->FindByName(name.c_str())) {
                    if (remove) {
                        delete set->Remove(own);
                        modified = true;
                    } else if (!IsText(value, rules::kMixedValuesText) && !SameNoCase(value, rules::AttrValue(*own))) {
                        own->SetValue(value.c_str());
                        modified = true;
                    }
                } else if (!remove) {
                    Attr* copy = HiddenCopy(*rule);
                    if (!copy)
                        return;
                    set->Add(copy);
                    modified = true;
                }
            }
        }
        rules->RemoveEmptyLayers();
    }
}

// Selects the rows with the given names, ignoring ASCII case, after clearing the present selection
// if replace is set. Of equal names the first row is taken. The remembered rows are not updated
// here, so the caller has to run LoadSelection afterwards.
void RulesPage::SelectResultRows(const std::vector<std::string>& names, bool replace)
{
    ADialog* host = GetHost();
    Quietly([&] {
        // An empty list is left out because its last row would be -1.
        if (replace && !objectNames.empty())
            host->ListViewSelectRange(kObjectList, false, 0, static_cast<int>(objectNames.size()) - 1);
        SetItemRedraw(kObjectList, false);
        for (const std::string& name : names) {
            const auto found = std::find_if(objectNames.begin(), objectNames.end(),
                                            [&](const std::string& object) { return platform::AsciiEqualNoCase(object, name); });
            if (GEN_CHECK(found != objectNames.end()))
                host->ListViewSelectItem(kObjectList, true, static_cast<int>(found - objectNames.begin()));
        }
        SetItemRedraw(kObjectList, true);
    });
}

void RulesPage::SelectByAttribute()
{
    rules::RulesDialogs* dialogs = rules::RulesDialogs::Get();
    if (!GEN_CHECK(dialogs != nullptr) || !GEN_CHECK(GetHost() != nullptr))
        return;
    std::vector<rules::RulesDialogs::AttrSource> sources;
    for (std::size_t row = 0; row < objectNames.size(); ++row)
        sources.push_back({objectNames[row], GetAttrsAt(static_cast<int>(row))});
    std::vector<std::string> result;
    bool replace = false;
    if (dialogs->SelectByAttribute(sources, GetHost()->GetHandle(), &result, &replace))
        SelectResultRows(result, replace);
}

void RulesPage::SelectByLayerRule()
{
    rules::RulesDialogs* dialogs = rules::RulesDialogs::Get();
    if (!GEN_CHECK(dialogs != nullptr) || !GEN_CHECK(GetHost() != nullptr))
        return;
    // The set collects the layers of all the objects, not just the selected ones, and offers each
    // name once and in sorted order.
    std::set<std::string> layerSet;
    for (std::size_t row = 0; row < objectNames.size(); ++row)
        if (const LayerRulesMgr* rules = GetLayerRulesAt(static_cast<int>(row)))
            for (const std::string& layer : LayerNamesOf(*rules))
                layerSet.insert(layer);
    if (layerSet.empty())
        return;
    SelectLayerNameDlg chooser(std::vector<std::string>(layerSet.begin(), layerSet.end()), std::string(),
                               GetHost()->GetHandle());
    if (chooser.RunModal() != kDialogOk || chooser.GetLayerName().empty())
        return;
    const std::string layer = chooser.GetLayerName();
    std::vector<rules::RulesDialogs::AttrSource> sources;
    // Only objects with rules on the chosen layer are offered, and their entry carries that
    // layer's rules in place of the object's own attributes.
    for (std::size_t row = 0; row < objectNames.size(); ++row)
        if (LayerRulesMgr* rules = GetLayerRulesAt(static_cast<int>(row)))
            if (AttrMgr* set = rules->GetLayerRules(layer.c_str()))
                sources.push_back({objectNames[row], set});
    std::vector<std::string> result;
    bool replace = false;
    if (!dialogs->SelectByAttribute(sources, GetHost()->GetHandle(), &result, &replace))
        return;
    SelectResultRows(result, replace);
    LoadSelection();
    RestoreSelection();
    RefreshRuleLists();
    int line = -1;
    // Scrolls the rule list to the chosen layer. The list shows only layers common to the whole
    // selection, so if rows selected earlier were kept and lack this layer, it is not found and
    // the list stays where it is.
    if (ListFindStringExact(kLayerRuleList, -1, layer.c_str(), &line))
        ListSetTopIndex(kLayerRuleList, line);
}

// Gives each selected object a line with its name and attributes, followed by one tabbed line for
// each layer with that layer's rules. It reads the objects' own data and not the merged copies, so
// differing values appear as they are.
std::string RulesPage::BuildRulesReport()
{
    std::string text;
    for (int i = 0; i < selectedCount; ++i) {
        const int row = selectedRows[static_cast<std::size_t>(i)];
        if (!GEN_CHECK(row >= 0 && row < static_cast<int>(objectNames.size())))
            continue;
        text += objectNames[static_cast<std::size_t>(row)] + ": ";
        if (const AttrMgr* attrs = GetAttrsAt(row))
            text += ReportItems(*attrs);
        if (const LayerRulesMgr* rules = GetLayerRulesAt(row)) {
            for (const std::string& layer : LayerNamesOf(*rules)) {
                text += "\r\n\t" + layer + ": ";
                if (const AttrMgr* set = rules->GetLayerRules(layer.c_str()))
                    text += ReportItems(*set);
            }
        }
        text += "\r\n";
    }
    return text;
}

void RulesPage::ViewRulesReport()
{
    if (selectedCount <= 0)
        return;
    std::string path;
    std::FILE* file = platform::CreateUniqueFile(platform::RuntimeFolder(), "Zorp", &path);
    if (!file)
        return;
    const std::string text = BuildRulesReport();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed whether or not the write succeeded, and before the viewer starts, so that
    // buffered text has reached it.
    const bool closed = std::fclose(file) == 0;
    // The path is handed over even after a failed write, so that the incomplete file is also
    // deleted later; it is just not shown.
    LastReport().Replace(path);
    if (written && closed)
        RunViewer(path.c_str());
}
