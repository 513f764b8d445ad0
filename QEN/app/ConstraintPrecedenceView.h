#pragma once

#include "QEN/app/QenFrameMessages.h"
#include "QEN/constraints/Constraint.h"
#include "QEN/constraints/ConstraintList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Attr;
class AttrMgr;
class DesignContext;

// The constraint editor's tree as the pane drives it: the seven domain items, the
// objects under them (constrained ones in the domain's list, the others in its
// sub-list item), the layer labels and layer names of per-layer rule sets, and the
// selection as precedence members. Names are compared as the tree compares them.
class ConstraintTreeSite {
public:
    // An item of the tree, opaque to the pane.
    using Item = const void*;

    virtual ~ConstraintTreeSite() = default;
    virtual void AddDomainItem(const std::string& domain) = 0;
    virtual bool FillDomain(const std::string& domain, const std::vector<std::string>& names) = 0;
    virtual bool AppendToDomain(const std::string& domain, const std::vector<std::string>& names) = 0;
    virtual void InsertSortedIntoDomain(const std::string& domain, const std::string& name) = 0;
    virtual void AddLayerLabel(const std::string& domain, const std::string& object, const std::string& label) = 0;
    virtual bool AppendAtPath(const std::vector<std::string>& path, const std::vector<std::string>& names) = 0;
    virtual bool FillSubList(const std::string& domain, const std::vector<std::string>& names) = 0;
    virtual void DeleteDomainChildren(const std::string& domain) = 0;
    virtual void DeleteAllItems() = 0;
    virtual bool IsDomainExpanded(const std::string& domain) = 0;
    virtual bool IsBranchExpanded(const std::string& domain) = 0;
    virtual void ExpandDomain(const std::string& domain, bool expand) = 0;
    virtual void ExpandBranch(const std::string& domain, bool expand) = 0;
    virtual void ClearSelection() = 0;
    virtual void SelectMembers(const std::vector<PrecedenceMember>& members) = 0;
    virtual std::vector<PrecedenceMember> GetSelectedMembers() = 0;
    // Whether an item exists at the path of texts from the top level down.
    virtual bool HasItemAtPath(const std::vector<std::string>& path) = 0;
    virtual void UpdateFolderImage(Item item, bool expanded) = 0;
    virtual void SetFocus() = 0;
};

// The constraint editor's grid as the pane drives it: row 0 and column 0 are headers,
// rows 1 to n one constraint each (columns: name, value, type, formula, comment).
class ConstraintGridSite {
public:
    virtual ~ConstraintGridSite() = default;
    virtual int GetRowCount() = 0;
    virtual void SetRowCount(int rows) = 0;
    // Writes a cell whatever its read-only state.
    virtual void SetCellText(int row, int column, const std::string& text) = 0;
    virtual std::string GetCellText(int row, int column) = 0;
    // The row numbers of the selected whole rows; empty when only cells are selected.
    virtual std::vector<std::uint32_t> GetSelectedWholeRows() = 0;
    virtual void SetCurrentCell(int row, int column) = 0;
    virtual void SetFocus() = 0;
};

// The constraint-editor pane: the tree of the design's constrainable objects by domain
// beside the grid of the constraints the selected objects share. It changes the design
// only through the main frame's constraint messages, and refreshes itself from what the
// frame sends back.
class ConstraintPrecedenceView : public qen::ConstraintEditorWindow {
public:
    // Grid rows of an edit or a deletion, posted by the grid; the pane owns them.
    using RowList = std::vector<std::uint32_t>;

    static constexpr int kTreeId = 888;
    static constexpr int kGridId = 889;

    // Posted to the pane by the grid and by the delete-rows command.
    static constexpr unsigned QM_GRID_FORMULAS_EDITED = win::WM_USER + 1449;
    static constexpr unsigned QM_GRID_COMMENTS_EDITED = win::WM_USER + 1451;
    static constexpr unsigned QM_GRID_VALUES_EDITED = win::WM_USER + 1452;
    static constexpr unsigned QM_GRID_DELETE_ROWS = win::WM_USER + 1453;

    // Grid columns.
    static constexpr int kNameColumn = 0;
    static constexpr int kValueColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kFormulaColumn = 3;
    static constexpr int kCommentColumn = 4;

    // Context menus.
    static constexpr int kGridMenu = 320;
    static constexpr int kMixedMenu = 321;

    // Texts.
    static constexpr int kSubListText = 25030;
    static constexpr int kDeleteQuestion = 21197;
    static constexpr int kPartitionAttrText = 14536;
    static constexpr int kFirstProtectedLayerAttr = 14554;
    static constexpr int kLastProtectedLayerAttr = 14559;

