// The main frame's commands on the select tool's selection and on single component
// instances: fix, swap, rotate, side, select, undo and redo, the placement action and
// the bypass-capacitor tool. Every change of instances goes through
// MoveComponentInstance, which replaces the instance by a moved clone; a command that
// holds instances across such moves finds them again by reference designator.

#include "QEN/app/BypassCapsTool.h"
#include "QEN/app/CommandProgress.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenCrossProbeTopic.h"
#include "QEN/app/QenPlacementCommands.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/model/objects/DrawPort.h"
#include "QEN/hostlink/QenNetNameDlg.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/Net.h"
#include "cmn/tools/HighlightTool.h"
#include "cmn/tools/SelTool.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/tools/Tool.h"
#include "cmn/tools/UndoMgr.h"
#include "cmn/tools/RefusedMoves.h"
#include "gen/GenAssert.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFullTurn = 3600;

QenDesign* ActiveQenDesign()
{
    return dynamic_cast<QenDesign*>(DesignContext::GetActive());
}

// The editing tools' select tool as the commands use it.
class SelectToolSelection : public PlacementSelection {
public:
    SelectTool* tool = nullptr;

    std::vector<DrawObj*> GetSelectedObjects() override { return tools::ActiveSelectTool().GetSelection(tool); }
    bool SelectObject(DrawObj* obj, bool applyMask) override
    {
        tool->SetObjectSelected(obj, applyMask, nullptr);
        return obj->IsSelected();
    }
    void DeselectObject(DrawObj* obj) override { tool->DeselectObject(obj); }
    void DeselectAll() override { tool->Deselect(false, true, nullptr); }
    void UpdateSelectionState() override { tool->UpdateSelectionState(); }
};

PlacementSelection* SelectionOf(QenDesign& design)
{
    model::SelectionLinks* links = design.GetSelectTool();
    if (auto* own = dynamic_cast<PlacementSelection*>(links))
        return own;
    auto* tool = dynamic_cast<SelectTool*>(links);
    if (!tool)
        return nullptr;
    // One user-interface thread: one adapter serves every command in turn.
    static SelectToolSelection adapter;
    adapter.tool = tool;
    return &adapter;
}

PlacementToolCommands* ToolCommandsOf(QenDesign& design)
{
    return dynamic_cast<PlacementToolCommands*>(design.GetSelectTool());
}

// Select-tool commands: the design's own select tool runs align, select-all, the arrange
// commands and the context command where no other tool commands are installed.
QenSelectTool* QenSelectToolOf(QenDesign& design)
{
    return dynamic_cast<QenSelectTool*>(design.GetSelectTool());
}

bool SelectToolIsCurrent(QenDesign& design, PlacementSelection* selection)
{
    ViewTool* selectTool = design.GetViewSite().GetSelectTool();
    return selection != nullptr && selectTool != nullptr && design.GetViewSite().GetCurrentTool() == selectTool;
}

CompInstance* AsInstance(DrawObj* obj)
{
    return obj != nullptr && obj->kind == VaskoObj::kCompInstance ? static_cast<CompInstance*>(obj) : nullptr;
}

CompInstance* FindInstance(QenDesign& design, const AString& refDes)
{
    NetMgr* nets = design.GetNetMgr();
    return nets ? AsInstance(nets->FindPlacedObject(refDes.GetString())) : nullptr;
}

// The names of the selected component instances, in selection order.
std::vector<AString> SelectedInstanceNames(PlacementSelection& selection)
{
    std::vector<AString> names;
    for (DrawObj* obj : selection.GetSelectedObjects()) {
        if (CompInstance* instance = AsInstance(obj))
            names.push_back(instance->GetRefDes());
    }
    return names;
}

void Reselect(QenDesign& design, PlacementSelection& selection, const std::vector<AString>& names)
{
    for (const AString& name : names) {
        if (CompInstance* instance = FindInstance(design, name); instance && !instance->IsSelected())
            selection.SelectObject(instance, true);
    }
}

