/*
 * Connects the constraint editor's commands to the real pane. One object serves `commands` both as
 * the pane it reads and changes and as the site that runs dialogs, tracks menus and reaches the
 * frame. Requests for a context menu go to `commands`, and the id picked in TrackContextMenu goes
 * back to it to be run. The view keeps the design, members, tree and grid; the methods here
 * forward to it, converting ownership and types where the two sides differ.
 */
#include "QEN/app/ConstraintPaneCommands.h"

#include "QEN/app/AddConstraintDlg.h"
#include "QEN/constraints/ConstraintList.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/SelectLayerNameDlg.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/Attr.h"
#include "gen/GenAssert.h"

#include <utility>

// `commands` receives this object twice, once for each interface. It is declared last, so `view`
// and both callbacks are already set when it is constructed. The view is held by reference and
// must outlive this object.
ConstraintPaneCommands::ConstraintPaneCommands(ConstraintPrecedenceView& view,
                                               ConstraintPrecedenceView::FrameSend frameSend, NamesInUse namesInUse)
    : view(view), frameSend(std::move(frameSend)), namesInUse(std::move(namesInUse)), commands(*this, *this)
{
}

void ConstraintPaneCommands::OnContextMenu(int controlId)
{
    commands.OnContextMenu(controlId);
}

bool ConstraintPaneCommands::HasDesign()
{
    return view.GetDesign() != nullptr;
}

bool ConstraintPaneCommands::IsPcbHost()
{
    return view.GetHostKind() == ConstraintPrecedenceView::kPcbHostKind;
}

bool ConstraintPaneCommands::IsCurrentToolBusy()
{
    const Design* design = view.GetDesign();
    // Without a design there is no tool to wait for, so the answer is false.
    return design && design->IsCurrentToolBusy();
}

const std::string& ConstraintPaneCommands::DomainText(std::int32_t domainId)
{
    // Being static, the empty string can be returned by reference on failure and still exist after
    // the call.
    static const std::string none;
    // The domain ids must run without gaps from kDomainTextIds[0], in the order of the Domain
    // enum: the first id gives index 0, the one two above it index 2. An id below the first gives
    // a negative index and is refused.
    const int index = domainId - ConstraintPrecedenceView::kDomainTextIds[0];
    if (!GEN_CHECK(index >= 0 && index < ConstraintPrecedenceView::kDomainCount))
        return none;
    return view.GetDomainText(static_cast<ConstraintPrecedenceView::Domain>(index));
}

std::vector<std::string> ConstraintPaneCommands::SignalAndPlaneLayerNames()
{
    std::vector<std::string> names;
    Design* design = view.GetDesign();
    // A missing design and a layer manager of another type both end in null here, and the caller
    // gets an empty list.
    auto* layers = design ? dynamic_cast<QenLayerMgr*>(design->GetLayerMgr()) : nullptr;
    if (!layers)
        return names;
    layers->GetSignalAndPlaneLayerNames(names);
    return names;
}

// Hands out copies, since the view owns its members; a change to them reaches the view only
// through SetMembers. A null entry is reported and left out, so positions in the result can differ
// from those in the view.
std::vector<PrecedenceMember> ConstraintPaneCommands::GetMembers()
{
    std::vector<PrecedenceMember> members;
    for (const std::unique_ptr<PrecedenceMember>& member : view.GetMembers())
        if (GEN_CHECK(member != nullptr))
            members.push_back(*member);
    return members;
}

void ConstraintPaneCommands::SetMembers(const std::vector<PrecedenceMember>& members)
{
    // The view takes unique pointers, so each member is copied to its own heap object and the
    // caller's vector stays as it was.
    std::vector<std::unique_ptr<PrecedenceMember>> owned;
    for (const PrecedenceMember& member : members)
        owned.push_back(std::make_unique<PrecedenceMember>(member));
    view.SetMembers(std::move(owned));
}

void ConstraintPaneCommands::CollectConstraints(const PrecedenceMember& member, ConstraintList& list)
{
    view.CollectConstraints(member, list);
}

