/*
 * Runs two dialogs over the active design's net classes: one creates, renames and deletes classes
 * and moves nets in and out of them, the other pairs classes and edits the attributes of a pair.
 * Edits go straight into the model as the user makes them, and the list boxes are then patched or
 * refilled. Row text is the key back to the model: a selected row is looked up by its class or net
 * name, and a pair row is split back into two names. In the first dialog unassignedNets holds the
 * names of the nets without a class and feeds the free list, so a move must update both the model
 * and that vector before the list is refilled.
 */
#include "cmn/tools/NetClassDlg.h"

#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/TopicMgr.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/tools/HighlightTool.h"
#include "cmn/tools/HighlightTopicObj.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace {

constexpr int kClassNameRule = 4;
constexpr int kNameReadLength = 128;
// Applies to the value alone; AttrLine never shortens the name in front of it.
constexpr int kAttrValueShown = 128;
constexpr int kAttrExtent = 3030;
constexpr int kAttrSheetTitle = 8485;
constexpr int kCrossProbeTopic = 8501;
constexpr int kInvalidNameError = 5084;
constexpr int kClassExistsWarning = 5403;
constexpr int kPairError = 5358;
constexpr int kNetNotListedWarning = 19093;
// PairText writes this text and ParsePairText searches for it, spaces included, so the two must
// keep using the same constant.
const char* const kPairSeparator = " To ";

// Shared by all instances of the dialog and not owned here; while it is null, Highlight works
// without a topic.
TopicMgr* g_topics = nullptr;

// The cast is needed because GetNameText is not const. An object without a name gives an empty
// string.
std::string NameOf(const SetObj& obj)
{
    const char* name = const_cast<SetObj&>(obj).GetNameText();
    return name ? name : "";
}

// Builds the row "name=value", so a name W with the value 10 reads "W=10". The row is for display
// only: a long value is cut, and NameOfRow finds the attribute by its position instead.
std::string AttrLine(const Attr& attr)
{
    AString name;
    AString value;
    attr.GetNameString(&name);
    attr.GetValueString(&value);
    return std::string(name.GetString()) + "=" + std::string(value.GetString()).substr(0, kAttrValueShown);
}

std::string TextOf(int id)
{
    const std::string* text = platform::FindString(id);
    // A missing string trips the check but does not stop the dialog; the caller gets an empty
    // text.
    GEN_CHECK(text != nullptr);
    return text ? *text : std::string();
}

// The whole name of the attribute of a row of the attribute list, which lists the
// attributes in their order; empty when the row has none. A row's text is no key: a
// name may hold '='.
std::string NameOfRow(const AttrMgr& attrs, int row)
{
    // Row -1, which stands for no current row, and a row past the end both end here, so callers
    // must test for an empty name.
    if (row < 0 || row >= static_cast<int>(attrs.Items().size()))
        return {};
    AString name;
    attrs.Items()[static_cast<std::size_t>(row)]->GetNameString(&name);
    return name.GetString();
}

// Takes a snapshot of the selected row indexes. The indexes hold only until the list changes,
// which is why the move methods leave the list boxes alone while looping and let OnControl refill
// them afterwards.
std::vector<int> SelectedRows(ADialog& dialog, int listId)
{
    const int count = dialog.ListGetCount(listId);
    std::vector<int> rows(static_cast<size_t>(std::max(count, 0)));
    if (rows.empty())
        return rows;
    // The buffer starts with room for every row and shrinks to the number really selected: 5 rows
    // with 2 selected go from 5 entries to 2. A negative error result is raised to 0 before the
    // cast to an unsigned size.
    rows.resize(static_cast<size_t>(std::max(dialog.ListGetSelItems(listId, count, rows.data()), 0)));
    return rows;
}

void DeselectAll(ADialog& dialog, int listId)
{
    // An empty list is skipped because its last index would be -1, which is no valid end of a
    // range.
    if (dialog.ListGetCount(listId) > 0)
        dialog.ListSelItemRange(listId, false, 0, dialog.ListGetCount(listId) - 1);
}

}  // namespace

// --- NetClassDlg ---

NetClassDlg::NetClassDlg(platform::WindowHandle parent, bool showSelect, unsigned templateId)
    : ADialog(templateId ? templateId : kTemplate, parent), showSelectButton(showSelect)
{
}

// The manager is kept as a bare pointer, so it must outlive its use by the dialogs or be reset
// with null.
void NetClassDlg::SetTopicManager(TopicMgr* topics)
{
    g_topics = topics;
}