// Drawing on the active port and the wait cursor, for the length of one command. The
// commands come from the frame with no view at hand: they draw on the active view.
class CommandDrawing {
public:
    explicit CommandDrawing(bool wait) : drawing(ContextMgr::GetActivePort()), wait(wait)
    {
        if (wait)
            ACursor::BeginWaitCursor();
    }
    ~CommandDrawing()
    {
        if (wait)
            ACursor::EndWaitCursor();
    }
    CommandDrawing(const CommandDrawing&) = delete;
    CommandDrawing& operator=(const CommandDrawing&) = delete;

    model::DrawPort* Port() const { return drawing.Port(); }

private:
    model::DrawingBracket drawing;
    bool wait;
};

// The views show the selection anew.
void ShowSelectionChanged(QenDesign& design)
{
    if (AView::GetActive())
        design.InvalidateBoardArea();
    design.UpdateAllViews(2);
}

bool Contains(const GenRect& outer, const GenRect& inner)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

}  // namespace

std::uint8_t SideOfInstance(const CompInstance& instance)
{
    const int bits = instance.GetMirrored();
    if (bits == 2)
        return 255;
    return bits != 0 ? 1 : 0;
}

namespace {

// While a command moves many instances, those the workspace refuses are kept here, to be
// named in one message once it has ended; null otherwise.
std::vector<std::unique_ptr<DrawObj>>* leavingWorkspace = nullptr;

// Whether a moved instance's place in the view is repainted now: not while a command's
// progress box is up, whose looks at the windows would otherwise repaint most of a large
// design's view each time; that command repaints the views once it has ended.
bool RepaintsMovedNow()
{
    const CommandProgress* progress = CommandProgress::Running();
    return AView::GetActive() && !(progress && progress->Shown());
}

}  // namespace

bool QenMainFrame::MoveComponentInstance(const ComponentMove& request)
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(design->GetNetMgr() != nullptr))
        return false;
    CompInstance* old = FindInstance(*design, request.refDes);
    if (!GEN_CHECK(old != nullptr))
        return false;
    NetMgr& nets = *design->GetNetMgr();
    const GenPoint offset(request.location.x - old->location.x, request.location.y - old->location.y);

    CommandDrawing drawing(false);
    std::unique_ptr<CompInstance> clone(AsInstance(old->Clone()));
    if (!GEN_CHECK(clone != nullptr))
        return false;
    if (old->IsSelected()) {
        if (PlacementSelection* selection = SelectionOf(*design))
            selection->DeselectObject(old);
        old->SetSelected(false);
    }
    clone->SetSelected(false);
    if (RepaintsMovedNow())
        old->Invalidate(false);

    clone->MoveBy(&offset, nullptr);
    const int delta = ((request.angle - clone->rotation) % kFullTurn + kFullTurn) % kFullTurn;
    if (delta != 0) {
        // A flipped instance turns the other way: the turn that brings its angle to the
        // requested one is the opposite.
        const int turn = clone->IsFlipped() ? (kFullTurn - delta) % kFullTurn : delta;
        const GenPoint pivot = clone->location;
        clone->Rotate(turn, &pivot, nullptr);
    }
    clone->ComputeBoundingBox();
    if (SideOfInstance(*clone) != request.side) {
        const GenPoint pivot = request.location;
        clone->Flip(&pivot, 0);
    }

    const GenRect& workspace = design->GetLayerMgr() ? design->GetLayerMgr()->GetWorkspaceExtent() : clone->box;
    if (!Contains(workspace, clone->box)) {
        if (leavingWorkspace)
            leavingWorkspace->push_back(std::move(clone));
        else
            tools::ShowLeavingWorkspace({clone.get()}, GetFrameHandle());
        if (RepaintsMovedNow())
            old->Invalidate(false);
        return false;
    }
    const bool recorded = nets.IsRecordingUndo();
    if (!GEN_CHECK(nets.RemoveObject(old, 0, 1, 1, 1)))
        return false;
    if (!GEN_CHECK(nets.AddObject(clone.get(), 1, 1))) {
        // Put the old one back where it was.
        nets.AddObject(old, 1, 1);
        return false;
    }
    CompInstance* placed = clone.release();
    // The history keeps the instance taken out; without a history it goes now.
    if (!recorded)
        delete old;
    if (RepaintsMovedNow())
        placed->Invalidate(false);
    return true;
}

