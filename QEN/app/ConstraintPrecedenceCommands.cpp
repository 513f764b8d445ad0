/*
 * Carries out the constraint editor's menu commands on the members selected in its tree and the
 * rows selected in its grid. One static table maps a command id to an action, an enabling rule and
 * a frame message, and the id check, the enabling check and the execution all read it, so they
 * agree on which ids exist. A right click on the tree collects the selection anew before a menu is
 * chosen; the commands then work on the members the pane holds. Changes to the design go to the
 * main frame as sent messages whose payload lives on the caller's stack, so the frame must be done
 * with it when the call returns. Afterwards the tree is refilled, the members are selected again
 * and the grid is filled, in that order.
 */
#include "QEN/app/ConstraintPrecedenceCommands.h"

#include "QEN/app/CommandTable.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/constraints/ConstraintEngine.h"
#include "QEN/constraints/ConstraintList.h"
#include "QEN/constraints/ConstraintText.h"
#include "cmn/core/ResourceString.h"
#include "cmn/model/objects/AttrReg.h"
#include "gen/GenAssert.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

using namespace constrainttext;

namespace {

// An empty second name means the object as a whole; AddLayerRule passes a layer name there to mean
// the object's rules on that layer.
PrecedenceMember MakeMember(const std::string& domain, const std::string& object, const std::string& second = {})
{
    PrecedenceMember member;
    member.domainName = domain;
    member.objectName = object;
    member.secondObjectName = second;
    return member;
}

// AddConstraint finds the new row by the text in the name column, then leaves the cursor in the
// formula column.
constexpr int kNameColumn = 0;
constexpr int kFormulaColumn = 3;

// The domains whose objects can hold rules per layer. The view's fills give layer nodes to these
// same three, so a domain added here needs the matching change there.
bool IsRuleOwnerDomain(std::int32_t id)
{
    return id == kNetClasses || id == kNets || id == kClassToClass;
}

// Nothing but a Yes lets the deletion go on.
bool AskDelete()
{
    platform::MessageBoxRequest request;
    request.icon = platform::MessageBoxIcon::Warning;
    request.buttons = platform::MessageBoxButtons::YesNo;
    request.text = LoadedText(ConstraintPrecedenceCommands::kConfirmDeleteId);
    return platform::ShowMessageBox(request) == platform::MessageBoxChoice::Yes;
}

// How a command of the pane acts.
enum class Action {
    AddConstraint,
    DeleteConstraints,
    // Adds layer nodes to the tree first, then runs the add-constraint dialog for them.
    AddLayerRule,
    SendNames,
    JumpToComponent,
    // Takes the rows selected in the grid, while DeleteConstraints takes whole members from the
    // tree.
    DeleteGridRows,
    Nothing,
};
// Constrained is met by one member with constraints, even if the others have none. Single wants
// exactly one member, and GridRows wants both a member and a whole row selected in the grid.
enum class Enabling { Selection, Constrained, Single, Always, Never, GridRows };

// One row of the command table. SendNames uses both message and wParam; JumpToComponent uses the
// message but sends 0 as wParam; the other actions read neither.
struct Command {
    int id;
    Action action;
    Enabling enabling;
    unsigned message;
    win::WPARAM wParam;
};

// The pane's commands; runs of place commands carry their arrangement mode.
const Command* FindCommand(int id)
{
    using namespace qen;
    using namespace qencmd;
    // The same action appears under several ids because each menu has its own commands. The ids
    // with Action::Nothing are known to the pane but can't be enabled.
    static constexpr Command kRows[] = {
        {kDesignAddConstraint, Action::AddConstraint, Enabling::Selection, 0, 0},
        {kDesignDeleteConstraints, Action::DeleteConstraints, Enabling::Constrained, 0, 0},
        {kLayersAddConstraint, Action::AddConstraint, Enabling::Selection, 0, 0},
        {kLayersDeleteConstraints, Action::DeleteConstraints, Enabling::Constrained, 0, 0},
        {kClassesAddConstraint, Action::AddConstraint, Enabling::Selection, 0, 0},
        {kClassesAddLayerRule, Action::AddLayerRule, Enabling::Selection, 0, 0},
        {kClassesDeleteConstraints, Action::DeleteConstraints, Enabling::Constrained, 0, 0},
        {kClassesHighlight, Action::SendNames, Enabling::Always, QM_HIGHLIGHT_NET_CLASSES, 0},
        {kClassesUnhighlight, Action::SendNames, Enabling::Always, QM_UNHIGHLIGHT_NET_CLASSES, 0},
        {kComponentsAddConstraint, Action::AddConstraint, Enabling::Selection, 0, 0},
        {kComponentsDeleteConstraints, Action::DeleteConstraints, Enabling::Constrained, 0, 0},
        {kComponentsSelect, Action::SendNames, Enabling::Always, QM_SELECT_COMPONENTS, 0},
        {kComponentsHighlight, Action::SendNames, Enabling::Always, QM_HIGHLIGHT_COMPONENTS, 0},
        {kComponentsUnhighlight, Action::SendNames, Enabling::Always, QM_UNHIGHLIGHT_COMPONENTS, 0},
        {kComponentsHighlightNets, Action::SendNames, Enabling::Always, QM_HIGHLIGHT_COMPONENT_NETS, 0},
        {kComponentsUnhighlightNets, Action::SendNames, Enabling::Always, QM_UNHIGHLIGHT_COMPONENT_NETS, 0},
        {kComponentsJumpTo, Action::JumpToComponent, Enabling::Single, QM_JUMP_TO_COMPONENT, 0},
        {kEditorInactive1, Action::Nothing, Enabling::Never, 0, 0},
        {kEditorInactive2, Action::Nothing, Enabling::Never, 0, 0},
        {kEditorInactive3, Action::Nothing, Enabling::Never, 0, 0},
        {kNetsAddConstraint, Action::AddConstraint, Enabling::Selection, 0, 0},
        {kNetsAddLayerRule, Action::AddLayerRule, Enabling::Selection, 0, 0},
        {kNetsDeleteConstraints, Action::DeleteConstraints, Enabling::Constrained, 0, 0},
        {kNetsHighlightRule, Action::SendNames, Enabling::Always, QM_HIGHLIGHT_NETS, 0},
        {kNetsUnhighlightRule, Action::SendNames, Enabling::Always, QM_UNHIGHLIGHT_NETS, 0},
        {kNetsSelectComponents, Action::SendNames, Enabling::Always, QM_SELECT_NET_COMPONENTS, 5},
        {kEditorInactive4, Action::Nothing, Enabling::Never, 0, 0},
        {kRoomsAddConstraint, Action::AddConstraint, Enabling::Selection, 0, 0},
        {kRoomsDeleteConstraints, Action::DeleteConstraints, Enabling::Constrained, 0, 0},
        {kRoomsHighlightRule, Action::SendNames, Enabling::Always, QM_HIGHLIGHT_ROOMS, 0},
        {kRoomsUnhighlightRule, Action::SendNames, Enabling::Always, QM_UNHIGHLIGHT_ROOMS, 0},
        {kEditorInactive5, Action::Nothing, Enabling::Never, 0, 0},
        {kPairsAddConstraint, Action::AddConstraint, Enabling::Selection, 0, 0},
        {kPairsAddLayerRule, Action::AddLayerRule, Enabling::Selection, 0, 0},
        {kPairsDeleteConstraints, Action::DeleteConstraints, Enabling::Constrained, 0, 0},
        {kPairsHighlightRule, Action::SendNames, Enabling::Always, QM_HIGHLIGHT_CLASS_TO_CLASS, 0},
        {kPairsUnhighlightRule, Action::SendNames, Enabling::Always, QM_UNHIGHLIGHT_CLASS_TO_CLASS, 0},
        {kGridAddConstraint, Action::AddConstraint, Enabling::Selection, 0, 0},
        {kGridDeleteConstraints, Action::DeleteGridRows, Enabling::GridRows, 0, 0},
        {kMixedAddConstraint, Action::AddConstraint, Enabling::Selection, 0, 0},
        {kMixedAddLayerRule, Action::AddLayerRule, Enabling::Selection, 0, 0},
        {kMixedDeleteConstraints, Action::DeleteConstraints, Enabling::Constrained, 0, 0},
    };
    // Each entry is the pattern for a run of place commands. The lambda below writes the
    // arrangement mode into wParam, so the 0 given here is overwritten.
    static constexpr Command kPlaceRuns[] = {
        {kClassesPlaceFirst, Action::SendNames, Enabling::Always, QM_SELECT_NET_CLASS_COMPONENTS, 0},
        {kComponentsPlaceFirst, Action::SendNames, Enabling::Always, QM_SELECT_AND_ARRANGE_COMPONENTS, 0},
        {kNetsPlaceFirst, Action::SendNames, Enabling::Always, QM_ARRANGE_NET_COMPONENTS, 0},
        {kRoomsPlaceFirst, Action::SendNames, Enabling::Always, QM_ARRANGE_ROOM_COMPONENTS, 0},
    };
    // The table is built at compile time and has static storage, so the pointer handed out stays
    // valid for the whole run. Callers must test it, as an id outside the table gives null.
    static constexpr auto kTable =
        WithArrangeRuns(kRows, kPlaceRuns, [](Command& run, int mode) { run.wParam = static_cast<win::WPARAM>(mode); });
    return FindCommandRow(std::span<const Command>(kTable), id);
}

}  // namespace