// Looks the manager up afresh on each call instead of caching it, so it follows the active design.
// The result is null, after a tripped check, when there is no design or no manager; callers test
// for that.
NetClassMgr* NetClassDlg::Classes() const
{
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    GEN_CHECK(classes != nullptr);
    return classes;
}

NetMgr* NetClassDlg::Nets() const
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    GEN_CHECK(nets != nullptr);
    return nets;
}

// Fills the lists from the model. The free nets are gathered once here; from then on MoveNetsIn
// and MoveNetsOut keep unassignedNets up to date without another scan of all nets.
bool NetClassDlg::OnInit()
{
    classTips.SubclassDlgItem(kClassList, this);
    classNetTips.SubclassDlgItem(kClassNets, this);
    freeNetTips.SubclassDlgItem(kFreeNets, this);
    AddItemToolTip(kNameEdit);
    MakeListSorted(kFreeNets);
    MakeListSorted(kClassNets);
    EditLimitText(kNameEdit, NetClass::kMaxNameLength);

    // The loop below appends, so names left from an earlier run would be listed twice.
    GEN_CHECK(unassignedNets.empty());
    if (NetMgr* nets = Nets()) {
        unassignedNets.reserve(static_cast<size_t>(nets->GetCount()) + 1);
        for (auto* net = static_cast<Net*>(nets->GetFirst()); net; net = static_cast<Net*>(nets->GetNext())) {
            // Class id 0 means that the net belongs to no class; MoveNetsOut writes the same
            // value.
            if (net->GetNetClassId() == 0)
                unassignedNets.push_back(NameOf(*net));
        }
    }
    FillFreeNets();
    // Redrawing is off while the rows are added, and must be switched on again below or the list
    // would stay stale on screen.
    SetItemRedraw(kClassList, false);
    ListResetContent(kClassList);
    if (NetClassMgr* classes = Classes()) {
        for (SetObj* c = classes->GetFirst(); c; c = classes->GetNext())
            ListAddString(kClassList, NameOf(*c).c_str());
    }
    SetItemRedraw(kClassList, true);
    // The first call makes row 0 current, which gives FillClassLists a class to show. The second
    // call is needed because the pick buttons depend on how many rows those lists now hold.
    UpdateControls(0);
    FillClassLists();
    UpdateControls(0);
    if (!showSelectButton)
        ShowItem(kSelectNets, false);
    return true;
}

// Rebuilds the list from unassignedNets, not from the model, so a net missing from that vector
// does not appear even if its class id is 0. The rebuild also drops the selection.
void NetClassDlg::FillFreeNets()
{
    SetItemRedraw(kFreeNets, false);
    ListResetContent(kFreeNets);
    for (const std::string& name : unassignedNets)
        ListAddString(kFreeNets, name.c_str());
    SetItemRedraw(kFreeNets, true);
}

// Turns the current row into its class by looking up the row's text. It returns null without a
// check when nothing is selected or the text is empty or too long; a name the manager does not
// know trips the check, as list and model then disagree.
NetClass* NetClassDlg::SelectedClass()
{
    if (!ListHasCurSel(kClassList))
        return nullptr;
    const std::string name = ListCaretText(kClassList);
    if (name.empty() || name.size() > static_cast<size_t>(NetClass::kMaxNameLength))
        return nullptr;
    NetClassMgr* classes = Classes();
    NetClass* found = classes ? classes->FindByName(name.c_str()) : nullptr;
    GEN_CHECK(found != nullptr);
    return found;
}

// Both lists are emptied before the class is looked up, so with no class selected they end up
// blank instead of showing the previous class.
void NetClassDlg::FillClassLists()
{
    ListResetContent(kClassNets);
    ListResetContent(kAttrList);
    NetClass* netClass = SelectedClass();
    if (!netClass)
        return;
    std::vector<Net*> nets;
    netClass->GetNetVector(&nets);
    for (Net* net : nets)
        ListAddString(kClassNets, NameOf(*net).c_str());
    // Rows must follow the order of Items(), because NameOfRow uses the row number as an index
    // into it.
    for (const Attr* attr : netClass->GetAttrs().Items())
        ListAddString(kAttrList, AttrLine(*attr).c_str());
}

