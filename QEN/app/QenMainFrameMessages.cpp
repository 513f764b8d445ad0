/*
 * Carries out the requests that reach the main frame as numbered messages: changes to constraints
 * and net classes, selection, highlighting and navigation by name, and the grid and layer
 * commands. OnProtocolMessage gives the untyped parameter the type that the message number implies
 * and passes it to a handler, which looks its objects up by name in the active design. Requests
 * about nets, net classes, rooms or partitions are first turned into lists of component or net
 * names, and the component lists go back through SendMessage to the component handlers. A
 * constraint change is applied to the constraint model first, then shown in the constraint editor
 * and recorded as copied texts in the design's undo history. Net class changes keep the model in
 * step by taking constraints out under the old object names before those names are gone.
 */
#include "QEN/app/QenMainFrame.h"

#include "QEN/app/DesignManagerView.h"
#include "QEN/app/QenDesign.h"
#include "QEN/constraints/ConstraintList.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/tools/Tool.h"
#include "cmn/tools/UndoMgr.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using qen::NameList;

namespace {

constexpr int kDefaultUnit = 5;
// Highlighting and component row updates send this hint to the views; a changed selection sends
// the other one.
constexpr int kHintUpdate = 0;
constexpr int kHintSelection = 2;
// Pair names built here all use this one format, so the object name under which a pair's
// constraints are deleted matches the one under which they were collected.
constexpr const char* kPairFormat = "%s %s";

// The cast is unchecked: only the message number tells what the parameter points to, so the result
// may be read only in the case for that message. A zero parameter becomes a null pointer, which
// the handlers test for.
template <class T>
const T* ParamOf(win::LPARAM lParam)
{
    return reinterpret_cast<const T*>(lParam);
}

// The component instance of a reference designator in the active design; null (reported)
// when there is none.
CompInstance* FindInstance(Design& design, const char* refDes)
{
    NetMgr* nets = design.GetNetMgr();
    // The cast at run time turns a placed object of another kind into null, so a wrong kind is
    // reported in the same way as an unknown name.
    auto* instance = nets ? dynamic_cast<CompInstance*>(nets->FindPlacedObject(refDes)) : nullptr;
    GEN_CHECK(instance != nullptr);
    return instance;
}

// A component that Jump To finds shown smaller than this share of the window's shorter side
// is hard to make out (on a large board in full view it is a few pixels); the window is then
// made this many times the component's size.
constexpr std::int64_t kJumpToShownShare = 8;

// Whether a component of this box, in this window, is too small to be seen plainly; when it
// is, `shown` is the square around the point that shows it at the share above and holds all
// of the box. A box without size (a place alone) needs no zoom: centring shows it.
bool NeedsZoomToShow(GenRect box, const GenRect& window, const GenPoint& point, GenRect* shown)
{
    // The corners may come in either order; once normalized, the differences below cannot be
    // negative. They are taken in 64 bits because the difference of two int coordinates may not
    // fit an int.
    box.Normalize();
    const std::int64_t side = std::max(std::int64_t {box.x2} - box.x1, std::int64_t {box.y2} - box.y1);
    const std::int64_t span = std::min(std::abs(std::int64_t {window.x2} - window.x1),
                                       std::abs(std::int64_t {window.y2} - window.y1));
    // A box of 100 by 40 has side 100 and needs 800. In a window of 1000 by 700 the shorter side
    // is 700, so it is already plain enough; in one of 1000 by 900 it is not, and the square
    // becomes 800 wide, 400 to either side of the point.
    if (side <= 0 || side * kJumpToShownShare >= span)
        return false;
    std::int64_t half = side * kJumpToShownShare / 2;
    // The point need not be the centre of the box, or even inside it, so the half side grows to
    // reach the farthest edge. With half 400, a point at x = -500 and a right edge at x = 100, it
    // becomes 600.
    half = std::max({half, point.x - std::int64_t {box.x1}, std::int64_t {box.x2} - point.x,
                     point.y - std::int64_t {box.y1}, std::int64_t {box.y2} - point.y});
    // Near the ends of the coordinate range the point plus or minus the half side may leave the
    // int range; clamping keeps the narrowing from wrapping to the other side.
    const auto clamp = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    };
    *shown = GenRect(clamp(point.x - half), clamp(point.y - half), clamp(point.x + half), clamp(point.y + half));
    return true;
}

// Null means the name is unknown or the design has no net manager. Both are reported here, so
// callers only skip the net.
Net* FindNet(Design& design, const char* name)
{
    NetMgr* nets = design.GetNetMgr();
    Net* net = nets ? nets->FindByName(name) : nullptr;
    GEN_CHECK(net != nullptr);
    return net;
}

NetClass* FindClass(Design& design, const char* name)
{
    NetClassMgr* classes = design.GetNetClassMgr();
    // A null name counts as not found and never reaches the lookup.
    NetClass* netClass = classes && name ? classes->FindByName(name) : nullptr;
    GEN_CHECK(netClass != nullptr);
    return netClass;
}

// The cast is unchecked: callers rely on the design having grid links and on those being a
// GridMngr.
GridMngr& GridsOf(Design& design) { return *static_cast<GridMngr*>(design.GetGridLinks()); }

// A copy of the active grid's steps, taken before a grid command so that StepsChanged can tell
// afterwards whether the command made a difference.
struct SavedSteps {
    explicit SavedSteps(GridMngr& grids) : count(grids.GetActiveGridSteps(values)) {}
    // Must stay declared before `count`: members are initialised in this order, so the array is
    // zeroed first and then filled by the call that yields the count. The other way round, the
    // zeroing would wipe the steps just read.
    int values[GridMngr::kMaxSteps] = {};
    int count;
};

// A constraint of every attribute of the manager and of each of its per-layer rule sets.
void CollectWithLayerSets(qen::ConstraintModelLinks& model, AttrMgr& attributes, const LayerRulesMgr* layers,
                          int scope, const char* object, ConstraintList& out)
{
    model.CollectAttrConstraints(attributes, scope, object, "", out, true);
    if (!layers)
        return;
    std::vector<CString> layerNames;
    layers->GetLayerNames(layerNames);
    for (const CString& layer : layerNames)
        if (AttrMgr* rules = layers->GetLayerRules(layer.GetString()))
            model.CollectAttrConstraints(*rules, scope, object, layer.GetString(), out, true);
}

// The highlight colour moved on to the next palette colour while it lives.
class NextHighlightColour {
public:
    // Meant to be a local variable: the colour stays switched until the end of the enclosing
    // block. Without a display manager the object does nothing, at either end.
    NextHighlightColour() : display(DisplayMgr::Get())
    {
        if (!GEN_CHECK(display != nullptr))
            return;
        saved = display->GetEntry(DisplayMgr::kHighlightEntry);
        // The palette positions used are 1 to 20: index 3 moves on to 4, and index 20 wraps to 20
        // % 20 + 1 = 1, so position 0 is not picked.
        const int next = display->HighlightColorIndex() % AColorPaletteSize + 1;
        display->SetEntry(DisplayMgr::kHighlightEntry, display->PaletteColor(next));
    }
    // Puts back the entry read in the constructor, on early returns from the block too.
    ~NextHighlightColour()
    {
        if (display)
            display->SetEntry(DisplayMgr::kHighlightEntry, saved);
    }
    // A copy would put the saved colour back a second time, at a moment of its own.
    NextHighlightColour(const NextHighlightColour&) = delete;
    NextHighlightColour& operator=(const NextHighlightColour&) = delete;

private:
    static constexpr int AColorPaletteSize = 20;
    DisplayMgr* display;
    std::uint32_t saved = 0;
};

}  // namespace