// Both references are kept, so the pane and the site must outlive this object.
ConstraintPrecedenceCommands::ConstraintPrecedenceCommands(PrecedencePane& pane, Site& site) : pane(pane), site(site) {}

// Members carry their domain as displayed text, so the id is found by comparing with the pane's
// own texts, exactly and with case. A text that matches none gives kNoDomain, which sets no bit in
// GetContextMenuId.
std::int32_t ConstraintPrecedenceCommands::DomainOf(const std::string& text)
{
    for (const DomainId id : kDomainOrder)
        if (pane.DomainText(id) == text)
            return id;
    return kNoDomain;
}

void ConstraintPrecedenceCommands::OnContextMenu(int controlId)
{
    // The menu is chosen before the other checks, so a right click on the tree collects the
    // selection even when no menu is shown in the end. A right click on the grid leaves the
    // members as they are.
    const int menu = controlId == kGridId ? kGridMenu : GetContextMenuId();
    if (menu == 0 || !pane.HasDesign() || pane.IsCurrentToolBusy())
        return;
    site.TrackContextMenu(menu);
}

// Chooses the menu from the domains of the selected members. Two nets without a layer give bits 8,
// menu 317 and, being plain, 348. If one of them names a layer the answer stays 317. A net and a
// net class give 8 + 4 = 12, which is no single domain, so the mixed menu is taken, or 351 if both
// are plain.
int ConstraintPrecedenceCommands::GetContextMenuId()
{
    pane.CollectSelection();
    const std::vector<PrecedenceMember> members = pane.GetMembers();
    if (members.empty())
        return 0;
    // For other hosts the domains don't matter: a selection of whatever kind gets the mixed menu.
    if (!pane.IsPcbHost())
        return kMixedMenu;
    // One bit per domain: members of the same domain set the same bit, so the sum equals one of
    // these values only when the selection stays within one domain.
    static constexpr std::array<std::pair<std::int32_t, unsigned>, 7> kBits = {{
        {kDesign, 1}, {kLayers, 2}, {kNetClasses, 4}, {kNets, 8}, {kClassToClass, 16}, {kRooms, 32}, {kComponents, 64}}};
    unsigned bits = 0;
    bool plain = true;
    for (const PrecedenceMember& member : members) {
        const std::int32_t domain = DomainOf(member.domainName);
        for (const auto& [id, bit] : kBits)
            if (id == domain)
                bits |= bit;
        // A single member that names a layer, or that belongs to a domain without layer rules, is
        // enough to lose the plain variant for the whole selection.
        if (!(member.secondObjectName.empty() && IsRuleOwnerDomain(domain)))
            plain = false;
    }
    int menu = 0;
    switch (bits) {
    // Reached when no member's domain text was recognised; there is no menu to offer.
    case 0: GEN_FAIL(); return 0;
    case 1: menu = 313; break;
    case 2: menu = 314; break;
    case 4: menu = 315; break;
    case 8: menu = 317; break;
    case 16: menu = 319; break;
    case 32: menu = 318; break;
    case 64: menu = 316; break;
    default: menu = kMixedMenu; break;
    }
    // Plain means that all members come from net classes, nets or class pairs, so the menu is one
    // of the four cases here.
    if (plain) {
        switch (menu) {
        case 315: return 349;
        case 317: return 348;
        case 319: return 350;
        case kMixedMenu: return 351;
        default: break;
        }
    }
    return menu;
}

