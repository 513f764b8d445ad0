// The design-manager pane's context menus, their command-update pass and the view
// commands that turn the selection of a tab into one main-frame message.

#include "QEN/app/DesignManagerSelection.h"
#include "QEN/app/DesignManagerView.h"

#include "QEN/app/HostKind.h"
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

int Depth(const QenTreeCtrl& tree, Item item)
{
    if (!item || item == tree.GetRootItem())
        return 0;
    int depth = 1;
    for (Item up = tree.GetParentItem(item); up && up != tree.GetRootItem(); up = tree.GetParentItem(up))
        ++depth;
    return depth;
}

Item FirstRoot(const QenTreeCtrl& tree)
{
    return tree.GetChildItem(tree.GetRootItem());
}

bool AllAtDepth(const QenTreeCtrl& tree, const std::vector<Item>& items, int depth, bool orDeeper)
{
    if (items.empty())
        return false;
    return std::all_of(items.begin(), items.end(), [&](Item item) {
        const int d = Depth(tree, item);
        return orDeeper ? d >= depth : d == depth;
    });
}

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
    std::vector<Item> children;
    for (Item child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
        children.push_back(child);
    return children;
}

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

NetsState NetsOf(const QenTreeCtrl& tree)
{
    NetsState state;
    const std::vector<Item> selected = tree.GetSelectedItems();
    Item root = FirstRoot(tree);
    state.rootAlone = selected.size() == 1 && selected.front() == root;
    state.onlyNets = state.rootAlone || AllAtDepth(tree, selected, 2, false);
    state.onlyPins = !Contains(selected, root) && AllAtDepth(tree, selected, 3, false);
    state.count = static_cast<int>(selected.size());
    return state;
}

GroupState GroupsOf(const QenTreeCtrl& tree)
{
    GroupState state;
    const std::vector<Item> selected = tree.GetSelectedItems();
    state.count = static_cast<int>(selected.size());
    state.onlyTop = AllAtDepth(tree, selected, 1, false);
    state.onlyGroups = state.onlyTop && selected.front() != FirstRoot(tree);
    state.onlyMembers = AllAtDepth(tree, selected, 2, false);
    state.noneUnderFirstRoot = std::none_of(selected.begin(), selected.end(),
                                            [&](Item item) { return IsUnder(tree, item, FirstRoot(tree)); });
    for (Item item : selected) {
        if (Depth(tree, item) == 2) {
            state.hasFirstMember = true;
            state.firstMemberUnassigned = IsUnder(tree, item, FirstRoot(tree));
            break;
        }
    }
    return state;
}

RoomsState RoomsOf(const QenTreeCtrl& tree)
{
    RoomsState state;
    const std::vector<Item> selected = tree.GetSelectedItems();
    Item all = FirstRoot(tree);
    state.count = static_cast<int>(selected.size());
    std::vector<Item> sides = Children(tree, tree.GetRootItem());
    if (!sides.empty())
        sides.erase(sides.begin());
    state.anyRoom = std::any_of(sides.begin(), sides.end(), [&](Item side) { return tree.GetChildItem(side); });
    auto isSide = [&](Item item) { return Contains(sides, item); };
    state.onlySideGroups = !Contains(selected, all) && AllAtDepth(tree, selected, 1, false);
    state.onlyRooms = !selected.empty() && std::all_of(selected.begin(), selected.end(), [&](Item item) {
        return isSide(tree.GetParentItem(item));
    });
    state.onlyComponents = !selected.empty() && std::all_of(selected.begin(), selected.end(), [&](Item item) {
        Item parent = tree.GetParentItem(item);
        return parent == all || (Depth(tree, item) == 3 && isSide(tree.GetParentItem(parent)));
    });
    state.onlyRoomComponents =
        state.onlyComponents &&
        std::none_of(selected.begin(), selected.end(), [&](Item item) { return tree.GetParentItem(item) == all; });
    state.firstIsAll = !selected.empty() && selected.front() == all;
    return state;
}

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
    state.mixed = top > 0 && top < static_cast<long>(selected.size());
    state.noTop = top == 0;
    return state;
}

}  // namespace dmsel

