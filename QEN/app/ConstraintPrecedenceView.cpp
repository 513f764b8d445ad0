/*
 * Shows a design's objects in a tree by domain and, beside it, a grid of the constraints that the
 * selected members have in common. A selection in the tree becomes `members`, and FillGrid builds
 * the rows from them. Edits in the grid come back as queued messages that carry row numbers; their
 * handlers match rows to constraints by name and send changed copies to the main frame instead of
 * writing to the design. The frame's own messages then refill the affected domains and the grid.
 * The `refreshing` flag is shared by all refills and must be on while they expand or select tree
 * items, or those notifications would replace `members` halfway.
 */
#include "QEN/app/ConstraintPrecedenceView.h"

#include "QEN/app/ConstraintOwners.h"
#include "QEN/app/QenConstraintSync.h"
#include "QEN/constraints/ConstraintList.h"
#include "QEN/constraints/ConstraintText.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenLayer.h"
#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/ADockingPane.h"
#include "cmn/framework/PaneSplitWindow.h"
#include "cmn/framework/PostedMessageQueue.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <set>

namespace {

// The text made with this format is also the pair's object name in the tree, and so the key by
// which its owner is looked up.
constexpr const char* kPairNameFormat = "%s %s";
constexpr int kReferenceLayerAttrId = 14535;
// The tree takes the left quarter of the pane.
constexpr int kTreeShare = 4;
// Counts the columns after the row header, which is column 0 and holds the constraint name. Loops
// over all columns therefore run up to and including this number.
constexpr int kGridColumns = 4;
constexpr int kValueLength = 255;
constexpr int kFormulaLength = 511;
constexpr int kCommentLength = 255;

std::string Text(int id) { return AString(id).GetString(); }

// Constraint names are compared this way throughout, so names that differ only in case are the
// same constraint.
bool SameNoCase(const std::string& a, const std::string& b) { return GenStrCompareNoCase(a.c_str(), b.c_str()) == 0; }

// The domain's id; none for a text that names no domain.
std::int32_t DomainIdOf(ConstraintPrecedenceView::Domain domain)
{
    // kDomainCount is what DomainOf returns for an unknown text; it would index past the end of
    // the id table, so it is caught here.
    return domain < ConstraintPrecedenceView::kDomainCount ? ConstraintPrecedenceView::kDomainTextIds[domain]
                                                           : constrainttext::kNoDomain;
}

// Null entries and hidden attributes don't count, so an object that has nothing else is treated as
// having no constraints.
bool HasShownAttr(const AttrMgr& attrs)
{
    return std::any_of(attrs.Items().begin(), attrs.Items().end(),
                       [](const Attr* attr) { return attr && !ConstraintPrecedenceView::IsHiddenAttr(*attr); });
}

// A grid message waiting in the pane's queue; its rows go with it on every path.
class GridMessage : public framework::PostedMessageQueue::Message {
public:
    GridMessage(std::function<void(unsigned, win::WPARAM, std::unique_ptr<qen::GridRows>)> handler, unsigned message,
                win::WPARAM wParam, std::unique_ptr<qen::GridRows> rows)
        : handler(std::move(handler)), message(message), wParam(wParam), rows(std::move(rows))
    {
    }
    // Moves the rows out to the handler, so a message can be delivered only once. One that is
    // destroyed undelivered frees its rows with itself.
    void Deliver() override { handler(message, wParam, std::move(rows)); }

private:
    std::function<void(unsigned, win::WPARAM, std::unique_ptr<qen::GridRows>)> handler;
    unsigned message;
    win::WPARAM wParam;
    std::unique_ptr<qen::GridRows> rows;
};

}  // namespace

ConstraintPrecedenceView::ConstraintPrecedenceView() : posted(std::make_unique<framework::PostedMessageQueue>())
{
    // The texts are loaded once, up front, because members are matched to their domain by
    // comparing with exactly these strings.
    for (int i = 0; i < kDomainCount; ++i)
        domainTexts[static_cast<std::size_t>(i)] = Text(kDomainTextIds[i]);
    grid.SetParent(this);
    QenTreeCtrl& control = tree.GetTreeCtrl();
    // The hooks and the grid's parent pointer all hold `this`, so the view must stay at one
    // address while they are set.
    control.SetSelChangedHook([this] { OnTreeSelChanged(); });
    control.SetExpandedHook([this](QenTreeCtrl::Item item, bool expanded) { OnTreeItemExpanded(item, expanded); });
    control.SetContextMenuHook([this](win::POINT) { NotifyRightClick(qen::kConstraintTreeId); });
}

ConstraintPrecedenceView::~ConstraintPrecedenceView()
{
    // Messages still queued go first, with their rows.
    posted.reset();
    // The grid was given this pane as the receiver of its messages; the link is cut before the
    // members are destroyed.
    grid.SetParent(nullptr);
}