// The inactive ids count as pane commands too: they are recognised, yet stay disabled and do
// nothing.
bool ConstraintPrecedenceCommands::IsPaneCommand(int id)
{
    return FindCommand(id) != nullptr;
}

bool ConstraintPrecedenceCommands::IsCommandEnabled(int id)
{
    const Command* command = FindCommand(id);
    if (!command)
        return false;
    // Uses the members as last collected and doesn't read the tree again.
    const std::vector<PrecedenceMember> members = pane.GetMembers();
    switch (command->enabling) {
    case Enabling::Selection: return !members.empty();
    case Enabling::Constrained:
        return std::any_of(members.begin(), members.end(),
                           [this](const PrecedenceMember& m) { return pane.HasConstraints(m); });
    case Enabling::Single: return members.size() == 1;
    case Enabling::Always: return true;
    case Enabling::Never: return false;
    case Enabling::GridRows: return !members.empty() && !pane.GetSelectedWholeRows().empty();
    }
    return false;
}

// Sends the object names alone, without domain or layer, so the message has to say what kind of
// object they name. With no members an empty list is still sent. An object selected through two of
// its layers appears twice.
void ConstraintPrecedenceCommands::SendNames(unsigned message, win::WPARAM wParam)
{
    qen::NameList names;
    for (const PrecedenceMember& member : pane.GetMembers())
        names.emplace_back(member.objectName.c_str());
    site.SendToFrame(message, wParam, reinterpret_cast<win::LPARAM>(&names));
}