namespace {

// Fixes or frees every selected instance; each one's on-board mark follows.
void SetSelectionFixed(int fixed)
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr))
        return;
    PlacementSelection* selection = SelectionOf(*design);
    if (!GEN_CHECK(selection != nullptr) || !SelectToolIsCurrent(*design, selection))
        return;
    for (DrawObj* obj : selection->GetSelectedObjects()) {
        if (CompInstance* instance = AsInstance(obj)) {
            instance->SetFixed(fixed);
            UpdateCompOnBoardFlag(instance);
        }
    }
}

}  // namespace

QenMainFrame::SelectedInstances QenMainFrame::SelectionInstances()
{
    SelectedInstances found;
    QenDesign* design = ActiveQenDesign();
    PlacementSelection* selection = design ? SelectionOf(*design) : nullptr;
    if (!selection)
        return found;
    for (DrawObj* obj : selection->GetSelectedObjects()) {
        if (const CompInstance* instance = AsInstance(obj)) {
            (instance->GetFixedState() != DrawObj::kFree ? found.fixed : found.free) = true;
            if (found.free && found.fixed)
                break;
        }
    }
    return found;
}

bool QenMainFrame::OnFixSelection()
{
    SetSelectionFixed(1);
    return true;
}

bool QenMainFrame::OnUnfixSelection()
{
    SetSelectionFixed(0);
    return true;
}

bool QenMainFrame::OnSwapComponents()
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(design->GetNetMgr() != nullptr))
        return false;
    PlacementSelection* selection = SelectionOf(*design);
    if (!GEN_CHECK(selection != nullptr) || !SelectToolIsCurrent(*design, selection))
        return false;
    const std::vector<DrawObj*> selected = selection->GetSelectedObjects();
    if (selected.size() < 2)
        return false;
    CompInstance* first = AsInstance(selected[0]);
    CompInstance* second = AsInstance(selected[1]);
    if (!first || !second || first->GetFixedState() != DrawObj::kFree || second->GetFixedState() != DrawObj::kFree)
        return false;

    selection->DeselectAll();
    const ComponentMove one{first->GetRefDes(), second->location, SideOfInstance(*second), first->rotation};
    const ComponentMove two{second->GetRefDes(), first->location, SideOfInstance(*first), second->rotation};

    CommandDrawing drawing(true);
    NetMgr& nets = *design->GetNetMgr();
    nets.BeginUndoStep();
    MoveComponentInstance(one);
    MoveComponentInstance(two);
    nets.UpdateNets(1, drawing.Port());
    nets.EndUndoStep(false);
    Reselect(*design, *selection, {one.refDes, two.refDes});
    selection->UpdateSelectionState();
    return true;
}