// Builds the window once; a second call returns false and changes nothing. `pane` may be null, in
// which case the caller places the window obtained from GetWindow.
bool ConstraintPrecedenceView::Create(ADockingPane* pane)
{
    if (window)
        return false;
    window = framework::MakePaneSplitWindow(tree.GetTreeCtrl().GetWindow(), grid.GetWindow(), kTreeShare);
    // On failure `window` is still null, so Create can be tried again.
    if (!GEN_CHECK(window != nullptr))
        return false;
    grid.SetColCount(kGridColumns);
    AGridWnd::ColumnStyle header;
    header.bold = true;
    header.readOnly = true;
    header.staticText = true;
    header.wrap = false;
    grid.SetColumnStyle(0, header);
    // The three editable columns share this style and differ only in the length limit: 255 for
    // values, 511 for formulas and 255 for comments.
    AGridWnd::ColumnStyle edit;
    edit.maxLength = kValueLength;
    grid.SetColumnStyle(QENConstraintGridView::kValueColumn, edit);
    AGridWnd::ColumnStyle type;
    type.readOnly = true;
    type.staticText = true;
    grid.SetColumnStyle(QENConstraintGridView::kTypeColumn, type);
    edit.maxLength = kFormulaLength;
    grid.SetColumnStyle(QENConstraintGridView::kFormulaColumn, edit);
    edit.maxLength = kCommentLength;
    grid.SetColumnStyle(QENConstraintGridView::kCommentColumn, edit);

    // The header cells are read-only, so the lock is lifted while the pane writes them and set
    // again afterwards. FillGrid does the same for its rows.
    grid.SetLockReadOnly(false);
    // The sample text stands in the corner cell only to be measured; the real corner text replaces
    // it below.
    grid.SetValueRange(0, 0, kWidthSample);
    const int width = grid.FitColumnToText(0, kWidthSample);
    // With a measured width of 60, and 120 under the limit, all columns get 120 and then the type
    // column is set back to 60. A width of zero or one at or over the limit leaves the columns as
    // they were.
    if (2 * width > 0 && 2 * width < kWidthLimit) {
        for (int column = 0; column <= kGridColumns; ++column)
            grid.SetColWidth(column, 2 * width);
        grid.SetColWidth(QENConstraintGridView::kTypeColumn, width);
    }
    grid.SetValueRange(0, 0, Text(kCornerTextId));
    grid.SetValueRange(0, QENConstraintGridView::kValueColumn, Text(kValueHeaderId));
    grid.SetValueRange(0, QENConstraintGridView::kTypeColumn, Text(kTypeHeaderId));
    grid.SetValueRange(0, QENConstraintGridView::kFormulaColumn, Text(kFormulaHeaderId));
    grid.SetValueRange(0, QENConstraintGridView::kCommentColumn, Text(kCommentHeaderId));
    grid.SetLockReadOnly(true);
    if (pane)
        pane->SetContent(window);
    return true;
}

// Null until Create has succeeded.
QWidget* ConstraintPrecedenceView::GetWindow() const { return window; }

// Without a handler the answer is 0, which ApplyGridEdit takes as a refusal and shows the design's
// values again.
win::LRESULT ConstraintPrecedenceView::SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (!GEN_CHECK(static_cast<bool>(frameSend)))
        return 0;
    return frameSend(message, wParam, lParam);
}

// --- design ---

void ConstraintPrecedenceView::SetDesign(Design* shown)
{
    // Null is refused here; taking the design away is the task of Reset.
    if (!GEN_CHECK(shown != nullptr))
        return;
    design = shown;
    // Covers both the fill and the selection. The members held from before are selected again by
    // name, and the grid follows once the flag is off.
    refreshing = true;
    FillTrees();
    SelectMembers();
    refreshing = false;
    FillGrid();
}

// The members go together with the design, because collecting their constraints requires one.
void ConstraintPrecedenceView::Reset()
{
    design = nullptr;
    ClearMembers();
    tree.DeleteAllItems();
    grid.SetRowCount(0);
}

// --- messages ---

win::LRESULT ConstraintPrecedenceView::OnFrameMessage(unsigned message, win::WPARAM, win::LPARAM lParam)
{
    // Handled messages answer 1 and others 0. The handlers read the design again, so the change
    // must already be in it when the message arrives. Apart from the new class's name and the list
    // of modified constraints, payloads are only checked for being present.
    switch (message) {
    case qen::QM_MODIFY_CONSTRAINTS:
        return OnConstraintsModified(reinterpret_cast<const ConstraintList*>(lParam));
    case qen::QM_ADD_CONSTRAINTS:
    case qen::QM_DELETE_CONSTRAINTS:
        return OnRulesAddedOrDeleted();
    case qen::QM_CREATE_NET_CLASS: {
        // The payload is an array of strings whose first entry is the name of the new class.
        const auto* arguments = reinterpret_cast<const char* const*>(lParam);
        if (!GEN_CHECK(arguments != nullptr))
            return 1;
        return OnNetClassCreated(arguments[0]);
    }
    case qen::QM_DELETE_NET_CLASSES:
        GEN_CHECK(lParam != 0);
        return OnNetClassesDeleted();
    case qen::QM_RENAME_NET_CLASS:
        GEN_CHECK(lParam != 0);
        return OnNetClassRenamed();
    case qen::QM_CREATE_CLASS_TO_CLASS:
    case qen::QM_DELETE_CLASS_TO_CLASS:
        GEN_CHECK(lParam != 0);
        return OnClassToClassChanged();
    default:
        return 0;
    }
}

