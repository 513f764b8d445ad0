/*
 * Fills and runs a tabbed pane that shows a design as a component list and five trees: nets,
 * partitions, rooms, net classes and class-to-class rules. SetDesign stores the design and runs
 * the fill methods, which copy names out of its managers; Clear undoes that when the design
 * closes. The list holds no text of its own but asks RowText for each cell, so rows, their order
 * and rowPositions have to change together. Posted messages later refresh single rows or move
 * renamed groups, finding them again by name. Every live pane is registered, so a closing design
 * can be dropped from each one showing it.
 */
#include "QEN/app/DesignManagerView.h"

#include "QEN/app/QenDesign.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/ADockingPane.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/PostedMessageQueue.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>

namespace {

// Tab labels and icons, in tab order.
constexpr int kTabLabels[] = {21133, 21134, 21135, 21136, 21137, 21138};
constexpr int kComponentsTabIcon = 348;
constexpr int kNetsTabIcon = 349;
constexpr int kPartitionsTabIcon = 351;
constexpr int kRoomsTabIcon = 353;
constexpr int kNetClassesTabIcon = 356;
constexpr int kClassToClassTabIcon = 359;
constexpr int kTabIcons[] = {kComponentsTabIcon, kNetsTabIcon,       kPartitionsTabIcon,
                             kRoomsTabIcon,      kNetClassesTabIcon, kClassToClassTabIcon};
// The trees' image strips: images 12 pixels wide, white clear. The nets, net-classes and
// class-to-class trees share the nets strip.
constexpr int kNetsBitmap = 350;
constexpr int kPartitionsBitmap = 352;
constexpr int kRoomsBitmap = 355;
constexpr int kTreeImageWidth = 12;
constexpr unsigned kTreeImageMask = 0xFFFFFF;
// One list column is inserted for each header, in the order of the cell indexes FillRowTexts
// writes: 0 for the reference designator up to 4 for the partition. Adding a header means changing
// the row layout and kColumnCount with it.
constexpr int kColumnHeaders[] = {21108, 21116, 21109, 21110, 21111};

constexpr int kNetsRootText = 21134;
constexpr int kUnassignedRootText = 21132;
constexpr int kAllComponentsRootText = 21139;
// Indexed by group 0 to 2 in FillRoomsTree, where group + 1 is the placement side of the rooms
// listed below. The texts and images must keep the same order.
constexpr int kSideGroupTexts[] = {21140, 21141, 21142};
constexpr int kSideGroupImages[] = {2, 3, 4};
constexpr int kNoClassRootText = 21143;
constexpr int kClassListRootText = 21144;

// Positions inside a tree's own image strip, not resource ids. The same number is used with
// different strips: 1 marks a partition, a room and a net class alike.
constexpr int kPinImage = 5;
constexpr int kGroupImage = 1;
constexpr int kEntryImage = 2;
constexpr int kComponentImage = 0;
constexpr int kMaxSearchText = 100;
constexpr int kVirtualEnd = 0x23;
constexpr int kVirtualHome = 0x24;

// The characters of the keys that search, as the system maps them.
char SearchCharacter(int virtualKey)
{
    // The virtual key codes of digits and letters equal their ASCII characters, so they pass
    // unchanged. Letters therefore arrive in upper case whatever the Shift state, which does no
    // harm as the search ignores case.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return static_cast<char>(virtualKey);
    struct Key {
        int virtualKey;
        char character;
    };
    static constexpr Key kKeys[] = {{186, ';'}, {187, '='}, {188, ','}, {190, '.'}, {191, '/'},
                                    {192, '`'}, {219, '['}, {220, '\\'}, {222, '\''}};
    for (const Key& key : kKeys) {
        if (key.virtualKey == virtualKey)
            return key.character;
    }
    // Zero tells OnListKeyDown that the key takes no part in the search.
    return 0;
}

// A strict "less" for the sorts below. Natural order compares runs of digits as numbers, so R2
// comes before R10.
bool NaturalLessNoCase(const std::string& a, const std::string& b)
{
    return GenStrNaturalCompareNoCase(a.c_str(), b.c_str()) < 0;
}

std::string Text(int id)
{
    return AString(id).GetString();
}


// The iterator yields drawing objects of several kinds, so the kind is tested before the cast. The
// pointers stay owned by the design and are good for immediate use only.
std::vector<CompInstance*> PlacedInstances(NetMgr& netMgr)
{
    std::vector<CompInstance*> instances;
    std::unique_ptr<NetMgr::ObjectIterator> it = netMgr.CreateObjectIterator();
    for (DrawObj* obj = it->Next(); obj; obj = it->Next()) {
        if (obj->kind == VaskoObj::kCompInstance)
            instances.push_back(static_cast<CompInstance*>(obj));
    }
    return instances;
}

// GetNext takes no position, so the manager itself remembers where the walk stands. Collecting the
// nets first lets callers use the manager freely while they work through them.
std::vector<Net*> NetsOf(NetMgr& netMgr)
{
    std::vector<Net*> nets;
    for (SetObj* obj = netMgr.GetFirst(); obj; obj = netMgr.GetNext())
        nets.push_back(static_cast<Net*>(obj));
    return nets;
}

// The panes that exist, so that a design that goes away leaves none showing it.
std::vector<DesignManagerView*>& LivePanes()
{
    // Built at the first call, so it exists before any pane registers itself, in whatever order
    // global objects are constructed.
    static std::vector<DesignManagerView*> panes;
    return panes;
}

// A std::string must not be built from a null pointer, so an object without a name gives an empty
// string.
std::string NameOf(const SetObj& obj)
{
    return obj.GetNameText() ? obj.GetNameText() : "";
}

}  // namespace