namespace {

// Rotate To and Side: their progress boxes' titles and texts, and what a stop says.
constexpr int kRotateToTitle = 21320;
constexpr int kSideTitle = 21321;
constexpr int kTurningProgress = 21322;
constexpr int kTopSideProgress = 21323;
constexpr int kBottomSideProgress = 21324;
constexpr int kTurningStopped = 21325;
constexpr int kSideStopped = 21326;

// What a command that moves the selected components shows while it works and when the
// user stops it.
struct MoveTexts {
    int titleId;
    int progressId;
    int stoppedId;
};

// Moves every free selected instance to the place `target` gives it, as one undo step, and
// selects them again. A long one shows its progress box: stopped there, it keeps what it
// had moved (one undo step still) and says so.
template <class Target>
void MoveFreeSelection(QenMainFrame& frame, const MoveTexts& texts, Target target)
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(design->GetNetMgr() != nullptr))
        return;
    PlacementSelection* selection = SelectionOf(*design);
    if (!GEN_CHECK(selection != nullptr))
        return;
    const std::vector<AString> names = SelectedInstanceNames(*selection);
    NetMgr& nets = *design->GetNetMgr();
    CommandProgress progress(texts.titleId, texts.progressId, static_cast<int>(names.size()));
    // Those the workspace refuses are named in one message once the command has ended.
    std::vector<std::unique_ptr<DrawObj>> leaving;
    {
        const struct Collecting {
            explicit Collecting(std::vector<std::unique_ptr<DrawObj>>* list) { leavingWorkspace = list; }
            ~Collecting() { leavingWorkspace = nullptr; }
        } collecting(&leaving);
        CommandDrawing drawing(true);
        nets.BeginUndoStep();
        selection->DeselectAll();
        for (const AString& name : names) {
            CompInstance* instance = FindInstance(*design, name);
            if (GEN_CHECK(instance != nullptr) && instance->GetFixedState() == DrawObj::kFree)
                frame.MoveComponentInstance(target(name, *instance));
            if (!progress.Step())
                break;
        }
        nets.UpdateNets(1, drawing.Port(), &progress);
        Reselect(*design, *selection, names);
        selection->UpdateSelectionState();
        nets.EndUndoStep(false);
    }
    if (progress.Shown())
        design->UpdateAllViews(0);
    if (!leaving.empty()) {
        std::vector<DrawObj*> named;
        for (const std::unique_ptr<DrawObj>& obj : leaving)
            named.push_back(obj.get());
        tools::ShowLeavingWorkspace(named, frame.GetFrameHandle());
    }
    if (progress.CutShort())
        InfoBox(kButtonsOk, texts.stoppedId, frame.GetFrameHandle(), progress.Done(), progress.Total());
}

}  // namespace

void QenMainFrame::RotateSelectionTo(int angle)
{
    MoveFreeSelection(*this, {kRotateToTitle, kTurningProgress, kTurningStopped},
                      [angle](const AString& name, const CompInstance& instance) {
                          return ComponentMove{name, instance.location, SideOfInstance(instance), angle};
                      });
}

void QenMainFrame::SetSelectionSide(int side)
{
    const int progressId = side == 0 ? kTopSideProgress : kBottomSideProgress;
    MoveFreeSelection(*this, {kSideTitle, progressId, kSideStopped},
                      [side](const AString& name, const CompInstance& instance) {
                          return ComponentMove{name, instance.location, static_cast<std::uint8_t>(side),
                                               instance.rotation};
                      });
}

void QenMainFrame::SelectSingleSidedComponents()
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr))
        return;
    PlacementSelection* selection = SelectionOf(*design);
    NetMgr* nets = design->GetNetMgr();
    if (!GEN_CHECK(selection != nullptr) || !GEN_CHECK(nets != nullptr))
        return;
    // Selecting does not change the table, but a walk of its own keeps clear of any
    // other walk of it.
    std::vector<CompInstance*> candidates;
    const auto walk = nets->CreateObjectIterator();
    while (DrawObj* obj = walk->Next()) {
        if (CompInstance* instance = AsInstance(obj); instance && instance->singleSided && !instance->IsSelected())
            candidates.push_back(instance);
    }
    bool any = false;
    for (CompInstance* instance : candidates)
        any = selection->SelectObject(instance, true) || any;
    if (any) {
        selection->UpdateSelectionState();
        ShowSelectionChanged(*design);
    }
}

