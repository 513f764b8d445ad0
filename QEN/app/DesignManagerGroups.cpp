// Group editing in the design-manager pane: partitions and room membership are changed
// in the design's managers here; net classes and class-to-class entries through the
// main frame, with the pane keeping its trees in step.

#include "QEN/app/DesignManagerSelection.h"
#include "QEN/app/DesignManagerView.h"

#include "QEN/app/QenDesign.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/Partition.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/TextUtil.h"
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
#include <cstdio>
#include <memory>
#include <utility>

using qen::NameList;
using Item = QenTreeCtrl::Item;
using namespace dmsel;

namespace {

constexpr int kGroupImage = 1;
constexpr int kEntryImage = 2;
constexpr int kComponentImage = 0;
constexpr int kNetImageIndex = DesignManagerView::kNetImage;
constexpr int kNewClassPrefix = 21180;
constexpr int kMaxNewClassNumber = 499;
constexpr int kAskDeleteNetClasses = 21197;
constexpr const char* kPairFormat = "%s %s";

// What OnEndLabelEdit needs to judge a new name: the greatest length accepted, the kind handed to
// IsValidName, the message for a name that is too long, and the text that describes the kind in
// the invalid-name message.
struct NameRule {
    std::size_t longest;
    int kind;
    int tooLong;
    int kindText;
};
constexpr NameRule kClassRule{NetClass::kMaxNameLength, 8, 5524, 5528};
constexpr NameRule kPartitionRule{20, 10, 5538, 5527};
constexpr int kInvalidName = 5525;
constexpr int kNameInUse = 5526;
constexpr std::size_t kShownPrefix = 20;

Item FindChild(const QenTreeCtrl& tree, Item parent, const char* text)
{
    for (Item child : Children(tree, parent)) {
        if (GenStrCompareNoCase(tree.GetItemText(child).c_str(), text) == 0)
            return child;
    }
    return nullptr;
}

// True when the target itself or one of its direct children is selected. The move and add methods
// use it to stop when the selection already sits in the group it is aimed at. A selected sibling
// of the target does not count.
bool SelectionTouches(const QenTreeCtrl& tree, Item target)
{
    if (tree.IsSelected(target))
        return true;
    for (Item item : tree.GetSelectedItems()) {
        if (tree.GetParentItem(item) == target)
            return true;
    }
    return false;
}

// An instance without the attribute and one whose attribute holds empty text both come back as an
// empty string. RebuildUnassignedRoot tells them apart with a second lookup.
std::string PartitionOf(CompInstance& instance)
{
    AString value;
    if (Attr* attr = instance.FindAttribute(Partition::PartitionAttrName().GetString()))
        attr->GetValueString(&value);
    return value.GetString();
}

}  // namespace

namespace {

// One of the pane's messages while it waits in the queue; the name it carries goes with it
// when it is never delivered.
class PaneMessage : public framework::PostedMessageQueue::Message {
public:
    PaneMessage(DesignManagerView& pane, unsigned message, win::LPARAM lParam)
        : pane(pane), message(message), lParam(lParam)
    {
    }
    // Deliver swaps lParam for 0, so a name is freed here only when the message was not delivered.
    ~PaneMessage() override
    {
        if (lParam != 0 && CarriesName(message))
            delete reinterpret_cast<AString*>(lParam);
    }
    PaneMessage(const PaneMessage&) = delete;
    PaneMessage& operator=(const PaneMessage&) = delete;
    // The handler owns the name from here on.
    void Deliver() override { pane.OnMessage(message, 0, std::exchange(lParam, 0)); }

private:
    // A new message that carries a heap AString has to be listed here, or its name leaks when the
    // message is destroyed undelivered. A message whose lParam is anything else must stay out,
    // because the destructor would delete it as an AString.
    static bool CarriesName(unsigned message)
    {
        return message == DesignManagerView::QM_UPDATE_COMPONENT_ROW ||
               message == DesignManagerView::QM_NET_CLASS_NAME_CHANGED ||
               message == DesignManagerView::QM_PARTITION_NAME_CHANGED;
    }

    DesignManagerView& pane;
    unsigned message;
    win::LPARAM lParam;
};

}  // namespace

// A name behind lParam changes hands here: callers allocate it with new and do not touch it again.
// With panePoster set, the queue is bypassed and the raw value goes to that function instead.
void DesignManagerView::PostToPane(unsigned message, win::LPARAM lParam)
{
    if (panePoster) {
        panePoster(message, lParam);
        return;
    }
    posted->Post(std::make_unique<PaneMessage>(*this, message, lParam));
}