// Shared by all panes, not kept per pane. The row comparison and the type-ahead search both read
// it.
int g_designManagerSortColumn = 0;

// Returns a negative, zero or positive number in ascending natural order, ignoring case. The
// chosen column decides first and the reference designator in column 0 breaks ties: two rows with
// value 10k on R10 and R2 come out as R2, R10.
int CompareComponentRows(const ComponentRow& a, const ComponentRow& b)
{
    int column = g_designManagerSortColumn;
    if (!GEN_CHECK(column >= 0 && column < DesignManagerView::kColumnCount))
        column = 0;
    // Both rows must be full width before a cell is indexed. Rows of another width count as equal.
    if (!GEN_CHECK(a.size() == DesignManagerView::kColumnCount && b.size() == DesignManagerView::kColumnCount))
        return 0;
    if (column != 0) {
        const int order = GenStrNaturalCompareNoCase(a[static_cast<std::size_t>(column)].GetString(),
                                                     b[static_cast<std::size_t>(column)].GetString());
        if (order != 0)
            return order;
    }
    return GenStrNaturalCompareNoCase(a[0].GetString(), b[0].GetString());
}

// Builds the controls and connects their hooks before any design is known. The hooks capture this,
// so the object has to stay at its address and the windows must be gone before its members are.
DesignManagerView::DesignManagerView() : posted(std::make_unique<framework::PostedMessageQueue>())
{
    componentList.SetTextSource([this](int row, int column, std::string& text) { return RowText(row, column, text); });
    componentList.SetColumnClickHook([this](int column) { OnColumnClick(column); });
    componentList.SetKeyDownHook([this](int key) { OnListKeyDown(key); });
    timers = &componentList.GetTimers();
    for (int header : kColumnHeaders)
        componentList.InsertColumn(Text(header).c_str(), kColumnWidth);
    tabWindow.AddTab(componentList.GetWindow(), Text(kTabLabels[0]), kTabIcons[0]);
    // The order here must follow the tab numbers, since trees[tab - 1] is paired with the label
    // and icon at index tab. Tab 0 is the component list, added just before.
    QenTreeCtrl* trees[] = {&netsTree, &partitionsTree, &roomsTree, &netClassesTree, &classToClassTree};
    for (int tab = 1; tab <= 5; ++tab)
        tabWindow.AddTab(trees[tab - 1]->GetWindow(), Text(kTabLabels[tab]), kTabIcons[tab]);
    partitionsTree.EnableLabelEditing(true);
    netClassesTree.EnableLabelEditing(true);
    componentList.SetContextMenuHook([this](int x, int y) { OnContextMenu(kListTab, win::POINT{x, y}); });
    componentList.SetBeginDragHook([this] { OnBeginDrag(kListTab); });
    const int tabs[] = {kNetsTab, kPartitionsTab, kRoomsTab, kNetClassesTab, kClassToClassTab};
    for (int tab : tabs) {
        QenTreeCtrl& tree = *TreeOfTab(tab);
        tree.SetContextMenuHook([this, tab](win::POINT screen) { OnContextMenu(tab, screen); });
        tree.SetKeyDownHook([this, tab](int key) { return OnTreeKeyDown(tab, key); });
        // Items can be dragged out of three of the trees only, while the drop hooks below are set
        // on all five.
        if (tab == kPartitionsTab || tab == kRoomsTab || tab == kNetClassesTab)
            tree.SetBeginDragHook([this, tab] { OnBeginDrag(tab); });
        QenTreeCtrl::DropHooks drops;
        drops.over = [this, tab](const framework::DragData& data, win::POINT point) {
            // Waiting in the margin scrolls and drops nothing.
            if (OnDragScroll(tab, point) & kDropScroll)
                return kDropNone;
            return OnDragOver(data, tab, point);
        };
        drops.drop = [this, tab](const framework::DragData& data, win::POINT point) { return OnDrop(data, tab, point); };
        drops.leave = [this] { OnDragLeave(); };
        tree.SetDropHooks(std::move(drops));
    }
    // The same two trees that had label editing enabled above. The tree pointer is captured by
    // value, so each hook knows which tree is being edited.
    for (QenTreeCtrl* tree : {&partitionsTree, &netClassesTree}) {
        tree->SetBeginLabelEditHook([this, tree](QenTreeCtrl::Item item) { return OnBeginLabelEdit(*tree, item); });
        tree->SetEndLabelEditHook([this, tree](QenTreeCtrl::Item item, const std::string* text) {
            return OnEndLabelEdit(*tree, item, text);
        });
    }
    tabWindow.ActivateTab(0);
    // Registered last, once the pane is fully set up, so that DesignClosing can reach it.
    LivePanes().push_back(this);
}

