// The design-manager pane's context menus, their command-update pass and the view
// commands that turn the selection of a tab into one main-frame message.

#include "QEN/app/DesignManagerSelection.h"
#include "QEN/app/DesignManagerView.h"

#include "QEN/app/HostKind.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/hostlink/QenNet.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>

using qen::NameList;
using Item = QenTreeCtrl::Item;

namespace dmsel {

// Counts the steps up to the tree's root item: a top-level item gives 1, its child 2, a grandchild
// 3. Null and the root item itself give 0, so neither passes a test for depth 1 or more. The
// selection states below rest on this number to tell groups, members and nets apart.
int Depth(const QenTreeCtrl& tree, Item item)
{
    if (!item || item == tree.GetRootItem())
        return 0;
    int depth = 1;
    for (Item up = tree.GetParentItem(item); up && up != tree.GetRootItem(); up = tree.GetParentItem(up))
        ++depth;
    return depth;
}

// The first top-level item plays a special part in each tree: the whole net list, the unassigned
// members, or the class list. Code that handles real groups has to leave it out.
Item FirstRoot(const QenTreeCtrl& tree)
{
    return tree.GetChildItem(tree.GetRootItem());
}

// With orDeeper the depth is a lower limit, otherwise it must match exactly.
bool AllAtDepth(const QenTreeCtrl& tree, const std::vector<Item>& items, int depth, bool orDeeper)
{
    // all_of would be true for an empty list, so this test makes an empty selection fail. Callers
    // depend on it: after a true result they may read the first item of the selection.
    if (items.empty())
        return false;
    return std::all_of(items.begin(), items.end(), [&](Item item) {
        const int d = Depth(tree, item);
        return orDeeper ? d >= depth : d == depth;
    });
}

// Starts at the parent, so an item does not count as being under itself. The walk ends at the root
// item, which therefore does not count as an ancestor either.
bool IsUnder(const QenTreeCtrl& tree, Item item, Item ancestor)
{
    for (Item up = tree.GetParentItem(item); up && up != tree.GetRootItem(); up = tree.GetParentItem(up)) {
        if (up == ancestor)
            return true;
    }
    return false;
}

bool Contains(const std::vector<Item>& items, Item item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

std::vector<Item> Children(const QenTreeCtrl& tree, Item parent)
{
    // Direct children in sibling order; grandchildren are not visited, so callers that need a
    // deeper level nest their calls.
    std::vector<Item> children;
    for (Item child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
        children.push_back(child);
    return children;
}

// Sorts and removes duplicates in place. unique drops equal neighbours only, so the sort has to
// use the same comparison to bring them together. Because the sort is stable, of several names
// that compare equal the one that came first in the input is kept.
void SortUnique(std::vector<AString>& names)
{
    std::stable_sort(names.begin(), names.end(), [](const AString& a, const AString& b) {
        return GenStrNaturalCompareNoCase(a.GetString(), b.GetString()) < 0;
    });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const AString& a, const AString& b) {
                                return GenStrNaturalCompareNoCase(a.GetString(), b.GetString()) == 0;
                            }),
                names.end());
}

// The nets tree has one top-level item with the nets at depth 2 and their pins at depth 3. The
// flags decide both which menu opens and which commands are enabled.
NetsState NetsOf(const QenTreeCtrl& tree)
{
    NetsState state;
    const std::vector<Item> selected = tree.GetSelectedItems();
    Item root = FirstRoot(tree);
    state.rootAlone = selected.size() == 1 && selected.front() == root;
    // The root selected alone counts as a selection of nets and stands for all of them. Root and
    // nets selected together do not pass: the root has depth 1, so the test for depth 2 fails.
    state.onlyNets = state.rootAlone || AllAtDepth(tree, selected, 2, false);
    state.onlyPins = !Contains(selected, root) && AllAtDepth(tree, selected, 3, false);
    state.count = static_cast<int>(selected.size());
    return state;
}

// Serves the partitions and the net classes, whose trees have the same shape: the first top-level
// item holds the members assigned to no group, the other top-level items are the groups, and
// members sit at depth 2.
GroupState GroupsOf(const QenTreeCtrl& tree)
{
    GroupState state;
    const std::vector<Item> selected = tree.GetSelectedItems();
    state.count = static_cast<int>(selected.size());
    state.onlyTop = AllAtDepth(tree, selected, 1, false);
    // onlyTop is false for an empty selection, so front() is reached only when there is an item to
    // read.
    state.onlyGroups = state.onlyTop && selected.front() != FirstRoot(tree);
    state.onlyMembers = AllAtDepth(tree, selected, 2, false);
    // This is also true when nothing is selected, so a rule that uses it has to ask for members as
    // well.
    state.noneUnderFirstRoot = std::none_of(selected.begin(), selected.end(),
                                            [&](Item item) { return IsUnder(tree, item, FirstRoot(tree)); });
    // The first selected member, in the order the tree reports the selection, decides alone; later
    // ones are not looked at. With no member selected, hasFirstMember keeps its initial value.
    for (Item item : selected) {
        if (Depth(tree, item) == 2) {
            state.hasFirstMember = true;
            state.firstMemberUnassigned = IsUnder(tree, item, FirstRoot(tree));
            break;
        }
    }
    return state;
}

// This tree is uneven. Components hang directly under the first top-level item at depth 2, while
// the other top-level items are sides with rooms at depth 2 and components at depth 3. Depth 2 can
// thus mean a component or a room, and the parent has to settle which.
RoomsState RoomsOf(const QenTreeCtrl& tree)
{
    RoomsState state;
    const std::vector<Item> selected = tree.GetSelectedItems();
    Item all = FirstRoot(tree);
    state.count = static_cast<int>(selected.size());
    std::vector<Item> sides = Children(tree, tree.GetRootItem());
    // The first top-level item is not a side. The test is needed because erasing begin() of an
    // empty vector is undefined.
    if (!sides.empty())
        sides.erase(sides.begin());
    state.anyRoom = std::any_of(sides.begin(), sides.end(), [&](Item side) { return tree.GetChildItem(side); });
    auto isSide = [&](Item item) { return Contains(sides, item); };
    state.onlySideGroups = !Contains(selected, all) && AllAtDepth(tree, selected, 1, false);
    // A room is recognised by its parent being a side. Testing for depth 2 would also let in the
    // components under the first top-level item.
    state.onlyRooms = !selected.empty() && std::all_of(selected.begin(), selected.end(), [&](Item item) {
        return isSide(tree.GetParentItem(item));
    });
    // A component is either a direct child of the first top-level item or an item at depth 3 whose
    // grandparent is a side.
    state.onlyComponents = !selected.empty() && std::all_of(selected.begin(), selected.end(), [&](Item item) {
        Item parent = tree.GetParentItem(item);
        return parent == all || (Depth(tree, item) == 3 && isSide(tree.GetParentItem(parent)));
    });
    // Narrows the previous flag to components that sit in a room, leaving out those listed
    // directly under the first top-level item.
    state.onlyRoomComponents =
        state.onlyComponents &&
        std::none_of(selected.begin(), selected.end(), [&](Item item) { return tree.GetParentItem(item) == all; });
    state.firstIsAll = !selected.empty() && selected.front() == all;
    return state;
}