void DesignManagerView::DispatchPostedMessages()
{
    posted->Dispatch();
}

int DesignManagerView::CountPostedMessages() const
{
    return posted->Count();
}

void DesignManagerView::InvalidateBoard()
{
    // Only a shown design has a board area to repaint.
    if (design && AView::GetActive())
        design->InvalidateBoardArea();
}

void DesignManagerView::RunSubmenuCommand(int id, QenTreeCtrl::Item target)
{
    // The id decides which tree is meant, and an id in neither range is taken for a room command.
    // The names are the texts of the selected rows; the two move methods also walk the selected
    // items themselves to take them out of their old groups.
    if (InSubmenu(id, qencmd::kFirstPartitionCommand)) {
        MoveComponentsToPartition(target, SelectedTexts(partitionsTree));
    } else if (InSubmenu(id, qencmd::kFirstClassCommand)) {
        MoveNetsToNetClass(target, SelectedTexts(netClassesTree));
        ShowNetImage(netClassesTree);
    } else {
        AddComponentsToRoom(target, SelectedTexts(roomsTree));
    }
}

// Partitions.

void DesignManagerView::NewPartition()
{
    PartitionMgr& partitions = design->GetPartitionMgr();
    AString name;
    partitions.MakeUniqueName(&name);
    auto partition = std::make_unique<Partition>(name.GetString(), partitions.GetFreeId());
    // The manager becomes the owner only when Add succeeds, so the pointer is released after the
    // check and a refused partition is destroyed on return.
    if (!GEN_CHECK(partitions.Add(partition.get())))
        return;
    partition.release();
    Item item = InsertTopLevelSorted(partitionsTree, name.GetString());
    partitionsTree.SetItemImage(item, kGroupImage);
    // The new item has to be the sole selection, because OnBeginLabelEdit takes the old name from
    // the first selected item. The edit is asked for by message rather than started here.
    partitionsTree.ClearSelection();
    partitionsTree.SelectItem(item, true);
    partitionsTree.SetFocus();
    PostToPane(QM_EDIT_PARTITION_LABEL, 0);
}

void DesignManagerView::AddSelectionToPartition()
{
    const std::vector<Item> selected = partitionsTree.GetSelectedItems();
    if (!GEN_CHECK(selected.size() == 1))
        return;
    Item targetItem = selected.front();
    const std::string targetName = partitionsTree.GetItemText(targetItem);
    PartitionMgr& partitions = design->GetPartitionMgr();
    Partition* target = partitions.FindByName(targetName.c_str());
    NetMgr* netMgr = design->GetNetMgr();
    if (!GEN_CHECK(target != nullptr) || !GEN_CHECK(netMgr != nullptr))
        return;
    bool changed = false;
    // With P1 as the target, a component in P2 is taken out of P2 and added, one without a
    // partition leaves the unassigned root, and one already in p1 (case is ignored) changes
    // nothing but still has its row refreshed.
    for (const AString& refDes : GetPlacementSelection()) {
        auto* instance = dynamic_cast<CompInstance*>(netMgr->FindPlacedObject(refDes.GetString()));
        if (!GEN_CHECK(instance != nullptr))
            continue;
        const std::string current = PartitionOf(*instance);
        if (!current.empty() && GenStrCompareNoCase(current.c_str(), targetName.c_str()) != 0) {
            if (Partition* other = partitions.FindByName(current.c_str())) {
                other->RemoveComponentFromPartition(refDes.GetString());
                Item otherItem = FindTopLevel(partitionsTree, AString(current.c_str()));
                partitionsTree.DeleteItem(otherItem ? FindChild(partitionsTree, otherItem, refDes.GetString()) : nullptr);
            } else {
                // Here the attribute names a partition the manager does not hold, so there is no
                // member list to take the component from. The attribute itself is removed before
                // AddMember.
                Partition::RemovePartitionAttribute(instance);
            }
            target->AddMember(refDes.GetString());
            changed = true;
        } else if (current.empty()) {
            partitionsTree.DeleteItem(FindChild(partitionsTree, FirstRoot(partitionsTree), refDes.GetString()));
            target->AddMember(refDes.GetString());
            changed = true;
        }
        PostToPane(QM_UPDATE_COMPONENT_ROW, reinterpret_cast<win::LPARAM>(new AString(refDes)));
    }
    if (!changed)
        return;
    // The group item is deleted and built again from the partition's own member list, so its
    // children match the model. The expansion has to be read first, because targetItem must not be
    // used after the deletion.
    const bool expanded = partitionsTree.IsExpanded(targetItem);
    partitionsTree.DeleteItem(targetItem);
    Item item = InsertTopLevelSorted(partitionsTree, targetName);
    partitionsTree.SetItemImage(item, kGroupImage);
    std::vector<std::string> members;
    for (const AString& member : target->GetMembers())
        members.push_back(member.GetString());
    partitionsTree.InsertSortedItems(members, item);
    partitionsTree.EnsureItemVisible(item);
    if (expanded)
        partitionsTree.Expand(item, true);
    design->SetModified();
}