// The pane leaves the register first, so DesignClosing cannot meet a half-destroyed object. The
// timer is stopped next, because its callback captures this.
DesignManagerView::~DesignManagerView()
{
    std::vector<DesignManagerView*>& panes = LivePanes();
    panes.erase(std::remove(panes.begin(), panes.end(), this), panes.end());
    if (typeAheadTimer != 0 && timers)
        timers->Stop(typeAheadTimer);
    // Messages still queued go with their names.
    posted.reset();
    // The windows go before the rows and controls their texts come from.
    tabWindow.Destroy();
}

// Puts the tab window into the docking pane. It returns false and changes nothing when either
// window does not exist yet.
bool DesignManagerView::Create(ADockingPane& pane)
{
    if (!pane.IsCreated() || !tabWindow.GetWindow())
        return false;
    pane.SetContent(tabWindow.GetWindow());
    return true;
}

// Expects a pane with no rows: one just constructed, or one emptied by Clear. To show another
// design, call Clear first, otherwise the check fails and the old contents stay.
void DesignManagerView::SetDesign(QenDesign* shown)
{
    if (!GEN_CHECK(shown != nullptr) || !GEN_CHECK(rows.empty()))
        return;
    // Has to be set before the fills, which read the design without testing it for null.
    design = shown;
    ACursor::WaitScope wait;
    FillComponentList();
    FillNetsTree();
    FillPartitionsTree();
    FillRoomsTree();
    FillNetClassesTree();
    FillClassToClassTree();
}

// To be called while the design is closing, before its objects go. Clear leaves the register of
// panes unchanged, so calling it inside this loop does not upset the iteration.
void DesignManagerView::DesignClosing(const QenDesign* closing)
{
    for (DesignManagerView* pane : LivePanes()) {
        if (closing && pane->design == closing)
            pane->Clear();
    }
}

void DesignManagerView::Clear()
{
    // The list is emptied before rows, as it fetches its texts from them by index through RowText.
    componentList.DeleteAllItems();
    for (QenTreeCtrl* tree : {&netsTree, &partitionsTree, &roomsTree, &netClassesTree, &classToClassTree}) {
        tree->DeleteAllItems();
        tree->RemoveImageList();
    }
    rows.clear();
    rows.shrink_to_fit();
    rowPositions.clear();
    // A null design makes late messages harmless: UpdateComponentRow, the group rename and
    // ShowNetImage all test for it.
    design = nullptr;
}

// Component list.

void DesignManagerView::FillRowTexts(ComponentRow& row, CompInstance& instance, bool withName) const
{
    // A refresh passes false and leaves columns 0 and 1 alone. Column 0 is the key under which
    // rowPositions finds the row, so changing it here would break the lookup.
    if (withName) {
        row[0] = instance.GetRefDes();
        row[1] = design->GetComponentSet().GetNameStringById(static_cast<short>(instance.GetComponentId()));
    }
    row[2] = instance.compValue;
    row[3] = instance.onBoard ? "Yes" : "";
    // Cleared first, so a component that has lost its partition attribute shows an empty cell and
    // not the former name.
    row[4] = "";
    // By name, as the partitions write it.
    if (Attr* partition = instance.FindAttribute(Partition::PartitionAttrName().GetString()))
        partition->GetValueString(&row[4]);
}

void DesignManagerView::FillComponentList()
{
    NetMgr* netMgr = design->GetNetMgr();
    if (!GEN_CHECK(netMgr != nullptr) || !GEN_CHECK(rows.empty()))
        return;
    for (CompInstance* instance : PlacedInstances(*netMgr)) {
        // Each row lives behind its own pointer, so sorting moves pointers and not five strings
        // per row.
        auto row = std::make_unique<ComponentRow>(kColumnCount);
        FillRowTexts(*row, *instance, true);
        rows.push_back(std::move(row));
    }
    SortRows();
    ReinsertRows();
}

// Changes the order of rows only. ReinsertRows must follow, or rowPositions and the selection
// still refer to the old order.
void DesignManagerView::SortRows()
{
    std::stable_sort(rows.begin(), rows.end(), [](const std::unique_ptr<ComponentRow>& a,
                                                  const std::unique_ptr<ComponentRow>& b) {
        return CompareComponentRows(*a, *b) < 0;
    });
}

void DesignManagerView::ReinsertRows()
{
    // Every entered instance refreshes its row: the rows are found by name and position
    // at once, also on a large design.
    rowPositions.clear();
    // Reserving up front avoids repeated rehashing while the map grows to one entry per row.
    rowPositions.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rowPositions.emplace(RowKey((*rows[i])[0]), static_cast<int>(i));
    // Only the count is handed over; the list asks RowText for the cells it draws. The selection
    // is by row number, and after a sort the same number means another component, so it is
    // cleared.
    componentList.SetItemCount(static_cast<int>(rows.size()));
    componentList.ClearSelection();
}

// Answers the list's request for one cell. A row or column out of range gives an empty text and
// false, which covers a request that comes after the rows were cleared.
bool DesignManagerView::RowText(int row, int column, std::string& text) const
{
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= kColumnCount) {
        text.clear();
        return false;
    }
    text = (*rows[static_cast<std::size_t>(row)])[static_cast<std::size_t>(column)].GetString();
    return true;
}