// Top-level items are the class list, which comes first, and the class-to-class entries. Classes
// are at depth 2 and nets at depth 3.
PairsState PairsOf(const QenTreeCtrl& tree)
{
    PairsState state;
    const std::vector<Item> selected = tree.GetSelectedItems();
    state.count = static_cast<int>(selected.size());
    state.onlyTop = AllAtDepth(tree, selected, 1, false);
    state.listRootSelected = Contains(selected, FirstRoot(tree));
    state.onlyClasses = AllAtDepth(tree, selected, 2, false);
    state.onlyNets = AllAtDepth(tree, selected, 3, true);
    const auto top = std::count_if(selected.begin(), selected.end(), [&](Item item) { return Depth(tree, item) == 1; });
    // Mixed means at least one top-level item together with at least one deeper item. With three
    // items selected, one of them top-level, top is 1 and 1 < 3 gives true; with all three
    // top-level, 3 < 3 gives false.
    state.mixed = top > 0 && top < static_cast<long>(selected.size());
    // An empty selection also gives true here, so users of this flag must cope with having nothing
    // to act on.
    state.noTop = top == 0;
    return state;
}

// The item's label serves as the name of the object, so a label has to match the name by which the
// receiver of a message looks it up.
std::vector<AString> SelectedTexts(const QenTreeCtrl& tree)
{
    std::vector<AString> texts;
    for (Item item : tree.GetSelectedItems())
        texts.emplace_back(tree.GetItemText(item).c_str());
    return texts;
}

NameList ToNameList(const std::vector<AString>& names)
{
    NameList list;
    list.reserve(names.size());
    for (const AString& name : names)
        list.emplace_back(name.GetString());
    return list;
}

// The range is half open: first + kSubmenuSize already lies outside. OnContextMenu cuts its list
// of groups to the same size, so the ids it hands out stay inside.
bool InSubmenu(int id, int first)
{
    return id >= first && id < first + qencmd::kSubmenuSize;
}

}  // namespace dmsel

namespace {

using namespace dmsel;

// Resource ids of the context menus. ChooseContextMenu uses the ones with Sch in their names when
// the host is the schematic one, and returns 0 where there is no menu to show.
constexpr int kMenuList = 322;
constexpr int kMenuNets = 323;
constexpr int kMenuPins = 324;
constexpr int kMenuPartitionsTop = 325;
constexpr int kMenuPartitionMembers = 326;
constexpr int kMenuPartitionsMixed = 327;
constexpr int kMenuRooms = 328;
constexpr int kMenuRoomComponents = 329;
constexpr int kMenuRoomsMixed = 330;
constexpr int kMenuClassesTop = 331;
constexpr int kMenuClassNets = 332;
constexpr int kMenuClassesMixed = 333;
constexpr int kMenuPairsTop = 334;
constexpr int kMenuPairNets = 335;
constexpr int kMenuPairsNoTop = 337;
constexpr int kMenuSchPartitionsTop = 338;
constexpr int kMenuSchPartitionMembers = 339;
constexpr int kMenuSchPairsTop = 341;
constexpr int kMenuPairClasses = 342;
constexpr int kMenuSchPairClasses = 343;
constexpr int kMenuSideGroups = 344;
constexpr int kMenuSchClassesTop = 345;
constexpr int kMenuSchClassNets = 346;
constexpr int kMenuPairsMixed = 347;

constexpr int kPartitionSubmenuTitle = 21182;
constexpr int kClassSubmenuTitle = 21183;
constexpr int kRoomSubmenuTitle = 21184;
// Ids from here up belong to the Windows system commands. UpdateEntries keeps the loaded state of
// such an entry when the pane has no handler for it.
constexpr int kFirstSystemCommand = 0xF000;
constexpr int kVirtualDelete = 0x2E;

// For every top-level item: all its children when it is selected, else its selected
// children.
std::vector<AString> GroupMembers(const QenTreeCtrl& tree)
{
    std::vector<AString> names;
    for (Item group : Children(tree, tree.GetRootItem())) {
        // One test covers the group and the child, so a child selected together with its group is
        // added once. Names come out in tree order; the same name under two groups would appear
        // twice, as nothing is removed here.
        const bool all = tree.IsSelected(group);
        for (Item child : Children(tree, group)) {
            if (all || tree.IsSelected(child))
                names.emplace_back(tree.GetItemText(child).c_str());
        }
    }
    return names;
}

}  // namespace

// A frameSender, when set, takes the place of the main frame completely and its result is
// returned. Without it the message goes to the main frame, and a missing frame gives 0. Callers
// pass the address of local variables in lParam, so the message has to be handled before this
// returns; it must not be turned into a posted one.
win::LRESULT DesignManagerView::SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (frameSender)
        return frameSender(message, wParam, lParam);
    AMainFrame* frame = AMainFrame::Get();
    return GEN_CHECK(frame != nullptr) ? frame->SendMessage(message, wParam, lParam) : 0;
}

// The component list is not a tree, so its tab gives null, as does an unknown tab. ShowConnections
// and OnTreeKeyDown use the result without a test and must be given one of the five tree tabs.
QenTreeCtrl* DesignManagerView::TreeOfTab(int tab)
{
    switch (tab) {
    case kNetsTab: return &netsTree;
    case kPartitionsTab: return &partitionsTree;
    case kRoomsTab: return &roomsTree;
    case kNetClassesTab: return &netClassesTree;
    case kClassToClassTab: return &classToClassTree;
    default: return nullptr;
    }
}