void DesignManagerView::DeletePartitions()
{
    PartitionMgr& partitions = design->GetPartitionMgr();
    const std::vector<Item> selected = partitionsTree.GetSelectedItems();
    for (Item item : selected) {
        Partition* partition = partitions.FindByName(partitionsTree.GetItemText(item).c_str());
        if (!GEN_CHECK(partition != nullptr))
            continue;
        // The member names are copied first because the partition is destroyed at the end of this
        // pass, when the unique_ptr that took it from the manager goes out of scope.
        const std::vector<AString> members = partition->GetMembers();
        std::unique_ptr<Partition> removed(partitions.RemoveObject(partition));
        for (const AString& member : members)
            PostToPane(QM_UPDATE_COMPONENT_ROW, reinterpret_cast<win::LPARAM>(new AString(member)));
    }
    for (Item item : selected)
        partitionsTree.DeleteItem(item);
    // This runs after the partitions are gone, since it decides which components are unassigned
    // from the instances' attributes, not from the tree items just deleted.
    RebuildUnassignedRoot();
}

void DesignManagerView::RebuildUnassignedRoot()
{
    Item old = FirstRoot(partitionsTree);
    const bool expanded = old && partitionsTree.IsExpanded(old);
    partitionsTree.DeleteItem(old);
    // The root has to go back in at the front, because the other partition methods find the
    // unassigned group with FirstRoot. An Item held for the old root must not be used afterwards.
    Item root = partitionsTree.InsertItemFirst(AString(21132).GetString(), partitionsTree.GetRootItem());
    partitionsTree.SetItemImage(root, kComponentImage);
    if (NetMgr* netMgr = design->GetNetMgr()) {
        std::vector<std::string> unassigned;
        std::unique_ptr<NetMgr::ObjectIterator> it = netMgr->CreateObjectIterator();
        for (DrawObj* obj = it->Next(); obj; obj = it->Next()) {
            auto* instance = obj->kind == VaskoObj::kCompInstance ? static_cast<CompInstance*>(obj) : nullptr;
            // An instance counts as unassigned only when it has no partition attribute at all. One
            // whose attribute exists but is empty passes the first test and fails the second, so
            // it is not listed.
            if (instance && PartitionOf(*instance).empty() &&
                !instance->FindAttribute(Partition::PartitionAttrName().GetString()))
                unassigned.push_back(instance->GetRefDes().GetString());
        }
        partitionsTree.InsertSortedItems(unassigned, root);
    }
    if (expanded)
        partitionsTree.Expand(root, true);
}

void DesignManagerView::RemoveFromPartitions()
{
    PartitionMgr& partitions = design->GetPartitionMgr();
    Item unassigned = FirstRoot(partitionsTree);
    std::vector<std::pair<Partition*, std::vector<AString>>> taken;
    std::vector<std::string> moved;
    for (Item item : partitionsTree.GetSelectedItems()) {
        Item parent = partitionsTree.GetParentItem(item);
        if (Depth(partitionsTree, item) != 2 || parent == unassigned)
            continue;
        const std::string refDes = partitionsTree.GetItemText(item);
        Partition* partition = partitions.FindByName(partitionsTree.GetItemText(parent).c_str());
        if (!GEN_CHECK(partition != nullptr))
            continue;
        // Names are gathered per partition in order of first appearance: R1 in P1, C1 in P2 and R2
        // in P1 give P1 with R1 and R2, then P2 with C1.
        auto group = std::find_if(taken.begin(), taken.end(), [&](const auto& each) { return each.first == partition; });
        if (group == taken.end())
            group = taken.insert(taken.end(), {partition, {}});
        group->second.emplace_back(refDes.c_str());
        partitionsTree.DeleteItem(item);
        moved.push_back(refDes);
    }
    // Each partition gives up its members at once, and they go among the unassigned at once.
    for (const auto& [partition, members] : taken)
        partition->RemoveComponentsFromPartition(members);
    partitionsTree.InsertEachSorted(moved, unassigned, kComponentImage);
    for (const std::string& refDes : moved)
        PostToPane(QM_UPDATE_COMPONENT_ROW, reinterpret_cast<win::LPARAM>(new AString(refDes.c_str())));
    design->SetModified();
}