// Keeps the first occurrence of a name and the order of arrival. A component with several pins on
// the collected nets is therefore named once.
void QenMainFrame::NameCollector::Add(const CString& name)
{
    if (seen.insert(name.str()).second)
        names.push_back(name);
}

// The list leaves the caller's hands whatever the answer is, because it is released before the
// post is made. On delivery OnProtocolMessage takes it into a unique_ptr again.
bool QenMainFrame::PostDragComponents(std::unique_ptr<NameList> names)
{
    // The message parameter has lost its type, so the function that can delete the list travels
    // with it.
    const auto release = [](LPARAM lParam) { delete reinterpret_cast<NameList*>(lParam); };
    return PostMessage(qen::QM_DRAG_COMPONENTS, 0, reinterpret_cast<LPARAM>(names.release()), release);
}

// Returns whether the message is one of those handled here; the handler's answer goes out through
// `result`, which an unknown message leaves untouched.
bool QenMainFrame::OnProtocolMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    using namespace qen;
    // Both are views of the same parameter under different types. They are made for all messages
    // alike, but used only in the cases that carry such a value.
    const auto* names = ParamOf<NameList>(lParam);
    const auto* name = ParamOf<CString>(lParam);
    // Stands as the answer of the cases that have no handler answer of their own, such as a redraw
    // or a selection passed on.
    LRESULT answer = 1;
    switch (message) {
    case QM_ADD_CONSTRAINTS:
    case QM_MODIFY_CONSTRAINTS:
    case QM_DELETE_CONSTRAINTS:
        answer = OnConstraintMessage(message, wParam, ParamOf<ConstraintList>(lParam));
        break;
    case QM_CREATE_NET_CLASS:
        answer = OnCreateNetClass(wParam, lParam);
        break;
    case QM_DELETE_NET_CLASSES:
        answer = OnDeleteNetClasses(wParam, names);
        break;
    case QM_RENAME_NET_CLASS:
        answer = OnRenameNetClass(wParam, names);
        break;
    case QM_CREATE_CLASS_TO_CLASS:
        answer = OnCreateClassToClass(wParam, names);
        break;
    case QM_DELETE_CLASS_TO_CLASS:
        answer = OnDeleteClassToClass(wParam, names);
        break;
    case QM_REDRAW:
        NotifySelectionChanged();
        break;
    case QM_HIGHLIGHT_NET_CLASSES:
        answer = ForEachName(names, [this](const char* n) { HighlightNetClass(n); });
        break;
    case QM_UNHIGHLIGHT_NET_CLASSES:
        answer = ForEachName(names, [this](const char* n) { UnhighlightNetClass(n); });
        break;
    case QM_SELECT_NET_CLASS_COMPONENTS:
    case QM_ARRANGE_NET_COMPONENTS:
    case QM_SELECT_NET_COMPONENTS: {
        // The collector is a local and its list is passed by address, so the message sent below
        // must be fully handled before SendMessage returns; posting it would leave a dangling
        // pointer.
        NameCollector components;
        std::vector<CString> nets;
        // A null list is reported and leaves `nets` empty; the follow-up message is still sent,
        // with no names in it.
        if (GEN_CHECK(names != nullptr)) {
            if (message == QM_SELECT_NET_CLASS_COMPONENTS)
                for (const CString& c : *names)
                    CollectNetClassNets(c.GetString(), nets);
            else
                nets = *names;
        }
        // One collector serves all the nets, so a component that sits on two of them appears once.
        for (const CString& net : nets)
            CollectNetComponents(net.GetString(), components);
        const unsigned next = message == QM_SELECT_NET_COMPONENTS ? QM_SELECT_COMPONENTS : QM_SELECT_AND_ARRANGE_COMPONENTS;
        SendMessage(next, wParam, reinterpret_cast<LPARAM>(&components.names));
        break;
    }
    case QM_SELECT_COMPONENTS:
        answer = OnSelectComponents(names);
        break;
    case QM_HIGHLIGHT_COMPONENTS:
        answer = ForEachName(names, [this](const char* n) { HighlightComponent(n); });
        break;
    case QM_UNHIGHLIGHT_COMPONENTS:
        answer = ForEachName(names, [this](const char* n) { UnhighlightComponent(n); });
        break;
    case QM_HIGHLIGHT_COMPONENT_NETS:
        answer = ForEachName(names, [this](const char* n) { HighlightComponentNets(n); });
        break;
    case QM_UNHIGHLIGHT_COMPONENT_NETS:
        answer = ForEachName(names, [this](const char* n) { UnhighlightComponentNets(n); });
        break;
    case QM_JUMP_TO_COMPONENT:
        answer = OnJumpToComponent(name);
        break;
    case QM_SELECT_AND_ARRANGE_COMPONENTS:
        answer = OnSelectAndArrange(wParam, names);
        break;
    case QM_SELECT_AND_COMMAND_32806:
        // The selection is replaced first, because the action that follows is given no names and
        // can only go by what is selected.
        SelectOnly(names);
        if (GEN_CHECK(toolLinks != nullptr))
            toolLinks->PlaceSelectionAction();
        break;
    case QM_SELECT_AND_COMMAND_32809:
    case QM_SELECT_AND_COMMAND_32808:
        SelectOnly(names);
        break;
    // The list was allocated for this message alone. Wrapping it here makes the handler its owner,
    // so it is freed even when no drag starts.
    case QM_DRAG_COMPONENTS:
        answer = OnDragComponents(std::unique_ptr<NameList>(reinterpret_cast<NameList*>(lParam)));
        break;
    case QM_HIGHLIGHT_NETS:
        answer = ForEachName(names, [this](const char* n) { HighlightNet(n); });
        break;
    case QM_UNHIGHLIGHT_NETS:
        answer = ForEachName(names, [this](const char* n) { UnhighlightNet(n); });
        break;
    case QM_SHOW_CONNECTIONS:
    case QM_HIDE_CONNECTIONS_FLAGGED:
    case QM_HIDE_CONNECTIONS:
        answer = OnConnections(message, names);
        break;
    case QM_PATH_NET:
        answer = OnPathNet(name);
        break;
    case QM_JUMP_TO_PIN:
        answer = OnJumpToPin(name);
        break;
    case QM_SELECT_ROOM_COMPONENTS:
    case QM_HIGHLIGHT_ROOMS:
    case QM_UNHIGHLIGHT_ROOMS:
    case QM_ARRANGE_ROOM_COMPONENTS:
    case QM_ROOM_COMPONENTS_COMMAND_32806:
    case QM_SELECT_PARTITION_COMPONENTS:
    case QM_HIGHLIGHT_PARTITION_COMPONENTS:
    case QM_UNHIGHLIGHT_PARTITION_COMPONENTS:
    case QM_ARRANGE_PARTITION_COMPONENTS:
    case QM_PARTITION_COMPONENTS_COMMAND_32806:
        answer = OnRooms(message, wParam, names);
        break;
    case QM_HIGHLIGHT_CLASS_TO_CLASS:
    case QM_UNHIGHLIGHT_CLASS_TO_CLASS: {
        const bool on = message == QM_HIGHLIGHT_CLASS_TO_CLASS;
        // A text that does not split into two class names is skipped, and the remaining pairs are
        // still handled.
        answer = ForEachName(names, [this, on](const char* pair) {
            AString a;
            AString b;
            if (!NetClassMgr::SplitClassPairName(pair, &a, &b))
                return;
            if (on)
                HighlightClassToClass(a.GetString(), b.GetString());
            else
                UnhighlightClassToClass(a.GetString(), b.GetString());
        });
        break;
    }
    case QM_GOTO_POSITION:
        // Passed without const because the handler may shift the sender's point by the grid
        // origin.
        answer = OnGotoPosition(reinterpret_cast<GenPoint*>(lParam));
        break;
    case QM_TOGGLE_GRID:
        answer = OnToggleGrid();
        break;
    case QM_SET_GRID_TEXT:
        answer = OnSetGridText(reinterpret_cast<char**>(lParam));
        break;
    case QM_SELECT_GRID:
        // Here the parameter is the grid index itself and not a pointer.
        answer = OnSelectGrid(static_cast<int>(lParam));
        break;
    case QM_TOGGLE_TOP_BOTTOM_LAYER:
        answer = OnToggleTopBottomLayer();
        break;
    default:
        return false;
    }
    *result = answer;
    return true;
}