namespace {

using namespace dmsel;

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
constexpr int kFirstSystemCommand = 0xF000;
constexpr int kVirtualDelete = 0x2E;

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

NameList ToNameList(const std::vector<AString>& names)
{
    NameList list;
    list.reserve(names.size());
    for (const AString& name : names)
        list.emplace_back(name.GetString());
    return list;
}

// The texts of the selected items in display order.
std::vector<AString> SelectedTexts(const QenTreeCtrl& tree)
{
    std::vector<AString> texts;
    for (Item item : tree.GetSelectedItems())
        texts.emplace_back(tree.GetItemText(item).c_str());
    return texts;
}

// For every top-level item: all its children when it is selected, else its selected
// children.
std::vector<AString> GroupMembers(const QenTreeCtrl& tree)
{
    std::vector<AString> names;
    for (Item group : Children(tree, tree.GetRootItem())) {
        const bool all = tree.IsSelected(group);
        for (Item child : Children(tree, group)) {
            if (all || tree.IsSelected(child))
                names.emplace_back(tree.GetItemText(child).c_str());
        }
    }
    return names;
}

}  // namespace

win::LRESULT DesignManagerView::SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (frameSender)
        return frameSender(message, wParam, lParam);
    AMainFrame* frame = AMainFrame::Get();
    return GEN_CHECK(frame != nullptr) ? frame->SendMessage(message, wParam, lParam) : 0;
}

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

bool DesignManagerView::CanOfferMenus() const
{
    return design != nullptr && !AMainFrame::IsToolBusy();
}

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
        if (pairs.mixed)
            return pick(kMenuPairsMixed, 0);
        return pick(kMenuPairsNoTop, 0);
    }
    default:
        return 0;
    }
}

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
            UpdateEntries(pane, entry.subEntries);
            const auto first = std::find_if(entry.subEntries.begin(), entry.subEntries.end(),
                                            [](const APopupMenu::Entry& e) { return !e.separator && !e.popup; });
            if (first != entry.subEntries.end() && pane.HasCommandHandler(first->commandId))
                entry.enabled = pane.IsCommandEnabled(first->commandId);
            continue;
        }
        if (entry.commandId == 0)
            continue;
        if (pane.HasCommandHandler(entry.commandId))
            entry.enabled = pane.IsCommandEnabled(entry.commandId);
        else if (entry.commandId < kFirstSystemCommand)
            entry.enabled = false;
    }
}

}  // namespace

bool DesignManagerView::OnContextMenu(int tab, win::POINT screen)
{
    if (!CanOfferMenus())
        return false;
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
        submenu = {&partitionsTree, kFirstPartitionCommand, kPartitionSubmenuTitle, false};
    else if (menuId == kMenuRoomComponents)
        submenu = {&roomsTree, kFirstRoomCommand, kRoomSubmenuTitle, true};
    else if (menuId == kMenuClassNets || menuId == kMenuSchClassNets)
        submenu = {&netClassesTree, kFirstClassCommand, kClassSubmenuTitle, false};
    if (submenu.tree) {
        commandMap.clear();
        APopupMenu::Entry popup;
        popup.popup = true;
        popup.text = AString(submenu.title).GetString();
        std::vector<Item> groups;
        std::vector<Item> top = Children(*submenu.tree, submenu.tree->GetRootItem());
        for (std::size_t i = 1; i < top.size(); ++i) {
            if (submenu.rooms) {
                for (Item room : Children(*submenu.tree, top[i]))
                    groups.push_back(room);
            } else {
                groups.push_back(top[i]);
            }
        }
        if (groups.size() > static_cast<std::size_t>(kSubmenuSize))
            groups.resize(kSubmenuSize);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            APopupMenu::Entry entry;
            entry.commandId = submenu.firstCommand + static_cast<int>(i);
            entry.text = submenu.tree->GetItemText(groups[i]);
            commandMap[entry.commandId] = groups[i];
            popup.subEntries.push_back(std::move(entry));
        }
        // Only a design with such groups gets the submenu.
        if (!popup.subEntries.empty())
            entries.insert(entries.begin(), std::move(popup));
    }

    UpdateEntries(*this, entries);
    if (guarded)
        contextMenuOpen = true;
    const int chosen = APopupMenu::TrackEntries(entries, screen);
    contextMenuOpen = false;
    if (chosen != 0)
        OnCommand(chosen);
    return true;
}