void DesignManagerView::MoveComponentsToPartition(Item q, const std::vector<AString>& names)
{
    if (!design || !q)
        return;
    // The target can be a group or one of its members, and a member stands for its parent: with R5
    // under P2, dropping on R5 targets P2.
    Item group = Depth(partitionsTree, q) == 1 ? q : partitionsTree.GetParentItem(q);
    if (SelectionTouches(partitionsTree, q))
        return;
    PartitionMgr& partitions = design->GetPartitionMgr();
    Item unassigned = FirstRoot(partitionsTree);
    std::vector<std::pair<Partition*, std::vector<AString>>> taken;
    for (Item item : partitionsTree.GetSelectedItems()) {
        // Only members move; a selected group stays.
        if (Depth(partitionsTree, item) != 2) {
            partitionsTree.SelectItem(item, false);
            continue;
        }
        Item parent = partitionsTree.GetParentItem(item);
        if (parent != unassigned) {
            Partition* from = partitions.FindByName(partitionsTree.GetItemText(parent).c_str());
            if (GEN_CHECK(from != nullptr)) {
                auto group = std::find_if(taken.begin(), taken.end(), [&](const auto& each) { return each.first == from; });
                if (group == taken.end())
                    group = taken.insert(taken.end(), {from, {}});
                group->second.emplace_back(partitionsTree.GetItemText(item).c_str());
            }
        }
        partitionsTree.DeleteItem(item);
    }
    // Removal has to come before AddMembers. If R1 is dropped on R2 and both are in P1, then P1 is
    // source and target: R1 is taken out and put back, where the reverse order would leave it out.
    for (const auto& [from, members] : taken)
        from->RemoveComponentsFromPartition(members);
    // A null target stands for the unassigned group. The components have already left their
    // partitions, so what remains is to insert their items.
    Partition* target = group == unassigned ? nullptr : partitions.FindByName(partitionsTree.GetItemText(group).c_str());
    if (group != unassigned && !GEN_CHECK(target != nullptr))
        return;
    if (target)
        target->AddMembers(names);
    std::vector<std::string> texts;
    texts.reserve(names.size());
    for (const AString& name : names)
        texts.emplace_back(name.GetString());
    partitionsTree.InsertEachSorted(texts, group, kComponentImage);
    for (const AString& name : names)
        PostToPane(QM_UPDATE_COMPONENT_ROW, reinterpret_cast<win::LPARAM>(new AString(name)));
    design->SetModified();
    partitionsTree.Expand(group, true);
    partitionsTree.EnsureItemVisible(group);
}

// Rooms.

void DesignManagerView::AddSelectionToRoom()
{
    const std::vector<Item> selected = roomsTree.GetSelectedItems();
    RoomMgr* roomMgr = design->GetRoomMgr();
    if (!GEN_CHECK(selected.size() == 1) || !GEN_CHECK(roomMgr != nullptr))
        return;
    Room* room = roomMgr->FindRoomByName(AString(roomsTree.GetItemText(selected.front()).c_str()));
    if (!GEN_CHECK(room != nullptr))
        return;
    const std::vector<AString> chosen = GetPlacementSelection();
    // The result has one flag per chosen name, true where the room held it already. With R1, R2
    // and R3 chosen and R2 held, R1 and R3 get an item and R2 does not get a second one.
    const std::vector<bool> held = room->AddComponentsNotListed(chosen);
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (!held[i])
            shown.emplace_back(chosen[i].GetString());
    roomsTree.InsertEachSorted(shown, selected.front(), kComponentImage);
    if (!shown.empty())
        design->SetModified();
}