// --- constraint model, net classes and class-to-class entries ---

QenMainFrame::LRESULT QenMainFrame::ForwardToEditor(unsigned message, WPARAM wParam, LPARAM lParam)
{
    // Without an editor the answer is 0 and nothing is sent; changes already made in the model
    // stay made.
    if (!GEN_CHECK(constraintEditor != nullptr))
        return 0;
    return constraintEditor->OnFrameMessage(message, wParam, lParam);
}

// The editor is told of changed values as a modification even when the cause was an addition or a
// deletion, since the list holds what the engine changed. Callers must have checked the constraint
// model, which is used here without a test.
void QenMainFrame::ForwardChanges(const ConstraintList& changes)
{
    ForwardToEditor(qen::QM_MODIFY_CONSTRAINTS, 0, reinterpret_cast<LPARAM>(&changes));
    constraintModel->FlushOverlayRedraw();
}

namespace {

// The texts of a refused change are made by the synchronisation; the caption is that of
// a warning about the first of them.
constexpr int kRefusalCaptionId = 25066;

// A change made in the constraint editor (rules edited, added or deleted) as one event of
// the design's history. The event holds copies of what the rules held, nothing of the
// design; `replay` makes the change again (true) or takes it back (false) from them.
class ConstraintEditorEvent : public UndoEvent {
public:
    // What `replay` captures must stay valid as long as the event is in the history. The callers
    // capture their lists by value and the frame by pointer, so the frame has to outlive the
    // recorded events.
    explicit ConstraintEditorEvent(std::function<void(bool redo)> replay) : replay(std::move(replay)) {}
    bool Undo(model::DrawPort*) override
    {
        replay(false);
        return true;
    }
    bool Redo(model::DrawPort*) override
    {
        replay(true);
        return true;
    }
    // Neither this nor Purge has work to do: the copied lists are freed together with the event.
    void Forget() override {}
    void Purge() override {}

private:
    std::function<void(bool redo)> replay;
};

// Whether two captures of the same constraints hold the same value, formula and comment.
bool SameTexts(const ConstraintList& a, const ConstraintList& b)
{
    // The comparison goes by position, so both lists must come from captures of the same
    // constraints in the same order. A different count already means a difference, for example
    // when a rule was captured only once.
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        const Constraint* x = a.GetAt(i);
        const Constraint* y = b.GetAt(i);
        if (x->GetValueType() != y->GetValueType() || x->GetValueText() != y->GetValueText() ||
            x->GetFormula() != y->GetFormula() || x->GetComment() != y->GetComment())
            return false;
    }
    return true;
}

// The active design's nets and their history while it records changes; both null without
// a design, or while the history replays one of its own steps.
struct RecordingHistory {
    NetMgr* nets = nullptr;
    UndoMgr* history = nullptr;
};

// An empty result tells callers not to record. The test for replaying matters because undo and
// redo go through the same model calls as an edit and must not add new events while they run.
RecordingHistory FindRecordingHistory()
{
    Design* design = Design::GetActiveDesign();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    auto* history = nets ? dynamic_cast<UndoMgr*>(nets->GetUndoRecorder()) : nullptr;
    if (history == nullptr || history->IsReplaying())
        return {};
    return {nets, history};
}

// Records the editor's change; one made inside a step of its own caller joins that step.
void RecordEditorEvent(const RecordingHistory& recording, std::function<void(bool redo)> replay)
{
    // Only a step opened here is closed here. Closing the caller's step would split its remaining
    // changes into a separate undo.
    const bool ownStep = !recording.history->IsStepOpen();
    if (ownStep)
        recording.nets->BeginUndoStep();
    recording.history->RecordEvent(std::make_unique<ConstraintEditorEvent>(std::move(replay)));
    if (ownStep)
        recording.nets->EndUndoStep(false);
}

// The rules of `rules` that `present` (attributes captured from the model) holds, or with
// `found` false those it does not hold; `alsoKeep`, when given, must pass each one too.
ConstraintList RulesByPresence(const ConstraintList& rules, const ConstraintList& present, bool found,
                               const std::function<bool(const Constraint&)>& alsoKeep = nullptr)
{
    // With rules R1, R2, R3 and R1, R3 present, `found` true keeps R1 and R3, and `found` false
    // keeps R2. Null entries are dropped, the order is kept, and the result holds copies.
    ConstraintList kept;
    for (int i = 0; i < rules.GetCount(); ++i) {
        const Constraint* c = rules.GetAt(i);
        if (c && (present.Find(*c) != nullptr) == found && (!alsoKeep || alsoKeep(*c)))
            kept.Add(*c);
    }
    return kept;
}

}  // namespace

// The order is the same for the three messages: capture what the rules hold, apply the change,
// tell the editor, record the event, then show the rules that the change put in error. The answer
// 0 is given only for a refused edit.
QenMainFrame::LRESULT QenMainFrame::OnConstraintMessage(unsigned message, WPARAM wParam, const ConstraintList* list)
{
    if (!GEN_CHECK(list != nullptr) || !GEN_CHECK(constraintModel != nullptr))
        return 1;
    // Taken before the change so that rules already in error can be told from those this change
    // put there.
    const std::vector<std::string> inErrorBefore = RulesInError();
    if (message != qen::QM_MODIFY_CONSTRAINTS) {
        const bool adding = message == qen::QM_ADD_CONSTRAINTS;
        // A deletion keeps what the rules' attributes held; an addition what they hold once
        // made, leaving out rules that were there already.
        ConstraintList existed;
        // Has to come before the change is applied: a deletion removes the very attributes that
        // are read here, and after an addition the new rules could not be told from those that
        // were there already.
        constraintModel->CaptureConstraintAttributes(*list, existed);
        ForwardChanges(ApplyConstraintMessage(message, wParam, *list));
        ConstraintList rules;
        if (adding) {
            // If R1 and R2 are to be added and R1 existed, only R2 is recorded. Undoing the
            // addition then leaves R1 in place.
            const ConstraintList made = RulesByPresence(*list, existed, false);
            constraintModel->CaptureConstraintAttributes(made, rules);
        } else {
            rules = existed;
        }
        RecordConstraintRules(adding, std::move(rules));
        ShowRulesPutInError(inErrorBefore);
        return 1;
    }
    // A copy, because the check below takes the list without const while the sender's list is
    // const. The same copy is then applied and recorded, so the three agree.
    ConstraintList edit;
    edit = *list;
    // Only with a wParam of 1 is the edit checked and, in ApplyConstraintMessage, passed to the
    // engine; other values just update the attributes.
    if (wParam == 1) {
        std::string refusal;
        if (!constraintModel->CheckConstraintChanges(edit, refusal)) {
            char format[kMessageTextSize];
            char caption[kMessageCaptionSize];
            LoadMessageBoxTexts(kWarningBox, kRefusalCaptionId, format, caption);
            ShowMessageBox(kWarningBox, kButtonsOk, refusal.c_str(), caption, GetFrameHandle());
            // Nothing has been changed or recorded at this point, so a refusal needs no rollback.
            return 0;
        }
    }
    // Captured after the check and before the change: these are the texts that undo writes back.
    ConstraintList before;
    constraintModel->CaptureConstraintAttributes(edit, before);
    ForwardChanges(ApplyConstraintMessage(message, wParam, edit));
    RecordConstraintEdit(wParam, std::move(before), edit);
    ShowRulesPutInError(inErrorBefore);
    return 1;
}