void ConstraintPrecedenceView::PostGridMessage(unsigned message, win::WPARAM wParam,
                                               std::unique_ptr<qen::GridRows> rows)
{
    auto handler = [this](unsigned m, win::WPARAM w, std::unique_ptr<qen::GridRows> r) {
        HandlePosted(m, w, std::move(r));
    };
    // Queued so that the work runs from DispatchPostedMessages, after the grid's own call has
    // returned; handling may refill that grid. The handler holds `this`, which is why the
    // destructor empties the queue first.
    posted->Post(std::make_unique<GridMessage>(handler, message, wParam, std::move(rows)));
}

void ConstraintPrecedenceView::DispatchPostedMessages() { posted->Dispatch(); }

int ConstraintPrecedenceView::CountPostedMessages() const { return posted->Count(); }

// Only a value edit uses wParam. An unknown message is dropped, and its rows are freed on return.
void ConstraintPrecedenceView::HandlePosted(unsigned message, win::WPARAM wParam, std::unique_ptr<qen::GridRows> rows)
{
    switch (message) {
    case qen::QM_GRID_FORMULAS_EDITED: OnGridFormulaEdited(std::move(rows)); break;
    case qen::QM_GRID_COMMENTS_EDITED: OnGridCommentEdited(std::move(rows)); break;
    case qen::QM_GRID_VALUES_EDITED: OnGridValueEdited(wParam, std::move(rows)); break;
    case qen::QM_GRID_DELETE_ROWS: OnGridDeleteRows(std::move(rows)); break;
    default: break;
    }
}

void ConstraintPrecedenceView::NotifyRightClick(int controlId)
{
    // Until the commands are set, a right click has no effect.
    if (commands)
        commands->OnContextMenu(controlId);
}

// Refills the grid alone: which list an object stands in depends on which attributes it has, not
// on their values. An empty list changes nothing but is still answered with 1.
win::LRESULT ConstraintPrecedenceView::OnConstraintsModified(const ConstraintList* changes)
{
    if (GEN_CHECK(changes != nullptr) && changes->GetCount() > 0)
        FillGrid();
    return 1;
}

win::LRESULT ConstraintPrecedenceView::OnNetClassCreated(const char* name)
{
    // Without a design RefreshDomains returns at once, and this item is all the tree shows of the
    // new class. With one, the domain is rebuilt from the design's classes.
    if (name && *name)
        tree.InsertSortedIntoDomain(domainTexts[kNetClasses], name);
    RefreshDomains({kNetClasses});
    return 1;
}

// Design and layers are left out because their items don't depend on whether constraints exist.
win::LRESULT ConstraintPrecedenceView::OnRulesAddedOrDeleted()
{
    // An object that gains its first rule or loses its last one moves between its domain's
    // lists.
    RefreshDomains({kComponents, kRooms, kClassToClass, kNets, kNetClasses});
    return 1;
}

// Class pairs are refilled as well, since a pair refers to its classes and can't outlast them in
// the tree.
win::LRESULT ConstraintPrecedenceView::OnNetClassesDeleted()
{
    RefreshDomains({kNetClasses, kClassToClass});
    return 1;
}

// A pair's displayed name is formatted from its classes, so a new class name changes the text in
// both domains.
win::LRESULT ConstraintPrecedenceView::OnNetClassRenamed()
{
    RefreshDomains({kNetClasses, kClassToClass});
    return 1;
}

win::LRESULT ConstraintPrecedenceView::OnClassToClassChanged()
{
    RefreshDomains({kClassToClass});
    return 1;
}

// Rebuilds the given domains and then puts the selection back by name. Only the five object
// domains can be given; design and layers trip the check.
void ConstraintPrecedenceView::RefreshDomains(std::initializer_list<Domain> domains)
{
    if (!design)
        return;
    // The fills' expansions must not collect a half-built selection.
    refreshing = true;
    for (Domain domain : domains) {
        switch (domain) {
        case kComponents: FillComponentDomain(); break;
        case kRooms: FillRoomDomain(); break;
        case kClassToClass: FillClassToClassDomain(); break;
        case kNets: FillNetDomain(); break;
        case kNetClasses: FillNetClassDomain(); break;
        default: GEN_CHECK(false); break;
        }
    }
    SelectMembers();
    refreshing = false;
    // Read back from the tree so that members whose items are gone, such as a deleted net class,
    // drop out before the grid is filled.
    CollectSelection();
    FillGrid();
}