// Common gate for the context menus and the Delete key: there must be a design, and no tool may be
// busy in the main frame.
bool DesignManagerView::CanOfferMenus() const
{
    return design != nullptr && !AMainFrame::IsToolBusy();
}

// Maps the tab and its selection to a menu resource, with 0 for no menu. Each case asks for the
// uniform selections first and leaves the mixed menu for what remains, so the order of the tests
// matters. In pick, a 0 as second value means that the schematic host gets no menu for that
// selection.
int DesignManagerView::ChooseContextMenu(int tab) const
{
    const bool sch = IsSchematicHost();
    auto pick = [sch](int pcb, int schematic) { return sch ? schematic : pcb; };
    switch (tab) {
    case kListTab:
        return !rows.empty() && !componentList.GetSelectedRows().empty() ? pick(kMenuList, 0) : 0;
    case kNetsTab: {
        const NetsState nets = NetsOf(netsTree);
        if (nets.onlyNets)
            return pick(kMenuNets, 0);
        return nets.onlyPins ? pick(kMenuPins, 0) : 0;
    }
    case kPartitionsTab: {
        const GroupState groups = GroupsOf(partitionsTree);
        if (groups.count == 0)
            return 0;
        if (groups.onlyTop)
            return pick(kMenuPartitionsTop, kMenuSchPartitionsTop);
        if (!groups.onlyMembers)
            return pick(kMenuPartitionsMixed, 0);
        return pick(kMenuPartitionMembers, kMenuSchPartitionMembers);
    }
    case kRoomsTab: {
        const RoomsState rooms = RoomsOf(roomsTree);
        // While no side holds a room the tab offers no menu at all, even if components are
        // selected under the first top-level item.
        if (!rooms.anyRoom || rooms.count == 0)
            return 0;
        if (rooms.onlySideGroups)
            return pick(kMenuSideGroups, 0);
        if (rooms.onlyRooms)
            return pick(kMenuRooms, 0);
        if (rooms.onlyComponents)
            return pick(kMenuRoomComponents, 0);
        return pick(kMenuRoomsMixed, 0);
    }
    case kNetClassesTab: {
        const GroupState classes = GroupsOf(netClassesTree);
        if (classes.count == 0)
            return 0;
        if (classes.onlyTop)
            return pick(kMenuClassesTop, kMenuSchClassesTop);
        if (!classes.onlyMembers)
            return pick(kMenuClassesMixed, 0);
        return pick(kMenuClassNets, kMenuSchClassNets);
    }
    case kClassToClassTab: {
        const PairsState pairs = PairsOf(classToClassTree);
        if (pairs.count == 0)
            return 0;
        if (pairs.onlyTop)
            return pick(kMenuPairsTop, kMenuSchPairsTop);
        if (pairs.onlyClasses)
            return pick(kMenuPairClasses, kMenuSchPairClasses);
        if (pairs.onlyNets)
            return pick(kMenuPairNets, 0);
        // Reached when the selection is not uniform. An entry plus a net has top = 1 of 2 and is
        // mixed. A class plus a net has no top-level item, is not mixed, and falls through to the
        // last menu.
        if (pairs.mixed)
            return pick(kMenuPairsMixed, 0);
        return pick(kMenuPairsNoTop, 0);
    }
    default:
        return 0;
    }
}

// The map is filled when OnContextMenu builds a submenu. An id that the last submenu did not use
// gives null, which OnCommand takes as nothing to do.
QenTreeCtrl::Item DesignManagerView::GetSubmenuItem(int commandId) const
{
    auto found = commandMap.find(commandId);
    return found == commandMap.end() ? nullptr : found->second;
}

namespace {

// Runs the command-update pass over a tracked menu's entries.
void UpdateEntries(const DesignManagerView& pane, std::vector<APopupMenu::Entry>& entries)
{
    for (APopupMenu::Entry& entry : entries) {
        if (entry.separator)
            continue;
        if (entry.popup) {
            // The nested entries are updated first. A popup has no command of its own, so it then
            // takes its state from its first plain entry, skipping separators and nested popups.
            // If the pane does not handle that entry, the popup keeps the state it was loaded
            // with.
            UpdateEntries(pane, entry.subEntries);
            const auto first = std::find_if(entry.subEntries.begin(), entry.subEntries.end(),
                                            [](const APopupMenu::Entry& e) { return !e.separator && !e.popup; });
            if (first != entry.subEntries.end() && pane.HasCommandHandler(first->commandId))
                entry.enabled = pane.IsCommandEnabled(first->commandId);
            continue;
        }
        if (entry.commandId == 0)
            continue;
        // Commands the pane knows follow their rule. Unknown ones below the system range are
        // greyed, since choosing them would have no effect in OnCommand.
        if (pane.HasCommandHandler(entry.commandId))
            entry.enabled = pane.IsCommandEnabled(entry.commandId);
        else if (entry.commandId < kFirstSystemCommand)
            entry.enabled = false;
    }
}

}  // namespace