// Updates the attributes that store the rules, then the engine, and returns the constraints whose
// values the engine changed. It neither records nor tells the editor, which lets the replay
// functions use it without creating new history.
ConstraintList QenMainFrame::ApplyConstraintMessage(unsigned message, WPARAM wParam, const ConstraintList& list)
{
    ConstraintList changes;
    if (message == qen::QM_ADD_CONSTRAINTS) {
        constraintModel->AddConstraintAttributes(list);
        constraintModel->AddConstraints(list, changes);
    } else if (message == qen::QM_MODIFY_CONSTRAINTS) {
        constraintModel->UpdateConstraintAttributes(list);
        // For other values of wParam the returned list stays empty, since the engine is not asked.
        if (wParam == 1)
            constraintModel->ModifyConstraints(list, changes);
    } else {
        // Whatever is neither an addition nor a modification is treated as a deletion, so only the
        // three constraint messages may be passed in.
        constraintModel->RemoveConstraintAttributes(list);
        constraintModel->DeleteConstraints(list, changes);
    }
    return changes;
}

// Must be called after the edit is applied: `before` is the capture from the caller, while the
// state after the edit is read from the model here. An edit that matched no stored attribute gives
// an empty `before` and is not recorded.
void QenMainFrame::RecordConstraintEdit(WPARAM wParam, ConstraintList before, const ConstraintList& edit)
{
    const RecordingHistory recording = FindRecordingHistory();
    if (recording.history == nullptr || before.GetCount() == 0)
        return;
    ConstraintList after;
    // Read back from the model rather than copied from `edit`, so redo writes what the attributes
    // really held after the change.
    constraintModel->CaptureConstraintAttributes(edit, after);
    // The grid reports a cell it wrote once more as it closes the editor; an edit that left
    // every text as it was is no step, or undo would spend itself on it.
    if (SameTexts(before, after))
        return;
    // Undo gives the constraints back the texts they held, redo the texts the edit left.
    RecordEditorEvent(recording, [this, wParam, before = std::move(before), after = std::move(after)](bool redo) {
        ReplayConstraintEdit(wParam, redo ? after : before);
    });
}

// Called after the change, with rules captured from the attributes. An empty list, as when the
// added rules all existed before, makes no step.
void QenMainFrame::RecordConstraintRules(bool added, ConstraintList rules)
{
    const RecordingHistory recording = FindRecordingHistory();
    if (recording.history == nullptr || rules.GetCount() == 0)
        return;
    // The rules are copies of what their attributes held (value, formula, comment): undo of
    // a deletion brings each back whole, undo of an addition takes it out again, and the
    // rules that depend on them are evaluated again either way.
    RecordEditorEvent(recording, [this, added, rules = std::move(rules)](bool redo) {
        // For an addition (`added` true), redo adds and undo deletes; for a deletion (`added`
        // false), true == false makes redo delete, and false == false makes undo add.
        ReplayConstraintRules(redo == added, rules);
    });
}

void QenMainFrame::ReplayConstraintRules(bool add, const ConstraintList& rules)
{
    // Tested again because this runs from the history, long after the handler that recorded the
    // event made its own check.
    if (!GEN_CHECK(constraintModel != nullptr))
        return;
    // The design may have changed in ways that this event knows nothing of, so the list is
    // filtered against what the model holds now.
    ConstraintList present;
    constraintModel->CaptureConstraintAttributes(rules, present);
    // A rule is added where its object still is and it is not; deleted where it still is.
    ConstraintList kept =
        add ? RulesByPresence(rules, present, false,
                              [this](const Constraint& c) { return constraintModel->HasConstraintOwner(c); })
            : RulesByPresence(rules, present, true);
    // This happens when the objects of the rules are gone, or when the rules already are as the
    // step wants them. The editor is then left alone.
    if (kept.GetCount() == 0)
        return;
    const unsigned message = add ? qen::QM_ADD_CONSTRAINTS : qen::QM_DELETE_CONSTRAINTS;
    ApplyConstraintMessage(message, 0, kept);
    // Rows come and go, and objects move between the tree's lists of objects with and
    // without rules: the editor refills its lists and then its grid, which shows the
    // values the engine changed too.
    ForwardToEditor(message, 0, reinterpret_cast<LPARAM>(&kept));
    constraintModel->FlushOverlayRedraw();
}

void QenMainFrame::ReplayConstraintEdit(WPARAM wParam, const ConstraintList& list)
{
    if (!GEN_CHECK(constraintModel != nullptr))
        return;
    ConstraintList present;
    constraintModel->CaptureConstraintAttributes(list, present);
    // Rules deleted since the edit are left out; replaying the edit must not touch rules that no
    // longer exist.
    ConstraintList kept = RulesByPresence(list, present, true);
    if (kept.GetCount() == 0)
        return;
    // The editor shows the rules again even where the engine changed no value.
    const ConstraintList changes = ApplyConstraintMessage(qen::QM_MODIFY_CONSTRAINTS, wParam, kept);
    // With two rules replayed and no value changed by the engine, the editor gets those two; with
    // five changed values it gets the five.
    ForwardChanges(changes.GetCount() == 0 ? kept : changes);
}

QenMainFrame::LRESULT QenMainFrame::OnCreateNetClass(WPARAM wParam, LPARAM lParam)
{
    // The parameter is the address of a character pointer, not the text itself, hence the two null
    // tests before the one for an empty name.
    auto* const* name = reinterpret_cast<char* const*>(lParam);
    Design* design = Design::GetActiveDesign();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    if (!GEN_CHECK(classes != nullptr) || !GEN_CHECK(name != nullptr && *name != nullptr && **name != '\0'))
        return 0;
    auto netClass = std::make_unique<NetClass>(classes->GetFreeId());
    // A name the class cannot hold (too long) is a failed add like a name in use.
    if (!netClass->SetName(*name))
        return 0;
    // The manager gets a bare pointer while the unique_ptr still owns the class. Which of them
    // keeps it is settled by the lookup that follows.
    classes->Add(netClass.get());
    // The add may have filed the class and failed only to record it: it is the
    // manager's then, and the class exists.
    if (classes->FindByName(*name) != netClass.get())
        return 0;
    // Ownership moves only now that the manager is known to hold the class. Releasing earlier
    // would leak a refused class; not releasing would free one still in use.
    netClass.release();
    ForwardToEditor(qen::QM_CREATE_NET_CLASS, wParam, lParam);
    design->SetModified();
    return 1;
}

// Collects the constraints of the class and of the pairs it belongs to. A pair's object name
// contains the names of both classes, so renaming one class moves the pair's constraints too.
// Needs an active design and a constraint model, which callers have checked.
void QenMainFrame::CollectClassConstraints(NetClass& netClass, const char* className, ConstraintList& out)
{
    NetClassMgr& classes = *Design::GetActiveDesign()->GetNetClassMgr();
    CollectWithLayerSets(*constraintModel, netClass.GetAttrs(), &netClass.GetLayerRules(),
                         qen::ConstraintModelLinks::kScopeNetClass, className, out);
    for (int i = 0; i < classes.GetClassToClassCount(); ++i) {
        ClassToClassRule& pair = classes.GetClassToClassAt(i);
        // A pair is skipped only if neither side is this class; being either the first or the
        // second is enough.
        if (pair.firstId != netClass.id && pair.secondId != netClass.id)
            continue;
        AString pairName;
        // Built from the names the classes have now, so calling this before a rename gives the old
        // pair names and calling it after gives the new ones.
        classes.FormatClassPairName(&pairName, pair, kPairFormat);
        if (pair.attributes)
            CollectWithLayerSets(*constraintModel, *pair.attributes, pair.layerRules.get(),
                                 qen::ConstraintModelLinks::kScopeClassToClass, pairName.GetString(), out);
    }
}