// Brings selections and buttons into line after an action. The argument names the control that
// acted and picks the cleanup in the switch; 0 only refreshes. At most one of the two net lists
// keeps a selection, so moving in and moving out are never enabled together.
void NetClassDlg::UpdateControls(int controlId)
{
    switch (controlId) {
    case kClassList:
        DeselectAll(*this, kFreeNets);
        DeselectAll(*this, kClassNets);
        break;
    case kClassNets:
        DeselectAll(*this, kFreeNets);
        break;
    case kFreeNets:
        DeselectAll(*this, kClassNets);
        break;
    case kAddClass:
        DeselectAll(*this, kFreeNets);
        DeselectAll(*this, kClassNets);
        SetItemText(kNameEdit, "");
        break;
    case kMoveIn:
        EnableItem(kMoveIn, false);
        DeselectAll(*this, kFreeNets);
        break;
    case kDeleteClass:
        // Dropping the selection lets the code below fall back to row 0, since the deleted class
        // can no longer be current.
        ListSetCurSel(kClassList, -1);
        SetItemText(kNameEdit, "");
        break;
    case kMoveOut:
        EnableItem(kMoveOut, false);
        DeselectAll(*this, kClassNets);
        break;
    case kRenameClass:
        SetItemText(kNameEdit, "");
        break;
    default:
        break;
    }

    NetClassMgr* classes = Classes();
    const int n = classes ? classes->GetCount() : 0;
    // Makes the first class current whenever none is. On an empty list this selects nothing, and
    // the test that follows then takes the branch without a class.
    if (!ListHasCurSel(kClassList) || n == 0)
        ListSetCurSel(kClassList, 0);
    const bool haveClass = ListHasCurSel(kClassList) && n != 0;
    if (!haveClass) {
        // Without a class the class-related lists are blanked and their buttons disabled, but the
        // rows of the free list stay; only the control is disabled. Focus goes to the name field,
        // where a first class can be typed.
        ListResetContent(kClassList);
        ListResetContent(kClassNets);
        ListResetContent(kAttrList);
        for (int id : {kDeleteClass, kRenameClass, kMoveIn, kMoveOut, kEditAttrs, kHighlight, kUnhighlight,
                       kSelectNets, kFreeNets})
            EnableItem(id, false);
        SetItemText(kNameEdit, "");
        SetItemFocus(kNameEdit);
    } else {
        // The two move buttons are left out here because they depend on selected rows, which are
        // examined further down.
        for (int id : {kDeleteClass, kRenameClass, kEditAttrs, kHighlight, kUnhighlight, kFreeNets})
            EnableItem(id, true);
        EnableItem(kSelectNets, AMainFrame::CanStartEdit());
    }
    ListSetCurSel(kAttrList, -1);

    // Class nets are examined first, so if both lists have a selection this one wins and the free
    // list is cleared before its own test.
    if (ListGetSelCount(kClassNets) > 0 && n != 0 && ListGetCount(kClassNets) > 0) {
        EnableItem(kMoveOut, true);
        DeselectAll(*this, kFreeNets);
    } else {
        EnableItem(kMoveOut, false);
    }
    if (ListGetSelCount(kFreeNets) > 0 && n != 0 && ListGetCount(kFreeNets) > 0) {
        EnableItem(kMoveIn, true);
        DeselectAll(*this, kClassNets);
    } else {
        DeselectAll(*this, kFreeNets);
        EnableItem(kMoveIn, false);
    }

    DesignContext* design = DesignContext::GetActive();
    model::SelectionLinks* selection = design ? design->GetSelectTool() : nullptr;
    const bool haveSelection = selection && selection->GetSelectionCount() > 0;
    // Picking needs a class, something selected in the design and at least one row to match
    // against.
    EnableItem(kPickFree, n > 0 && haveSelection && ListGetCount(kFreeNets) > 0);
    EnableItem(kPickClass, n > 0 && haveSelection && ListGetCount(kClassNets) > 0);
}