// Chooses the menu, loads it, puts the submenu of target groups on top, sets the enabled states,
// shows it and runs the choice. The result tells whether a menu was shown, so it is true even when
// the user dismisses it without choosing.
bool DesignManagerView::OnContextMenu(int tab, win::POINT screen)
{
    if (!CanOfferMenus())
        return false;
    // These two tabs must not open a menu while a label is being edited. In the other direction,
    // contextMenuOpen is set for them as long as their menu is tracked.
    const bool guarded = tab == kPartitionsTab || tab == kNetClassesTab;
    if (guarded && labelEditOpen)
        return false;
    const int menuId = ChooseContextMenu(tab);
    std::vector<APopupMenu::Entry> loaded;
    if (menuId == 0 || !GEN_CHECK(APopupMenu::LoadResourceEntries(static_cast<unsigned>(menuId), loaded)))
        return false;
    // The resource's first popup is the menu.
    if (!GEN_CHECK(!loaded.empty() && loaded.front().popup))
        return false;
    std::vector<APopupMenu::Entry> entries = std::move(loaded.front().subEntries);

    // The submenu of groups the selection can go to, at the top of the menu.
    struct Submenu {
        QenTreeCtrl* tree;
        int firstCommand;
        int title;
        bool rooms;
    };
    Submenu submenu{nullptr, 0, 0, false};
    if (menuId == kMenuPartitionMembers || menuId == kMenuSchPartitionMembers)
        submenu = {&partitionsTree, qencmd::kFirstPartitionCommand, kPartitionSubmenuTitle, false};
    else if (menuId == kMenuRoomComponents)
        submenu = {&roomsTree, qencmd::kFirstRoomCommand, kRoomSubmenuTitle, true};
    else if (menuId == kMenuClassNets || menuId == kMenuSchClassNets)
        submenu = {&netClassesTree, qencmd::kFirstClassCommand, kClassSubmenuTitle, false};
    if (submenu.tree) {
        // Drops the targets of the previous submenu, so that an old id cannot lead to an item of
        // another tree. A menu without a submenu leaves the map as it was.
        commandMap.clear();
        APopupMenu::Entry popup;
        popup.popup = true;
        popup.text = AString(submenu.title).GetString();
        std::vector<Item> groups;
        std::vector<Item> top = Children(*submenu.tree, submenu.tree->GetRootItem());
        // Starts at 1 because the first top-level item holds what is unassigned and is not a group
        // to move something to.
        for (std::size_t i = 1; i < top.size(); ++i) {
            if (submenu.rooms) {
                // In the rooms tree the top-level items are sides; the targets are the rooms one
                // level below them.
                for (Item room : Children(*submenu.tree, top[i]))
                    groups.push_back(room);
            } else {
                groups.push_back(top[i]);
            }
        }
        // Each submenu has just kSubmenuSize ids. A longer list would give out ids that InSubmenu
        // no longer recognises, so the groups beyond that number are not offered.
        if (groups.size() > static_cast<std::size_t>(qencmd::kSubmenuSize))
            groups.resize(qencmd::kSubmenuSize);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            APopupMenu::Entry entry;
            // The id is the first one of the range plus the position, so the third group gets
            // firstCommand + 2. The map keeps the item for that id, and OnCommand finds the target
            // through it.
            entry.commandId = submenu.firstCommand + static_cast<int>(i);
            entry.text = submenu.tree->GetItemText(groups[i]);
            commandMap[entry.commandId] = groups[i];
            popup.subEntries.push_back(std::move(entry));
        }
        // Only a design with such groups gets the submenu.
        if (!popup.subEntries.empty())
            entries.insert(entries.begin(), std::move(popup));
    }

    // Must come after the insertion so that the new popup is updated too. Its entries are submenu
    // commands, which count as enabled, and the popup takes that state from the first of them.
    UpdateEntries(*this, entries);
    if (guarded)
        contextMenuOpen = true;
    const int chosen = APopupMenu::TrackEntries(entries, screen);
    // Cleared before the chosen command runs, so the command does not find the menu still marked
    // as open.
    contextMenuOpen = false;
    if (chosen != 0)
        OnCommand(chosen);
    return true;
}

// Handles Delete on the three tabs whose groups or entries can be deleted. There the key counts as
// handled even when the command may not run; other keys and tabs return false and are left to the
// caller.
bool DesignManagerView::OnTreeKeyDown(int tab, int virtualKey)
{
    if (virtualKey != kVirtualDelete || (tab != kPartitionsTab && tab != kNetClassesTab && tab != kClassToClassTab))
        return false;
    QenTreeCtrl* tree = TreeOfTab(tab);
    const int command = tab == kPartitionsTab   ? qencmd::kDeletePartitions
                        : tab == kNetClassesTab ? qencmd::kDeleteNetClasses
                                                : qencmd::kDeleteClassToClass;
    // The key obeys the same rule as the menu entry. With the class list among the selected items
    // of the class-to-class tree, for example, pairEntries is false and nothing is deleted.
    if (CanOfferMenus() && !tree->GetSelectedItems().empty() && IsCommandEnabled(command))
        OnCommand(command);
    return true;
}

namespace {

// These ids have no row in the command table. They are recognised by range and resolved through
// the map that the last submenu filled.
bool IsSubmenuCommand(int id)
{
    return InSubmenu(id, qencmd::kFirstPartitionCommand) || InSubmenu(id, qencmd::kFirstClassCommand) ||
           InSubmenu(id, qencmd::kFirstRoomCommand);
}

}  // namespace

