#pragma once

#include "QEN/app/QenFrameMessages.h"
#include "cmn/core/AString.h"
#include "cmn/framework/QenTreeCtrl.h"

#include <vector>

// What is selected in the trees of the design-manager pane, in the terms its menus and
// commands ask. A state that speaks of every selected item is false with no selection.
namespace dmsel {

// 1 for a top-level item, 0 for the invisible root.
int Depth(const QenTreeCtrl& tree, QenTreeCtrl::Item item);
QenTreeCtrl::Item FirstRoot(const QenTreeCtrl& tree);
bool IsUnder(const QenTreeCtrl& tree, QenTreeCtrl::Item item, QenTreeCtrl::Item ancestor);
std::vector<QenTreeCtrl::Item> Children(const QenTreeCtrl& tree, QenTreeCtrl::Item parent);
// Natural order ignoring case, names equal so compared listed once.
void SortUnique(std::vector<AString>& names);
// The texts of the selected items in display order.
std::vector<AString> SelectedTexts(const QenTreeCtrl& tree);
qen::NameList ToNameList(const std::vector<AString>& names);
// Whether the command is one of the submenu of groups whose first command is `first`.
bool InSubmenu(int id, int first);

struct NetsState {
    bool rootAlone = false;
    bool onlyNets = false;
    bool onlyPins = false;
    int count = 0;
};

// The partitions and net-classes trees: a first root (unassigned, no class), then groups
// with their members.
struct GroupState {
    bool onlyTop = false;
    bool onlyGroups = false;   // only top level, the first selected not the first root
    bool onlyMembers = false;  // every selected item on the second level
    bool noneUnderFirstRoot = true;
    bool hasFirstMember = false;
    bool firstMemberUnassigned = false;
    int count = 0;
};

struct RoomsState {
    bool anyRoom = false;
    bool onlySideGroups = false;
    bool onlyRooms = false;
    bool onlyComponents = false;
    bool onlyRoomComponents = false;
    bool firstIsAll = false;
    int count = 0;
};

struct PairsState {
    bool onlyTop = false;
    bool listRootSelected = false;
    bool onlyClasses = false;
    bool onlyNets = false;
    bool mixed = false;
    bool noTop = true;
    int count = 0;
};

NetsState NetsOf(const QenTreeCtrl& tree);
GroupState GroupsOf(const QenTreeCtrl& tree);
RoomsState RoomsOf(const QenTreeCtrl& tree);
PairsState PairsOf(const QenTreeCtrl& tree);

}  // namespace dmsel
