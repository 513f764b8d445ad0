#pragma once

#include "QEN/app/CommandTable.h"
#include "QEN/app/QenCommandIds.h"
#include "cmn/core/AString.h"
#include "cmn/framework/QenTreeCtrl.h"
#include "cmn/framework/ReportListCtrl.h"
#include "cmn/framework/TabWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class ADockingPane;
class QWidget;
namespace framework {
class DragData;
class PostedMessageQueue;
}
class CompInstance;
class QenDesign;

// The column the component list is sorted by (0 to 4), shared by every pane.
extern int g_designManagerSortColumn;

// One row of the component list: reference designator, component name, value, on board
// ("Yes" or empty) and partition.
using ComponentRow = std::vector<AString>;

// Orders two rows by the sort column in natural order ignoring case, ties by reference
// designator; for column 0 by reference designator alone. A sort column outside 0 to 4
// is reported and column 0 used.
int CompareComponentRows(const ComponentRow& a, const ComponentRow& b);

// The docking design-manager pane: the placed components in a sortable list and the
// design's nets, partitions, rooms, net classes and class-to-class entries in trees.
// Tree items hold only names; every action finds its objects again through the design.
class DesignManagerView {
public:
    // Control ids of the list and the trees, in tab order.
    static constexpr int kComponentListId = 890;
    static constexpr int kNetsTreeId = 891;
    static constexpr int kPartitionsTreeId = 893;
    static constexpr int kRoomsTreeId = 894;
    static constexpr int kNetClassesTreeId = 892;
    static constexpr int kClassToClassTreeId = 895;
    static constexpr int kTabWindowId = 0xE900;
    static constexpr int kColumnCount = 5;
    static constexpr int kColumnWidth = 70;
    // The pane's own messages.
    static constexpr unsigned QM_NET_CLASS_NAME_CHANGED = 2478;
    static constexpr unsigned QM_EDIT_NET_CLASS_LABEL = 2479;
    static constexpr unsigned QM_PARTITION_NAME_CHANGED = 2480;
    static constexpr unsigned QM_EDIT_PARTITION_LABEL = 2481;
    static constexpr unsigned QM_UPDATE_COMPONENT_ROW = 2482;
    // Type-ahead.
    static constexpr std::uintptr_t kTypeAheadTimerId = 1;
    static constexpr int kTypeAheadMilliseconds = 1500;
    // Room for a prefix as long as the longest reference designator a host gives (99).
    static constexpr int kTypeAheadBufferSize = 100;
    // Net images.
    static constexpr int kNetShownImage = 0;
    static constexpr int kNetHiddenFlaggedImage = 4;
    static constexpr int kNetImage = 3;

    // Tabs, in order.
    enum Tab { kListTab, kNetsTab, kPartitionsTab, kRoomsTab, kNetClassesTab, kClassToClassTab };
    // Drag sources.
    enum DragSource { kNoDrag, kDragFromList, kDragFromRooms, kDragFromPartitions, kDragFromNetClasses };
    // Drop effects.
    static constexpr int kDropNone = 0;
    static constexpr int kDropCopy = 1;
    static constexpr int kDropMove = 2;
    static constexpr unsigned kDropScroll = 0x80000000u;
    static constexpr int kScrollMargin = 10;
    static constexpr unsigned kScrollDelayMs = 199;

    // Sends a message to the main frame; by default the program's main frame.
    using FrameSender = std::function<win::LRESULT(unsigned message, win::WPARAM wParam, win::LPARAM lParam)>;
    // Runs a message of the pane's own later, from the event loop.
    using PanePoster = std::function<void(unsigned message, win::LPARAM lParam)>;
    // The placement selection's reference designators, in list order.
    using SelectionSource = std::function<std::vector<AString>()>;
    // Milliseconds since some start.
    using TickSource = std::function<unsigned()>;

    DesignManagerView();
    ~DesignManagerView();
    DesignManagerView(const DesignManagerView&) = delete;
    DesignManagerView& operator=(const DesignManagerView&) = delete;

    // Builds the tab window with the list and the five trees and shows it in the pane.
    bool Create(ADockingPane& pane);
    // The tab window, for a caller without a pane (it then stays this object's).
    QWidget* GetWindow() const { return tabWindow.GetWindow(); }

    // Shows the design: requires a design and an empty row table.
    void SetDesign(QenDesign* design);
    // Empties the list and the trees and forgets the design.
    void Clear();
    // Empties every pane that shows `design`, which is going away.
    static void DesignClosing(const QenDesign* design);
    QenDesign* GetDesign() const { return design; }