bool DesignManagerView::OnTreeKeyDown(int tab, int virtualKey)
{
    if (virtualKey != kVirtualDelete || (tab != kPartitionsTab && tab != kNetClassesTab && tab != kClassToClassTab))
        return false;
    QenTreeCtrl* tree = TreeOfTab(tab);
    const int command = tab == kPartitionsTab ? 32987 : tab == kNetClassesTab ? 33020 : 33035;
    if (CanOfferMenus() && !tree->GetSelectedItems().empty() && IsCommandEnabled(command))
        OnCommand(command);
    return true;
}

bool DesignManagerView::HasCommandHandler(int id) const
{
    return InRange(id, 32961, kFirstPartitionCommand + kSubmenuSize - 1) ||
           InRange(id, kFirstClassCommand, kFirstClassCommand + kSubmenuSize - 1) ||
           InRange(id, kFirstRoomCommand, kFirstRoomCommand + kSubmenuSize - 1) || id == 2366;
}

bool DesignManagerView::IsCommandEnabled(int id) const
{
    const bool rowsSelected = !componentList.GetSelectedRows().empty();
    if (InRange(id, 32961, 32972))
        return id == 32966 ? componentList.GetSelectedRows().size() == 1 : rowsSelected;
    if (InRange(id, 32973, 32983)) {
        return hasNets && NetsOf(netsTree).onlyNets;
    }
    if (id == 32984) {
        const NetsState nets = NetsOf(netsTree);
        return nets.onlyPins && nets.count == 1;
    }
    const bool placementSelection = design && !GetPlacementSelection().empty();
    const GroupState partitions = GroupsOf(partitionsTree);
    const std::vector<Item> partitionsSelected = partitionsTree.GetSelectedItems();
    const bool onePartition = partitions.count == 1 && Depth(partitionsTree, partitionsSelected.front()) == 1 &&
                              partitionsSelected.front() != FirstRoot(partitionsTree);
    switch (id) {
    case 32985: return true;
    case 32986: return placementSelection && onePartition;
    case 32987: return partitions.onlyGroups;
    case 32988: return onePartition;
    case 32998: return partitions.hasFirstMember && !partitions.firstMemberUnassigned;
    case 33048: return partitions.onlyMembers && partitions.count == 1;
    case 33049:
    case 33050: return hasNets;
    default: break;
    }
    if (InRange(id, 32989, 32997) || InRange(id, kFirstPartitionCommand, kFirstPartitionCommand + kSubmenuSize - 1))
        return true;
    const RoomsState rooms = RoomsOf(roomsTree);
    switch (id) {
    case 33000: return placementSelection && rooms.count == 1 && rooms.onlyRooms && !rooms.firstIsAll;
    case 33009: return rooms.onlyRoomComponents;
    case 33013:
    case 33014: return hasNets;
    case 33015: return rooms.onlyComponents && rooms.count == 1;
    default: break;
    }
    if (InRange(id, 32999, 33012) || InRange(id, kFirstRoomCommand, kFirstRoomCommand + kSubmenuSize - 1))
        return true;
    const GroupState classes = GroupsOf(netClassesTree);
    switch (id) {
    case 33019: return true;
    case 33020: return classes.count > 0 && classes.onlyGroups;
    case 33021: return classes.count == 1 && classes.onlyGroups;
    case 33030: return classes.count > 0 && classes.onlyMembers && classes.noneUnderFirstRoot && hasNets;
    case 33031:
    case 33032:
    case 33033: return hasNets && classes.onlyMembers;
    default: break;
    }
    if (InRange(id, 33022, 33029))
        return hasNets;
    if (InRange(id, kFirstClassCommand, kFirstClassCommand + kSubmenuSize - 1))
        return true;
    const PairsState pairs = PairsOf(classToClassTree);
    switch (id) {
    case 33034: return pairs.onlyClasses && (pairs.count == 1 || pairs.count == 2);
    case 33035: return pairs.onlyTop && !pairs.listRootSelected;
    case 2366:
    case 33044:
    case 33045: return hasNets && pairs.onlyNets;
    default: break;
    }
    if (InRange(id, 33036, 33043))
        return hasNets;
    return false;
}