void DesignManagerView::RemoveFromRooms()
{
    RoomMgr* roomMgr = design->GetRoomMgr();
    if (!GEN_CHECK(roomMgr != nullptr))
        return;
    // The selection runs room by room in display order: each run leaves its room at once,
    // in the order a removal a name at a time would.
    Room* room = nullptr;
    std::vector<AString> run;
    // Hands the gathered names to the current room in one call. Before the first room is met there
    // is none, so it just clears the list. The check expects a component shown under a room to be
    // in that room's list.
    const auto removeRun = [&] {
        if (room)
            for (bool listed : room->RemoveComponents(run))
                GEN_CHECK(listed);
        run.clear();
    };
    for (Item item : roomsTree.GetSelectedItems()) {
        // In this tree depth 3 is a component inside a room. Rooms, and the components under the
        // first root, sit at depth 2 and are skipped.
        if (Depth(roomsTree, item) != 3)
            continue;
        Room* owner = roomMgr->FindRoomByName(AString(roomsTree.GetItemText(roomsTree.GetParentItem(item)).c_str()));
        if (!GEN_CHECK(owner != nullptr))
            continue;
        if (owner != room) {
            removeRun();
            room = owner;
        }
        run.emplace_back(roomsTree.GetItemText(item).c_str());
        roomsTree.DeleteItem(item);
    }
    // The loop empties the run only when the room changes, so the last one is still waiting here.
    // With R1 and R2 in room A and R3 in room B, A is served when R3 is met and B by this call.
    removeRun();
    design->SetModified();
    InvalidateBoard();
}

void DesignManagerView::AddComponentsToRoom(Item q, const std::vector<AString>& names)
{
    if (!design || !q)
        return;
    if (SelectionTouches(roomsTree, q)) {
        InvalidateBoard();
        return;
    }
    roomsTree.ClearSelection();
    Item all = FirstRoot(roomsTree);
    const int depth = Depth(roomsTree, q);
    Item target = q;
    bool isRoom = false;
    // The position of q decides the target: a depth 2 item outside the first root is a room, a
    // depth 3 item stands for the room above it, and a component listed under the first root
    // stands for that root. A depth 1 item stays the target itself. In the last two cases no room
    // changes.
    if (depth == 2 && roomsTree.GetParentItem(q) != all) {
        isRoom = true;
    } else if (depth == 3) {
        target = roomsTree.GetParentItem(q);
        isRoom = true;
    } else if (depth == 2) {
        target = all;
    }
    RoomMgr* roomMgr = design->GetRoomMgr();
    if (isRoom && GEN_CHECK(roomMgr != nullptr)) {
        Room* room = roomMgr->FindRoomByName(AString(roomsTree.GetItemText(target).c_str()));
        bool changed = false;
        if (GEN_CHECK(room != nullptr)) {
            const std::vector<bool> held = room->AddComponentsNotListed(names);
            std::vector<std::string> shown;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (!held[i])
                    shown.emplace_back(names[i].GetString());
            roomsTree.InsertEachSorted(shown, target, kComponentImage);
            changed = !shown.empty();
        }
        // The room's list is part of the design: a changed room is a changed design.
        if (changed)
            design->SetModified();
    }
    roomsTree.Expand(target, true);
    roomsTree.EnsureItemVisible(target);
    InvalidateBoard();
}

// Net classes.

void DesignManagerView::RefillNetClassTrees()
{
    // The class-to-class tree alone is rebuilt: it shows nets under its classes, so it goes out of
    // date when a net changes class. Both callers have already updated the net-classes tree item
    // by item.
    classToClassTree.DeleteAllItems();
    FillClassToClassTree();
    ShowNetImage(classToClassTree);
}

void DesignManagerView::NewNetClass()
{
    NetClassMgr* classes = design->GetNetClassMgr();
    if (!GEN_CHECK(classes != nullptr))
        return;
    std::string name;
    const AString prefix(kNewClassPrefix);
    // The first free number wins: with 1 and 2 taken, the name ends in 3. If the numbers up to 499
    // are all taken, the name stays empty and the check below stops the creation.
    for (int number = 1; number <= kMaxNewClassNumber && name.empty(); ++number) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%d", prefix.GetString(), number);
        if (!classes->FindByName(text))
            name = text;
    }
    if (GEN_CHECK(!name.empty())) {
        // The message carries the address of a char pointer, so this variable and name must both
        // outlive the call. A non-zero answer is taken to mean that the class was created, and
        // items are inserted only then.
        char* argument = name.data();
        if (SendToFrame(qen::QM_CREATE_NET_CLASS, 0, reinterpret_cast<win::LPARAM>(&argument)) != 0) {
            Item item = InsertTopLevelSorted(netClassesTree, name);
            netClassesTree.SetItemImage(item, kGroupImage);
            netClassesTree.ClearSelection();
            netClassesTree.SelectItem(item, true);
            netClassesTree.SetFocus();
            PostToPane(QM_EDIT_NET_CLASS_LABEL, 0);
            Item classList = FirstRoot(classToClassTree);
            classToClassTree.SetItemImage(classToClassTree.InsertSortedItem(name, classList), kGroupImage);
        }
    }
    design->SetModified();
    ShowNetImage(netClassesTree);
    ShowNetImage(classToClassTree);
}