QenMainFrame::LRESULT QenMainFrame::OnDeleteNetClasses(WPARAM wParam, const NameList* names)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(names != nullptr) || !GEN_CHECK(design != nullptr) || !GEN_CHECK(constraintModel != nullptr))
        return 1;
    NetClassMgr& classes = *design->GetNetClassMgr();
    for (const CString& name : *names) {
        NetClass* netClass = FindClass(*design, name.GetString());
        if (!netClass)
            continue;
        if (classes.IsClassInAnyPair(netClass->id)) {
            // The names are gathered before anything is deleted, because the nested message
            // removes entries from the list that this loop walks by index.
            NameList pairs;
            for (int i = 0; i < classes.GetClassToClassCount(); ++i) {
                const ClassToClassRule& pair = classes.GetClassToClassAt(i);
                if (pair.firstId != netClass->id && pair.secondId != netClass->id)
                    continue;
                AString pairName;
                classes.FormatClassPairName(&pairName, pair, kPairFormat);
                pairs.push_back(pairName);
            }
            if (!pairs.empty())
                SendMessage(qen::QM_DELETE_CLASS_TO_CLASS, wParam, reinterpret_cast<LPARAM>(&pairs));
        }
        // Copied while the class is still in the manager; its constraints are known to the model
        // under this name.
        const CString className = netClass->GetNameText();
        // The manager hands the class back to the caller. The unique_ptr keeps it alive while its
        // rules are read below and frees it at the end of the pass.
        std::unique_ptr<NetClass> removed(classes.DeleteNetClass(netClass));
        if (!GEN_CHECK(removed != nullptr))
            continue;
        ConstraintList constraints;
        // The pair constraints are not collected here: the nested message has already removed them
        // together with the pairs.
        CollectWithLayerSets(*constraintModel, removed->GetAttrs(), &removed->GetLayerRules(),
                             qen::ConstraintModelLinks::kScopeNetClass, className.GetString(), constraints);
        ConstraintList changes;
        constraintModel->DeleteConstraints(constraints, changes);
        design->SetModified();
    }
    // Sent once, after all the deletions, with the list as it was received; names that were not
    // found are still in it.
    ForwardToEditor(qen::QM_DELETE_NET_CLASSES, wParam, reinterpret_cast<LPARAM>(names));
    return 1;
}

// The first name is the present one and the second the new one. The constraints are taken out of
// the model under the old name, the class is renamed, and they are collected and added again under
// the new name.
QenMainFrame::LRESULT QenMainFrame::OnRenameNetClass(WPARAM wParam, const NameList* names)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(names != nullptr && names->size() == 2) || !GEN_CHECK(design != nullptr) ||
        !GEN_CHECK(constraintModel != nullptr))
        return 1;
    NetClass* netClass = FindClass(*design, (*names)[0].GetString());
    if (!netClass)
        return 1;
    // A copy, because the constraints have to be collected under the old name and the rename
    // changes the class's own text.
    const CString oldName = netClass->GetNameText();
    ConstraintList moved;
    CollectClassConstraints(*netClass, oldName.GetString(), moved);
    ConstraintList changes;
    constraintModel->DeleteConstraints(moved, changes);

    // Both flags are read before the rename so that a refused one can put them back; restoring the
    // constraints alone would not undo a flag set on the way.
    const bool wasModified = design->IsModified();
    const bool wasChanged = design->IsChanged();
    NetClassMgr& classes = *design->GetNetClassMgr();
    classes.RenameNetClass(netClass, (*names)[1].GetString());
    // The class's name tells, not the answer: a rename whose recording failed is done.
    if (classes.FindByName((*names)[1].GetString()) != netClass) {
        // Refused: the class keeps its name, so its constraints go back under it and
        // the design is as it was.
        ConstraintList restored;
        constraintModel->AddConstraints(moved, restored);
        design->SetModifiedFlag(wasModified);
        design->SetChanged(wasChanged);
        return 1;
    }
    // Collected afresh instead of reusing `moved`, whose entries carry the old class name and the
    // old pair names.
    ConstraintList added;
    CollectClassConstraints(*netClass, netClass->GetNameText(), added);
    ConstraintList addChanges;
    constraintModel->AddConstraints(added, addChanges);
    ForwardToEditor(qen::QM_RENAME_NET_CLASS, wParam, reinterpret_cast<LPARAM>(names));
    design->SetModified();
    return 1;
}

// Answers 1 only when both classes exist and the manager accepts the pair. The pair starts without
// attributes or layer rules, so the constraint model has nothing to learn yet.
QenMainFrame::LRESULT QenMainFrame::OnCreateClassToClass(WPARAM wParam, const NameList* names)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(names != nullptr && names->size() == 2) || !GEN_CHECK(design != nullptr))
        return 0;
    NetClass* a = FindClass(*design, (*names)[0].GetString());
    NetClass* b = FindClass(*design, (*names)[1].GetString());
    if (!a || !b || !design->GetNetClassMgr()->AddClassToClass(a, b, nullptr, nullptr))
        return 0;
    ForwardToEditor(qen::QM_CREATE_CLASS_TO_CLASS, wParam, reinterpret_cast<LPARAM>(names));
    design->SetModified();
    return 1;
}

QenMainFrame::LRESULT QenMainFrame::OnDeleteClassToClass(WPARAM wParam, const NameList* names)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(names != nullptr) || !GEN_CHECK(design != nullptr) || !GEN_CHECK(constraintModel != nullptr))
        return 1;
    NetClassMgr& classes = *design->GetNetClassMgr();
    for (const CString& pairName : *names) {
        AString nameA;
        AString nameB;
        // A malformed pair name or an unknown class is passed over and the rest of the list goes
        // on.
        if (!NetClassMgr::SplitClassPairName(pairName.GetString(), &nameA, &nameB))
            continue;
        NetClass* a = FindClass(*design, nameA.GetString());
        NetClass* b = FindClass(*design, nameB.GetString());
        if (!a || !b)
            continue;
        // A pair without attributes has contributed no constraints, so it goes straight to its
        // deletion.
        if (ClassToClassRule* pair = classes.GetClassToClassRecord(a->id, b->id); pair && pair->attributes) {
            AString canonical;
            // The name is formatted again from the stored pair, because the sender's text may
            // write it differently from the name its constraints were collected under.
            classes.FormatClassPairName(&canonical, *pair, kPairFormat);
            ConstraintList constraints;
            CollectWithLayerSets(*constraintModel, *pair->attributes, pair->layerRules.get(),
                                 qen::ConstraintModelLinks::kScopeClassToClass, canonical.GetString(), constraints);
            ConstraintList changes;
            constraintModel->DeleteConstraints(constraints, changes);
        }
        // Comes last, since the constraints above are read out of the pair's own record.
        classes.DeleteClassToClass(a, b);
    }
    ForwardToEditor(qen::QM_DELETE_CLASS_TO_CLASS, wParam, reinterpret_cast<LPARAM>(names));
    design->SetModified();
    return 1;
}

// --- selection, highlighting and navigation ---

