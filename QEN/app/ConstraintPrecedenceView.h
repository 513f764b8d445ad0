#pragma once

#include "QEN/app/ConstraintPaneMessages.h"
#include "QEN/app/QenConstraintGridView.h"
#include "QEN/app/QenConstraintTreeView.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/constraints/Constraint.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class ADockingPane;
class Attr;
class AttrMgr;
class ConstraintList;
class Design;
class LayerRulesMgr;
class QWidget;

namespace framework {
class PostedMessageQueue;
}

// The constraint editor: the pane of QEN's main frame that shows the design's
// constrainable objects by constraint domain in a tree, and in a grid the constraints
// that the objects selected in the tree share. Edits in the grid become change lists
// that go to the main frame, which applies them to the design's attributes, lets the
// constraint engine evaluate and sends the changes back. Apart from creating an empty
// per-layer rule set when one is read and dropping empty ones when an object is checked
// for constraints, the pane never changes the design itself.
//
// The pane's commands and context menus act on the selected members through the
// operations below; they reach the pane through its command handler, which also
// refreshes the pane after a delete.
class ConstraintPrecedenceView : public qen::ConstraintEditorWindow, public qen::GridMessageSink {
public:
    // The seven domains, in the order of their string ids.
    enum Domain { kDesign, kLayers, kRooms, kComponents, kNetClasses, kNets, kClassToClass, kDomainCount };
    static constexpr int kDomainTextIds[kDomainCount] = {21088, 21089, 21090, 21091, 21092, 21093, 21094};
    // Grid header texts.
    static constexpr int kCornerTextId = 25025;
    static constexpr int kValueHeaderId = 25026;
    static constexpr int kFormulaHeaderId = 25027;
    static constexpr int kTypeHeaderId = 25028;
    static constexpr int kCommentHeaderId = 25029;
    // The delete confirmation.
    static constexpr int kConfirmDeleteId = 21197;
    // Attributes a member of the layers domain never loses by a delete.
    static constexpr int kFirstProtectedLayerAttrId = 14554;
    static constexpr int kLastProtectedLayerAttrId = 14559;
    static constexpr int kPartitionAttrTextId = 14536;
    static constexpr const char* kPcbHostKind = "PCB";
    // The grid's column widths stay as the grid made them unless twice the fitted width
    // of this text is below the limit.
    static constexpr const char* kWidthSample = "XXXXXXXX";
    static constexpr int kWidthLimit = 300;

    // How the pane reaches the main frame: a synchronous send whose payload stays the
    // sender's.
    using FrameSend = std::function<win::LRESULT(unsigned message, win::WPARAM wParam, win::LPARAM lParam)>;
    // The pane's commands and context menus, reached through the pane.
    class CommandHandler {
    public:
        virtual ~CommandHandler() = default;
        // A right click on the tree or the grid (control ids 888 and 889).
        virtual void OnContextMenu(int controlId) = 0;
        // The tree and the grid refreshed after constraints of the members were deleted.
        virtual void RefreshAfterDelete() = 0;
    };

    ConstraintPrecedenceView();
    ~ConstraintPrecedenceView() override;
    ConstraintPrecedenceView(const ConstraintPrecedenceView&) = delete;
    ConstraintPrecedenceView& operator=(const ConstraintPrecedenceView&) = delete;

    // Builds the window with the tree on the left quarter and the grid beside it and sets
    // up the grid's columns. With a pane the pane shows it (and owns the window).
    bool Create(ADockingPane* pane);
    QWidget* GetWindow() const;
    void SetFrameSend(FrameSend send) { frameSend = std::move(send); }
    void SetCommandHandler(CommandHandler* handler) { commands = handler; }
    // The labels of the rules in error now (as the main frame names them); their value
    // cells are marked in the grid. Without one no cell is marked.
    using RulesInError = std::function<std::vector<std::string>()>;
    void SetRulesInError(RulesInError source) { rulesInError = std::move(source); }
    CommandHandler* GetCommandHandler() const { return commands; }
    // The host kind of the design ("PCB" or "SCH"); the layers domain is listed only for
    // "PCB".
    void SetHostKind(std::string kind) { hostKind = std::move(kind); }
    const std::string& GetHostKind() const { return hostKind; }

    // Shows the design (required): fills the tree and selects the members again.
    void SetDesign(Design* design);
    // Forgets the design and empties the tree, the members and the grid.
    void Reset();
    Design* GetDesign() const { return design; }