void DesignManagerView::DeleteNetClasses()
{
    if (WarningBox(kButtonsYesNo, kAskDeleteNetClasses, nullptr) != kAnswerOkYes)
        return;
    const std::vector<Item> selected = netClassesTree.GetSelectedItems();
    std::vector<AString> names;
    for (Item item : selected)
        names.emplace_back(netClassesTree.GetItemText(item).c_str());
    NameList list = ToNameList(names);
    SendToFrame(qen::QM_DELETE_NET_CLASSES, 0, reinterpret_cast<win::LPARAM>(&list));
    for (Item item : selected)
        netClassesTree.DeleteItem(item);
    // The tree is refilled from the design instead of patched, so the nets of the deleted classes
    // turn up where the design now puts them. The class-to-class tree follows, since it shows the
    // classes too.
    netClassesTree.DeleteAllItems();
    FillNetClassesTree();
    ShowNetImage(netClassesTree);
    classToClassTree.DeleteAllItems();
    FillClassToClassTree();
    ShowNetImage(classToClassTree);
    design->SetModified();
}

void DesignManagerView::RemoveNetsFromClasses()
{
    NetMgr* netMgr = design->GetNetMgr();
    NetClassMgr* classes = design->GetNetClassMgr();
    if (!GEN_CHECK(netMgr != nullptr) || !GEN_CHECK(classes != nullptr))
        return;
    Item noClass = FirstRoot(netClassesTree);
    // The nets go among those of no class at once, after the loop: it takes no item of theirs.
    std::vector<std::string> classless;
    for (Item item : netClassesTree.GetSelectedItems()) {
        if (Depth(netClassesTree, item) != 2 || netClassesTree.GetParentItem(item) == noClass)
            continue;
        const std::string name = netClassesTree.GetItemText(item);
        Net* net = netMgr->FindByName(name.c_str());
        if (!GEN_CHECK(net != nullptr))
            continue;
        // Class id 0 stands for no class, so a net shown under a class is expected to have a
        // higher one. Membership is kept on both sides, in the class's net list and in the net's
        // id, so RemoveNet and SetNetClassId belong together.
        if (GEN_CHECK(net->GetNetClassId() > 0)) {
            auto* netClass = static_cast<NetClass*>(classes->GetById(static_cast<short>(net->GetNetClassId())));
            if (GEN_CHECK(netClass != nullptr))
                netClass->RemoveNet(net);
            net->SetNetClassId(0);
            classless.push_back(name);
        }
        netClassesTree.DeleteItem(item);
    }
    netClassesTree.InsertEachSorted(classless, noClass, kNetImageIndex);
    design->SetModified();
    ShowNetImage(netClassesTree);
    RefillNetClassTrees();
}

void DesignManagerView::MoveNetsToNetClass(Item q, const std::vector<AString>& names)
{
    if (!design || !q)
        return;
    Item group = Depth(netClassesTree, q) == 1 ? q : netClassesTree.GetParentItem(q);
    if (SelectionTouches(netClassesTree, q))
        return;
    NetMgr* netMgr = design->GetNetMgr();
    NetClassMgr* classes = design->GetNetClassMgr();
    if (!GEN_CHECK(netMgr != nullptr) || !GEN_CHECK(classes != nullptr))
        return;
    Item noClass = FirstRoot(netClassesTree);
    for (Item item : netClassesTree.GetSelectedItems()) {
        if (Depth(netClassesTree, item) != 2) {
            netClassesTree.SelectItem(item, false);
            continue;
        }
        if (netClassesTree.GetParentItem(item) != noClass) {
            Net* net = netMgr->FindByName(netClassesTree.GetItemText(item).c_str());
            auto* from = net ? static_cast<NetClass*>(classes->GetById(static_cast<short>(net->GetNetClassId()))) : nullptr;
            if (GEN_CHECK(from != nullptr)) {
                // The net leaves its old class before AddNet is called for the new one, and its id
                // is 0 in between. A net bound for the no-class group simply stays that way.
                from->RemoveNet(net);
                net->SetNetClassId(0);
            }
        }
        netClassesTree.DeleteItem(item);
    }
    NetClass* target = group == noClass ? nullptr : classes->FindByName(netClassesTree.GetItemText(group).c_str());
    if (group != noClass && !GEN_CHECK(target != nullptr))
        return;
    std::vector<std::string> shown;
    for (const AString& name : names) {
        Net* net = netMgr->FindByName(name.GetString());
        if (!GEN_CHECK(net != nullptr))
            continue;
        // The id is written only when the class accepted the net, so a net does not point at a
        // class that did not take it.
        if (target && target->AddNet(net))
            net->SetNetClassId(target->id);
        shown.emplace_back(name.GetString());
    }
    netClassesTree.InsertEachSorted(shown, group, kNetImageIndex);
    design->SetModified();
    netClassesTree.EnsureItemVisible(group);
    ShowNetImage(netClassesTree);
    RefillNetClassTrees();
}