    // What the pane needs of the window it lives in, the main frame and its dialogs.
    class Site {
    public:
        virtual ~Site() = default;
        // Sends the main frame a message; the payload stays the pane's.
        virtual win::LRESULT SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam) = 0;
        // Posts the pane a row list; it comes back through OnPaneMessage.
        virtual void PostRowsToPane(unsigned message, win::WPARAM wParam, std::unique_ptr<RowList> rows) = 0;
        // Runs the add-constraint dialog: the name and value-type code when confirmed.
        struct NewConstraint {
            std::string name;
            std::int32_t valueType = 53;
        };
        virtual std::optional<NewConstraint> RunAddConstraintDialog() = 0;
        // Runs the layer choice over the names: the chosen one, or nothing when cancelled.
        virtual std::optional<std::string> RunLayerChoice(const std::vector<std::string>& layers) = 0;
        // Tracks the first popup of the menu at the cursor, with the pane as command target.
        virtual void TrackContextMenu(int menuId) = 0;
        // Whether the design's current tool has an operation in progress.
        virtual bool IsCurrentToolBusy() = 0;
    };

    ConstraintPrecedenceView(Site& site, ConstraintTreeSite& tree, ConstraintGridSite& grid);
    ~ConstraintPrecedenceView() override;
    ConstraintPrecedenceView(const ConstraintPrecedenceView&) = delete;
    ConstraintPrecedenceView& operator=(const ConstraintPrecedenceView&) = delete;

    // The grid's header row, fonts aside: the pane sets it up once the grid exists.
    void SetUpGridHeaders();

    void SetDesign(DesignContext* design);
    void Reset();
    DesignContext* GetDesign() const { return design; }
    const std::vector<PrecedenceMember>& GetMembers() const { return members; }
    const std::string& DomainText(std::int32_t domainId) const;
    bool IsRefreshing() const { return refreshing; }

    // The main frame's messages (QM_MODIFY_CONSTRAINTS and the net-class messages).
    win::LRESULT OnFrameMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam) override;
    // The grid's posted row lists.
    win::LRESULT OnGridMessage(unsigned message, win::WPARAM wParam, std::unique_ptr<RowList> rows);

    // Tree and grid notifications.
    void OnTreeSelChanged();
    void OnTreeItemExpanded(ConstraintTreeSite::Item item, int action);
    void OnTreeRightClick();
    void OnGridRightClick();

    // Context-menu commands: every one answers 1. Update answers whether it is enabled.
    win::LRESULT OnCommand(int id);
    bool IsCommandEnabled(int id);
    // Whether the command is one of the pane's.
    static bool IsPaneCommand(int id);

    // The attribute never counts as a constraint.
    static bool IsHiddenAttr(const Attr& attr);
    static bool IsHiddenAttrName(const std::string& name);

    void CollectSelection();
    void SelectMembers();
    // The member's constraints, in attribute-list order; an empty layer rule set is made
    // when the member names a layer without one.
    void CollectConstraints(const PrecedenceMember& member, ConstraintList& list);
    bool HasConstraints(const PrecedenceMember& member);
    void FillTrees();
    void FillDesignDomain();
    void FillLayerDomain();
    void FillNetClassDomain();
    void FillNetDomain();
    void FillClassToClassDomain();
    void FillRoomDomain();
    void FillComponentDomain();
    void FillGrid();
    int GetContextMenuId();
    bool AddConstraint();
    void DeleteConstraints();
    bool AddLayerRule();

private:
    // The attribute list a member names, or null (reported) when its object is missing.
    AttrMgr* FindAttrMgr(const PrecedenceMember& member, bool createLayerSet);
    // The objects of a rule-owning domain fill: name, and the layers that have rule sets.
    struct DomainObject {
        std::string name;
        std::vector<std::string> layers;
    };
    enum class Expansion { Exact, WhenConstrained, WhenAnyChild };
    void FillObjectDomain(std::int32_t domainId, const std::vector<DomainObject>& objects, Expansion expansion);
    void OnGridEdited(unsigned message, win::WPARAM wParam, std::unique_ptr<RowList> rows);
    void OnGridDeleteRows(std::unique_ptr<RowList> rows);
    bool IsProtectedOnLayers(const PrecedenceMember& member, const std::string& attrName) const;
    // Refreshes the tree for the kept members, restores the selection and fills the grid.
    void RefreshAfterChange(const std::vector<PrecedenceMember>& kept, bool fullRebuild);
    // The members' own names, sent to the frame.
    void SendNames(unsigned message, win::WPARAM wParam);
    void AfterNetClassChange(bool netClasses, bool classToClass);
    bool AskDelete();
    // Steps 4 to 6 of a deletion: which objects moved, then the refresh.
    void RefreshAfterDelete();

    Site& site;
    ConstraintTreeSite& tree;
    ConstraintGridSite& grid;
    bool refreshing = false;
    std::string domainTexts[7];
    std::vector<PrecedenceMember> members;
    DesignContext* design = nullptr;
};