    // The main frame's messages: the changes after an edit, and net-class changes.
    win::LRESULT OnFrameMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam) override;
    // The grid's messages, queued and run from the event loop (or DispatchPostedMessages).
    void PostGridMessage(unsigned message, win::WPARAM wParam, std::unique_ptr<qen::GridRows> rows) override;
    void NotifyRightClick(int controlId) override;
    void DispatchPostedMessages();
    int CountPostedMessages() const;

    // Message handlers; each answers 1.
    win::LRESULT OnConstraintsModified(const ConstraintList* changes);
    // Rules that an undo or redo added or deleted: the tree's lists and the grid again.
    win::LRESULT OnRulesAddedOrDeleted();
    win::LRESULT OnNetClassCreated(const char* name);
    win::LRESULT OnNetClassesDeleted();
    win::LRESULT OnNetClassRenamed();
    // A class-to-class entry made or dropped, or a class's nets changed.
    win::LRESULT OnClassToClassChanged();
    win::LRESULT OnGridFormulaEdited(std::unique_ptr<qen::GridRows> rows);
    win::LRESULT OnGridCommentEdited(std::unique_ptr<qen::GridRows> rows);
    win::LRESULT OnGridValueEdited(win::WPARAM formulasToo, std::unique_ptr<qen::GridRows> rows);
    win::LRESULT OnGridDeleteRows(std::unique_ptr<qen::GridRows> rows);
    // The tree's notifications.
    void OnTreeSelChanged();
    void OnTreeItemExpanded(QenTreeCtrl::Item item, bool expanded);

    // The tree.
    void FillTrees();
    void FillDesignDomain();
    void FillLayerDomain();
    void FillNetClassDomain();
    void FillNetDomain();
    void FillClassToClassDomain();
    void FillRoomDomain();
    void FillComponentDomain();
    // The members from the tree's selection, and the tree's selection from the members.
    void CollectSelection();
    void SelectMembers();
    void ClearMembers();
    const std::vector<std::unique_ptr<PrecedenceMember>>& GetMembers() const { return members; }
    void SetMembers(std::vector<std::unique_ptr<PrecedenceMember>> newMembers) { members = std::move(newMembers); }
    // Set while the pane restores the tree's selection after a refresh.
    bool IsRefreshing() const { return refreshing; }
    void SetRefreshing(bool on) { refreshing = on; }

    // The grid from the members' common constraints.
    void FillGrid();

    // The member's constraints, in attribute order (the list must be empty); a layer
    // rule set the object lacks is made empty.
    void CollectConstraints(const PrecedenceMember& member, ConstraintList& list);
    // Whether the member's object has a constraint of its own or, for the domains with
    // per-layer rules, on a layer (empty layer rule sets are dropped first).
    bool HasConstraints(const PrecedenceMember& member);
    // The attributes never shown as constraints.
    static bool IsHiddenAttr(const Attr& attr);
    // Whether the attribute is one of the six a member of the layers domain keeps.
    static bool IsProtectedLayerAttr(const std::string& name);
    // The member's deletable constraints appended to `out`.
    void CollectDeletableConstraints(const PrecedenceMember& member, ConstraintList& out);

    const std::string& GetDomainText(Domain domain) const { return domainTexts[domain]; }
    QENConstraintTreeView& GetTree() { return tree; }
    QENConstraintGridView& GetGrid() { return grid; }

    // A message sent to the main frame; its payload stays the caller's.
    win::LRESULT SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam);

private:
    void HandlePosted(unsigned message, win::WPARAM wParam, std::unique_ptr<qen::GridRows> rows);
    // The attribute list a member names, and its per-layer rules; null (reported) for a
    // missing object. `makeLayerSet` creates a missing layer rule set.
    AttrMgr* FindMemberAttrs(const PrecedenceMember& member, bool makeLayerSet);
    LayerRulesMgr* FindMemberLayerRules(const PrecedenceMember& member);
    Domain DomainOf(const std::string& text) const;
    // Splits a domain's objects into those with and without constraints.
    void FillObjectDomain(Domain domain, const std::vector<std::string>& objects, bool layerRules);
    // Edits of one grid column applied to every selected member's constraints.
    using EditStep = std::function<void(Constraint& c, const std::string& text)>;
    win::LRESULT ApplyGridEdit(std::unique_ptr<qen::GridRows> rows, int column, win::WPARAM reevaluate,
                               const EditStep& step);
    // Refills the given domains' lists (in that order, each keeping its expansion), then
    // the selection and the grid.
    void RefreshDomains(std::initializer_list<Domain> domains);

    bool refreshing = false;
    std::array<std::string, kDomainCount> domainTexts;
    QENConstraintGridView grid;
    QENConstraintTreeView tree;
    std::vector<std::unique_ptr<PrecedenceMember>> members;
    Design* design = nullptr;

    std::string hostKind = kPcbHostKind;
    FrameSend frameSend;
    CommandHandler* commands = nullptr;
    RulesInError rulesInError;
    std::unique_ptr<framework::PostedMessageQueue> posted;
    QWidget* window = nullptr;
};