// Class-to-class entries.

void DesignManagerView::NewClassToClass()
{
    NetClassMgr* classes = design->GetNetClassMgr();
    const std::vector<Item> selected = classToClassTree.GetSelectedItems();
    if (!GEN_CHECK(classes != nullptr) || !GEN_CHECK(!selected.empty()))
        return;
    const std::string firstName = classToClassTree.GetItemText(selected[0]);
    // Unless exactly two items are selected, the first class is paired with itself, and first and
    // second are then the same object.
    const std::string secondName = classToClassTree.GetItemText(selected.size() == 2 ? selected[1] : selected[0]);
    NetClass* first = classes->FindByName(firstName.c_str());
    NetClass* second = classes->FindByName(secondName.c_str());
    if (!GEN_CHECK(first != nullptr && second != nullptr))
        return;
    if (classes->GetClassToClassRecord(first->id, second->id))
        return;
    NameList list{CString(firstName), CString(secondName)};
    SendToFrame(qen::QM_CREATE_CLASS_TO_CLASS, 0, reinterpret_cast<win::LPARAM>(&list));
    AString name;
    // Asking the manager for the pair's name doubles as the test of whether the frame created the
    // entry.
    classes->GetClassToClassName(&name, first->id, second->id, kPairFormat);
    // The frame refused the entry: nothing to show.
    if (!GEN_CHECK(!name.IsEmpty()))
        return;
    Item entry = classToClassTree.AppendItem(name.GetString(), classToClassTree.GetRootItem());
    classToClassTree.SetItemImage(entry, kEntryImage);
    std::vector<NetClass*> shown{first};
    // A class paired with itself is listed once under the entry, not twice.
    if (second != first)
        shown.push_back(second);
    for (NetClass* netClass : shown) {
        Item classItem = classToClassTree.InsertSortedItem(netClass->GetNameText(), entry);
        classToClassTree.SetItemImage(classItem, kGroupImage);
        std::vector<Net*> nets;
        netClass->GetNetVector(&nets);
        std::vector<std::string> netNames;
        for (Net* net : nets)
            netNames.push_back(net->GetNameText() ? net->GetNameText() : "");
        std::sort(netNames.begin(), netNames.end(), [](const std::string& a, const std::string& b) {
            return GenStrNaturalCompareNoCase(a.c_str(), b.c_str()) < 0;
        });
        classToClassTree.InsertItemsFirst(netNames, classItem, kNetImageIndex);
    }
    classToClassTree.ClearSelection();
    classToClassTree.ScrollItemToTop(entry);
    classToClassTree.SelectItem(entry, true);
    ShowNetImage(classToClassTree);
}

void DesignManagerView::DeleteClassToClass()
{
    if (WarningBox(kButtonsYesNo, kAskDeleteNetClasses, nullptr) != kAnswerOkYes)
        return;
    const std::vector<Item> selected = classToClassTree.GetSelectedItems();
    if (selected.empty())
        return;
    std::vector<AString> names;
    for (Item item : selected)
        names.emplace_back(classToClassTree.GetItemText(item).c_str());
    NameList list = ToNameList(names);
    SendToFrame(qen::QM_DELETE_CLASS_TO_CLASS, 0, reinterpret_cast<win::LPARAM>(&list));
    // The item before the first deleted one takes the top row and the selection.
    Item before = nullptr;
    // The neighbour has to be found before the deletion, while selected.front() is still in the
    // tree. With root items A, B and C, deleting B and C gives A; deleting A leaves it null, and
    // nothing is selected afterwards.
    for (Item item : Children(classToClassTree, classToClassTree.GetRootItem())) {
        if (item == selected.front())
            break;
        before = item;
    }
    for (Item item : selected)
        classToClassTree.DeleteItem(item);
    if (before) {
        classToClassTree.ScrollItemToTop(before);
        classToClassTree.SelectItem(before, true);
    }
}