// One row per command holds its id, its enabling rule and its handler, so a new command is added
// in this one place. The rules read the selection of the trees afresh on each call. Rules and
// table are static, which keeps the returned span valid after the function returns.
std::span<const DesignManagerView::CommandRow> DesignManagerView::CommandTable()
{
    using namespace qencmd;
    using namespace qen;
    using V = DesignManagerView;
    using W = win::WPARAM;
    // Enabling rules.
    static constexpr EnableRule always = [](const V&) { return true; };
    static constexpr EnableRule hasNets = [](const V& v) { return v.hasNets; };
    static constexpr EnableRule rowsSelected = [](const V& v) { return !v.componentList.GetSelectedRows().empty(); };
    static constexpr EnableRule oneRow = [](const V& v) { return v.componentList.GetSelectedRows().size() == 1; };
    static constexpr EnableRule onlyNets = [](const V& v) { return v.hasNets && NetsOf(v.netsTree).onlyNets; };
    // The jump sends a single name, so exactly one pin has to be selected.
    static constexpr EnableRule onePin = [](const V& v) {
        const NetsState nets = NetsOf(v.netsTree);
        return nets.onlyPins && nets.count == 1;
    };
    // Testing the count first makes sure that front() has an item to read. The first top-level
    // item is refused, as it is not a partition.
    static constexpr EnableRule onePartition = [](const V& v) {
        const GroupState partitions = GroupsOf(v.partitionsTree);
        const std::vector<Item> selected = v.partitionsTree.GetSelectedItems();
        return partitions.count == 1 && Depth(v.partitionsTree, selected.front()) == 1 &&
               selected.front() != FirstRoot(v.partitionsTree);
    };
    // Adding needs both ends: something selected in the design and one partition as the target.
    static constexpr EnableRule selectionToOnePartition = [](const V& v) {
        return v.design && !v.GetPlacementSelection().empty() && onePartition(v);
    };
    static constexpr EnableRule partitionGroups = [](const V& v) { return GroupsOf(v.partitionsTree).onlyGroups; };
    // Judges by the first selected member alone. If that one is unassigned, the command is off
    // even when later ones belong to a partition.
    static constexpr EnableRule assignedMember = [](const V& v) {
        const GroupState partitions = GroupsOf(v.partitionsTree);
        return partitions.hasFirstMember && !partitions.firstMemberUnassigned;
    };
    static constexpr EnableRule onePartitionMember = [](const V& v) {
        const GroupState partitions = GroupsOf(v.partitionsTree);
        return partitions.onlyMembers && partitions.count == 1;
    };
    static constexpr EnableRule selectionToOneRoom = [](const V& v) {
        const RoomsState rooms = RoomsOf(v.roomsTree);
        return v.design && !v.GetPlacementSelection().empty() && rooms.count == 1 && rooms.onlyRooms &&
               !rooms.firstIsAll;
    };
    static constexpr EnableRule roomComponents = [](const V& v) { return RoomsOf(v.roomsTree).onlyRoomComponents; };
    static constexpr EnableRule oneComponent = [](const V& v) {
        const RoomsState rooms = RoomsOf(v.roomsTree);
        return rooms.onlyComponents && rooms.count == 1;
    };
    static constexpr EnableRule classGroups = [](const V& v) {
        const GroupState classes = GroupsOf(v.netClassesTree);
        return classes.count > 0 && classes.onlyGroups;
    };
    static constexpr EnableRule oneClass = [](const V& v) {
        const GroupState classes = GroupsOf(v.netClassesTree);
        return classes.count == 1 && classes.onlyGroups;
    };
    // Nets under the first top-level item belong to no class, so one of them in the selection is
    // enough to turn the command off.
    static constexpr EnableRule classifiedNets = [](const V& v) {
        const GroupState classes = GroupsOf(v.netClassesTree);
        return classes.count > 0 && classes.onlyMembers && classes.noneUnderFirstRoot && v.hasNets;
    };
    static constexpr EnableRule classNets = [](const V& v) {
        return v.hasNets && GroupsOf(v.netClassesTree).onlyMembers;
    };
    // An entry is made from one class or from two; three or more selected classes leave the
    // command disabled.
    static constexpr EnableRule pairClasses = [](const V& v) {
        const PairsState pairs = PairsOf(v.classToClassTree);
        return pairs.onlyClasses && (pairs.count == 1 || pairs.count == 2);
    };
    // The class list is a top-level item too but not an entry, so having it in the selection rules
    // the command out.
    static constexpr EnableRule pairEntries = [](const V& v) {
        const PairsState pairs = PairsOf(v.classToClassTree);
        return pairs.onlyTop && !pairs.listRootSelected;
    };
    static constexpr EnableRule pairNets = [](const V& v) { return v.hasNets && PairsOf(v.classToClassTree).onlyNets; };

    // A handler has to return a bool. Where the view's method returns nothing, the comma
    // expression calls it and then yields true.
    static constexpr CommandRow kRows[] = {
        // Component list.
        {kListSelect, rowsSelected, [](V& v, int) { return v.ListCommand(QM_SELECT_COMPONENTS, 0); }},
        {kListHighlight, rowsSelected, [](V& v, int) { return v.ListCommand(QM_HIGHLIGHT_COMPONENTS, 0); }},
        {kListUnhighlight, rowsSelected, [](V& v, int) { return v.ListCommand(QM_UNHIGHLIGHT_COMPONENTS, 0); }},
        {kListHighlightNets, rowsSelected, [](V& v, int) { return v.ListCommand(QM_HIGHLIGHT_COMPONENT_NETS, 0); }},
        {kListUnhighlightNets, rowsSelected,
         [](V& v, int) { return v.ListCommand(QM_UNHIGHLIGHT_COMPONENT_NETS, 0); }},
        {kListJumpTo, oneRow, [](V& v, int) { return v.ListJumpTo(); }},
        // Nets.
        {kNetsHighlight, onlyNets, [](V& v, int) { return v.NetsCommand(QM_HIGHLIGHT_NETS, 0); }},
        {kNetsUnhighlight, onlyNets, [](V& v, int) { return v.NetsCommand(QM_UNHIGHLIGHT_NETS, 0); }},
        {kNetsShowConnections, onlyNets, [](V& v, int) { return v.NetsConnections(QM_SHOW_CONNECTIONS); }},
        {kNetsHideConnectionsFlagged, onlyNets,
         [](V& v, int) { return v.NetsConnections(QM_HIDE_CONNECTIONS_FLAGGED); }},
        {kNetsHideConnections, onlyNets, [](V& v, int) { return v.NetsConnections(QM_HIDE_CONNECTIONS); }},
        {kNetsJumpToPin, onePin, [](V& v, int) { return v.JumpToSelected(v.netsTree, QM_JUMP_TO_PIN); }},
        // Partitions.
        {kNewPartition, always, [](V& v, int) { return v.NewPartition(), true; }},
        {kAddToPartition, selectionToOnePartition, [](V& v, int) { return v.AddSelectionToPartition(), true; }},
        {kDeletePartitions, partitionGroups, [](V& v, int) { return v.DeletePartitions(), true; }},
        {kRenamePartition, onePartition, [](V& v, int) { return v.PostToPane(QM_EDIT_PARTITION_LABEL, 0), true; }},
        {kRemoveFromPartition, assignedMember, [](V& v, int) { return v.RemoveFromPartitions(), true; }},
        {kPartitionsSelect, always, [](V& v, int) { return v.PartitionsCommand(QM_SELECT_COMPONENTS, 0); }},
        {kPartitionsHighlight, always, [](V& v, int) { return v.PartitionsCommand(QM_HIGHLIGHT_COMPONENTS, 0); }},
        {kPartitionsUnhighlight, always,
         [](V& v, int) { return v.PartitionsCommand(QM_UNHIGHLIGHT_COMPONENTS, 0); }},
        {kPartitionsJumpTo, onePartitionMember,
         [](V& v, int) { return v.JumpToSelected(v.partitionsTree, QM_JUMP_TO_COMPONENT); }},
        {kPartitionsHighlightNets, hasNets,
         [](V& v, int) { return v.PartitionsCommand(QM_HIGHLIGHT_COMPONENT_NETS, 0); }},
        {kPartitionsUnhighlightNets, hasNets,
         [](V& v, int) { return v.PartitionsCommand(QM_UNHIGHLIGHT_COMPONENT_NETS, 0); }},
        // Rooms.
        {kRoomsSelect, always, [](V& v, int) { return v.RoomsCommand(QM_SELECT_COMPONENTS, 0, false); }},
        {kAddToRoom, selectionToOneRoom, [](V& v, int) { return v.AddSelectionToRoom(), true; }},
        {kHighlightRooms, always, [](V& v, int) { return v.RoomsHighlight(QM_HIGHLIGHT_ROOMS); }},
        {kUnhighlightRooms, always, [](V& v, int) { return v.RoomsHighlight(QM_UNHIGHLIGHT_ROOMS); }},
        {kRemoveFromRooms, roomComponents, [](V& v, int) { return v.RemoveFromRooms(), true; }},
        {kRoomsHighlight, always, [](V& v, int) { return v.RoomsCommand(QM_HIGHLIGHT_COMPONENTS, 0, true); }},
        {kRoomsUnhighlight, always, [](V& v, int) { return v.RoomsCommand(QM_UNHIGHLIGHT_COMPONENTS, 0, true); }},
        {kRoomsHighlightNets, hasNets,
         [](V& v, int) { return v.RoomsCommand(QM_HIGHLIGHT_COMPONENT_NETS, 0, true); }},
        {kRoomsUnhighlightNets, hasNets,
         [](V& v, int) { return v.RoomsCommand(QM_UNHIGHLIGHT_COMPONENT_NETS, 0, true); }},
        {kRoomsJumpTo, oneComponent, [](V& v, int) { return v.JumpToSelected(v.roomsTree, QM_JUMP_TO_COMPONENT); }},
        // Net classes.
        {kNewNetClass, always, [](V& v, int) { return v.NewNetClass(), true; }},
        {kDeleteNetClasses, classGroups, [](V& v, int) { return v.DeleteNetClasses(), true; }},
        {kRenameNetClass, oneClass, [](V& v, int) { return v.PostToPane(QM_EDIT_NET_CLASS_LABEL, 0), true; }},
        {kClassesHighlightNets, hasNets, [](V& v, int) { return v.ClassesHighlight(QM_HIGHLIGHT_NETS); }},
        {kClassesUnhighlightNets, hasNets, [](V& v, int) { return v.ClassesHighlight(QM_UNHIGHLIGHT_NETS); }},
        {kRemoveFromClass, classifiedNets, [](V& v, int) { return v.RemoveNetsFromClasses(), true; }},
        {kClassesShowConnections, classNets, [](V& v, int) { return v.ClassesConnections(QM_SHOW_CONNECTIONS); }},
        {kClassesHideConnectionsFlagged, classNets,
         [](V& v, int) { return v.ClassesConnections(QM_HIDE_CONNECTIONS_FLAGGED); }},
        {kClassesHideConnections, classNets, [](V& v, int) { return v.ClassesConnections(QM_HIDE_CONNECTIONS); }},
        // Class-to-class entries.
        {kNewClassToClass, pairClasses, [](V& v, int) { return v.NewClassToClass(), true; }},
        {kDeleteClassToClass, pairEntries, [](V& v, int) { return v.DeleteClassToClass(), true; }},
        {kPairsHighlight, hasNets, [](V& v, int) { return v.PairsHighlight(true); }},
        {kPairsUnhighlight, hasNets, [](V& v, int) { return v.PairsHighlight(false); }},
        {kPairsShowConnections, pairNets, [](V& v, int) { return v.PairsConnections(QM_SHOW_CONNECTIONS); }},
        {kPairsHideConnectionsFlagged, pairNets,
         [](V& v, int) { return v.PairsConnections(QM_HIDE_CONNECTIONS_FLAGGED); }},
        {kPairsHideConnections, pairNets, [](V& v, int) { return v.PairsConnections(QM_HIDE_CONNECTIONS); }},
    };
    // The arrange commands come in runs, one command a mode: a run's handler takes the mode
    // from the command's place in its run.
    static constexpr CommandRow kArrangeRuns[] = {
        {kListArrangeFirst, rowsSelected,
         [](V& v, int id) {
             // The mode is the distance from the first id of the run: the first command gives 0,
             // the third 2. The ids of a run must therefore stay consecutive and in the order of
             // the modes.
             return v.ListCommand(QM_SELECT_AND_ARRANGE_COMPONENTS, static_cast<W>(id - kListArrangeFirst));
         }},
        {kNetsArrangeFirst, onlyNets,
         [](V& v, int id) {
             return v.NetsCommand(QM_ARRANGE_NET_COMPONENTS, static_cast<W>(id - kNetsArrangeFirst));
         }},
        {kPartitionsArrangeFirst, always,
         [](V& v, int id) {
             return v.PartitionsCommand(QM_SELECT_AND_ARRANGE_COMPONENTS,
                                        static_cast<W>(id - kPartitionsArrangeFirst));
         }},
        {kRoomsArrangeFirst, always,
         [](V& v, int id) {
             return v.RoomsCommand(QM_SELECT_AND_ARRANGE_COMPONENTS, static_cast<W>(id - kRoomsArrangeFirst), false);
         }},
        {kClassesArrangeFirst, hasNets,
         [](V& v, int id) { return v.ClassesArrange(static_cast<W>(id - kClassesArrangeFirst)); }},
        {kPairsArrangeFirst, hasNets,
         [](V& v, int id) { return v.PairsArrange(static_cast<W>(id - kPairsArrangeFirst)); }},
    };
    // Joins the single commands and the arrange runs at compile time into the one table that
    // HasCommandHandler, IsCommandEnabled and OnCommand search.
    static constexpr auto kTable = qen::WithArrangeRuns(kRows, kArrangeRuns);
    return kTable;
}