bool DesignManagerView::OnCommand(int id)
{
    if (!HasCommandHandler(id))
        return false;
    if (!GEN_CHECK(design != nullptr))
        return true;
    if (RunViewCommand(id))
        return true;
    return RunEditCommand(id);
}

void DesignManagerView::ShowConnections(int tab, int id, unsigned message)
{
    QenTreeCtrl& tree = *TreeOfTab(tab);
    const int image = message == qen::QM_SHOW_CONNECTIONS          ? kNetShownImage
                      : message == qen::QM_HIDE_CONNECTIONS_FLAGGED ? kNetHiddenFlaggedImage
                                                                    : kNetImage;
    std::vector<Item> netItems;
    const std::vector<Item> selected = tree.GetSelectedItems();
    if (tab == kNetsTab && NetsOf(tree).rootAlone) {
        netItems = Children(tree, selected.front());
    } else {
        const int netDepth = tab == kClassToClassTab ? 3 : 2;
        for (Item item : selected) {
            if (Depth(tree, item) == netDepth)
                netItems.push_back(item);
        }
    }
    std::vector<AString> names;
    for (Item item : netItems) {
        tree.SetItemImage(item, image);
        names.emplace_back(tree.GetItemText(item).c_str());
    }
    (void)id;
    if (!GEN_CHECK(!names.empty()))
        return;
    NameList list = ToNameList(names);
    SendToFrame(message, 0, reinterpret_cast<win::LPARAM>(&list));
    if (tab != kNetsTab)
        ShowNetImage(netsTree);
    if (tab != kNetClassesTab)
        ShowNetImage(netClassesTree);
    if (tab != kClassToClassTab)
        ShowNetImage(classToClassTree);
}