    // The pane's messages; lParam carries a heap AString the handler deletes.
    win::LRESULT OnMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam);
    // The component list's notifications and the pane's timer.
    void OnColumnClick(int column);
    void OnListKeyDown(int virtualKey);
    void OnTimer(std::uintptr_t id);
    // Replaces the list's Qt timers (tests drive the type-ahead timer themselves).
    void SetTimers(framework::ViewTimers* timers) { this->timers = timers; }

    // Column 0 of the selected rows, in list order.
    std::vector<AString> CollectSelectedRefDes() const;
    // The net images of the nets, net-classes and class-to-class trees from the nets'
    // display flags.
    void ShowNetImage(QenTreeCtrl& tree);

    void SetFrameSender(FrameSender sender) { frameSender = std::move(sender); }
    void SetPanePoster(PanePoster poster) { panePoster = std::move(poster); }
    void SetSelectionSource(SelectionSource source) { selectionSource = std::move(source); }
    // The placement selection's reference designators: the source's, else the selected
    // component instances of the design in the net manager's order.
    std::vector<AString> GetPlacementSelection() const;
    void SetTickSource(TickSource source) { tickSource = std::move(source); }
    // Posts one of the pane's messages to it, run later from the event loop once no work
    // runs (WorkGate.h); a queued name is freed also when the pane goes first. What the
    // message names may be gone by then (a group renamed back by Undo, a design loaded
    // anew): it is then dropped.
    void PostToPane(unsigned message, win::LPARAM lParam);
    // Runs the messages the pane posted to itself.
    void DispatchPostedMessages();
    int CountPostedMessages() const;

    // Context menus and commands.
    // The menu resource offered for the tab's selection; 0 when none.
    int ChooseContextMenu(int tab) const;
    // Right-click in a tab: builds, updates and tracks the menu; true when one was shown.
    bool OnContextMenu(int tab, win::POINT screen);
    // A command of the pane's menus: whether its entry is enabled for the selections of
    // the list and the trees, and what it runs. The submenu commands of the groups have no
    // row: they stand for the tree item each menu gave them.
    using EnableRule = bool (*)(const DesignManagerView& pane);
    using CommandRow = qen::CommandRow<DesignManagerView, EnableRule>;
    static std::span<const CommandRow> CommandTable();
    // Whether the pane runs the command (a row of the table or a submenu command).
    bool HasCommandHandler(int commandId) const;
    bool IsCommandEnabled(int commandId) const;
    // Runs a command of the pane's menus; false for an unknown id.
    bool OnCommand(int commandId);
    // A key pressed in a tree; true when handled (Delete in the editable trees).
    bool OnTreeKeyDown(int tab, int virtualKey);
    bool IsContextMenuOpen() const { return contextMenuOpen; }
    bool IsEditingLabel() const { return labelEditOpen; }
    // The tree item a submenu command stands for; null when none.
    QenTreeCtrl::Item GetSubmenuItem(int commandId) const;

    // Group editing.
    void MoveComponentsToPartition(QenTreeCtrl::Item target, const std::vector<AString>& names);
    void AddComponentsToRoom(QenTreeCtrl::Item target, const std::vector<AString>& names);
    void MoveNetsToNetClass(QenTreeCtrl::Item target, const std::vector<AString>& names);
    bool OnBeginLabelEdit(QenTreeCtrl& tree, QenTreeCtrl::Item item);
    bool OnEndLabelEdit(QenTreeCtrl& tree, QenTreeCtrl::Item item, const std::string* text);

    // Drag and drop.
    int GetDragSource() const { return dragSource; }
    // Begin-drag notifications of the list and the trees; true when a drag ran.
    bool OnBeginDrag(int tab);
    // The pane as a drop target: `data` offered at a point of the tree of tab `tab`.
    int OnDragEnter() const { return kDropNone; }
    int OnDragOver(const framework::DragData& data, int tab, win::POINT point);
    void OnDragLeave();
    int OnDrop(const framework::DragData& data, int tab, win::POINT point);
    int OnDropEx() const { return -1; }
    // Auto-scroll of the dragging tree while the cursor waits in its margin: the drop
    // effect, with kDropScroll in the margin.
    unsigned OnDragScroll(int tab, win::POINT point);

    framework::ReportListCtrl& GetComponentList() { return componentList; }
    const std::vector<std::unique_ptr<ComponentRow>>& GetRows() const { return rows; }
    QenTreeCtrl& GetNetsTree() { return netsTree; }
    QenTreeCtrl& GetPartitionsTree() { return partitionsTree; }
    QenTreeCtrl& GetRoomsTree() { return roomsTree; }
    QenTreeCtrl& GetNetClassesTree() { return netClassesTree; }
    QenTreeCtrl& GetClassToClassTree() { return classToClassTree; }
    framework::TabWindow& GetTabWindow() { return tabWindow; }
    bool HasNets() const { return hasNets; }
    std::string GetTypeAheadPrefix() const { return std::string(typeAhead, static_cast<std::size_t>(typeAheadLength)); }