bool DesignManagerView::HasCommandHandler(int id) const
{
    return IsSubmenuCommand(id) || qen::FindCommandRow(CommandTable(), id) != nullptr;
}

// A submenu entry is made only for an existing target, so it has no rule and counts as enabled. An
// id without a row gives false.
bool DesignManagerView::IsCommandEnabled(int id) const
{
    if (IsSubmenuCommand(id))
        return true;
    const CommandRow* row = qen::FindCommandRow(CommandTable(), id);
    return row && row->rule(*this);
}

// The result says whether the id belongs to this pane, not whether something was done: without a
// design, or for a submenu id with no target, it still returns true. The design test here is what
// lets handlers such as PairNets use the design without testing it again.
bool DesignManagerView::OnCommand(int id)
{
    if (!HasCommandHandler(id))
        return false;
    if (!GEN_CHECK(design != nullptr))
        return true;
    if (IsSubmenuCommand(id)) {
        // A submenu entry that stands for no item does nothing.
        if (QenTreeCtrl::Item target = GetSubmenuItem(id))
            RunSubmenuCommand(id, target);
        return true;
    }
    qen::RunCommandRow(CommandTable(), *this, id);
    return true;
}

// Marks the chosen nets in the tab's own tree, sends their names to the frame and then brings the
// other two net trees up to date. The tab must be one of the three that show nets.
void DesignManagerView::ShowConnections(int tab, unsigned message)
{
    QenTreeCtrl& tree = *TreeOfTab(tab);
    // Any message other than the two named here, in practice QM_HIDE_CONNECTIONS, gives the plain
    // net image.
    const int image = message == qen::QM_SHOW_CONNECTIONS          ? kNetShownImage
                      : message == qen::QM_HIDE_CONNECTIONS_FLAGGED ? kNetHiddenFlaggedImage
                                                                    : kNetImage;
    std::vector<Item> netItems;
    const std::vector<Item> selected = tree.GetSelectedItems();
    // The root selected alone stands for every net below it. It has depth 1 itself, so the loop in
    // the other branch would find nothing.
    if (tab == kNetsTab && NetsOf(tree).rootAlone) {
        netItems = Children(tree, selected.front());
    } else {
        // Nets lie one level deeper in the class-to-class tree, below entry and class. Selected
        // items at another depth are skipped.
        const int netDepth = tab == kClassToClassTab ? 3 : 2;
        for (Item item : selected) {
            if (Depth(tree, item) == netDepth)
                netItems.push_back(item);
        }
    }
    std::vector<AString> names;
    std::vector<std::pair<Item, int>> images;
    for (Item item : netItems) {
        images.emplace_back(item, image);
        names.emplace_back(tree.GetItemText(item).c_str());
    }
    tree.SetItemImages(images);
    if (!GEN_CHECK(!names.empty()))
        return;
    NameList list = ToNameList(names);
    SendToFrame(message, 0, reinterpret_cast<win::LPARAM>(&list));
    // The tab's own tree got its images above, so just the other two are refreshed. This comes
    // after the send, when the frame has already received the change.
    if (tab != kNetsTab)
        ShowNetImage(netsTree);
    if (tab != kNetClassesTab)
        ShowNetImage(netClassesTree);
    if (tab != kClassToClassTab)
        ShowNetImage(classToClassTree);
}