bool DesignManagerView::RunViewCommand(int id)
{
    // Sends the names; an empty collection sends nothing unless `evenEmpty`.
    auto send = [this](unsigned message, win::WPARAM wParam, const std::vector<AString>& names, bool evenEmpty) {
        if (names.empty() && !evenEmpty)
            return;
        NameList list = ToNameList(names);
        SendToFrame(message, wParam, reinterpret_cast<win::LPARAM>(&list));
    };
    auto sendOne = [this](unsigned message, const std::vector<AString>& names) {
        if (!GEN_CHECK(names.size() == 1))
            return;
        CString name(names.front().GetString());
        SendToFrame(message, 0, reinterpret_cast<win::LPARAM>(&name));
    };
    auto arrangeMode = [](int id, int first) { return static_cast<win::WPARAM>(id - first); };

    // Component list.
    if (InRange(id, 32961, 32972)) {
        const std::vector<AString> names = CollectSelectedRefDes();
        if (!GEN_CHECK(!names.empty()))
            return true;
        switch (id) {
        case 32961: send(qen::QM_SELECT_COMPONENTS, 0, names, false); break;
        case 32962: send(qen::QM_HIGHLIGHT_COMPONENTS, 0, names, false); break;
        case 32963: send(qen::QM_UNHIGHLIGHT_COMPONENTS, 0, names, false); break;
        case 32964: send(qen::QM_HIGHLIGHT_COMPONENT_NETS, 0, names, false); break;
        case 32965: send(qen::QM_UNHIGHLIGHT_COMPONENT_NETS, 0, names, false); break;
        case 32966: sendOne(qen::QM_JUMP_TO_COMPONENT, names); break;
        default: send(qen::QM_SELECT_AND_ARRANGE_COMPONENTS, arrangeMode(id, 32967), names, false); break;
        }
        return true;
    }

    // Nets.
    if (InRange(id, 32973, 32984)) {
        if (id == 32984) {
            sendOne(qen::QM_JUMP_TO_PIN, SelectedTexts(netsTree));
            return true;
        }
        if (!GEN_CHECK(NetsOf(netsTree).onlyNets))
            return true;
        if (InRange(id, 32975, 32977)) {
            const unsigned message = id == 32975   ? qen::QM_SHOW_CONNECTIONS
                                     : id == 32976 ? qen::QM_HIDE_CONNECTIONS_FLAGGED
                                                   : qen::QM_HIDE_CONNECTIONS;
            ShowConnections(kNetsTab, id, message);
            return true;
        }
        std::vector<AString> names;
        if (NetsOf(netsTree).rootAlone) {
            for (Item net : Children(netsTree, FirstRoot(netsTree)))
                names.emplace_back(netsTree.GetItemText(net).c_str());
        } else {
            names = SelectedTexts(netsTree);
        }
        if (!GEN_CHECK(!names.empty()))
            return true;
        if (id == 32973)
            send(qen::QM_HIGHLIGHT_NETS, 0, names, false);
        else if (id == 32974)
            send(qen::QM_UNHIGHLIGHT_NETS, 0, names, false);
        else
            send(qen::QM_ARRANGE_NET_COMPONENTS, arrangeMode(id, 32978), names, false);
        return true;
    }

    // Partitions.
    if (InRange(id, 32989, 32997) || id == 33048 || id == 33049 || id == 33050) {
        if (id == 33048) {
            sendOne(qen::QM_JUMP_TO_COMPONENT, SelectedTexts(partitionsTree));
            return true;
        }
        const std::vector<AString> members = GroupMembers(partitionsTree);
        switch (id) {
        case 32989: send(qen::QM_SELECT_COMPONENTS, 0, members, false); break;
        case 32990: send(qen::QM_HIGHLIGHT_COMPONENTS, 0, members, false); break;
        case 32991: send(qen::QM_UNHIGHLIGHT_COMPONENTS, 0, members, false); break;
        case 33049: send(qen::QM_HIGHLIGHT_COMPONENT_NETS, 0, members, false); break;
        case 33050: send(qen::QM_UNHIGHLIGHT_COMPONENT_NETS, 0, members, false); break;
        default: send(qen::QM_SELECT_AND_ARRANGE_COMPONENTS, arrangeMode(id, 32992), members, false); break;
        }
        return true;
    }

    // Rooms.
    if (id == 32999 || InRange(id, 33001, 33008) || InRange(id, 33011, 33015)) {
        if (id == 33015) {
            sendOne(qen::QM_JUMP_TO_COMPONENT, SelectedTexts(roomsTree));
            return true;
        }
        std::vector<Item> top = Children(roomsTree, roomsTree.GetRootItem());
        if (id == 33001 || id == 33002) {
            std::vector<AString> rooms;
            for (std::size_t side = 1; side < top.size(); ++side) {
                const bool all = roomsTree.IsSelected(top[side]);
                for (Item room : Children(roomsTree, top[side])) {
                    if (all || roomsTree.IsSelected(room))
                        rooms.emplace_back(roomsTree.GetItemText(room).c_str());
                }
            }
            send(id == 33001 ? qen::QM_HIGHLIGHT_ROOMS : qen::QM_UNHIGHLIGHT_ROOMS, 0, rooms, false);
            return true;
        }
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
                const bool all = sideSelected || roomsTree.IsSelected(room);
                for (Item child : Children(roomsTree, room)) {
                    if (all || roomsTree.IsSelected(child))
                        components.emplace_back(roomsTree.GetItemText(child).c_str());
                }
            }
        }
        SortUnique(components);
        switch (id) {
        case 32999: send(qen::QM_SELECT_COMPONENTS, 0, components, false); break;
        case 33011: send(qen::QM_HIGHLIGHT_COMPONENTS, 0, components, true); break;
        case 33012: send(qen::QM_UNHIGHLIGHT_COMPONENTS, 0, components, true); break;
        case 33013: send(qen::QM_HIGHLIGHT_COMPONENT_NETS, 0, components, true); break;
        case 33014: send(qen::QM_UNHIGHLIGHT_COMPONENT_NETS, 0, components, true); break;
        default: send(qen::QM_SELECT_AND_ARRANGE_COMPONENTS, arrangeMode(id, 33003), components, false); break;
        }
        return true;
    }

    // Net classes.
    if (InRange(id, 33022, 33029) || InRange(id, 33031, 33033)) {
        if (id >= 33031) {
            if (!GEN_CHECK(GroupsOf(netClassesTree).onlyMembers))
                return true;
            const unsigned message = id == 33031   ? qen::QM_SHOW_CONNECTIONS
                                     : id == 33032 ? qen::QM_HIDE_CONNECTIONS_FLAGGED
                                                   : qen::QM_HIDE_CONNECTIONS;
            ShowConnections(kNetClassesTab, id, message);
            return true;
        }
        const std::vector<AString> nets = GroupMembers(netClassesTree);
        if (id == 33022 || id == 33023) {
            send(id == 33022 ? qen::QM_HIGHLIGHT_NETS : qen::QM_UNHIGHLIGHT_NETS, 0, nets, false);
            return true;
        }
        if (GroupsOf(netClassesTree).onlyGroups)
            send(qen::QM_SELECT_NET_CLASS_COMPONENTS, arrangeMode(id, 33024), SelectedTexts(netClassesTree), false);
        else
            send(qen::QM_ARRANGE_NET_COMPONENTS, arrangeMode(id, 33024), nets, false);
        return true;
    }

    // Class-to-class entries.
    if (InRange(id, 33036, 33045) || id == 2366) {
        const PairsState pairs = PairsOf(classToClassTree);
        if (id == 2366 || id == 33044 || id == 33045) {
            if (!GEN_CHECK(pairs.onlyNets))
                return true;
            const unsigned message = id == 2366    ? qen::QM_SHOW_CONNECTIONS
                                     : id == 33044 ? qen::QM_HIDE_CONNECTIONS_FLAGGED
                                                   : qen::QM_HIDE_CONNECTIONS;
            ShowConnections(kClassToClassTab, id, message);
            return true;
        }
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
        const Item classList = FirstRoot(classToClassTree);
        const bool wholeList = classList && classToClassTree.IsSelected(classList);
        for (Item netClass : Children(classToClassTree, classList)) {
            if (!classMgr || !(wholeList || classToClassTree.IsSelected(netClass)))
                continue;
            NetClass* found = classMgr->FindByName(classToClassTree.GetItemText(netClass).c_str());
            if (!GEN_CHECK(found != nullptr))
                continue;
            std::vector<Net*> classNets;
            found->GetNetVector(&classNets);
            for (Net* net : classNets)
                nets.emplace_back(net->GetNameText() ? net->GetNameText() : "");
        }
        SortUnique(nets);
        if (id == 33036 || id == 33037) {
            const bool highlight = id == 33036;
            if (pairs.onlyTop && !pairs.listRootSelected)
                send(highlight ? qen::QM_HIGHLIGHT_CLASS_TO_CLASS : qen::QM_UNHIGHLIGHT_CLASS_TO_CLASS, 0,
                     SelectedTexts(classToClassTree), false);
            else
                send(highlight ? qen::QM_HIGHLIGHT_NETS : qen::QM_UNHIGHLIGHT_NETS, 0, nets, false);
            return true;
        }
        if (pairs.noTop)
            send(qen::QM_ARRANGE_NET_COMPONENTS, arrangeMode(id, 33038), nets, false);
        return true;
    }
    return false;
}