namespace {

// Undo and Redo: their progress boxes' titles and texts.
constexpr int kUndoTitle = 21327;
constexpr int kRedoTitle = 21328;
constexpr int kUndoProgress = 21329;
constexpr int kRedoProgress = 21330;

bool UndoOrRedo(bool redo)
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr))
        return true;
    if (design->IsCurrentToolBusy()) {
        SoundBeep();
        return true;
    }
    if (PlacementSelection* selection = SelectionOf(*design))
        selection->DeselectAll();
    NetMgr* nets = design->GetNetMgr();
    auto* undo = nets ? dynamic_cast<UndoMgr*>(nets->GetUndoRecorder()) : nullptr;
    if (!GEN_CHECK(undo != nullptr))
        return true;
    // The frame's command has no view at hand: the replay draws on the active view's port.
    model::DrawPort* port = ContextMgr::GetActivePort();
    // A long replay counts the step's changes in a box. It offers no stop: a step half
    // replayed would be neither in effect nor taken back, and the history keeps steps
    // whole.
    CommandProgress progress(redo ? kRedoTitle : kUndoTitle, redo ? kRedoProgress : kUndoProgress, 0,
                             CommandProgress::Stop::kNotOffered);
    if (redo)
        undo->Redo(port, &progress);
    else
        undo->Undo(port, &progress);
    if (Tool* tool = design->GetCurrentTool())
        tool->Activate();
    return true;
}

}  // namespace

bool QenMainFrame::Undo()
{
    return UndoOrRedo(false);
}

bool QenMainFrame::Redo()
{
    return UndoOrRedo(true);
}

void QenMainFrame::RefreshPlacementProposal(CompInstance* instance)
{
    if (!GEN_CHECK(instance != nullptr))
        return;
    const AString refDes = instance->GetRefDes();
    if (placementProposal && placementProposal->refDes == refDes && placementProposal->location == instance->location &&
        placementProposal->side == SideOfInstance(*instance) && placementProposal->angle == instance->rotation)
        return;
    // A new proposal starts from where the instance stands; only a supplied location
    // moves it.
    auto proposal = std::make_unique<PlacementProposal>();
    proposal->refDes = refDes;
    proposal->location = instance->location;
    proposal->side = SideOfInstance(*instance);
    proposal->angle = instance->rotation;
    proposal->hasLocation = false;
    placementProposal = std::move(proposal);
}

bool QenMainFrame::PlaceSelectionAction()
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(design->GetNetMgr() != nullptr))
        return false;
    PlacementSelection* selection = SelectionOf(*design);
    if (!GEN_CHECK(selection != nullptr))
        return false;
    const std::vector<DrawObj*> selected = selection->GetSelectedObjects();
    NetMgr& nets = *design->GetNetMgr();
    if (selected.size() == 1) {
        std::vector<VaskoPoly*> areas;
        auto* view = dynamic_cast<QenView*>(AView::GetActive());
        CompInstance* instance = AsInstance(selected[0]);
        if (!view || !view->GetPlacementAreaRects(&areas)) {
            char name[NetMgr::kObjectNameSize] = "";
            selected[0]->GetName(name, sizeof name, 0);
            InfoBox(kButtonsOk, placementcmd::kNoPlacementAreaMessage, GetFrameHandle(), name);
            return false;
        }
        if (!instance || instance->onBoard || instance->GetFixedState() != DrawObj::kFree)
            return false;
        RefreshPlacementProposal(instance);
        // Only a proposal that was given a place moves the instance; one made from the
        // instance alone would move it nowhere, or to the origin.
        if (placementProposal && placementProposal->hasLocation) {
            const ComponentMove move{placementProposal->refDes, placementProposal->location, placementProposal->side,
                                     placementProposal->angle};
            CommandDrawing drawing(true);
            selection->DeselectAll();
            nets.BeginUndoStep();
            MoveComponentInstance(move);
            nets.UpdateNets(1, drawing.Port());
            nets.EndUndoStep(false);
            Reselect(*design, *selection, {move.refDes});
            selection->UpdateSelectionState();
        }
        placementProposal.reset();
        return false;
    }
    if (selected.size() > 1) {
        const std::vector<AString> names = SelectedInstanceNames(*selection);
        CommandDrawing drawing(false);
        nets.BeginUndoStep();
        selection->DeselectAll();
        nets.UpdateNets(1, drawing.Port());
        Reselect(*design, *selection, names);
        selection->UpdateSelectionState();
        nets.EndUndoStep(false);
        return true;
    }
    return false;
}

