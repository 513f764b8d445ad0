#pragma once

#include "QEN/app/ConstraintPrecedenceCommands.h"
#include "QEN/app/ConstraintPrecedenceView.h"

#include <functional>
#include <string>
#include <vector>

// The constraint editor's commands on the real pane: its context menus are tracked at
// the cursor, their commands run on the pane's selection, and the dialogs are the
// add-constraint and layer-choice dialogs.
class ConstraintPaneCommands : public ConstraintPrecedenceView::CommandHandler,
                               private PrecedencePane,
                               private ConstraintPrecedenceCommands::Site {
public:
    // The names of the constraints in use that the add-constraint dialog offers again.
    using NamesInUse = std::function<std::vector<std::string>()>;

    // `frameSend` reaches the main frame synchronously, as the pane's own messages do.
    ConstraintPaneCommands(ConstraintPrecedenceView& view, ConstraintPrecedenceView::FrameSend frameSend,
                           NamesInUse namesInUse = {});

    void OnContextMenu(int controlId) override;
    void RefreshAfterDelete() override { commands.RefreshAfterDelete(); }
    ConstraintPrecedenceCommands& GetCommands() { return commands; }

    // The names of the constraints in use that the add-constraint dialog offers.
    const NamesInUse& GetNamesInUse() const { return namesInUse; }

private:
    // PrecedencePane
    bool HasDesign() override;
    bool IsPcbHost() override;
    bool IsCurrentToolBusy() override;
    const std::string& DomainText(std::int32_t domainId) override;
    std::vector<std::string> SignalAndPlaneLayerNames() override;
    std::vector<PrecedenceMember> GetMembers() override;
    void SetMembers(const std::vector<PrecedenceMember>& members) override;
    void CollectSelection() override { view.CollectSelection(); }
    void SelectMembers() override { view.SelectMembers(); }
    void SetRefreshing(bool on) override { view.SetRefreshing(on); }
    void FillTrees() override { view.FillTrees(); }
    void FillNetClassDomain() override { view.FillNetClassDomain(); }
    void FillClassToClassDomain() override { view.FillClassToClassDomain(); }
    void FillRoomDomain() override { view.FillRoomDomain(); }
    void FillGrid() override { view.FillGrid(); }
    void CollectConstraints(const PrecedenceMember& member, ConstraintList& list) override;
    void CollectDeletableConstraints(const PrecedenceMember& member, ConstraintList& out) override;
    bool HasConstraints(const PrecedenceMember& member) override { return view.HasConstraints(member); }
    bool IsHiddenAttrName(const std::string& name) override;
    void DeleteAllTreeItems() override;
    bool HasTreeItemAtPath(const std::vector<std::string>& path) override;
    void AddLayerLabel(const std::string& domain, const std::string& object, const std::string& label) override;
    bool AppendAtPath(const std::vector<std::string>& path, const std::vector<std::string>& names) override;
    void FocusTree() override;
    int GetGridRowCount() override;
    std::string GetGridCellText(int row, int column) override;
    void SetGridCurrentCell(int row, int column) override;
    void FocusGrid() override;
    std::vector<std::uint32_t> GetSelectedWholeRows() override;
    void PostDeleteRows(std::unique_ptr<std::vector<std::uint32_t>> rows) override;

    // ConstraintPrecedenceCommands::Site
    win::LRESULT SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam) override;
    std::optional<NewConstraint> RunAddConstraintDialog() override;
    std::optional<std::string> RunLayerChoice(const std::vector<std::string>& layers) override;
    void TrackContextMenu(int menuId) override;

    ConstraintPrecedenceView& view;
    ConstraintPrecedenceView::FrameSend frameSend;
    NamesInUse namesInUse;
    ConstraintPrecedenceCommands commands;
};