// Each case performs its action and then refreshes what the action changed. The result is true for
// unknown controls as well.
bool NetClassDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case win::IDOK:
    case win::IDCANCEL:
        // Changes are already in the model by now, so OK and Cancel behave alike: both mark the
        // design as modified and end with 1.
        if (DesignContext* design = DesignContext::GetActive())
            design->SetModified();
        EndDialog(1);
        break;
    case kClassList:
        if (code == win::LBN_SELCHANGE) {
            UpdateControls(kClassList);
            FillClassLists();
        } else if (code == win::LBN_DBLCLK) {
            const std::string name = ListHasCurSel(kClassList) ? ListCaretText(kClassList) : std::string();
            // A name above the length limit clears the field instead of being copied.
            SetItemText(kNameEdit, name.size() <= static_cast<size_t>(NetClass::kMaxNameLength) ? name.c_str() : "");
            SetItemFocus(kNameEdit);
        }
        break;
    case kAttrList:
        if (code == win::LBN_DBLCLK) {
            if (NetClass* netClass = SelectedClass(); netClass && ListHasCurSel(kAttrList)) {
                // The attribute is found by row position, since a name may contain '=' and the
                // shown value may be cut.
                const std::string name = NameOfRow(netClass->GetAttrs(), ListCaretIndex(kAttrList));
                if (GEN_CHECK(!name.empty()))
                    netClass->EditAttrDialog(GetHandle(), name.c_str());
            }
            UpdateControls(kAttrList);
            FillClassLists();
        }
        break;
    case kClassNets:
        if (code == win::LBN_DBLCLK) {
            MoveNetsOut();
            FillClassLists();
            FillFreeNets();
        }
        // The double click has just rebuilt both lists and lost their selection, so the buttons
        // must be updated for that case too.
        if (code == win::LBN_SELCHANGE || code == win::LBN_DBLCLK)
            UpdateControls(kClassNets);
        break;
    case kFreeNets:
        if (code == win::LBN_DBLCLK) {
            MoveNetsIn();
            FillClassLists();
            FillFreeNets();
        }
        if (code == win::LBN_SELCHANGE || code == win::LBN_DBLCLK)
            UpdateControls(kFreeNets);
        break;
    case kAddClass:
    case kDeleteClass:
    case kRenameClass:
        if (controlId == kAddClass)
            AddClass();
        else if (controlId == kDeleteClass)
            DeleteClass();
        else
            RenameClass();
        // This comes before the refill: after a deletion it makes row 0 current, and
        // FillClassLists then shows that class. The free list is refilled as well because deleting
        // a class releases its nets.
        UpdateControls(controlId);
        FillClassLists();
        FillFreeNets();
        break;
    case kMoveIn:
        MoveNetsIn();
        FillClassLists();
        FillFreeNets();
        UpdateControls(kMoveIn);
        break;
    case kMoveOut:
        MoveNetsOut();
        FillClassLists();
        FillFreeNets();
        UpdateControls(kMoveOut);
        break;
    case kEditAttrs:
        if (NetClass* netClass = SelectedClass())
            netClass->EditAttrsInSheet(GetHandle(), TextOf(kAttrSheetTitle).c_str());
        UpdateControls(kEditAttrs);
        FillClassLists();
        break;
    case kHighlight:
    case kUnhighlight:
        Highlight(controlId == kHighlight);
        break;
    case kSelectNets:
        if (NetClass* netClass = SelectedClass()) {
            std::vector<Net*> nets;
            netClass->GetNetVector(&nets);
            SelectNetsInDesign(nets);
        }
        UpdateControls(0);
        break;
    case kPickFree:
        // The rows picked here are an ordinary selection; the UpdateControls call after it clears
        // the other net list and enables the matching move button.
        PickSelectedNets(kFreeNets);
        UpdateControls(kFreeNets);
        break;
    case kPickClass:
        PickSelectedNets(kClassNets);
        UpdateControls(kClassNets);
        break;
    default:
        break;
    }
    return true;
}

// Reads the typed name, converts it to upper case and validates it, so "power" comes back as
// "POWER". On false the user has already been alerted and focus is back in the field, so the
// caller just returns; the output may have been changed even then.
bool NetClassDlg::ReadClassName(std::string* name)
{
    *name = GetItemTextString(kNameEdit).substr(0, kNameReadLength);
    if (name->empty()) {
        SoundBeep();
        SetItemFocus(kNameEdit);
        return false;
    }
    *name = platform::AsciiUpper(std::move(*name));
    if (!IsValidName(kClassNameRule, name->c_str()) || name->size() > static_cast<size_t>(NetClass::kMaxNameLength)) {
        ErrorBox(kButtonsOk, kInvalidNameError, GetHandle());
        SetItemFocus(kNameEdit);
        return false;
    }
    return true;
}

// The search starts at -1, meaning from the top, and needs the whole text to match. With no match
// the current selection stays.
void NetClassDlg::SelectRowText(int listId, const std::string& text)
{
    int row = -1;
    if (ListFindStringExact(listId, -1, text.c_str(), &row))
        ListSetCurSel(listId, row);
}