// Refills are expected to change the selection without this hook being called. A change by the
// user replaces the members, and the grid follows them.
void ConstraintPrecedenceView::OnTreeSelChanged()
{
    GEN_CHECK(!refreshing);
    CollectSelection();
    FillGrid();
}

void ConstraintPrecedenceView::OnTreeItemExpanded(QenTreeCtrl::Item item, bool expanded)
{
    // Returns before the folder image too, so an expansion made by a refill does nothing here.
    if (refreshing)
        return;
    tree.UpdateFolderImage(item, expanded);
    CollectSelection();
    FillGrid();
}

// --- grid edits ---

win::LRESULT ConstraintPrecedenceView::ApplyGridEdit(std::unique_ptr<qen::GridRows> rows, int column,
                                                     win::WPARAM reevaluate, const EditStep& step)
{
    // Turns edited rows into changed copies, one for each member that has a constraint of the
    // row's name, and sends them in a single message. With two nets selected and one row edited,
    // up to two constraints are sent. `step` says what to change and `column` where the new text
    // stands. The design itself isn't touched here.
    if (!design)
        return 1;
    if (!GEN_CHECK(rows != nullptr && !rows->empty()))
        return 1;
    // Unlike in FillGrid, the constraints keep their scopes here, so that each change tells the
    // frame which object it belongs to.
    ConstraintList collected;
    for (const auto& member : members) {
        if (!GEN_CHECK(member != nullptr))
            continue;
        // CollectConstraints wants an empty list, so each member is collected on its own and then
        // joined to the rest.
        ConstraintList own;
        CollectConstraints(*member, own);
        collected.AddAll(own);
    }
    ConstraintList changes;
    for (std::uint32_t row : *rows) {
        // Row numbers count from 1; row 0 is the header and can't be edited.
        if (!GEN_CHECK(row != 0))
            continue;
        // The grid may have been filled anew since the edit (another selection): a row it
        // no longer has names nothing.
        const std::string name = grid.GetValueRowCol(static_cast<int>(row), 0);
        if (name.empty())
            continue;
        // The message carries only row numbers, so the text is what the cell holds now, not what
        // it held when the message was posted.
        const std::string text = grid.GetValueRowCol(static_cast<int>(row), column);
        for (int i = 0; i < collected.GetCount(); ++i) {
            Constraint* c = collected.GetAt(i);
            if (!c || !SameNoCase(c->GetAttrName(), name))
                continue;
            // The change is made on a copy, so `collected` keeps the old state for the rows still
            // to come.
            Constraint changed = *c;
            step(changed, text);
            changes.Add(changed);
        }
    }
    // The numbers are of no use from here on: the send can lead to a refill, after which they may
    // stand for other constraints.
    rows.reset();
    // A change the main frame refuses leaves the design as it was: the grid shows it again.
    if (changes.GetCount() > 0
        && SendToFrame(qen::QM_MODIFY_CONSTRAINTS, reevaluate, reinterpret_cast<win::LPARAM>(&changes)) == 0)
        FillGrid();
    return 1;
}

win::LRESULT ConstraintPrecedenceView::OnGridFormulaEdited(std::unique_ptr<qen::GridRows> rows)
{
    // The 1 goes to the frame as wParam, as it does for values; a comment edit sends 0 because no
    // result depends on it.
    return ApplyGridEdit(std::move(rows), QENConstraintGridView::kFormulaColumn, 1,
                         [](Constraint& c, const std::string& text) {
                             GEN_CHECK(text.size() <= ConstraintAttr::kMaxTextLength);
                             c.SetFormula(text);
                         });
}

win::LRESULT ConstraintPrecedenceView::OnGridCommentEdited(std::unique_ptr<qen::GridRows> rows)
{
    return ApplyGridEdit(std::move(rows), QENConstraintGridView::kCommentColumn, 0,
                         [](Constraint& c, const std::string& text) {
                             GEN_CHECK(text.size() <= ConstraintAttr::kMaxTextLength);
                             c.SetComment(text);
                         });
}

win::LRESULT ConstraintPrecedenceView::OnGridValueEdited(win::WPARAM formulasToo, std::unique_ptr<qen::GridRows> rows)
{
    // A value typed without a formula of the same action replaces the formula.
    return ApplyGridEdit(std::move(rows), QENConstraintGridView::kValueColumn, 1,
                         [formulasToo](Constraint& c, const std::string& text) {
                             c.SetValueText(text);
                             // With 0, typing a value over a formula leaves the new value and an
                             // empty formula. Otherwise the formula stays, as its own edit arrives
                             // in a separate message.
                             if (formulasToo == 0)
                                 c.SetFormula(std::string());
                         });
}