void ConstraintPaneCommands::CollectDeletableConstraints(const PrecedenceMember& member, ConstraintList& out)
{
    view.CollectDeletableConstraints(member, out);
}

bool ConstraintPaneCommands::IsHiddenAttrName(const std::string& name)
{
    // The view's test takes an Attr, so a temporary one is made with nothing but its name set.
    Attr attr;
    attr.SetName(name.c_str());
    return ConstraintPrecedenceView::IsHiddenAttr(attr);
}

void ConstraintPaneCommands::DeleteAllTreeItems()
{
    view.GetTree().DeleteAllItems();
}

bool ConstraintPaneCommands::HasTreeItemAtPath(const std::vector<std::string>& path)
{
    return view.GetTree().GetTreeCtrl().FindItemByPath(path) != nullptr;
}

void ConstraintPaneCommands::AddLayerLabel(const std::string& domain, const std::string& object,
                                           const std::string& label)
{
    view.GetTree().AddLayerLabel(domain, object, label);
}

bool ConstraintPaneCommands::AppendAtPath(const std::vector<std::string>& path, const std::vector<std::string>& names)
{
    return view.GetTree().AppendAtPath(path, names);
}

void ConstraintPaneCommands::FocusTree()
{
    view.GetTree().GetTreeCtrl().SetFocus();
}

int ConstraintPaneCommands::GetGridRowCount()
{
    return view.GetGrid().GetRowCount();
}

std::string ConstraintPaneCommands::GetGridCellText(int row, int column)
{
    return view.GetGrid().GetValueRowCol(row, column);
}

void ConstraintPaneCommands::SetGridCurrentCell(int row, int column)
{
    view.GetGrid().SetCurrentCell(row, column);
}

void ConstraintPaneCommands::FocusGrid()
{
    view.GetGrid().SetFocus();
}

std::vector<std::uint32_t> ConstraintPaneCommands::GetSelectedWholeRows()
{
    std::vector<std::uint32_t> rows;
    view.GetGrid().GetSelectedRows(rows);
    return rows;
}

void ConstraintPaneCommands::PostDeleteRows(std::unique_ptr<std::vector<std::uint32_t>> rows)
{
    // The message is posted, not sent, so the row list is moved along with it instead of staying
    // with the caller.
    view.PostGridMessage(qen::QM_GRID_DELETE_ROWS, 0, std::move(rows));
}

win::LRESULT ConstraintPaneCommands::SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    // Calling an empty std::function would throw, so a missing frame callback gives 0 instead.
    return frameSend ? frameSend(message, wParam, lParam) : 0;
}

std::optional<ConstraintPrecedenceCommands::Site::NewConstraint> ConstraintPaneCommands::RunAddConstraintDialog()
{
    AddConstraintDlg dialog(nullptr, namesInUse);
    // Any result but OK gives nullopt, which lets the caller tell a cancelled dialog from an
    // entered name.
    if (dialog.RunModal() != win::IDOK)
        return std::nullopt;
    return NewConstraint{dialog.GetName(), dialog.GetValueType()};
}

std::optional<std::string> ConstraintPaneCommands::RunLayerChoice(const std::vector<std::string>& layers)
{
    SelectLayerNameDlg dialog(layers);
    if (dialog.RunModal() != win::IDOK)
        return std::nullopt;
    return dialog.GetLayerName();
}

void ConstraintPaneCommands::TrackContextMenu(int menuId)
{
    // The callback lets `commands` decide for each menu id whether it is enabled, by the state at
    // the time of tracking.
    const int chosen = APopupMenu::TrackResourceMenu(static_cast<unsigned>(menuId),
                                                     [this](int id) { return commands.IsCommandEnabled(id); });
    // 0 means the menu was left without a choice. An id that is not a pane command is dropped here
    // and not passed to the frame.
    if (chosen != 0 && ConstraintPrecedenceCommands::IsPaneCommand(chosen))
        commands.OnCommand(chosen);
}