// Sorts by the clicked column, ascending each time: a second click on the same header does not
// reverse the order.
void DesignManagerView::OnColumnClick(int column)
{
    if (rows.empty())
        return;
    ACursor::WaitScope wait;
    if (!GEN_CHECK(column >= 0 && column < kColumnCount))
        column = 0;
    g_designManagerSortColumn = column;
    SortRows();
    ReinsertRows();
}

// Folds a to z into upper case, so r12 and R12 give the same key. Other bytes stay as they are.
// Building the map and looking up in it must both go through here.
std::string DesignManagerView::RowKey(const AString& refDes)
{
    std::string key = refDes.GetString();
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

int DesignManagerView::FindRowPosition(const AString& refDes) const
{
    const auto found = rowPositions.find(RowKey(refDes));
    // The position is also checked against the current number of rows before anyone uses it as an
    // index; -1 means not found.
    if (found == rowPositions.end() || found->second >= static_cast<int>(rows.size()))
        return -1;
    return found->second;
}

// The pointer belongs to rows and is good until they are cleared. A null result means no row has
// that name.
ComponentRow* DesignManagerView::FindRow(const AString& refDes) const
{
    const int position = FindRowPosition(refDes);
    return position < 0 ? nullptr : rows[static_cast<std::size_t>(position)].get();
}

// Rewrites value, board state and partition of one row from the design, then redraws just that
// row. It stays at its position even if the sort column changed, so rowPositions remains valid.
void DesignManagerView::UpdateComponentRow(const AString& refDes)
{
    if (!design)
        return;
    NetMgr* netMgr = design->GetNetMgr();
    ComponentRow* row = FindRow(refDes);
    if (!netMgr || !row)
        return;
    // The row holds the name as the instance spells it.
    DrawObj* found = netMgr->FindPlacedObject((*row)[0].GetString());
    if (!found || found->kind != VaskoObj::kCompInstance)
        return;
    FillRowTexts(*row, *static_cast<CompInstance*>(found), false);
    componentList.RedrawItem(FindRowPosition(refDes));
}

std::vector<AString> DesignManagerView::GetPlacementSelection() const
{
    // When a selection source is set its answer is used whole, and the design is not asked at all.
    if (selectionSource)
        return selectionSource();
    std::vector<AString> names;
    NetMgr* netMgr = design ? design->GetNetMgr() : nullptr;
    if (!netMgr)
        return names;
    for (CompInstance* instance : PlacedInstances(*netMgr)) {
        if (instance->IsSelected())
            names.push_back(instance->GetRefDes());
    }
    return names;
}

std::vector<AString> DesignManagerView::CollectSelectedRefDes() const
{
    std::vector<AString> names;
    for (int row : componentList.GetSelectedRows()) {
        // Rows are compared with the current size before indexing, so a selected number beyond the
        // end is skipped.
        if (row < static_cast<int>(rows.size()))
            names.push_back((*rows[static_cast<std::size_t>(row)])[0]);
    }
    return names;
}

void DesignManagerView::ResetTypeAhead()
{
    typeAheadLength = 0;
    std::fill(std::begin(typeAhead), std::end(typeAhead), '\0');
}

void DesignManagerView::OnListKeyDown(int virtualKey)
{
    // Every key restarts the delay, including Home, End and keys that do not search, so the typed
    // prefix expires only after a pause. typeAheadTimer is 0 while no timer runs, also when Start
    // fails.
    if (timers) {
        if (typeAheadTimer != 0)
            timers->Stop(typeAheadTimer);
        typeAheadTimer = timers->Start(kTypeAheadTimerId, kTypeAheadMilliseconds, [this] { OnTimer(kTypeAheadTimerId); })
                             ? kTypeAheadTimerId
                             : 0;
    }
    const int count = static_cast<int>(rows.size());
    if (virtualKey == kVirtualEnd) {
        componentList.EnsureVisible(count - 1);
        return;
    }
    if (virtualKey == kVirtualHome) {
        componentList.EnsureVisible(0);
        return;
    }
    const char typed = SearchCharacter(virtualKey);
    if (typed == 0)
        return;
    const char typedText[2] = {typed, '\0'};
    // Repeating a single character steps through the matches instead of building a longer prefix.
    // Typing R twice keeps the prefix R and searches again from the row after the focused one;
    // typing R then 1 goes on below to search for R1.
    if (typeAheadLength == 1 && typeAhead[0] == typed && lastTyped.Compare(typedText) == 0) {
        SearchTypeAhead(true);
        return;
    }
    lastTyped = typedText;
    typeAhead[typeAheadLength++] = typed;
    SearchTypeAhead(false);
    // The buffer is emptied after the search once only its last place is free, so the next
    // character cannot be written past the end. The row found stays selected.
    if (typeAheadLength >= kTypeAheadBufferSize - 1)
        ResetTypeAhead();
}

// Selects the first row whose text in the sort column begins with the typed prefix. It relies on
// the rows being sorted by that column, which lets it stop early. Without a match the selection is
// left as it was.
void DesignManagerView::SearchTypeAhead(bool)
{
    const int count = static_cast<int>(rows.size());
    const std::string prefix(typeAhead, static_cast<std::size_t>(typeAheadLength));
    if (count == 0 || prefix.empty())
        return;
    const int focused = componentList.GetFocusedRow();
    // A one-character prefix starts after the focused row, so that repeated keys move on; a longer
    // one starts at the top, so the row already found can match again. With row 4 of 10 focused, R
    // starts at row 5 and R1 at row 0.
    int row = prefix.size() == 1 && focused >= 0 && focused + 1 < count ? focused + 1 : 0;
    int end = count - 1;
    const std::size_t column = static_cast<std::size_t>(g_designManagerSortColumn);
    while (row <= end) {
        std::string text = (*rows[static_cast<std::size_t>(row)])[column].GetString();
        // Cut to the length of the prefix, so equality means "begins with": for the prefix R1, the
        // text R12 becomes R1 and matches. The size of the text itself is in the minimum so that
        // resize never lengthens it.
        text.resize(std::min<std::size_t>({text.size(), static_cast<std::size_t>(kMaxSearchText), prefix.size()}));
        const int order = GenStrNaturalCompareNoCase(prefix.c_str(), text.c_str());
        if (order == 0) {
            componentList.SelectOnly(row);
            return;
        }
        // For rows C1, C2, D1, R1 with D1 focused, typing C starts at row 3. C sorts before R, so
        // end becomes 2 and row 0, where C1 matches. Each restart lowers end below the row just
        // tested, so the loop comes to an end; at row 0 it makes end -1.
        if (order < 0) {
            // Past where the prefix would sort: look again from the top, up to here.
            end = row - 1;
            row = 0;
            continue;
        }
        ++row;
    }
}

void DesignManagerView::OnTimer(std::uintptr_t id)
{
    // A tick of a timer that has already been stopped is ignored, as is any while typeAheadTimer
    // is 0.
    if (id == 0 || id != typeAheadTimer)
        return;
    if (timers)
        timers->Stop(typeAheadTimer);
    typeAheadTimer = 0;
    ResetTypeAhead();
}

// Messages.

win::LRESULT DesignManagerView::OnMessage(unsigned message, win::WPARAM, win::LPARAM lParam)
{
    switch (message) {
    case QM_UPDATE_COMPONENT_ROW:
    case QM_NET_CLASS_NAME_CHANGED:
    case QM_PARTITION_NAME_CHANGED: {
        // The message carries a heap-allocated name and this takes it over: it is freed on every
        // path out, also when no design is shown. The sender must allocate it with new and not use
        // it after posting.
        std::unique_ptr<AString> name(reinterpret_cast<AString*>(lParam));
        if (!name)
            return 1;
        if (message == QM_UPDATE_COMPONENT_ROW)
            UpdateComponentRow(*name);
        else if (design)
            OnGroupNameChanged(message == QM_NET_CLASS_NAME_CHANGED ? netClassesTree : partitionsTree, *name,
                               message == QM_NET_CLASS_NAME_CHANGED);
        return 1;
    }
    case QM_EDIT_NET_CLASS_LABEL:
    case QM_EDIT_PARTITION_LABEL: {
        QenTreeCtrl& tree = message == QM_EDIT_NET_CLASS_LABEL ? netClassesTree : partitionsTree;
        tree.SetFocus();
        std::vector<QenTreeCtrl::Item> selected = tree.GetSelectedItems();
        // Editing starts on the first selected item only. With nothing selected, or editing
        // disabled, the message still counts as handled.
        if (tree.CanEditLabels() && !selected.empty()) {
            if (message == QM_EDIT_PARTITION_LABEL)
                tree.SetItemImage(selected.front(), kGroupImage);
            tree.EditLabel(selected.front());
        }
        return 1;
    }
    default:
        // Zero means the message was not handled here; the cases above return 1.
        return 0;
    }
}

// Trees.

int DesignManagerView::NetImage(const char* netName) const
{
    NetMgr* netMgr = design ? design->GetNetMgr() : nullptr;
    Net* net = netMgr ? netMgr->FindByName(netName) : nullptr;
    // A dynamic_cast of null gives null, so a missing manager, an unknown name and a net of
    // another type all end in the one check below and get the plain picture.
    auto* qenNet = dynamic_cast<QenNet*>(net);
    if (!GEN_CHECK(qenNet != nullptr))
        return kNetImage;
    if (qenNet->AreConnectionsShown())
        return kNetShownImage;
    return qenNet->AreConnectionsHidden() ? kNetHiddenFlaggedImage : kNetImage;
}

// Takes the names by value because it sorts them, leaving the caller's list untouched.
void DesignManagerView::InsertNetsSorted(QenTreeCtrl& tree, QenTreeCtrl::Item parent, std::vector<std::string> names)
{
    std::sort(names.begin(), names.end(), NaturalLessNoCase);
    // In one block, each with its picture before it joins the tree: a picture set on an
    // item of the tree has the tree search its siblings for its row.
    tree.InsertItemsFirst(names, parent, kNetImage);
}

void DesignManagerView::FillNetsTree()
{
    // Built apart from the window and shown whole.
    QenTreeCtrl::FillScope fill(netsTree);
    netsTree.SetImageList(kNetsBitmap, kTreeImageWidth, kTreeImageMask);
    NetMgr* netMgr = design->GetNetMgr();
    // The root is added before the manager is checked, so the tree has its first item even when no
    // nets can be read.
    QenTreeCtrl::Item root = netsTree.AppendItem(Text(kNetsRootText).c_str(), netsTree.GetRootItem());
    netsTree.SetItemImage(root, 0);
    if (!GEN_CHECK(netMgr != nullptr))
        return;
    // Each name taken once, not at every comparison.
    std::vector<std::pair<std::string, Net*>> nets;
    for (Net* net : NetsOf(*netMgr))
        nets.emplace_back(NameOf(*net), net);
    hasNets = !nets.empty();
    std::stable_sort(nets.begin(), nets.end(),
                     [](const auto& a, const auto& b) { return NaturalLessNoCase(a.first, b.first); });
    // In order, each appended to the new root: the last child's row is found at once.
    for (const auto& [name, net] : nets) {
        QenTreeCtrl::Item item = netsTree.AppendItem(name.c_str(), root);
        netsTree.SetItemImage(item, kNetImage);
        std::vector<std::string> pins;
        for (DrawObj* node = net->GetFirstNode(); node; node = net->GetNextNode()) {
            if (!GEN_CHECK(node->kind == VaskoObj::kQenPad))
                continue;
            auto* pad = static_cast<QenPad*>(node);
            auto* owner = dynamic_cast<CompInstance*>(pad->owner);
            // A pin reads as component, dash, pin name: pin 3 of U1 becomes U1-3. A pad whose
            // owner is not a component gets an empty first part, giving -3.
            const std::string refDes = owner ? owner->GetRefDes().GetString() : std::string();
            pins.push_back(refDes + "-" + pad->GetPinName().GetString());
        }
        netsTree.InsertSortedItems(pins, item, kPinImage);
    }
    netsTree.Expand(root, true);
}

void DesignManagerView::FillPartitionsTree()
{
    QenTreeCtrl::FillScope fill(partitionsTree);
    partitionsTree.SetImageList(kPartitionsBitmap, kTreeImageWidth, kTreeImageMask);
    // The item for unassigned components has to be the first at top level: InsertTopLevelSorted
    // leaves the first item in place and sorts only those after it.
    QenTreeCtrl::Item root = partitionsTree.AppendItem(Text(kUnassignedRootText).c_str(), partitionsTree.GetRootItem());
    partitionsTree.SetItemImage(root, kComponentImage);
    if (NetMgr* netMgr = design->GetNetMgr()) {
        std::vector<std::string> unassigned;
        for (CompInstance* instance : PlacedInstances(*netMgr)) {
            // A component counts as unassigned when it has no partition attribute at all. The
            // groups below are filled from each partition's own member list instead, so the two
            // sources must agree for a component to appear once.
            if (!instance->FindAttribute(Partition::PartitionAttrName().GetString()))
                unassigned.push_back(instance->GetRefDes().GetString());
        }
        partitionsTree.InsertSortedItems(unassigned, root);
    }
    PartitionMgr& partitions = design->GetPartitionMgr();
    for (SetObj* obj = partitions.GetFirst(); obj; obj = partitions.GetNext()) {
        auto* partition = static_cast<Partition*>(obj);
        QenTreeCtrl::Item item =
            partitionsTree.AppendItem(partition->GetPartitionName().GetString(), partitionsTree.GetRootItem());
        partitionsTree.SetItemImage(item, kGroupImage);
        std::vector<std::string> members;
        for (const AString& member : partition->GetMembers())
            members.push_back(member.GetString());
        partitionsTree.InsertSortedItems(members, item);
    }
}

void DesignManagerView::FillRoomsTree()
{
    QenTreeCtrl::FillScope fill(roomsTree);
    roomsTree.SetImageList(kRoomsBitmap, kTreeImageWidth, kTreeImageMask);
    QenTreeCtrl::Item top = roomsTree.GetRootItem();
    // Lists every placed component, whether or not it is in a room, so a component of a room
    // appears here as well.
    QenTreeCtrl::Item all = roomsTree.AppendItem(Text(kAllComponentsRootText).c_str(), top);
    roomsTree.SetItemImage(all, kComponentImage);
    if (NetMgr* netMgr = design->GetNetMgr()) {
        std::vector<std::string> names;
        for (CompInstance* instance : PlacedInstances(*netMgr))
            names.push_back(instance->GetRefDes().GetString());
        roomsTree.InsertSortedItems(names, all);
    }
    RoomMgr* roomMgr = design->GetRoomMgr();
    // The three side groups are added even when there are no rooms or no room manager, so the top
    // level keeps the same four items.
    for (int group = 0; group < 3; ++group) {
        QenTreeCtrl::Item side = roomsTree.AppendItem(Text(kSideGroupTexts[group]).c_str(), top);
        roomsTree.SetItemImage(side, kSideGroupImages[group]);
        if (!roomMgr)
            continue;
        std::vector<Room*> rooms;
        for (Room* room : roomMgr->GetRooms()) {
            // Groups 0, 1 and 2 take the rooms with placement side 1, 2 and 3. A room with another
            // value is not listed.
            if (room->GetPlacementSide() == group + 1)
                rooms.push_back(room);
        }
        std::vector<std::pair<std::string, Room*>> named;
        for (Room* room : rooms) {
            AString name;
            room->GetNameString(&name);
            named.emplace_back(name.GetString(), room);
        }
        std::stable_sort(named.begin(), named.end(),
                         [](const auto& a, const auto& b) { return GenStrNaturalCompare(a.first.c_str(), b.first.c_str()) < 0; });
        // Each room is inserted as the first child, so walking backwards leaves them ascending:
        // for A1, A2, A10 the insertions are A10, A2, A1. Unlike most sorts here, this order heeds
        // case.
        for (auto it = named.rbegin(); it != named.rend(); ++it) {
            QenTreeCtrl::Item item = roomsTree.InsertItemFirst(it->first.c_str(), side);
            roomsTree.SetItemImage(item, kGroupImage);
            std::vector<std::string> members;
            for (const AString& member : *it->second->GetComponentList())
                members.push_back(member.GetString());
            roomsTree.InsertSortedItems(members, item);
        }
    }
}

void DesignManagerView::FillNetClassesTree()
{
    QenTreeCtrl::FillScope fill(netClassesTree);
    netClassesTree.SetImageList(kNetsBitmap, kTreeImageWidth, kTreeImageMask);
    NetMgr* netMgr = design->GetNetMgr();
    NetClassMgr* classMgr = design->GetNetClassMgr();
    QenTreeCtrl::Item root = netClassesTree.AppendItem(Text(kNoClassRootText).c_str(), netClassesTree.GetRootItem());
    netClassesTree.SetItemImage(root, 0);
    if (!GEN_CHECK(netMgr != nullptr))
        return;
    std::vector<std::string> unclassified;
    for (Net* net : NetsOf(*netMgr)) {
        // Class id 0 stands for a net without a class; such nets go under the first root.
        if (net->GetNetClassId() == 0)
            unclassified.push_back(NameOf(*net));
    }
    InsertNetsSorted(netClassesTree, root, unclassified);
    if (!classMgr)
        return;
    std::vector<NetClass*> classes;
    for (SetObj* obj = classMgr->GetFirst(); obj; obj = classMgr->GetNext())
        classes.push_back(static_cast<NetClass*>(obj));
    std::sort(classes.begin(), classes.end(),
              [](NetClass* a, NetClass* b) { return NaturalLessNoCase(NameOf(*a), NameOf(*b)); });
    // Sorting has put names equal but for case next to each other, so comparing with the previous
    // class is enough, also for a run of three or more.
    for (std::size_t i = 0; i < classes.size(); ++i) {
        // Names equal but for case are listed once.
        if (i > 0 && GenStrNaturalCompareNoCase(NameOf(*classes[i - 1]).c_str(), NameOf(*classes[i]).c_str()) == 0)
            continue;
        QenTreeCtrl::Item item = netClassesTree.AppendItem(NameOf(*classes[i]).c_str(), netClassesTree.GetRootItem());
        netClassesTree.SetItemImage(item, kGroupImage);
        std::vector<Net*> nets;
        classes[i]->GetNetVector(&nets);
        std::vector<std::string> names;
        for (Net* net : nets)
            names.push_back(NameOf(*net));
        InsertNetsSorted(netClassesTree, item, names);
    }
}

// The first item lists the names of all classes. After it comes one item per rule, holding the
// classes it pairs, each with its nets below. ShowNetImage depends on these levels.
void DesignManagerView::FillClassToClassTree()
{
    QenTreeCtrl::FillScope fill(classToClassTree);
    classToClassTree.SetImageList(kNetsBitmap, kTreeImageWidth, kTreeImageMask);
    NetClassMgr* classMgr = design->GetNetClassMgr();
    QenTreeCtrl::Item top = classToClassTree.GetRootItem();
    QenTreeCtrl::Item root = classToClassTree.AppendItem(Text(kClassListRootText).c_str(), top);
    classToClassTree.SetItemImage(root, kGroupImage);
    if (!classMgr)
        return;
    std::vector<std::string> classNames;
    // The walk is finished before the rules are read, since those look up classes through the same
    // manager.
    for (SetObj* obj = classMgr->GetFirst(); obj; obj = classMgr->GetNext())
        classNames.push_back(NameOf(*obj));
    classToClassTree.InsertSortedItems(classNames, root, kGroupImage);

    // Adds one class of a rule with its nets. An id without a class fails the check and adds
    // nothing, while the rule's own item stays. Sorted insertion puts the two classes in name
    // order, whichever id comes first.
    auto insertClass = [&](QenTreeCtrl::Item entry, std::int32_t id) {
        auto* netClass = static_cast<NetClass*>(classMgr->GetById(static_cast<short>(id)));
        if (!GEN_CHECK(netClass != nullptr))
            return;
        QenTreeCtrl::Item item = classToClassTree.InsertSortedItem(NameOf(*netClass), entry);
        classToClassTree.SetItemImage(item, kGroupImage);
        std::vector<Net*> nets;
        netClass->GetNetVector(&nets);
        std::vector<std::string> names;
        for (Net* net : nets)
            names.push_back(NameOf(*net));
        InsertNetsSorted(classToClassTree, item, names);
    };
    for (int i = 0; i < classMgr->GetClassToClassCount(); ++i) {
        ClassToClassRule& record = classMgr->GetClassToClassAt(i);
        AString name;
        classMgr->FormatClassPairName(&name, record, "%s %s");
        QenTreeCtrl::Item entry = classToClassTree.AppendItem(name.GetString(), top);
        classToClassTree.SetItemImage(entry, kEntryImage);
        insertClass(entry, record.firstId);
        // A rule of a class with itself has equal ids and shows that class once.
        if (record.secondId != record.firstId)
            insertClass(entry, record.secondId);
    }
}

// Compares without regard to case and starts with the first root, so that one can be found too.
// Null means no such item.
QenTreeCtrl::Item DesignManagerView::FindTopLevel(QenTreeCtrl& tree, const AString& text) const
{
    for (QenTreeCtrl::Item item = tree.GetChildItem(tree.GetRootItem()); item; item = tree.GetNextSiblingItem(item)) {
        if (text.CompareNoCase(tree.GetItemText(item).c_str()) == 0)
            return item;
    }
    return nullptr;
}

// Places a group in natural order behind the first root. With root, A, C and the new text B,
// before moves from the root to A, C ends the loop, and B goes in after A. A text equal to an
// existing one goes behind it. In an empty tree the item becomes the first root.
QenTreeCtrl::Item DesignManagerView::InsertTopLevelSorted(QenTreeCtrl& tree, const std::string& text)
{
    QenTreeCtrl::Item top = tree.GetRootItem();
    QenTreeCtrl::Item first = tree.GetChildItem(top);
    if (!first)
        return tree.AppendItem(text.c_str(), top);
    // The first root stays first: the search starts after it.
    QenTreeCtrl::Item before = first;
    for (QenTreeCtrl::Item item = tree.GetNextSiblingItem(first); item; item = tree.GetNextSiblingItem(item)) {
        if (GenStrNaturalCompareNoCase(tree.GetItemText(item).c_str(), text.c_str()) > 0)
            break;
        before = item;
    }
    return tree.InsertItemAfter(text.c_str(), top, before);
}

// Moves a group to its sorted place after a rename. The name passed is the new one, which the tree
// item already shows, so the item is found by it, removed and inserted again with its children.
void DesignManagerView::OnGroupNameChanged(QenTreeCtrl& tree, const AString& name, bool netClasses)
{
    // The group may be gone since the rename: Undo took the name back, the group was
    // deleted, or the trees were filled anew. The trees show it as it is then.
    QenTreeCtrl::Item old = FindTopLevel(tree, name);
    if (old == nullptr)
        return;
    if (netClasses)
        tree.ClearSelection();
    // The expanded state and the child texts are read before the deletion, which takes the
    // children along and leaves old unusable.
    const bool expanded = tree.IsExpanded(old);
    std::vector<std::string> children = tree.GetChildTexts(old);
    tree.DeleteItem(old);
    QenTreeCtrl::Item item = InsertTopLevelSorted(tree, name.GetString());
    // Appended in the order they were read, so the children stay sorted. Only one level is
    // restored, which is all that the partitions and net-classes trees have.
    for (const std::string& child : children) {
        QenTreeCtrl::Item added = tree.AppendItem(child.c_str(), item);
        tree.SetItemImage(added, netClasses ? kNetImage : kComponentImage);
    }
    tree.SetItemImage(item, kGroupImage);
    if (netClasses)
        tree.SelectItem(item, true);
    else
        tree.EnsureItemVisible(item);
    // Expanded only now that the children are back, as an item without children has nothing to
    // open.
    if (expanded)
        tree.Expand(item, true);
    if (!netClasses)
        return;
    // The nets were put back with the plain picture, so their shown or hidden state is set anew.
    // The class-to-class tree repeats class names in its list, its rules and their classes, so it
    // is rebuilt. It must be emptied first, because the fill appends to whatever is there.
    ShowNetImage(netClassesTree);
    classToClassTree.DeleteAllItems();
    FillClassToClassTree();
    ShowNetImage(classToClassTree);
}

// Sets the picture of each net item from the net's current state, found by the item's text. Call
// it after any fill or insertion that gave nets the plain picture.
void DesignManagerView::ShowNetImage(QenTreeCtrl& tree)
{
    if (!design)
        return;
    // Net items: children of the nets root, of the classes, and of the classes under
    // each class-to-class entry.
    // All set at once: the tree hears of the change once for each group.
    std::vector<std::pair<QenTreeCtrl::Item, int>> images;
    auto imageChildren = [&](QenTreeCtrl::Item parent) {
        for (QenTreeCtrl::Item net = tree.GetChildItem(parent); net; net = tree.GetNextSiblingItem(net))
            images.emplace_back(net, NetImage(tree.GetItemText(net).c_str()));
    };
    QenTreeCtrl::Item top = tree.GetRootItem();
    QenTreeCtrl::Item first = tree.GetChildItem(top);
    if (&tree == &netsTree || &tree == &netClassesTree) {
        for (QenTreeCtrl::Item group = first; group; group = tree.GetNextSiblingItem(group))
            imageChildren(group);
    } else {
        // The first item is skipped, as its children are class names and looking them up as nets
        // would fail the check in NetImage. An empty tree gives a null start and no passes.
        for (QenTreeCtrl::Item entry = first ? tree.GetNextSiblingItem(first) : nullptr; entry;
             entry = tree.GetNextSiblingItem(entry)) {
            for (QenTreeCtrl::Item netClass = tree.GetChildItem(entry); netClass;
                 netClass = tree.GetNextSiblingItem(netClass))
                imageChildren(netClass);
        }
    }
    tree.SetItemImages(images);
}