// Asks first, then deletes the constraints named by the rows from all selected members. Rows that
// have gone, and names that no member may lose, are passed over without a message.
win::LRESULT ConstraintPrecedenceView::OnGridDeleteRows(std::unique_ptr<qen::GridRows> rows)
{
    if (!GEN_CHECK(rows != nullptr && !rows->empty()))
        return 1;
    // The grid may have been filled anew since the rows were chosen: rows it no longer has
    // are no question.
    const auto stands = [this](std::uint32_t row) {
        // Row 0 must be excluded by number, because its cell holds the corner text and so isn't
        // empty.
        return row != 0 && !grid.GetValueRowCol(static_cast<int>(row), 0).empty();
    };
    if (!design || std::none_of(rows->begin(), rows->end(), stands))
        return 1;
    if (WarningBoxIds(kButtonsYesNo, nullptr, kConfirmDeleteId) != kAnswerOkYes)
        return 1;
    // Filled up across all members, so one row can stand for several constraints: two rows and
    // three members give at most six deletions if names are unique within a member.
    ConstraintList deletable;
    for (const auto& member : members)
        if (GEN_CHECK(member != nullptr))
            CollectDeletableConstraints(*member, deletable);
    ConstraintList deletion;
    for (std::uint32_t row : *rows) {
        if (row == 0)
            continue;
        const std::string name = grid.GetValueRowCol(static_cast<int>(row), 0);
        if (name.empty())
            continue;
        for (int i = 0; i < deletable.GetCount(); ++i)
            if (const Constraint* c = deletable.GetAt(i); c && SameNoCase(c->GetAttrName(), name))
                deletion.Add(*c);
    }
    rows.reset();
    if (deletion.GetCount() > 0)
        SendToFrame(qen::QM_DELETE_CONSTRAINTS, 0, reinterpret_cast<win::LPARAM>(&deletion));
    // Comes after the send, so the members are judged by the constraints they have left. It also
    // runs when nothing was sent.
    if (commands)
        commands->RefreshAfterDelete();
    return 1;
}

// Appends to `out`, which may already hold other members' constraints; that is why a list of its
// own is collected first. The protection applies to members of the layer domain only, so a net's
// rule on a layer can be deleted even if its name is a protected one.
void ConstraintPrecedenceView::CollectDeletableConstraints(const PrecedenceMember& member, ConstraintList& out)
{
    ConstraintList own;
    CollectConstraints(member, own);
    const bool layer = DomainOf(member.domainName) == kLayers;
    for (int i = 0; i < own.GetCount(); ++i) {
        const Constraint* c = own.GetAt(i);
        if (c && !(layer && IsProtectedLayerAttr(c->GetAttrName())))
            out.Add(*c);
    }
}

// --- the grid ---

void ConstraintPrecedenceView::FillGrid()
{
    // Without a source for rules in error the set stays empty and no row is marked.
    std::set<std::string> labelsInError;
    if (rulesInError) {
        for (std::string& label : rulesInError())
            labelsInError.insert(std::move(label));
    }
    // The rows whose rule is in error for one of the members, by name.
    std::vector<std::string> namesInError;
    // Becomes the intersection of the members' constraints. If the first has Width and Gap and the
    // second Gap and Delay, the grid shows only Gap. With no members it stays empty and the grid
    // has no rows.
    ConstraintList result;
    bool first = true;
    for (const auto& member : members) {
        if (!GEN_CHECK(member != nullptr))
            continue;
        ConstraintList own;
        CollectConstraints(*member, own);
        for (int i = 0; !labelsInError.empty() && i < own.GetCount(); ++i) {
            // The label is formed while the constraint still has its scope, which ClearScopes
            // removes a few lines below.
            if (const Constraint* c = own.GetAt(i); c && labelsInError.contains(RuleLabel(*c)))
                namesInError.push_back(c->GetAttrName());
        }
        // Scopes differ from member to member, so they are dropped before the lists are compared.
        own.ClearScopes();
        // A flag is needed instead of a test for an empty result: if the first member has no
        // constraints, the result must stay empty and not be started again from the second.
        if (first)
            result = own;
        else
            result = result.CommonConstraints(own);
        first = false;
    }
    result.SortByAttrName();
    const int count = result.GetCount();
    // With an unchanged count the existing rows are reused and each cell is written over.
    if (grid.GetRowCount() != count) {
        grid.SetRowCount(0);
        grid.SetRowCount(count);
    }
    for (int row = 1; row <= count; ++row) {
        // Rows count from 1 and the list from 0. The edit handlers find a constraint by the name
        // in column 0, so they don't depend on this sorting.
        const Constraint* c = result.GetAt(row - 1);
        if (!GEN_CHECK(c != nullptr))
            continue;
        CString typeName;
        AttrReg::GetTypeName(&typeName, c->GetValueType());
        grid.SetLockReadOnly(false);
        grid.SetValueRange(row, 0, c->GetAttrName());
        grid.SetValueRange(row, QENConstraintGridView::kValueColumn, c->GetValueText());
        grid.SetValueRange(row, QENConstraintGridView::kTypeColumn, typeName.GetString());
        grid.SetValueRange(row, QENConstraintGridView::kFormulaColumn, c->GetFormula());
        grid.SetValueRange(row, QENConstraintGridView::kCommentColumn, c->GetComment());
        grid.SetLockReadOnly(true);
        const bool inError = std::any_of(namesInError.begin(), namesInError.end(),
                                         [c](const std::string& name) { return SameNoCase(name, c->GetAttrName()); });
        // Set for good rows as well, so that a reused row loses the mark of the constraint it
        // showed before.
        grid.SetCellMarked(row, QENConstraintGridView::kValueColumn, inError);
    }
}