// The enabling rule isn't asked here, so the actions that need members or rows check for them
// again.
win::LRESULT ConstraintPrecedenceCommands::OnCommand(int id)
{
    const Command* command = FindCommand(id);
    if (!command)
        return 1;
    const std::vector<PrecedenceMember> members = pane.GetMembers();
    switch (command->action) {
    // AddConstraint requires at least one member, hence the test before the call.
    case Action::AddConstraint:
        if (!members.empty())
            AddConstraint();
        break;
    case Action::DeleteConstraints: DeleteConstraints(); break;
    case Action::AddLayerRule:
        // The order matters: the dialog opens only if AddLayerRule added a node. AddConstraint
        // returns false when its dialog is cancelled, and then the rebuild removes those nodes.
        if (AddLayerRule() && !AddConstraint()) {
            // The new layer nodes name no rule set: the tree shows the design again.
            pane.DeleteAllTreeItems();
            pane.FillTrees();
        }
        break;
    case Action::SendNames: SendNames(command->message, command->wParam); break;
    case Action::JumpToComponent:
        if (members.size() == 1) {
            CString name(members.front().objectName.c_str());
            site.SendToFrame(command->message, 0, reinterpret_cast<win::LPARAM>(&name));
        }
        break;
    case Action::DeleteGridRows: {
        std::vector<std::uint32_t> rows = pane.GetSelectedWholeRows();
        // The rows go on the heap because the pane handles the message after this call has
        // returned. The question whether to delete is asked there, not here.
        if (!rows.empty())
            pane.PostDeleteRows(std::make_unique<std::vector<std::uint32_t>>(std::move(rows)));
        break;
    }
    case Action::Nothing: break;
    }
    return 1;
}

// Refills only what the change can have moved. `kept` holds members that cross between their
// domain's two lists: one room refills the rooms alone, while a room and a net rebuild the whole
// tree, as nets and components have no refill of their own here. With `kept` empty and no full
// rebuild the tree's items stay, but selection and grid are still renewed.
void ConstraintPrecedenceCommands::RefreshAfterChange(const std::vector<PrecedenceMember>& kept, bool fullRebuild)
{
    const auto keeps = [&](std::int32_t id) {
        return std::any_of(kept.begin(), kept.end(), [&](const PrecedenceMember& m) {
            return m.domainName == pane.DomainText(id);
        });
    };
    // Refilling and selecting expand tree items, and the flag keeps those notifications from
    // replacing the members in the middle of it.
    pane.SetRefreshing(true);
    if (fullRebuild || keeps(kNets) || keeps(kComponents)) {
        pane.DeleteAllTreeItems();
        pane.FillTrees();
    } else {
        if (keeps(kNetClasses))
            pane.FillNetClassDomain();
        if (keeps(kClassToClass))
            pane.FillClassToClassDomain();
        if (keeps(kRooms))
            pane.FillRoomDomain();
    }
    pane.SelectMembers();
    pane.SetRefreshing(false);
    pane.FillGrid();
}