// --- the view commands ---

void DesignManagerView::SendNames(unsigned message, win::WPARAM wParam, const std::vector<AString>& names,
                                  bool evenEmpty)
{
    // An empty list is normally not sent, which is why many commands can stay enabled with nothing
    // selected. The highlight commands of the rooms tab for components and their nets pass
    // evenEmpty and send the empty list as well.
    if (names.empty() && !evenEmpty)
        return;
    NameList list = ToNameList(names);
    // The list is local and lParam carries its address, so the receiver has to copy any names it
    // wants to keep after the call.
    SendToFrame(message, wParam, reinterpret_cast<win::LPARAM>(&list));
}

// Unlike SendNames, this passes the address of a single CString, not of a list. Message and
// function have to match, because the receiver can tell the type from the message number alone.
void DesignManagerView::SendOneName(unsigned message, const std::vector<AString>& names)
{
    // No name or several names send nothing; the first of several is not picked.
    if (!GEN_CHECK(names.size() == 1))
        return;
    CString name(names.front().GetString());
    SendToFrame(message, 0, reinterpret_cast<win::LPARAM>(&name));
}

bool DesignManagerView::JumpToSelected(QenTreeCtrl& tree, unsigned message)
{
    SendOneName(message, SelectedTexts(tree));
    return true;
}

// Works on the reference designators of the selected rows. The wParam is 0 except for the arrange
// commands, which pass their mode in it.
bool DesignManagerView::ListCommand(unsigned message, win::WPARAM wParam)
{
    const std::vector<AString> names = CollectSelectedRefDes();
    if (GEN_CHECK(!names.empty()))
        SendNames(message, wParam, names, false);
    return true;
}

bool DesignManagerView::ListJumpTo()
{
    const std::vector<AString> names = CollectSelectedRefDes();
    if (GEN_CHECK(!names.empty()))
        SendOneName(qen::QM_JUMP_TO_COMPONENT, names);
    return true;
}

// The root selected alone is replaced by the names of all its nets; its own label is not a net
// name and must not be sent.
bool DesignManagerView::NetsCommand(unsigned message, win::WPARAM wParam)
{
    if (!GEN_CHECK(NetsOf(netsTree).onlyNets))
        return true;
    std::vector<AString> names;
    if (NetsOf(netsTree).rootAlone) {
        for (Item net : Children(netsTree, FirstRoot(netsTree)))
            names.emplace_back(netsTree.GetItemText(net).c_str());
    } else {
        names = SelectedTexts(netsTree);
    }
    if (GEN_CHECK(!names.empty()))
        SendNames(message, wParam, names, false);
    return true;
}

bool DesignManagerView::NetsConnections(unsigned message)
{
    if (GEN_CHECK(NetsOf(netsTree).onlyNets))
        ShowConnections(kNetsTab, message);
    return true;
}

// A selected partition stands for all its members, and the first top-level item for all the
// unassigned ones. With nothing selected the list is empty and no message goes out.
bool DesignManagerView::PartitionsCommand(unsigned message, win::WPARAM wParam)
{
    SendNames(message, wParam, GroupMembers(partitionsTree), false);
    return true;
}

bool DesignManagerView::RoomsHighlight(unsigned message)
{
    std::vector<Item> top = Children(roomsTree, roomsTree.GetRootItem());
    std::vector<AString> rooms;
    // Sends room names, so it starts at 1: the children of the first top-level item are
    // components. A selected side stands for all its rooms. A selected component does not bring in
    // its room.
    for (std::size_t side = 1; side < top.size(); ++side) {
        const bool all = roomsTree.IsSelected(top[side]);
        for (Item room : Children(roomsTree, top[side])) {
            if (all || roomsTree.IsSelected(room))
                rooms.emplace_back(roomsTree.GetItemText(room).c_str());
        }
    }
    SendNames(message, 0, rooms, false);
    return true;
}