// Label editing.

bool DesignManagerView::OnBeginLabelEdit(QenTreeCtrl& tree, Item)
{
    // Editing starts for a selection of groups alone, and not while the context menu is open. The
    // old name is saved now because OnEndLabelEdit needs it to tell the frame or the partition
    // manager what to rename.
    const GroupState groups = GroupsOf(tree);
    if (!groups.onlyGroups || contextMenuOpen)
        return false;
    oldLabel = tree.GetItemText(tree.GetSelectedItems().front()).c_str();
    labelEditOpen = true;
    return true;
}

bool DesignManagerView::OnEndLabelEdit(QenTreeCtrl& tree, Item, const std::string* text)
{
    // Cleared ahead of the early returns, so a cancelled or refused edit also ends the editing
    // state. A false result means that the item does not take the new text.
    labelEditOpen = false;
    if (!text || !design)
        return false;
    const bool netClasses = &tree == &netClassesTree;
    const NameRule& rule = netClasses ? kClassRule : kPartitionRule;
    // The comparison ignores case, so changing Power to POWER counts as no change and ends without
    // a message. It also keeps the in-use test below from running into the item's own name.
    if (oldLabel.CompareNoCase(text->c_str()) == 0)
        return false;
    // Length is tested first, then the characters, then whether the name is in use, and the first
    // failure picks the message. A partition name of 25 characters is over the limit of 20 and
    // gives 5538, even if it is also invalid.
    int refusal = 0;
    if (text->size() > rule.longest)
        refusal = rule.tooLong;
    else if (!IsValidName(rule.kind, text->c_str()))
        refusal = kInvalidName;
    else if (netClasses ? design->GetNetClassMgr()->FindByName(text->c_str()) != nullptr
                        : design->GetPartitionMgr().FindByName(text->c_str()) != nullptr)
        refusal = kNameInUse;
    if (refusal != 0) {
        SoundBeep();
        if (refusal == rule.tooLong)
            ErrorBox(kButtonsOk, refusal, nullptr, text->substr(0, kShownPrefix).c_str());
        else if (refusal == kInvalidName)
            ErrorBox(kButtonsOk, refusal, nullptr, text->c_str(), AString(rule.kindText).GetString());
        else
            ErrorBox(kButtonsOk, refusal, nullptr, text->c_str());
        // Another edit of the label is requested by message, since the current one is still being
        // closed here, and the user gets a new try.
        PostToPane(netClasses ? QM_EDIT_NET_CLASS_LABEL : QM_EDIT_PARTITION_LABEL, 0);
        return false;
    }
    if (netClasses) {
        NameList list{CString(oldLabel.GetString()), CString(*text)};
        SendToFrame(qen::QM_RENAME_NET_CLASS, 0, reinterpret_cast<win::LPARAM>(&list));
        // A rename the frame refused leaves the class, and its item, as they were.
        NetClass* renamed = design->GetNetClassMgr()->FindByName(text->c_str());
        if (!renamed)
            return false;
        // The item shows the name as the design keeps it (a renamed class is filed upper
        // case), as the class-to-class tab and the constraint editor show it.
        const char* kept = renamed->GetNameText();
        PostToPane(QM_NET_CLASS_NAME_CHANGED,
                   reinterpret_cast<win::LPARAM>(new AString(kept && *kept ? kept : text->c_str())));
        return true;
    }
    PartitionMgr& partitions = design->GetPartitionMgr();
    if (!partitions.Rename(oldLabel.GetString(), text->c_str()))
        return false;
    PostToPane(QM_PARTITION_NAME_CHANGED, reinterpret_cast<win::LPARAM>(new AString(text->c_str())));
    // The lookup uses the new name, which the partition carries after Rename. Its members' rows
    // are refreshed too, because the name of the partition they belong to has changed.
    if (Partition* partition = partitions.FindByName(text->c_str())) {
        for (const AString& member : partition->GetMembers())
            PostToPane(QM_UPDATE_COMPONENT_ROW, reinterpret_cast<win::LPARAM>(new AString(member)));
    }
    return true;
}
