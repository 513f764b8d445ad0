// Drags from the design-manager pane: components from the list (for the placement view)
// and from the rooms and partitions trees, nets from the net-classes tree; drops back into
// the tree a drag came from add components to a room or move them to a partition, or
// move nets to a net class.

#include "QEN/app/DesignManagerSelection.h"
#include "QEN/app/DesignManagerView.h"

#include "QEN/app/HostKind.h"
#include "QEN/app/QenDragLinks.h"
#include "QEN/app/QenDragComponents.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DragDrop.h"
#include "gen/GenAssert.h"
#include "platform/WindowMessages.h"

using Item = QenTreeCtrl::Item;
using namespace dmsel;

namespace {

// The format name tells the drop handlers whether components or nets are in flight. Both formats
// use the same writer and reader, so ReadNames serves either.
constexpr const char* kComponentsFormat = "QEN Components";
constexpr const char* kNetsFormat = "QEN Nets";

// The names a drag carries; empty for data that is not a well-formed name array.
std::vector<AString> ReadNames(const framework::DragData& data, const char* format)
{
    std::vector<AString> names;
    std::string bytes;
    std::vector<std::string> read;
    // A missing format and bytes that do not decode end the same way, with an empty list, which
    // OnDrop answers with kDropNone.
    if (!data.GetFormat(format, &bytes) || !qen::ReadDraggedComponents(bytes, &read))
        return names;
    names.reserve(read.size());
    for (const std::string& name : read)
        names.emplace_back(name.c_str());
    return names;
}

}  // namespace

QenTreeCtrl* DesignManagerView::DragTree()
{
    // A drag from the component list has no tree here, just like no drag at all, so callers take a
    // null result as having nothing to drop on.
    switch (dragSource) {
    case kDragFromRooms: return &roomsTree;
    case kDragFromPartitions: return &partitionsTree;
    case kDragFromNetClasses: return &netClassesTree;
    default: return nullptr;
    }
}

bool DesignManagerView::OnBeginDrag(int tab)
{
    // The source is cleared before the first check, so a refused drag leaves no stale source for
    // DragTree. It is set again once there are names to carry, and before RunDrag, because the
    // drop handlers read it to learn which tree is the target.
    dragSource = kNoDrag;
    if (!design || AMainFrame::IsToolBusy())
        return false;
    std::vector<std::string> names;
    int source = kNoDrag;
    QWidget* window = nullptr;
    if (tab == kListTab) {
        for (const AString& name : CollectSelectedRefDes())
            names.emplace_back(name.GetString());
        source = kDragFromList;
        window = componentList.GetWindow();
    } else {
        QenTreeCtrl* tree = TreeOfTab(tab);
        if (!tree)
            return false;
        // Mixed selections are refused: partitions and net classes need members only, rooms need
        // components only and a host that is not the schematic one. A tab with a tree but no
        // branch below keeps false.
        bool allowed = false;
        if (tab == kPartitionsTab) {
            allowed = GroupsOf(partitionsTree).onlyMembers;
            source = kDragFromPartitions;
        } else if (tab == kRoomsTab) {
            allowed = !IsSchematicHost() && RoomsOf(roomsTree).onlyComponents;
            source = kDragFromRooms;
        } else if (tab == kNetClassesTab) {
            allowed = GroupsOf(netClassesTree).onlyMembers;
            source = kDragFromNetClasses;
        }
        if (!allowed)
            return false;
        for (Item item : tree->GetSelectedItems())
            names.push_back(tree->GetItemText(item));
        window = tree->GetWindow();
    }
    if (names.empty())
        return false;
    dragSource = source;
    dragScrollStart = 0;
    const bool nets = source == kDragFromNetClasses;
    // Nothing has arrived over a placement view yet; once the components do, the frame's
    // drop source ends the drag and the frame takes them over.
    QenViewFrameLinks* frame = QenViewFrameLinks::Get();
    if (frame)
        frame->ClearDragArrived();
    // Nets allow a move alone, because MoveNetsToNetClass takes a net out of its old class.
    // Components also allow a copy, which is what a drop on a room reports.
    framework::RunDrag(window, nets ? kNetsFormat : kComponentsFormat, qen::WriteDraggedComponents(names),
                       nets ? framework::kDropEffectMove : framework::kDropEffectCopy | framework::kDropEffectMove,
                       frame ? frame->GetDropSource() : nullptr);
    return true;
}

void DesignManagerView::HoverOver(QenTreeCtrl& tree, win::POINT point)
{
    // A point that hits no item keeps the previous highlight, and OnDrop takes the highlight, not
    // the point, as its target.
    Item item = tree.HitTest(point.x, point.y);
    if (!item)
        return;
    // A row hidden under a collapsed ancestor is opened first.
    if (!tree.HasRow(item)) {
        // The climb goes from the nearest parent outwards and leaves out the root item. An
        // ancestor that will not expand ends it, and the item is highlighted all the same.
        for (Item up = tree.GetParentItem(item); up && up != tree.GetRootItem(); up = tree.GetParentItem(up)) {
            if (!tree.IsExpanded(up) && !tree.Expand(up, true))
                break;
        }
    }
    tree.SetDropHighlight(item);
}