void NetClassDlg::AddClass()
{
    std::string name;
    NetClassMgr* classes = Classes();
    if (!classes || !ReadClassName(&name))
        return;
    // A name in use does not create a second class, since names are the keys of the list; the
    // existing class is selected instead.
    if (classes->FindByName(name.c_str())) {
        WarningBox(kButtonsOk, kClassExistsWarning, GetHandle(), name.c_str());
        SelectRowText(kClassList, name);
        return;
    }
    auto* netClass = new NetClass(classes->GetFreeId());
    // SetName and Add run inside the check, which hands their result on, so the macro has to
    // evaluate its argument in every build. Add is not tried if SetName fails. The manager takes
    // the class only on success; otherwise it is deleted here.
    if (!GEN_CHECK(netClass->SetName(name.c_str()) && classes->Add(netClass))) {
        delete netClass;
        return;
    }
    int row = -1;
    ListAddString(kClassList, name.c_str(), &row);
    ListSetCurSel(kClassList, row);
}

// Renames the class in the model first and then replaces its row. The row text has to match the
// model again before anything calls SelectedClass, which looks the class up by that text.
void NetClassDlg::RenameClass()
{
    std::string name;
    NetClassMgr* classes = Classes();
    if (!classes || !ReadClassName(&name))
        return;
    if (classes->FindByName(name.c_str())) {
        // Renaming to a name in use selects that class and changes nothing.
        SelectRowText(kClassList, name);
        return;
    }
    NetClass* netClass = SelectedClass();
    int row = -1;
    if (!netClass || !ListGetCaretIndex(kClassList, &row))
        return;
    if (!GEN_CHECK(classes->RenameNetClass(netClass, name.c_str())))
        return;
    // A row's text is changed by deleting the row and inserting a new one at the same index, which
    // keeps its place. Deleting the current row loses the selection, so it is set again.
    ListDeleteString(kClassList, row);
    ListInsertString(kClassList, row, name.c_str());
    ListSetCurSel(kClassList, row);
}

void NetClassDlg::DeleteClass()
{
    NetClass* netClass = SelectedClass();
    NetClassMgr* classes = Classes();
    int row = -1;
    if (!netClass || !classes || !ListGetCaretIndex(kClassList, &row))
        return;
    // MoveNetsOut works on selected rows, so selecting all of them releases every net the list
    // shows. This relies on the list showing the nets of the selected class.
    if (ListGetCount(kClassNets) > 0)
        ListSelItemRange(kClassNets, true, 0, ListGetCount(kClassNets) - 1);
    // Must run while the class still exists and its row is still current, because MoveNetsOut
    // finds the class through that row.
    MoveNetsOut();
    // The manager hands the class back and it is deleted here. If another pointer or null comes
    // back, nothing is deleted.
    NetClass* removed = classes->DeleteNetClass(netClass);
    if (GEN_CHECK(removed == netClass))
        delete removed;
    ListDeleteString(kClassList, row);
}

// Puts the nets selected in the free list into the current class and takes their names out of
// unassignedNets. The list boxes still show the old state on return; the caller refills them.
void NetClassDlg::MoveNetsIn()
{
    NetClass* netClass = SelectedClass();
    NetMgr* nets = Nets();
    if (!GEN_CHECK(netClass != nullptr) || !nets)
        return;
    for (int row : SelectedRows(*this, kFreeNets)) {
        std::string name;
        ListGetTextString(kFreeNets, row, name);
        Net* net = nets->FindByName(name.c_str());
        // A net that is unknown or already in the class is skipped, and the remaining rows are
        // still handled.
        if (!GEN_CHECK(net != nullptr) || !GEN_CHECK(!netClass->HasNetNamed(name.c_str())))
            continue;
        netClass->AddNet(net);
        // AddNet is relied on to store the class id in the net; in the other direction MoveNetsOut
        // resets the id itself.
        GEN_CHECK(net->GetNetClassId() == netClass->id);
        const auto at = std::find(unassignedNets.begin(), unassignedNets.end(), name);
        if (at != unassignedNets.end())
            unassignedNets.erase(at);
    }
}

// Takes the selected nets out of the current class and appends their names to unassignedNets.
// DeleteClass uses it too, after selecting all rows.
void NetClassDlg::MoveNetsOut()
{
    NetClass* netClass = SelectedClass();
    NetMgr* nets = Nets();
    if (!GEN_CHECK(netClass != nullptr) || !nets)
        return;
    for (int row : SelectedRows(*this, kClassNets)) {
        std::string name;
        ListGetTextString(kClassNets, row, name);
        Net* net = nets->FindByName(name.c_str());
        if (!GEN_CHECK(net != nullptr))
            continue;
        netClass->RemoveNet(net);
        // Must be 0, the value OnInit looks for when it gathers the nets without a class.
        net->SetNetClassId(0);
        unassignedNets.push_back(name);
    }
}