// --- members and their objects ---

ConstraintPrecedenceView::Domain ConstraintPrecedenceView::DomainOf(const std::string& text) const
{
    // Compares exactly, with case. The result kDomainCount means no domain, and callers must not
    // use it as an index.
    for (int i = 0; i < kDomainCount; ++i)
        if (domainTexts[static_cast<std::size_t>(i)] == text)
            return static_cast<Domain>(i);
    return kDomainCount;
}

bool ConstraintPrecedenceView::IsHiddenAttr(const Attr& attr)
{
    // Primary attributes and the reference-layer attribute are hidden whatever their kind. Of the
    // rest only user-defined ones can be hidden, namely when their name matches the partition text
    // in any case.
    if (attr.IsPrimaryAttr() || attr.HasNameId(kReferenceLayerAttrId))
        return true;
    if (!attr.IsUserDefined())
        return false;
    // Loaded once, when the first user-defined attribute gets this far, and kept for the rest of
    // the run.
    static const std::string partition = Text(kPartitionAttrTextId);
    return SameNoCase(rules::AttrName(attr), partition);
}

bool ConstraintPrecedenceView::IsProtectedLayerAttr(const std::string& name)
{
    // The protected names are loaded from consecutive text ids, with both ends included.
    for (int id = kFirstProtectedLayerAttrId; id <= kLastProtectedLayerAttrId; ++id)
        if (SameNoCase(name, Text(id)))
            return true;
    return false;
}

LayerRulesMgr* ConstraintPrecedenceView::FindMemberLayerRules(const PrecedenceMember& member)
{
    // Goes by domain and object only; a layer named by the member plays no part. The result can be
    // null, also when no design is set.
    if (!design)
        return nullptr;
    return constraintowner::FindLayerRules(*design, DomainIdOf(DomainOf(member.domainName)), member.objectName,
                                           true);
}

AttrMgr* ConstraintPrecedenceView::FindMemberAttrs(const PrecedenceMember& member, bool makeLayerSet)
{
    // Finds the attributes of the object itself or, with a second name, those of its rules on that
    // layer. Null means no design or no such owner, and callers must test for it.
    if (!design)
        return nullptr;
    return constraintowner::FindOwner(*design, DomainIdOf(DomainOf(member.domainName)), member.objectName,
                                      member.secondObjectName,
                                      {.report = true, .makeLayerSet = makeLayerSet, .signalLayersOnly = true});
}

void ConstraintPrecedenceView::CollectConstraints(const PrecedenceMember& member, ConstraintList& list)
{
    // Needs a design and an empty list. If the owner isn't found the list simply stays empty, so
    // the member counts as having no constraints.
    GEN_CHECK(design != nullptr);
    GEN_CHECK(list.GetCount() == 0);
    AttrMgr* attrs = FindMemberAttrs(member, true);
    if (!attrs)
        return;
    // The design's own constraints are filed under no object name, as the engine keeps them.
    const std::string object = DomainOf(member.domainName) == kDesign ? std::string() : member.objectName;
    for (const Attr* attr : attrs->Items())
        if (attr && !IsHiddenAttr(*attr))
            list.Add(MakeAttrConstraint(*attr, member.domainName, object, member.secondObjectName));
}

