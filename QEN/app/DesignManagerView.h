#pragma once

#include "cmn/core/AString.h"
#include "cmn/framework/QenTreeCtrl.h"
#include "cmn/framework/ReportListCtrl.h"
#include "cmn/framework/TabWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ADockingPane;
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
    static constexpr int kTypeAheadBufferSize = 20;
    // Net images.
    static constexpr int kNetShownImage = 0;
    static constexpr int kNetHiddenFlaggedImage = 4;
    static constexpr int kNetImage = 3;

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

    // Trees.
    void FillNetsTree();
    void FillPartitionsTree();
    void FillRoomsTree();
    void FillNetClassesTree();
    void FillClassToClassTree();
    void InsertNetsSorted(QenTreeCtrl& tree, QenTreeCtrl::Item parent, std::vector<std::string> names);
    int NetImage(const char* netName) const;
    QenTreeCtrl::Item FindTopLevel(QenTreeCtrl& tree, const AString& text) const;
    QenTreeCtrl::Item InsertTopLevelSorted(QenTreeCtrl& tree, const std::string& text);
    void OnGroupNameChanged(QenTreeCtrl& tree, const AString& name, bool netClasses);

    QenDesign* design = nullptr;
    framework::TabWindow tabWindow{kTabWindowId};
    framework::ReportListCtrl componentList{kComponentListId};
    std::vector<std::unique_ptr<ComponentRow>> rows;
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
};