// Selects the rows of the nets whose objects are selected in the design, replacing the list's
// earlier selection. Several objects on one net simply select the same row again.
void NetClassDlg::PickSelectedNets(int listId)
{
    if (ListGetCount(listId) < 1)
        return;
    DeselectAll(*this, listId);
    DesignContext* design = DesignContext::GetActive();
    auto* tool = design ? dynamic_cast<SelectTool*>(design->GetSelectTool()) : nullptr;
    NetMgr* nets = Nets();
    if (!tool || !nets || nets->GetCount() == 0)
        return;
    bool missed = false;
    DrawObj* obj = nullptr;
    for (bool more = tool->selection.MoveFirst(&obj); more; more = tool->selection.MoveNext(&obj)) {
        // Objects with a net id of 0 or below are on no net and do not count as missed.
        if (!obj || obj->netId <= 0)
            continue;
        Net* net = nets->GetNetById(static_cast<short>(obj->netId));
        int row = -1;
        if (net && ListFindStringExact(listId, -1, NameOf(*net).c_str(), &row))
            ListSetSel(listId, true, row);
        else
            missed = true;
    }
    // Shown once after the loop, however many nets were not in the list.
    if (missed)
        WarningBox(kButtonsOk, kNetNotListedWarning, GetHandle());
}

void NetClassDlg::Highlight(bool on)
{
    NetClass* netClass = SelectedClass();
    if (!netClass)
        return;
    HighlightTopicObj* topic = nullptr;
    // The topic stays null if no manager is set, the topic is not found or it has another type;
    // the highlight calls are made all the same.
    if (g_topics)
        topic = dynamic_cast<HighlightTopicObj*>(g_topics->FindTopic(TextOf(kCrossProbeTopic).c_str()));
    HighlightTool tool(ContextMgr::GetActivePort());
    if (on)
        tool.HighlightNetClass(netClass, topic);
    else
        tool.UnhighlightNetClass(netClass, topic);
}

// Does nothing when the active design has no select tool of this type.
void NetClassDlg::SelectNetsInDesign(const std::vector<Net*>& nets)
{
    DesignContext* design = DesignContext::GetActive();
    auto* tool = design ? dynamic_cast<SelectTool*>(design->GetSelectTool()) : nullptr;
    if (tool)
        tool->SelectNets(nets);
}

// --- EditClassToClassDlg ---

EditClassToClassDlg::EditClassToClassDlg(unsigned templateId, platform::WindowHandle parent)
    : ADialog(templateId ? templateId : kTemplate, parent)
{
}

// The classes A and B give the row "A To B"; ParsePairText reverses this.
std::string EditClassToClassDlg::PairText(const std::string& first, const std::string& second)
{
    return first + kPairSeparator + second;
}

// Splits a row into two known classes, trying each separator in turn because a name may contain "
// To " itself. With the classes "A To B" and "C", the text "A To B To C" is first split at 1 into
// "A" and "B To C", which fails, then at 6 into "A To B" and "C". The first split that fits wins,
// and the outputs stay untouched on false.
bool EditClassToClassDlg::ParsePairText(NetClassMgr& classes, const std::string& text, short* first, short* second)
{
    const size_t separator = std::string(kPairSeparator).size();
    for (size_t at = text.find(kPairSeparator); at != std::string::npos; at = text.find(kPairSeparator, at + 1)) {
        NetClass* a = classes.FindByName(text.substr(0, at).c_str());
        NetClass* b = classes.FindByName(text.substr(at + separator).c_str());
        if (a && b) {
            *first = a->id;
            *second = b->id;
            return true;
        }
    }
    return false;
}

NetClassMgr* EditClassToClassDlg::Classes() const
{
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    GEN_CHECK(classes != nullptr);
    return classes;
}

// The class boxes are filled before a pair is selected, because SelectPairRow has to find both
// names in them.
bool EditClassToClassDlg::OnInit()
{
    pairTips.SubclassDlgItem(kPairList, this);
    firstTips.SubclassDlgItem(kFirstClass, this);
    secondTips.SubclassDlgItem(kSecondClass, this);
    ListSetHorizontalExtent(kAttrList, kAttrExtent);
    NetClassMgr* classes = Classes();
    if (classes) {
        for (SetObj* c = classes->GetFirst(); c; c = classes->GetNext()) {
            ComboAddString(kFirstClass, NameOf(*c).c_str());
            ComboAddString(kSecondClass, NameOf(*c).c_str());
        }
        for (int i = 0; i < classes->GetClassToClassCount(); ++i) {
            const ClassToClassRule& pair = classes->GetClassToClassAt(i);
            SetObj* a = classes->GetById(static_cast<short>(pair.firstId));
            SetObj* b = classes->GetById(static_cast<short>(pair.secondId));
            // A pair whose class ids cannot both be resolved trips the check and gets no row, so
            // row numbers need not equal pair indexes.
            if (GEN_CHECK(a && b))
                ListAddString(kPairList, PairText(NameOf(*a), NameOf(*b)).c_str());
        }
    }
    SelectPairRow(0);
    FillAttrs();
    UpdateControls();
    return true;
}