// Returns false only when the dialog is cancelled. A confirmed name that is empty or hidden
// returns true with nothing added, so callers can't take true to mean that a constraint was added.
bool ConstraintPrecedenceCommands::AddConstraint()
{
    const std::vector<PrecedenceMember> members = pane.GetMembers();
    GEN_CHECK(!members.empty());
    const std::optional<Site::NewConstraint> answer = site.RunAddConstraintDialog();
    if (!answer)
        return false;
    pane.FocusTree();
    // Starts after the dialog has closed, so the wait cursor covers the work and not the user's
    // typing.
    const constraints::WaitCursorScope wait;
    const std::string& name = answer->name;
    if (name.empty() || pane.IsHiddenAttrName(name))
        return true;

    ConstraintList additions;
    std::vector<PrecedenceMember> kept;
    for (const PrecedenceMember& member : members) {
        ConstraintList existing;
        pane.CollectConstraints(member, existing);
        Constraint c;
        c.Attribute().SetName(AttrReg::GetNameId(name.c_str()), name);
        c.SetReservedFlag(1);
        c.SetReservedText(std::string());
        c.SetDomain(member.domainName);
        c.SetObjectName(member.objectName);
        c.SetSecondObjectName(member.secondObjectName);
        if (answer->valueType != c.GetValueType())
            c.SetUnit(answer->valueType);
        // A member that already has this constraint keeps it untouched. With three nets of which
        // one has it, two additions are sent.
        if (existing.Find(c))
            continue;
        additions.Add(c);
        // Asked before the additions are sent, while the answer still describes the old state: a
        // member without constraints is about to gain its first and must change lists. Design and
        // layers aren't split into two lists, so they are left out.
        const std::int32_t domain = DomainOf(member.domainName);
        if (domain != kLayers && domain != kDesign && !pane.HasConstraints(member))
            kept.push_back(member);
    }
    if (additions.GetCount() > 0)
        site.SendToFrame(qen::QM_ADD_CONSTRAINTS, 0, reinterpret_cast<win::LPARAM>(&additions));
    RefreshAfterChange(kept, false);

    // The new row, ready for its formula.
    const int rows = pane.GetGridRowCount();
    // Grid rows count from 1, as row 0 is the header. The grid shows only constraints common to
    // all members, so if the name isn't there the cursor stays where it was.
    for (int row = 1; row <= rows; ++row) {
        if (pane.GetGridCellText(row, kNameColumn) != name)
            continue;
        pane.SetGridCurrentCell(row, kNameColumn);
        pane.FocusGrid();
        pane.SetGridCurrentCell(row, kFormulaColumn);
        break;
    }
    return true;
}

// Runs the refresh even when the list stays empty and nothing is sent, for example when the
// selected layers hold only protected attributes.
void ConstraintPrecedenceCommands::DeleteConstraints()
{
    const constraints::WaitCursorScope wait;
    if (!AskDelete())
        return;
    ConstraintList deletion;
    for (const PrecedenceMember& member : pane.GetMembers())
        pane.CollectDeletableConstraints(member, deletion);
    if (deletion.GetCount() > 0)
        site.SendToFrame(qen::QM_DELETE_CONSTRAINTS, 0, reinterpret_cast<win::LPARAM>(&deletion));
    RefreshAfterDelete();
}

// Must run after the frame has carried out the deletion, because HasConstraints is asked about the
// new state. A member that still has another constraint stays in its list and isn't kept.
void ConstraintPrecedenceCommands::RefreshAfterDelete()
{
    bool fullRebuild = false;
    std::vector<PrecedenceMember> kept;
    for (const PrecedenceMember& member : pane.GetMembers()) {
        const std::int32_t domain = DomainOf(member.domainName);
        if (domain == kDesign || domain == kLayers)
            continue;
        if (!pane.HasConstraints(member))
            kept.push_back(member);
        if (!member.secondObjectName.empty()) {
            fullRebuild = true;
            // A full rebuild ignores `kept`, so the remaining members can't change the result.
            break;
        }
    }
    RefreshAfterChange(kept, fullRebuild);
}

// Changes only the tree; the design gets nothing until AddConstraint runs. With nets A and B
// selected and A already showing the chosen layer, only B gets a node, and B on that layer becomes
// the sole member. Members that had the node are thus left out of the constraint added next.
bool ConstraintPrecedenceCommands::AddLayerRule()
{
    const std::optional<std::string> chosen = site.RunLayerChoice(pane.SignalAndPlaneLayerNames());
    if (!chosen)
        return false;
    const std::string label = pane.DomainText(kLayers);
    std::vector<PrecedenceMember> kept;
    for (const PrecedenceMember& member : pane.GetMembers()) {
        if (!pane.HasTreeItemAtPath({member.domainName, member.objectName, label, *chosen})) {
            // The label node must exist before the layer can be appended beneath it.
            pane.AddLayerLabel(member.domainName, member.objectName, label);
            pane.AppendAtPath({member.domainName, member.objectName, label}, {*chosen});
            kept.push_back(MakeMember(member.domainName, member.objectName, *chosen));
        }
    }
    // Here every member already shows the layer; the pane's members are left unchanged.
    if (kept.empty())
        return false;
    pane.SetMembers(kept);
    // Selecting opens branches, which would otherwise make the pane collect the selection and
    // overwrite the members just set.
    pane.SetRefreshing(true);
    pane.SelectMembers();
    pane.SetRefreshing(false);
    return true;
}