template <class Each>
QenMainFrame::LRESULT QenMainFrame::ForEachName(const NameList* names, Each each)
{
    // Callbacks rely on this test: those that look objects up may take an active design for
    // granted. An unknown name is left to the callback, so one bad name does not stop the rest.
    if (!GEN_CHECK(names != nullptr) || !GEN_CHECK(Design::GetActiveDesign() != nullptr))
        return 1;
    for (const CString& name : *names)
        each(name.GetString());
    // The views are refreshed once after the whole list rather than for each object.
    if (GEN_CHECK(toolLinks != nullptr))
        toolLinks->UpdateAllViews(kHintUpdate);
    return 1;
}

// The design's select tool made current; false (reported) without one.
bool QenMainFrame::MakeSelectToolCurrent()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(design->GetSelectTool() != nullptr))
        return false;
    return ActivateSelectTool(0);
}

// Adds to the present selection without clearing it; SelectOnly is the way to replace it. An empty
// list is normal, as from a room without components, and leaves even the current tool unchanged.
QenMainFrame::LRESULT QenMainFrame::OnSelectComponents(const NameList* names)
{
    if (!GEN_CHECK(names != nullptr) || names->empty())
        return 1;
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(design != nullptr) || !MakeSelectToolCurrent())
        return 1;
    model::SelectionLinks* selection = design->GetSelectTool();
    if (!GEN_CHECK(selection != nullptr))
        return 1;
    for (const CString& name : *names) {
        CompInstance* instance = FindInstance(*design, name.GetString());
        // Objects already selected are left alone, which also covers a name that appears twice in
        // the list.
        if (instance && !instance->IsSelected())
            selection->SetObjectSelected(instance, true, false);
    }
    if (GEN_CHECK(toolLinks != nullptr))
        toolLinks->UpdateSelectionState();
    NotifySelectionChanged();
    return 1;
}

// Replaces the selection. If the select tool cannot be made current, the old selection stays. A
// null or empty list still clears it, because the clearing comes before the message that looks at
// the names.
void QenMainFrame::SelectOnly(const NameList* names)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(design != nullptr) || !MakeSelectToolCurrent())
        return;
    if (model::SelectionLinks* selection = design->GetSelectTool())
        selection->ClearSelection();
    SendMessage(qen::QM_SELECT_COMPONENTS, 0, reinterpret_cast<LPARAM>(names));
}

QenMainFrame::LRESULT QenMainFrame::OnSelectAndArrange(WPARAM mode, const NameList* names)
{
    SelectOnly(names);
    Design* design = Design::GetActiveDesign();
    model::SelectionLinks* selection = design ? design->GetSelectTool() : nullptr;
    // SelectOnly gives no answer, so the selection itself tells whether it worked; it is empty
    // when none of the names was found.
    if (!selection || selection->GetSelectionCount() == 0 || !GEN_CHECK(toolLinks != nullptr))
        return 1;
    GEN_CHECK(mode < qen::kArrangeModeCount);
    // The cursor is brought to the middle of the window before the arranging starts, so that it
    // begins in view.
    toolLinks->JumpCursorTo(toolLinks->GetWorldWindow().GetCenter());
    toolLinks->StartArrange(static_cast<int>(mode));
    return 1;
}

QenMainFrame::LRESULT QenMainFrame::OnDragComponents(std::unique_ptr<NameList> names)
{
    // Posted: the design the components were dragged into may be closed by now.
    if (!names || names->empty() || !Design::GetActiveDesign())
        return 1;
    // Borrowed only: the list is handled within the call and is needed again below for its first
    // name.
    SelectOnly(names.get());
    Design* design = Design::GetActiveDesign();
    model::SelectionLinks* selection = design ? design->GetSelectTool() : nullptr;
    if (!selection || selection->GetSelectionCount() == 0)
        return 1;
    // The whole selection is dragged, but the drag begins at the place of the first named
    // component. If that one is unknown, the others stay selected and no drag starts.
    CompInstance* first = FindInstance(*design, names->front().GetString());
    if (first && GEN_CHECK(toolLinks != nullptr))
        toolLinks->StartDragAt(first->GetLocation());
    return 1;
}

QenMainFrame::LRESULT QenMainFrame::OnJumpToComponent(const CString* name)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(name != nullptr) || !GEN_CHECK(design != nullptr) || !GEN_CHECK(toolLinks != nullptr))
        return 1;
    CompInstance* instance = FindInstance(*design, name->GetString());
    if (!instance)
        return 1;
    LayerMgr* layers = design->GetLayerMgr();
    // The component's layer becomes current before the selection is made. It is left alone when it
    // is current already.
    if (layers && instance->layerId != layers->GetCurrentLayerId())
        layers->SetCurrentLayer(instance->layerId, 1);
    const NameList names{*name};
    SelectOnly(&names);
    // The location is the starting value that GetSnapPoint is given to adjust; the result serves
    // the zoom, the centring and the cursor alike.
    GenPoint point = instance->GetLocation();
    instance->GetSnapPoint(&point);
    GenRect shown;
    if (NeedsZoomToShow(instance->box, toolLinks->GetWorldWindow(), point, &shown))
        toolLinks->ZoomToRectCentered(shown);
    else
        toolLinks->CenterAt(point);
    // The view is moved first, so the cursor goes to a point that is already shown.
    toolLinks->JumpCursorTo(point);
    return 1;
}

QenMainFrame::LRESULT QenMainFrame::OnJumpToPin(const CString* name)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(name != nullptr) || !GEN_CHECK(design != nullptr) || !GEN_CHECK(toolLinks != nullptr))
        return 1;
    // The split is at the first dash: "U12-7" gives dash 3, the designator "U12" and the pin "7",
    // and "U1-A-2" gives the pin "A-2". The check turns down "-7" (dash 0), "U12-" (4 is not less
    // than the length 4) and a text without a dash.
    const int dash = name->Find('-');
    if (!GEN_CHECK(dash > 0 && dash + 1 < name->GetLength()))
        return 1;
    const CString refDes = name->Left(dash);
    const CString pin = name->Mid(dash + 1);
    CompInstance* instance = FindInstance(*design, refDes.GetString());
    QenPad* pad = instance ? instance->FindPadByPinName(pin.GetString()) : nullptr;
    // A missing component was already reported by FindInstance, so the order of the tests keeps it
    // from being reported a second time as a missing pad.
    if (!instance || !GEN_CHECK(pad != nullptr))
        return 1;
    const GenPoint location = pad->location;
    toolLinks->CenterAt(location);
    toolLinks->JumpCursorTo(location);
    return 1;
}

QenMainFrame::LRESULT QenMainFrame::OnPathNet(const CString* name)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(name != nullptr && !name->IsEmpty()) || !GEN_CHECK(design != nullptr) || !MakeSelectToolCurrent())
        return 1;
    // What was selected before must not remain selected when the path tool starts on the named
    // net.
    if (model::SelectionLinks* selection = design->GetSelectTool())
        selection->ClearSelection();
    if (GEN_CHECK(toolLinks != nullptr))
        toolLinks->StartPathToolOnNet(name->GetString());
    return 1;
}

QenMainFrame::LRESULT QenMainFrame::OnConnections(unsigned message, const NameList* names)
{
    Design* design = Design::GetActiveDesign();
    // A message with no view at hand: the connections show on the active view.
    model::DrawPort* port = ContextMgr::GetActivePort();
    return ForEachName(names, [design, message, port](const char* name) {
        // An unknown net was reported by the lookup; a net of another kind becomes null here and
        // is skipped quietly.
        auto* net = dynamic_cast<QenNet*>(FindNet(*design, name));
        if (!net)
            return;
        if (message == qen::QM_SHOW_CONNECTIONS) {
            net->ShowConnections(1);
            net->SetConnectionsHiddenFlag(0);
            net->DrawConnections(port);
            return;
        }
        // Erased while the connections still count as shown, and only then marked hidden. Showing
        // goes the other way: marked first, drawn last.
        net->EraseConnections(port);
        net->ShowConnections(0);
        net->SetConnectionsHiddenFlag(message == qen::QM_HIDE_CONNECTIONS_FLAGGED ? 1 : 0);
    });
}