// Tells which of its domain's two lists an object belongs in.
bool ConstraintPrecedenceView::HasConstraints(const PrecedenceMember& member)
{
    const Domain domain = DomainOf(member.domainName);
    if (domain == kDomainCount)
        return false;
    // The question is about the whole object: for a net selected on one layer, a rule of that net
    // on some other layer also gives true.
    PrecedenceMember own = member;
    own.secondObjectName.clear();
    AttrMgr* attrs = FindMemberAttrs(own, false);
    if (!attrs)
        return false;
    if (HasShownAttr(*attrs))
        return true;
    // The design and the layers have no per-layer rules.
    if (domain == kDesign || domain == kLayers)
        return false;
    LayerRulesMgr* rules = FindMemberLayerRules(own);
    if (!rules)
        return false;
    // More than a query: layers whose rule sets are empty are removed from the design's rules
    // here, so a caller should not hold on to such a set across this call.
    rules->RemoveEmptyLayers();
    std::vector<CString> layers;
    rules->GetLayerNames(layers);
    // A layer whose attributes are all hidden doesn't count.
    for (const CString& layer : layers)
        if (AttrMgr* list = rules->GetLayerRules(layer.GetString()); list && HasShownAttr(*list))
            return true;
    return false;
}

// --- the tree ---

void ConstraintPrecedenceView::CollectSelection()
{
    // The old members are dropped first, so a tree with nothing selected leaves none and the grid
    // then empties.
    ClearMembers();
    tree.GetSelectedMembers(members);
}

void ConstraintPrecedenceView::SelectMembers()
{
    // Opening the members' branches must not collect the selection: that would replace
    // the members being selected.
    const bool wasRefreshing = refreshing;
    // The old value is put back at the end instead of false, because SetDesign and RefreshDomains
    // call this with the flag already on.
    refreshing = true;
    tree.ClearSelection();
    tree.SelectMembers(members);
    refreshing = wasRefreshing;
}

void ConstraintPrecedenceView::ClearMembers() { members.clear(); }

void ConstraintPrecedenceView::FillTrees()
{
    // The domain items come first, since the fills look them up by text. This list sets the order
    // they are added in; the order of the fills below doesn't affect it.
    for (Domain domain : {kDesign, kLayers, kNetClasses, kNets, kClassToClass, kRooms, kComponents})
        tree.AddDomainItem(domainTexts[domain]);
    FillComponentDomain();
    FillRoomDomain();
    FillClassToClassDomain();
    FillNetDomain();
    FillNetClassDomain();
    FillLayerDomain();
    FillDesignDomain();
    tree.ExpandDomain(domainTexts[kDesign], true);
}

// The design domain has one child with the same text as itself, so a design member's object name
// is the domain text. CollectConstraints replaces it with an empty name.
void ConstraintPrecedenceView::FillDesignDomain()
{
    const std::string& text = domainTexts[kDesign];
    // Deleting the children loses the expanded state, so it is read beforehand.
    const bool wasExpanded = tree.IsDomainExpanded(text);
    tree.DeleteDomainChildren(text);
    tree.InsertSortedIntoDomain(text, text);
    if (wasExpanded)
        tree.ExpandDomain(text, true);
}

void ConstraintPrecedenceView::FillLayerDomain()
{
    const std::string& text = domainTexts[kLayers];
    const bool wasExpanded = tree.IsDomainExpanded(text);
    tree.DeleteDomainChildren(text);
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    // The old items are already gone at this point, so a host other than the PCB editor is left
    // with an empty layer domain.
    if (hostKind != kPcbHostKind || !layers)
        return;
    std::vector<std::string> names;
    const std::unique_ptr<VaskoLayerIterator> walk = layers->CreateLayerIterator();
    void* item = nullptr;
    for (bool more = walk && walk->First(&item); more; more = walk->Next(&item)) {
        // A dynamic_cast can't start from a void pointer, so the item is first turned back into a
        // Layer. Layers of another class or of the non-signal type are skipped.
        auto* layer = dynamic_cast<QenLayer*>(static_cast<Layer*>(item));
        if (layer && layer->GetLayerType() != QenLayer::kNonSignal)
            names.push_back(layer->GetLayerName().GetString());
    }
    if (names.empty())
        return;
    // Appended, not sorted in, so the layers keep the order of the walk.
    tree.AppendToDomain(text, names);
    if (wasExpanded)
        tree.ExpandDomain(text, true);
}

void ConstraintPrecedenceView::FillNetClassDomain()
{
    std::vector<std::string> names;
    // The manager itself keeps the position of this walk, so the names are copied out first and
    // the lookups in FillObjectDomain start only after it has ended.
    if (NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr) {
        for (SetObj* set = classes->GetFirst(); set; set = classes->GetNext())
            if (auto* netClass = dynamic_cast<NetClass*>(set); netClass && netClass->GetNameText())
                names.emplace_back(netClass->GetNameText());
    }
    FillObjectDomain(kNetClasses, names, true);
}

void ConstraintPrecedenceView::FillNetDomain()
{
    std::vector<std::string> names;
    // Walked like the net classes; entries that aren't nets or have no name are skipped.
    if (NetMgr* nets = design ? design->GetNetMgr() : nullptr) {
        for (SetObj* set = nets->GetFirst(); set; set = nets->GetNext())
            if (auto* net = dynamic_cast<Net*>(set); net && net->GetNameText())
                names.emplace_back(net->GetNameText());
    }
    FillObjectDomain(kNets, names, true);
}