namespace {

// Every selected object in a collection for the highlight tool.
bool CollectSelection(PlacementSelection& selection, VaskoArray* out)
{
    for (DrawObj* obj : selection.GetSelectedObjects()) {
        if (!out->Add(obj)) {
            out->Truncate(nullptr);
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// Highlight and Unhighlight of the selection: their progress box's title and texts, and
// what a stop says.
constexpr int kHighlightTitle = 21337;
constexpr int kLightingProgress = 21338;
constexpr int kPuttingOutProgress = 21339;
constexpr int kLightingStopped = 21343;
constexpr int kPuttingOutStopped = 21344;

// Lights or puts out the nets of every selected object. A long one counts the objects in
// a box and stops at its Cancel, keeping those it had done; highlights are not edits, so
// there is no undo step to make.
void SetSelectionHighlight(bool light, platform::WindowHandle owner)
{
    QenDesign* design = ActiveQenDesign();
    PlacementSelection* selection = design ? SelectionOf(*design) : nullptr;
    if (!GEN_CHECK(selection != nullptr))
        return;
    VaskoArray objects;
    if (!CollectSelection(*selection, &objects))
        return;
    CommandProgress progress(kHighlightTitle, light ? kLightingProgress : kPuttingOutProgress, objects.GetCount());
    HighlightTool highlighter(ContextMgr::GetActivePort());
    if (light)
        highlighter.HighlightNet(&objects, QenHighlightTopicObj::Current(), &progress);
    else
        highlighter.UnhighlightNet(&objects, QenHighlightTopicObj::Current(), &progress);
    objects.Truncate(nullptr);
    design->UpdateAllViews(0);
    if (progress.CutShort())
        InfoBox(kButtonsOk, light ? kLightingStopped : kPuttingOutStopped, owner, progress.Done(),
                progress.Total());
}

}  // namespace

void QenMainFrame::HighlightSelection() { SetSelectionHighlight(true, GetFrameHandle()); }

void QenMainFrame::UnhighlightSelection() { SetSelectionHighlight(false, GetFrameHandle()); }

void QenMainFrame::ClearAllHighlights()
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr))
        return;
    HighlightTool(ContextMgr::GetActivePort()).ClearAllHighlights(QenHighlightTopicObj::Current());
    design->UpdateAllViews(0);
}

void QenMainFrame::OnPathNetCommand()
{
    QenNetNameDlg dialog(GetFrameHandle());
    if (dialog.RunModal() == 1)
        StartPathToolOnNet(dialog.GetChosenName().GetString());
}

void QenMainFrame::StartPathToolOnNet(const char* netName)
{
    QenDesign* design = ActiveQenDesign();
    PlacementSelection* selection = design ? SelectionOf(*design) : nullptr;
    if (!GEN_CHECK(selection != nullptr) || !GEN_CHECK(netName != nullptr) ||
        !GEN_CHECK(design->GetNetMgr() != nullptr))
        return;
    selection->DeselectAll();
    ShowSelectionChanged(*design);
    CommandDrawing drawing(false);
    GEN_CHECK(design->GetNetMgr()->FindByName(netName) != nullptr);
    // No placement engine runs in this program, so a net yields no component to route:
    // the user is told and may pick another net.
    InfoBox(kButtonsOk, placementcmd::kNoNetComponentsMessage, GetFrameHandle(), netName);
    OnPathNetCommand();
}