int DesignManagerView::OnDragOver(const framework::DragData& data, int tab, win::POINT point)
{
    std::string bytes;
    QenTreeCtrl* source = DragTree();
    // The hover runs on the tree the drag came from; another tree is not a target.
    const bool onSource = source && TreeOfTab(tab) == source;
    if (data.GetFormat(kComponentsFormat, &bytes)) {
        // Components from the list have no target in this pane. The default case is reached by a
        // net-class drag, which is expected to carry the nets format, so it trips the check.
        switch (dragSource) {
        case kNoDrag:
        case kDragFromList: return kDropNone;
        case kDragFromRooms:
            if (!onSource)
                return kDropNone;
            HoverOver(roomsTree, point);
            return kDropCopy;
        case kDragFromPartitions:
            if (!onSource)
                return kDropNone;
            HoverOver(partitionsTree, point);
            return kDropMove;
        default: GEN_CHECK(false); return kDropNone;
        }
    }
    if (data.GetFormat(kNetsFormat, &bytes)) {
        if (!GEN_CHECK(dragSource == kDragFromNetClasses) || !onSource)
            return kDropNone;
        HoverOver(netClassesTree, point);
        return kDropMove;
    }
    return kDropNone;
}

void DesignManagerView::OnDragLeave()
{
    if (QenTreeCtrl* tree = DragTree())
        tree->SetDropHighlight(nullptr);
}

int DesignManagerView::OnDrop(const framework::DragData& data, int tab, win::POINT)
{
    std::string bytes;
    QenTreeCtrl* source = DragTree();
    if (!source || TreeOfTab(tab) != source) {
        if (data.GetFormat(kNetsFormat, &bytes))
            GEN_CHECK(dragSource == kDragFromNetClasses);
        return kDropNone;
    }
    // The target is read before the highlight is cleared, since the highlight is the one record of
    // the row that was hovered.
    Item target = source->GetDropHighlight();
    source->SetDropHighlight(nullptr);
    if (data.GetFormat(kComponentsFormat, &bytes)) {
        if (dragSource != kDragFromRooms && dragSource != kDragFromPartitions) {
            GEN_CHECK(dragSource == kNoDrag || dragSource == kDragFromList);
            return kDropNone;
        }
        if (!target)
            return kDropNone;
        const std::vector<AString> names = ReadNames(data, kComponentsFormat);
        if (names.empty())
            return kDropNone;
        if (dragSource == kDragFromRooms) {
            AddComponentsToRoom(target, names);
            return kDropCopy;
        }
        MoveComponentsToPartition(target, names);
        return kDropMove;
    }
    if (data.GetFormat(kNetsFormat, &bytes)) {
        if (!GEN_CHECK(dragSource == kDragFromNetClasses) || !target)
            return kDropNone;
        const std::vector<AString> names = ReadNames(data, kNetsFormat);
        if (names.empty())
            return kDropNone;
        MoveNetsToNetClass(target, names);
        return kDropMove;
    }
    return kDropNone;
}

unsigned DesignManagerView::OnDragScroll(int tab, win::POINT point)
{
    QenTreeCtrl* tree = DragTree();
    if (!tree || TreeOfTab(tab) != tree)
        return kDropNone;
    // These match the answers of OnDragOver: copy for rooms, since a drop there adds components
    // without taking them from another room, and move for partitions and net classes.
    const unsigned normal = dragSource == kDragFromRooms ? kDropCopy : kDropMove;
    const win::RECT client = tree->GetClientRect();
    const win::RECT inner{client.left + kScrollMargin, client.top + kScrollMargin, client.right - kScrollMargin,
                          client.bottom - kScrollMargin};
    const bool inClient =
        point.x >= client.left && point.x < client.right && point.y >= client.top && point.y < client.bottom;
    const bool inInner = point.x >= inner.left && point.x < inner.right && point.y >= inner.top && point.y < inner.bottom;
    // Leaving the margin, inwards or outwards, resets the wait, so coming back to the edge starts
    // the full delay again.
    if (!inClient || inInner) {
        dragScrollStart = 0;
        return normal;
    }
    const unsigned now = tickSource ? tickSource() : platform::GetTickCount();
    // Zero means no wait is running, so the first call in the margin just notes the time. The
    // unsigned difference survives a wrap of a 32-bit tick count: a start of 4294967290 and a now
    // of 4 give 10. The start is not renewed after a scroll, so further calls past the delay
    // scroll again at once.
    if (dragScrollStart == 0) {
        dragScrollStart = now;
    } else if (now - dragScrollStart > kScrollDelayMs) {
        // In a corner the vertical tests win, so the rows scroll and the horizontal branches are
        // not reached.
        if (point.y < inner.top)
            tree->ScrollRows(-1);
        else if (point.y >= inner.bottom)
            tree->ScrollRows(1);
        else if (point.x < inner.left)
            tree->ScrollHorizontally(kScrollMargin);
        else
            tree->ScrollHorizontally(-kScrollMargin);
    }
    return kDropScroll;
}