private:
    // Component list.
    void FillComponentList();
    void FillRowTexts(ComponentRow& row, CompInstance& instance, bool withName) const;
    void SortRows();
    void ReinsertRows();
    bool RowText(int row, int column, std::string& text) const;
    void UpdateComponentRow(const AString& refDes);
    void ResetTypeAhead();
    void SearchTypeAhead(bool repeat);
    ComponentRow* FindRow(const AString& refDes) const;
    // The row's place in the list; -1 when no row has that name (any case).
    int FindRowPosition(const AString& refDes) const;
    static std::string RowKey(const AString& refDes);

    // Trees.
    void FillNetsTree();
    void FillPartitionsTree();
    void FillRoomsTree();
    void FillNetClassesTree();
    void FillClassToClassTree();
    void InsertNetsSorted(QenTreeCtrl& tree, QenTreeCtrl::Item parent, std::vector<std::string> names);
    int NetImage(const char* netName) const;
    QenTreeCtrl::Item FindTopLevel(QenTreeCtrl& tree, const AString& text) const;
    QenTreeCtrl* TreeOfTab(int tab);
    win::LRESULT SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam);
    bool CanOfferMenus() const;
    // The view commands: each sends the names its tab's selection stands for to the main
    // frame as one message.
    void SendNames(unsigned message, win::WPARAM wParam, const std::vector<AString>& names, bool evenEmpty);
    void SendOneName(unsigned message, const std::vector<AString>& names);
    bool ListCommand(unsigned message, win::WPARAM wParam);
    bool ListJumpTo();
    bool NetsCommand(unsigned message, win::WPARAM wParam);
    bool NetsConnections(unsigned message);
    bool PartitionsCommand(unsigned message, win::WPARAM wParam);
    bool RoomsHighlight(unsigned message);
    bool RoomsCommand(unsigned message, win::WPARAM wParam, bool evenEmpty);
    bool ClassesHighlight(unsigned message);
    bool ClassesArrange(win::WPARAM mode);
    bool ClassesConnections(unsigned message);
    std::vector<AString> PairNets() const;
    bool PairsHighlight(bool highlight);
    bool PairsArrange(win::WPARAM mode);
    bool PairsConnections(unsigned message);
    bool JumpToSelected(QenTreeCtrl& tree, unsigned message);
    // A command of a groups submenu: the selection goes to the group it stands for.
    void RunSubmenuCommand(int commandId, QenTreeCtrl::Item target);
    void ShowConnections(int tab, unsigned message);
    void NewPartition();
    void AddSelectionToPartition();
    void DeletePartitions();
    void RemoveFromPartitions();
    void AddSelectionToRoom();
    void RemoveFromRooms();
    void NewNetClass();
    void DeleteNetClasses();
    void RemoveNetsFromClasses();
    void NewClassToClass();
    void DeleteClassToClass();
    void RebuildUnassignedRoot();
    void RefillNetClassTrees();
    void InvalidateBoard();
    QenTreeCtrl* DragTree();
    void HoverOver(QenTreeCtrl& tree, win::POINT point);
    QenTreeCtrl::Item InsertTopLevelSorted(QenTreeCtrl& tree, const std::string& text);
    void OnGroupNameChanged(QenTreeCtrl& tree, const AString& name, bool netClasses);

    QenDesign* design = nullptr;
    framework::TabWindow tabWindow{kTabWindowId};
    framework::ReportListCtrl componentList{kComponentListId};
    std::vector<std::unique_ptr<ComponentRow>> rows;
    // Each row's place by its upper-cased name, kept with every order the list takes.
    std::unordered_map<std::string, int> rowPositions;
    QenTreeCtrl netsTree{kNetsTreeId};
    QenTreeCtrl partitionsTree{kPartitionsTreeId};
    QenTreeCtrl roomsTree{kRoomsTreeId};
    QenTreeCtrl netClassesTree{kNetClassesTreeId};
    QenTreeCtrl classToClassTree{kClassToClassTreeId};
    bool hasNets = false;
    framework::ViewTimers* timers = nullptr;
    std::uintptr_t typeAheadTimer = 0;
    char typeAhead[kTypeAheadBufferSize] = {};
    std::int32_t typeAheadLength = 0;
    AString lastTyped{"`"};
    FrameSender frameSender;
    PanePoster panePoster;
    SelectionSource selectionSource;
    TickSource tickSource;
    std::unique_ptr<framework::PostedMessageQueue> posted;
    std::map<int, QenTreeCtrl::Item> commandMap;
    bool contextMenuOpen = false;
    bool labelEditOpen = false;
    AString oldLabel;
    int dragSource = kNoDrag;
    unsigned dragScrollStart = 0;
};