// Collects components from both parts of the tree: directly under the first top-level item, and
// two levels below each side.
bool DesignManagerView::RoomsCommand(unsigned message, win::WPARAM wParam, bool evenEmpty)
{
    std::vector<Item> top = Children(roomsTree, roomsTree.GetRootItem());
    std::vector<AString> components;
    if (!top.empty()) {
        const bool all = roomsTree.IsSelected(top[0]);
        for (Item child : Children(roomsTree, top[0])) {
            if (all || roomsTree.IsSelected(child))
                components.emplace_back(roomsTree.GetItemText(child).c_str());
        }
    }
    for (std::size_t side = 1; side < top.size(); ++side) {
        const bool sideSelected = roomsTree.IsSelected(top[side]);
        for (Item room : Children(roomsTree, top[side])) {
            // Selection is passed down: a selected side covers all its rooms, and a selected room
            // all its components. One test per component keeps it from being added twice when
            // several of its levels are selected.
            const bool all = sideSelected || roomsTree.IsSelected(room);
            for (Item child : Children(roomsTree, room)) {
                if (all || roomsTree.IsSelected(child))
                    components.emplace_back(roomsTree.GetItemText(child).c_str());
            }
        }
    }
    // The two passes are independent, so a component that shows both under the first top-level
    // item and in a room would otherwise be sent twice.
    SortUnique(components);
    SendNames(message, wParam, components, evenEmpty);
    return true;
}

bool DesignManagerView::ClassesHighlight(unsigned message)
{
    SendNames(message, 0, GroupMembers(netClassesTree), false);
    return true;
}

bool DesignManagerView::ClassesArrange(win::WPARAM mode)
{
    // When whole classes are selected their own names go out with a separate message, and the
    // receiver has to find the nets. Any other selection, including one that begins with the first
    // top-level item, is resolved here to net names.
    if (GroupsOf(netClassesTree).onlyGroups)
        SendNames(qen::QM_SELECT_NET_CLASS_COMPONENTS, mode, SelectedTexts(netClassesTree), false);
    else
        SendNames(qen::QM_ARRANGE_NET_COMPONENTS, mode, GroupMembers(netClassesTree), false);
    return true;
}

bool DesignManagerView::ClassesConnections(unsigned message)
{
    if (GEN_CHECK(GroupsOf(netClassesTree).onlyMembers))
        ShowConnections(kNetClassesTab, message);
    return true;
}

// Needs a design, which OnCommand checks before it runs a command. Selection is passed down from
// entry to class to net, and the result is sorted without duplicates.
std::vector<AString> DesignManagerView::PairNets() const
{
    // The nets that are selected or whose class or entry is.
    std::vector<AString> nets;
    for (Item entry : Children(classToClassTree, classToClassTree.GetRootItem())) {
        const bool entrySelected = classToClassTree.IsSelected(entry);
        for (Item netClass : Children(classToClassTree, entry)) {
            const bool classSelected = entrySelected || classToClassTree.IsSelected(netClass);
            for (Item net : Children(classToClassTree, netClass)) {
                if (classSelected || classToClassTree.IsSelected(net))
                    nets.emplace_back(classToClassTree.GetItemText(net).c_str());
            }
        }
    }
    // The classes of the class list show no nets: a selected one, or every one when
    // the list is selected, stands for its nets.
    NetClassMgr* classMgr = design->GetNetClassMgr();
    // The first loop also passes over the class list but finds no nets below its classes, so they
    // are looked up in the design's net classes here.
    const Item classList = FirstRoot(classToClassTree);
    const bool wholeList = classList && classToClassTree.IsSelected(classList);
    for (Item netClass : Children(classToClassTree, classList)) {
        if (!classMgr || !(wholeList || classToClassTree.IsSelected(netClass)))
            continue;
        // The label is the key for the search. A class that is shown but no longer found is
        // skipped, and the others are still collected.
        NetClass* found = classMgr->FindByName(classToClassTree.GetItemText(netClass).c_str());
        if (!GEN_CHECK(found != nullptr))
            continue;
        std::vector<Net*> classNets;
        found->GetNetVector(&classNets);
        // A net without a name is added as an empty string, since a string cannot be built from
        // null; several such nets shrink to one entry in SortUnique.
        for (Net* net : classNets)
            nets.emplace_back(net->GetNameText() ? net->GetNameText() : "");
    }
    // The same net can come from several entries and again from the class list, so duplicates are
    // to be expected here.
    SortUnique(nets);
    return nets;
}

// If the selection consists of entries alone, their labels go out with the class-to-class
// messages. As soon as the class list, a class or a net is selected, the selection is resolved to
// nets and the net messages are used.
bool DesignManagerView::PairsHighlight(bool highlight)
{
    const PairsState pairs = PairsOf(classToClassTree);
    if (pairs.onlyTop && !pairs.listRootSelected)
        SendNames(highlight ? qen::QM_HIGHLIGHT_CLASS_TO_CLASS : qen::QM_UNHIGHLIGHT_CLASS_TO_CLASS, 0,
                  SelectedTexts(classToClassTree), false);
    else
        SendNames(highlight ? qen::QM_HIGHLIGHT_NETS : qen::QM_UNHIGHLIGHT_NETS, 0, PairNets(), false);
    return true;
}

// Does nothing when a top-level item is selected, although the command's rule asks only for nets.
// An empty selection passes the test but gives no nets, so nothing is sent.
bool DesignManagerView::PairsArrange(win::WPARAM mode)
{
    if (PairsOf(classToClassTree).noTop)
        SendNames(qen::QM_ARRANGE_NET_COMPONENTS, mode, PairNets(), false);
    return true;
}

// The check repeats the condition of the enabling rule, because ShowConnections passes over
// selected items that are not at the depth of nets.
bool DesignManagerView::PairsConnections(unsigned message)
{
    if (GEN_CHECK(PairsOf(classToClassTree).onlyNets))
        ShowConnections(kClassToClassTab, message);
    return true;
}