QenMainFrame::LRESULT QenMainFrame::OnRooms(unsigned message, WPARAM wParam, const NameList* names)
{
    using namespace qen;
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(names != nullptr) || !GEN_CHECK(design != nullptr))
        return 1;
    // Needs the message numbers to be consecutive and the room and partition groups to list the
    // same five operations in the same order. QM_HIGHLIGHT_ROOMS, for instance, gives kind 1 and
    // leads to QM_HIGHLIGHT_COMPONENTS in the table below.
    const bool rooms = message >= QM_SELECT_ROOM_COMPONENTS && message <= QM_ROOM_COMPONENTS_COMMAND_32806;
    const unsigned kind = rooms ? message - QM_SELECT_ROOM_COMPONENTS : message - QM_SELECT_PARTITION_COMPONENTS;
    NameList members;
    if (rooms)
        CollectRoomComponents(*names, members);
    else
        CollectPartitionMembers(*names, members);
    // Highlighting rooms marks the room objects as well as their components; for partitions only
    // the members are marked.
    if (rooms && (kind == 1 || kind == 2) && GEN_CHECK(toolLinks != nullptr) && GEN_CHECK(design->GetRoomMgr())) {
        for (const CString& name : *names) {
            Room* room = design->GetRoomMgr()->FindRoomByName(AString(name));
            if (!GEN_CHECK(room != nullptr))
                continue;
            if (kind == 1)
                toolLinks->HighlightObject(room, false);
            else
                toolLinks->UnhighlightObject(room, false);
        }
    }
    // Indexed by `kind`, so its order must follow that of the two message groups. An operation
    // added to them needs an entry at the same position.
    static constexpr unsigned kNext[] = {QM_SELECT_COMPONENTS, QM_HIGHLIGHT_COMPONENTS, QM_UNHIGHLIGHT_COMPONENTS,
                                         QM_SELECT_AND_ARRANGE_COMPONENTS, QM_SELECT_AND_COMMAND_32806};
    SendMessage(kNext[kind], wParam, reinterpret_cast<LPARAM>(&members));
    return 1;
}

// Walks the net's chain of members and goes from pad to owning component. Members that are not
// nodes, and pads without a component instance as owner, are passed over.
void QenMainFrame::CollectNetComponents(const char* netName, NameCollector& out)
{
    Design* design = Design::GetActiveDesign();
    Net* net = design ? FindNet(*design, netName) : nullptr;
    if (!net)
        return;
    for (DrawObj* member = net->GetFirstMember(); member; member = member->nextInNet) {
        if (!member->IsNetNode())
            continue;
        auto* pad = dynamic_cast<QenPad*>(member);
        auto* instance = pad ? dynamic_cast<CompInstance*>(pad->owner) : nullptr;
        if (instance)
            out.Add(instance->GetRefDes());
    }
}

// Appends to `out`, so the nets of several classes can be gathered in one list. An unknown class
// adds nothing.
void QenMainFrame::CollectNetClassNets(const char* className, NameList& out)
{
    Design* design = Design::GetActiveDesign();
    NetClass* netClass = design ? FindClass(*design, className) : nullptr;
    if (!netClass)
        return;
    std::vector<Net*> nets;
    netClass->GetNetVector(&nets);
    for (Net* net : nets)
        out.push_back(net->GetNameText());
}

// Appends without looking for duplicates. An unknown room is reported and skipped, and the others
// are still collected.
void QenMainFrame::CollectRoomComponents(const NameList& rooms, NameList& out)
{
    Design* design = Design::GetActiveDesign();
    RoomMgr* roomMgr = design ? design->GetRoomMgr() : nullptr;
    if (!GEN_CHECK(roomMgr != nullptr))
        return;
    for (const CString& name : rooms) {
        Room* room = roomMgr->FindRoomByName(AString(name));
        if (!GEN_CHECK(room != nullptr))
            continue;
        for (const AString& component : *room->GetComponentList())
            out.push_back(component);
    }
}

void QenMainFrame::CollectPartitionMembers(const NameList& partitions, NameList& out)
{
    auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    if (!GEN_CHECK(design != nullptr))
        return;
    for (const CString& name : partitions) {
        Partition* partition = design->GetPartitionMgr().FindPartition(name.GetString());
        if (!GEN_CHECK(partition != nullptr))
            continue;
        for (const AString& member : partition->GetMembers())
            out.push_back(member);
    }
}

// Does not refresh the views; ForEachName does that once after its last name. The same holds for
// the other highlight functions that follow.
void QenMainFrame::HighlightComponent(const char* refDes)
{
    Design* design = Design::GetActiveDesign();
    if (CompInstance* instance = design ? FindInstance(*design, refDes) : nullptr; instance && GEN_CHECK(toolLinks))
        toolLinks->HighlightObject(instance, true);
}

void QenMainFrame::UnhighlightComponent(const char* refDes)
{
    Design* design = Design::GetActiveDesign();
    if (CompInstance* instance = design ? FindInstance(*design, refDes) : nullptr; instance && GEN_CHECK(toolLinks))
        toolLinks->UnhighlightObject(instance, true);
}

void QenMainFrame::HighlightComponentNets(const char* refDes)
{
    Design* design = Design::GetActiveDesign();
    if (CompInstance* instance = design ? FindInstance(*design, refDes) : nullptr; instance && GEN_CHECK(toolLinks))
        toolLinks->HighlightComponentNets(instance);
}

void QenMainFrame::UnhighlightComponentNets(const char* refDes)
{
    Design* design = Design::GetActiveDesign();
    if (CompInstance* instance = design ? FindInstance(*design, refDes) : nullptr; instance && GEN_CHECK(toolLinks))
        toolLinks->UnhighlightComponentNets(instance);
}

void QenMainFrame::HighlightNet(const char* netName)
{
    Design* design = Design::GetActiveDesign();
    if (Net* net = design ? FindNet(*design, netName) : nullptr; net && GEN_CHECK(toolLinks))
        toolLinks->HighlightDeep(net);
}

void QenMainFrame::UnhighlightNet(const char* netName)
{
    Design* design = Design::GetActiveDesign();
    if (Net* net = design ? FindNet(*design, netName) : nullptr; net && GEN_CHECK(toolLinks))
        toolLinks->UnhighlightDeep(net);
}

void QenMainFrame::HighlightNetClass(const char* className)
{
    NameList nets;
    CollectNetClassNets(className, nets);
    for (const CString& net : nets)
        HighlightNet(net.GetString());
}

void QenMainFrame::UnhighlightNetClass(const char* className)
{
    NameList nets;
    CollectNetClassNets(className, nets);
    for (const CString& net : nets)
        UnhighlightNet(net.GetString());
}

void QenMainFrame::HighlightClassToClass(const char* classA, const char* classB)
{
    HighlightNetClass(classA);
    // Declared between the two calls on purpose: the first class gets the normal highlight colour,
    // the second the next palette colour, and the destructor brings the normal one back on return.
    const NextHighlightColour second;
    HighlightNetClass(classB);
}

void QenMainFrame::UnhighlightClassToClass(const char* classA, const char* classB)
{
    UnhighlightNetClass(classA);
    UnhighlightNetClass(classB);
}