void ConstraintPrecedenceView::FillClassToClassDomain()
{
    std::vector<std::string> names;
    if (NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr) {
        // Pairs have no name of their own to read, so one is formatted for each.
        for (int i = 0; i < classes->GetClassToClassCount(); ++i) {
            AString name;
            classes->FormatClassPairName(&name, classes->GetClassToClassAt(i), kPairNameFormat);
            names.emplace_back(name.GetString());
        }
    }
    FillObjectDomain(kClassToClass, names, true);
}

void ConstraintPrecedenceView::FillRoomDomain()
{
    std::vector<std::string> names;
    if (RoomMgr* rooms = design ? design->GetRoomMgr() : nullptr)
        for (Room* room : rooms->GetRooms())
            if (room)
                names.emplace_back(room->GetName().GetString());
    // The false means no layer nodes, for rooms as for components.
    FillObjectDomain(kRooms, names, false);
}

void ConstraintPrecedenceView::FillComponentDomain()
{
    std::vector<std::string> names;
    if (NetMgr* nets = design ? design->GetNetMgr() : nullptr) {
        const std::unique_ptr<NetMgr::ObjectIterator> walk = nets->CreateObjectIterator();
        // The walk yields drawing objects of several kinds. The test of `kind` is what makes the
        // static_cast to CompInstance valid.
        for (DrawObj* obj = walk ? walk->Next() : nullptr; obj; obj = walk->Next())
            if (obj->kind == VaskoObj::kCompInstance)
                names.emplace_back(static_cast<CompInstance*>(obj)->GetRefDes().GetString());
    }
    FillObjectDomain(kComponents, names, false);
}

void ConstraintPrecedenceView::FillObjectDomain(Domain domain, const std::vector<std::string>& objects,
                                                bool layerRules)
{
    // Rebuilds one domain in two parts: objects with constraints stand directly under it, the
    // others in its sub-list. For A, B and C with only B constrained, B stands under the domain
    // and A and C in the sub-list. Names are the only link to the design, so each one must lead
    // back to its object.
    const std::string& text = domainTexts[domain];
    // Both states are read before the children are deleted and decide below what is opened again.
    const bool domainWas = tree.IsDomainExpanded(text);
    const bool branchWas = tree.IsBranchExpanded(text);
    tree.DeleteDomainChildren(text);
    std::vector<std::string> constrained;
    std::vector<std::string> others;
    for (const std::string& name : objects) {
        PrecedenceMember member;
        member.domainName = text;
        member.objectName = name;
        (HasConstraints(member) ? constrained : others).push_back(name);
    }
    tree.FillDomain(text, constrained);
    tree.FillSubList(text, others);
    // Only constrained objects can get layer nodes; those in the sub-list have no layer rules to
    // show.
    if (layerRules) {
        const std::string& label = domainTexts[kLayers];
        for (const std::string& name : constrained) {
            PrecedenceMember member;
            member.domainName = text;
            member.objectName = name;
            LayerRulesMgr* rules = FindMemberLayerRules(member);
            if (!rules || rules->GetCount() == 0)
                continue;
            // The label has the text of the layers domain. AddLayerRule builds the same path of
            // domain, object, label and layer, so the two must stay alike.
            tree.AddLayerLabel(text, name, label);
            std::vector<CString> layers;
            rules->GetLayerNames(layers);
            std::vector<std::string> layerNames;
            for (const CString& layer : layers)
                layerNames.emplace_back(layer.GetString());
            tree.AppendAtPath({text, name, label}, layerNames);
        }
    }
    const QenTreeCtrl& control = tree.GetTreeCtrl();
    // Looked up after the refill, so it tells whether there is a sub-list now, not whether there
    // was one.
    const bool hasSubList = tree.FindBranchItem(text, Text(QENConstraintTreeView::kSubListTextId)) != nullptr;
    switch (domain) {
    case kNetClasses:
    case kClassToClass:
        // A class or pair domain that was open is opened again only if it has constrained objects;
        // one whose objects have all moved to the sub-list stays closed.
        if (domainWas && !constrained.empty())
            tree.ExpandDomain(text, true);
        if (branchWas && hasSubList)
            tree.ExpandBranch(text, true);
        break;
    case kRooms:
        // For rooms one child of whatever kind is enough, the sub-list included.
        if (domainWas && control.GetChildCount(tree.FindDomainItem(text)) > 0)
            tree.ExpandDomain(text, true);
        if (branchWas && hasSubList)
            tree.ExpandBranch(text, true);
        break;
    default:
        // Nets and components get their earlier state back either way, closed as well as open.
        tree.ExpandDomain(text, domainWas);
        tree.ExpandBranch(text, branchWas);
        break;
    }
}