// Makes a row current and shows its attributes and its two classes. A row out of range is ignored,
// which covers an empty list as well as the -1 of a failed insertion.
void EditClassToClassDlg::SelectPairRow(int row)
{
    if (row < 0 || row >= ListGetCount(kPairList))
        return;
    // Has to come first: FillAttrs and SelectedPair both read the current row.
    ListSetCurSel(kPairList, row);
    FillAttrs();
    NetClassMgr* classes = Classes();
    short a = 0;
    short b = 0;
    if (!classes || !GEN_CHECK(SelectedPair(&a, &b)))
        return;
    // The row's order: the text names the first class first.
    std::string text;
    ListGetTextString(kPairList, row, text);
    const std::string firstName = NameOf(*classes->GetById(a));
    const std::string secondName = NameOf(*classes->GetById(b));
    GEN_CHECK(ComboSelectStringExact(kFirstClass, -1, firstName.c_str()));
    GEN_CHECK(ComboSelectStringExact(kSecondClass, -1, secondName.c_str()));
}

// No selection is a normal case and returns false quietly; only a row text that names no two known
// classes trips the check.
bool EditClassToClassDlg::SelectedPair(short* first, short* second)
{
    NetClassMgr* classes = Classes();
    if (!classes || !ListHasCurSel(kPairList))
        return false;
    return GEN_CHECK(ParsePairText(*classes, ListCaretText(kPairList), first, second));
}

// Clears the list first, so without a selected pair it simply stays empty.
void EditClassToClassDlg::FillAttrs()
{
    ListResetContent(kAttrList);
    short a = 0;
    short b = 0;
    NetClassMgr* classes = Classes();
    if (!classes || !ListHasCurSel(kPairList) || !SelectedPair(&a, &b))
        return;
    ClassToClassRule* pair = classes->GetClassToClassRecord(a, b);
    if (!GEN_CHECK(pair != nullptr))
        return;
    for (const Attr* attr : pair->attributes->Items())
        ListAddString(kAttrList, AttrLine(*attr).c_str());
}

void EditClassToClassDlg::UpdateControls()
{
    NetClassMgr* classes = Classes();
    if (classes && classes->GetClassToClassCount() > 0) {
        EnableItem(kEditAttrs, true);
    } else {
        ListResetContent(kPairList);
        ListResetContent(kAttrList);
        EnableItem(kEditAttrs, false);
        // The edit button has just been disabled, so focus is put on a control that can still take
        // it.
        SetItemFocus(kPairList);
    }
    ListSetCurSel(kAttrList, -1);
}

// OK flushes the pending observer events and ends with 1; Cancel ends with 0 and skips the flush.
// Neither takes back pair changes, which were made in the model at once. Controls not handled here
// return false.
bool EditClassToClassDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case win::IDOK: {
        rules::RulesDesign* design = rules::RulesDesign::GetActive();
        ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr;
        if (GEN_CHECK(observers != nullptr))
            observers->FlushEvents();
        EndDialog(1);
        return true;
    }
    case win::IDCANCEL:
        EndDialog(0);
        return true;
    case kPairList:
        if (code == win::LBN_SELCHANGE) {
            int row = -1;
            if (ListGetCaretIndex(kPairList, &row))
                SelectPairRow(row);
            FillAttrs();
        }
        return true;
    case kAttrList:
        if (code == win::LBN_DBLCLK && ListHasCurSel(kAttrList)) {
            short a = 0;
            short b = 0;
            NetClassMgr* classes = Classes();
            // The ids are meaningful only if SelectedPair succeeded, so the record is looked up
            // only then.
            ClassToClassRule* pair = classes && SelectedPair(&a, &b) ? classes->GetClassToClassRecord(a, b) : nullptr;
            if (pair && GEN_CHECK(pair->attributes != nullptr)) {
                const std::string name = NameOfRow(*pair->attributes, ListCaretIndex(kAttrList));
                if (GEN_CHECK(!name.empty()))
                    classes->EditClassToClassAttr(a, b, GetHandle(), name.c_str());
            }
            FillAttrs();
        }
        return true;
    case kAddPair:
        AddPair();
        UpdateControls();
        return true;
    case kReplacePair:
        ReplacePair();
        UpdateControls();
        return true;
    case kDeletePair:
        DeletePair();
        UpdateControls();
        return true;
    case kEditAttrs: {
        short a = 0;
        short b = 0;
        if (NetClassMgr* classes = Classes(); classes && SelectedPair(&a, &b))
            classes->EditClassToClassAttrs(a, b, GetHandle(), TextOf(kAttrSheetTitle).c_str());
        FillAttrs();
        return true;
    }
    default:
        return false;
    }
}