void QenMainFrame::NotifySelectionChanged()
{
    if (!GEN_CHECK(toolLinks != nullptr))
        return;
    toolLinks->InvalidateBoardArea();
    toolLinks->UpdateAllViews(kHintSelection);
}

void QenMainFrame::PostComponentRowUpdate(CompInstance* instance)
{
    if (!GEN_CHECK(instance != nullptr))
        return;
    if (designManagerView)
        designManagerView->PostToPane(DesignManagerView::QM_UPDATE_COMPONENT_ROW,
                                      reinterpret_cast<LPARAM>(new AString(instance->GetRefDes())));
    // Neither a design manager view nor a tool link is required here, so a missing one is passed
    // over without a report.
    if (toolLinks)
        toolLinks->UpdateAllViews(kHintUpdate);
}

// --- the status line's and the keyboard's messages ---

QenMainFrame::LRESULT QenMainFrame::OnGotoPosition(GenPoint* point)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(point != nullptr) || !GEN_CHECK(design != nullptr) || !GEN_CHECK(toolLinks != nullptr))
        return 0;
    GridMngr& grids = GridsOf(*design);
    // While the primary grid is not in use, the position counts from the grid origin: (100, 50)
    // with the origin at (1000, 2000) becomes (1100, 2050). The sender's point itself is changed.
    if (!grids.IsPrimaryInUse()) {
        const GenPoint origin = grids.GetOrigin();
        point->x += origin.x;
        point->y += origin.y;
    }
    LayerMgr* layers = design->GetLayerMgr();
    // Tested after the origin is added, since the workspace extent is in absolute coordinates. A
    // point outside it moves nothing and clicks nothing.
    if (!GEN_CHECK(layers != nullptr) || !layers->GetWorkspaceExtent().Contains(*point))
        return 0;
    if (!toolLinks->GetWorldWindow().Contains(*point))
        toolLinks->CenterAt(*point);
    toolLinks->JumpCursorTo(*point);
    // Press and release are both sent, so the tool sees a complete click at the position and is
    // not left waiting with the button down.
    if (Tool* tool = design->GetCurrentTool()) {
        tool->OnLButtonDown(*point, true);
        tool->OnLButtonUp(*point, true);
    }
    return 0;
}

bool QenMainFrame::StepsChanged(GridMngr& grids, const int* savedSteps, int savedCount)
{
    GEN_CHECK(savedCount < GridMngr::kMaxSteps);
    int steps[GridMngr::kMaxSteps] = {};
    const int count = grids.GetActiveGridSteps(steps);
    if (count != savedCount)
        return true;
    // The second bound keeps the loop inside the arrays should the reported count be larger than
    // they are.
    for (int i = 0; i < count && i < GridMngr::kMaxSteps; ++i)
        if (steps[i] != savedSteps[i])
            return true;
    return false;
}

QenMainFrame::LRESULT QenMainFrame::OnToggleGrid()
{
    Design* design = Design::GetActiveDesign();
    if (!design)
        return 0;
    // The grid must not change under a tool in the middle of its work, so the request is dropped
    // with a beep.
    if (design->IsCurrentToolBusy()) {
        SoundBeep();
        return 0;
    }
    GridMngr& grids = GridsOf(*design);
    // Has to be read before the toggle, which changes which grid is the active one. If both grids
    // have the same steps, the view is not told.
    const SavedSteps saved(grids);
    grids.TogglePrimaryGrid();
    design->SetModified();
    if (StepsChanged(grids, saved.values, saved.count) && GEN_CHECK(toolLinks != nullptr))
        toolLinks->OnGridChanged();
    return 0;
}

QenMainFrame::LRESULT QenMainFrame::OnSetGridText(char** text)
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(text != nullptr && *text != nullptr) || !GEN_CHECK(design != nullptr))
        return 0;
    GridMngr& grids = GridsOf(*design);
    if (!grids.CheckGridText(*text, true))
        return 0;
    GridDefinition* parsed = nullptr;
    const bool ok = grids.ParseGridText(*text, &parsed, kDefaultUnit);
    // Takes the parsed definition over before the result is looked at, so one left behind by a
    // failed parse is freed as well.
    std::unique_ptr<GridDefinition> definition(parsed);
    if (!ok)
        return 0;
    // Goes in as the position after the last grid and comes back as the place where the grid
    // stands, whether newly inserted or found there already.
    int position = grids.GetGridCount();
    bool existed = false;
    if (!grids.InsertGrid(definition.get(), &position, &existed))
        return 0;
    const bool primary = grids.IsPrimaryInUse();
    if (!existed) {
        // A new definition now belongs to the manager. If an equal grid existed, the one parsed
        // here stays with the unique_ptr and is freed on return.
        definition.release();
        // The grid not in use keeps naming the same grid after the insertion.
        const int other = primary ? grids.GetAlternateGrid() : grids.GetCurrentGrid();
        // Grids are named by index, and an insertion moves the later ones up by one. With the
        // alternate grid at 3, a grid inserted at 2 makes it 4; an alternate grid at 1 stays 1.
        if (other >= position) {
            if (primary)
                grids.SetAlternateGrid(other + 1);
            else
                grids.SetCurrentGrid(other + 1);
        }
    }
    // The new grid goes to whichever role is in use, so the text entered takes effect at once.
    if (primary)
        grids.SetCurrentGrid(position);
    else
        grids.SetAlternateGrid(position);
    design->SetModified();
    grids.RedrawIfChanged();
    if (GEN_CHECK(toolLinks != nullptr))
        toolLinks->OnGridChanged();
    return 0;
}

QenMainFrame::LRESULT QenMainFrame::OnSelectGrid(int index)
{
    // Posted by the status line: the design may be closed by now, or another one with
    // fewer grids active.
    Design* design = Design::GetActiveDesign();
    if (!design)
        return 0;
    GridMngr& grids = GridsOf(*design);
    if (index < 0 || index >= grids.GetGridCount())
        return 0;
    const SavedSteps saved(grids);
    // The index is given to the role in use, primary or alternate; the other role keeps its grid.
    if (grids.IsPrimaryInUse())
        grids.SetCurrentGrid(index);
    else
        grids.SetAlternateGrid(index);
    design->SetModified();
    grids.RedrawIfChanged();
    // Choosing a grid with the same steps still marks the design as modified, but the view has
    // nothing to adapt to.
    if (StepsChanged(grids, saved.values, saved.count) && GEN_CHECK(toolLinks != nullptr))
        toolLinks->OnGridChanged();
    return 0;
}

QenMainFrame::LRESULT QenMainFrame::OnToggleTopBottomLayer()
{
    // Posted by the key: the design may be closed by now.
    Design* design = Design::GetActiveDesign();
    if (!design)
        return 0;
    LayerMgr* layers = design->GetLayerMgr();
    if (!GEN_CHECK(layers != nullptr))
        return 0;
    Layer* current = layers->GetCurrentLayer();
    if (!GEN_CHECK(current != nullptr))
        return 0;
    // A layer's type byte is its enabled flag; the view clears it for a side it hides, and
    // the user cannot switch to working on a disabled side. (The current layer may be a
    // disabled one, after a jump to a component of a hidden side: the switch still goes
    // to the other side when that is enabled.)
    const int other = current->id == 1 ? 2 : 1;
    // Without the other side, or with that side disabled, the current layer stays as it is and
    // nothing is redrawn.
    if (!layers->GetLayerById(other) || layers->GetLayerType(other) == 0)
        return 0;
    layers->SetCurrentLayer(other, 1);
    if (GEN_CHECK(toolLinks != nullptr))
        toolLinks->RequestRedraw();
    return 0;
}