void QenMainFrame::SelectComponentsByNet()
{
    QenDesign* design = ActiveQenDesign();
    PlacementSelection* selection = design ? SelectionOf(*design) : nullptr;
    if (!GEN_CHECK(selection != nullptr) || !GEN_CHECK(design->GetNetMgr() != nullptr))
        return;
    selection->DeselectAll();
    ShowSelectionChanged(*design);
    CommandDrawing drawing(false);
    QenNetNameDlg dialog(GetFrameHandle());
    if (dialog.RunModal() != 1)
        return;
    GEN_CHECK(design->GetNetMgr()->FindByName(dialog.GetChosenName().GetString()) != nullptr);
    // No placement engine runs in this program: a net lists no components to select.
    selection->UpdateSelectionState();
    ShowSelectionChanged(*design);
}

void QenMainFrame::StartBypassCapsTool()
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr))
        return;
    if (GetCurrentToolCommand() == qencmd::kBypassCaps &&
        dynamic_cast<BypassCapsTool*>(design->GetCurrentTool()) != nullptr)
        return;
    auto* tool = new BypassCapsTool();
    if (!SetTool(tool, qencmd::kBypassCaps)) {
        delete tool;
        return;
    }
    if (!tool->RunSettings()) {
        if (ViewTool* selectTool = design->GetViewSite().GetSelectTool())
            SetTool(selectTool, qencmd::kSelectTool);
    }
}

// --- the select tool's commands ---
// The design's select tool runs them through its command interface where it has one, else
// QEN's own select tool does.

bool QenMainFrame::PickFromOverlap()
{
    QenDesign* design = ActiveQenDesign();
    PlacementToolCommands* toolCommands = design ? ToolCommandsOf(*design) : nullptr;
    if (!toolCommands)
        return false;
    if (SelectToolIsCurrent(*design, SelectionOf(*design)))
        toolCommands->PickFromOverlapList();
    return true;
}

bool QenMainFrame::RunObjectProperties()
{
    QenDesign* design = ActiveQenDesign();
    if (PlacementToolCommands* toolCommands = design ? ToolCommandsOf(*design) : nullptr)
        toolCommands->OnContextCommand(qencmd::kSelectToolProperties);
    else if (QenSelectTool* tool = design ? QenSelectToolOf(*design) : nullptr)
        tool->OnCommand(qencmd::kSelectToolProperties);
    // The command goes on to the application too.
    return false;
}

bool QenMainFrame::AlignSelectionCommand()
{
    QenDesign* design = ActiveQenDesign();
    if (!design)
        return false;
    const bool selectCurrent = SelectToolIsCurrent(*design, SelectionOf(*design));
    if (PlacementToolCommands* toolCommands = ToolCommandsOf(*design)) {
        if (selectCurrent)
            toolCommands->AlignSelection();
        return true;
    }
    QenSelectTool* tool = QenSelectToolOf(*design);
    if (tool && selectCurrent)
        tool->AlignSelection();
    return tool != nullptr;
}

bool QenMainFrame::StartArrangeCommand(int mode)
{
    QenDesign* design = ActiveQenDesign();
    if (!design)
        return false;
    if (PlacementToolCommands* toolCommands = ToolCommandsOf(*design)) {
        toolCommands->StartArrange(mode);
        return true;
    }
    QenSelectTool* tool = QenSelectToolOf(*design);
    if (!tool)
        return false;
    tool->StartArrange(mode);
    return true;
}

bool QenMainFrame::SelectAllCommand()
{
    QenDesign* design = ActiveQenDesign();
    if (!design)
        return false;
    if (PlacementToolCommands* toolCommands = ToolCommandsOf(*design)) {
        toolCommands->SelectAll();
    } else {
        QenSelectTool* tool = QenSelectToolOf(*design);
        if (!tool)
            return false;
        tool->SelectAll();
    }
    ShowSelectionChanged(*design);
    return true;
}

bool QenMainFrame::DeselectAllCommand()
{
    QenDesign* design = ActiveQenDesign();
    PlacementSelection* selection = design ? SelectionOf(*design) : nullptr;
    if (GEN_CHECK(selection != nullptr)) {
        selection->DeselectAll();
        ShowSelectionChanged(*design);
    }
    return true;
}
