#pragma once

#include "QEN/app/QenFrameMessages.h"
#include "QEN/constraints/Constraint.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ConstraintList;

// What the constraint editor's commands need of the pane: its selected members, its
// refills, its tree and its grid. The pane (or a stand-in in tests) implements it.
class PrecedencePane {
public:
    virtual ~PrecedencePane() = default;

    virtual bool HasDesign() = 0;
    // The design came from the PCB editor (host kind "PCB").
    virtual bool IsPcbHost() = 0;
    // Whether the design's current tool has an operation in progress.
    virtual bool IsCurrentToolBusy() = 0;
    // The text of a domain, by its string id (21088 to 21094).
    virtual const std::string& DomainText(std::int32_t domainId) = 0;
    // The names of the design's signal and plane layers, in layer order.
    virtual std::vector<std::string> SignalAndPlaneLayerNames() = 0;

    virtual std::vector<PrecedenceMember> GetMembers() = 0;
    virtual void SetMembers(const std::vector<PrecedenceMember>& members) = 0;
    virtual void CollectSelection() = 0;
    virtual void SelectMembers() = 0;
    virtual void SetRefreshing(bool on) = 0;

    virtual void FillTrees() = 0;
    virtual void FillNetClassDomain() = 0;
    virtual void FillClassToClassDomain() = 0;
    virtual void FillRoomDomain() = 0;
    virtual void FillGrid() = 0;

    virtual void CollectConstraints(const PrecedenceMember& member, ConstraintList& list) = 0;
    // The member's constraints a delete may remove, appended to `out`.
    virtual void CollectDeletableConstraints(const PrecedenceMember& member, ConstraintList& out) = 0;
    virtual bool HasConstraints(const PrecedenceMember& member) = 0;
    // An attribute of that name would never be shown as a constraint.
    virtual bool IsHiddenAttrName(const std::string& name) = 0;

    virtual void DeleteAllTreeItems() = 0;
    virtual bool HasTreeItemAtPath(const std::vector<std::string>& path) = 0;
    virtual void AddLayerLabel(const std::string& domain, const std::string& object, const std::string& label) = 0;
    virtual bool AppendAtPath(const std::vector<std::string>& path, const std::vector<std::string>& names) = 0;
    virtual void FocusTree() = 0;

    virtual int GetGridRowCount() = 0;
    virtual std::string GetGridCellText(int row, int column) = 0;
    virtual void SetGridCurrentCell(int row, int column) = 0;
    virtual void FocusGrid() = 0;
    // The row numbers of the grid's selected whole rows.
    virtual std::vector<std::uint32_t> GetSelectedWholeRows() = 0;
    // Posts the rows to the pane as a delete-rows message; the pane owns them.
    virtual void PostDeleteRows(std::unique_ptr<std::vector<std::uint32_t>> rows) = 0;
};

// The commands of the constraint editor: its context menus, the rules that enable their
// items, adding constraints and layer rules, deleting constraints, and handing the
// selected objects' names to the main frame to highlight, select, jump to or place.
class ConstraintPrecedenceCommands {
public:
    // Menus.
    static constexpr int kGridMenu = 320;
    static constexpr int kMixedMenu = 321;
    // The delete confirmation.
    static constexpr int kConfirmDeleteId = 21197;
    // The control ids of the tree and the grid.
    static constexpr int kTreeId = 888;
    static constexpr int kGridId = 889;

    // What the commands need of the main frame and the dialogs.
    class Site {
    public:
        virtual ~Site() = default;
        // Sends the main frame a message; the payload stays the sender's.
        virtual win::LRESULT SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam) = 0;
        // The add-constraint dialog: the name and value-type code when confirmed.
        struct NewConstraint {
            std::string name;
            std::int32_t valueType = 53;
        };
        virtual std::optional<NewConstraint> RunAddConstraintDialog() = 0;
        // The layer choice over the names: the chosen one, or nothing when cancelled.
        virtual std::optional<std::string> RunLayerChoice(const std::vector<std::string>& layers) = 0;
        // Tracks the first popup of the menu at the cursor with the pane as command target.
        virtual void TrackContextMenu(int menuId) = 0;
    };

    ConstraintPrecedenceCommands(PrecedencePane& pane, Site& site);

    // A right click on the tree (888) or the grid (889).
    void OnContextMenu(int controlId);
    // The menu for the selection (collected anew); 0 for none.
    int GetContextMenuId();

    static bool IsPaneCommand(int id);
    // Every command answers 1.
    win::LRESULT OnCommand(int id);
    // The enabling rule of the command for the current members.
    bool IsCommandEnabled(int id);

    bool AddConstraint();
    void DeleteConstraints();
    bool AddLayerRule();
    // The refresh after a delete: objects left without constraints move to their
    // domain's sub-list; a layer member rebuilds the whole tree.
    void RefreshAfterDelete();

private:
    void RefreshAfterChange(const std::vector<PrecedenceMember>& kept, bool fullRebuild);
    void SendNames(unsigned message, win::WPARAM wParam);
    std::int32_t DomainOf(const std::string& text);

    PrecedencePane& pane;
    Site& site;
};