// Pairs the classes chosen in the two boxes. A missing choice or an overlong name returns
// silently; a pair the manager refuses brings up the error box and leaves the list as it was.
void EditClassToClassDlg::AddPair()
{
    const std::string firstName = ComboSelectedText(kFirstClass);
    const std::string secondName = ComboSelectedText(kSecondClass);
    NetClassMgr* classes = Classes();
    if (!classes || firstName.empty() || secondName.empty() ||
        firstName.size() > static_cast<size_t>(NetClass::kMaxNameLength) ||
        secondName.size() > static_cast<size_t>(NetClass::kMaxNameLength))
        return;
    NetClass* a = classes->FindByName(firstName.c_str());
    NetClass* b = classes->FindByName(secondName.c_str());
    if (!GEN_CHECK(a && b))
        return;
    if (!classes->AddClassToClass(a, b, nullptr, nullptr)) {
        ErrorBox(kButtonsOk, kPairError, GetHandle());
        return;
    }
    int row = -1;
    ListAddString(kPairList, PairText(firstName, secondName).c_str(), &row);
    SelectPairRow(row);
}

// Exchanges the selected pair for the one chosen in the boxes and carries the attributes over. The
// old ids, row and record are all collected before anything changes, since they can no longer be
// found through the row afterwards.
void EditClassToClassDlg::ReplacePair()
{
    const std::string firstName = ComboSelectedText(kFirstClass);
    const std::string secondName = ComboSelectedText(kSecondClass);
    NetClassMgr* classes = Classes();
    short oldA = 0;
    short oldB = 0;
    int oldRow = -1;
    if (!classes || firstName.empty() || secondName.empty() || !SelectedPair(&oldA, &oldB) ||
        !ListGetCaretIndex(kPairList, &oldRow))
        return;
    NetClass* a = classes->FindByName(firstName.c_str());
    NetClass* b = classes->FindByName(secondName.c_str());
    NetClass* oldFirst = static_cast<NetClass*>(classes->GetById(oldA));
    NetClass* oldSecond = static_cast<NetClass*>(classes->GetById(oldB));
    ClassToClassRule* old = classes->GetClassToClassRecord(oldA, oldB);
    if (!GEN_CHECK(a && b && oldFirst && oldSecond && old))
        return;
    VaskoSList attributes;
    // The list is filled with the old record's own Attr pointers, not with new objects, so the old
    // pair must still exist while the new one is added.
    for (Attr* attr : old->attributes->Items())
        attributes.Add(attr);
    // The new pair is added before the old one is deleted, and the deletion is not tried if adding
    // failed, so a refused pair leaves the old one in place.
    const bool added = classes->AddClassToClass(a, b, &attributes, nullptr);
    const bool deleted = added && classes->DeleteClassToClass(oldFirst, oldSecond);
    attributes.Truncate(nullptr);
    if (!added || !deleted) {
        ErrorBox(kButtonsOk, kPairError, GetHandle());
        return;
    }
    // The old row goes before the new one is added, because an insertion could shift the index
    // saved in oldRow.
    ListDeleteString(kPairList, oldRow);
    int row = -1;
    ListAddString(kPairList, PairText(firstName, secondName).c_str(), &row);
    SelectPairRow(row);
}

// Removes the pair from the model, then its row, and moves on to the first remaining pair.
void EditClassToClassDlg::DeletePair()
{
    short a = 0;
    short b = 0;
    int row = -1;
    NetClassMgr* classes = Classes();
    if (!classes || !SelectedPair(&a, &b) || !ListGetCaretIndex(kPairList, &row))
        return;
    auto* first = static_cast<NetClass*>(classes->GetById(a));
    auto* second = static_cast<NetClass*>(classes->GetById(b));
    GEN_CHECK(first && second && classes->DeleteClassToClass(first, second));
    ListDeleteString(kPairList, row);
    SelectPairRow(0);
    // After the last pair is gone SelectPairRow returns early, so this call is what clears the
    // attributes of the deleted pair.
    FillAttrs();
}
