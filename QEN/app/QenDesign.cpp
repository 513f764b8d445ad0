#include "QEN/app/QenDesign.h"

#include "QEN/app/QenCommandIds.h"
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenConstraintSync.h"
#include "QEN/app/QenEcoMgr.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/constraints/Constraint.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenRoomMgr.h"
#include "QEN/hostlink/QenRulesMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/docs/ModifyTextDlg.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/StatusLine.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/tools/UndoMgr.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kAskToSave = 61442;
constexpr int kRule14709 = 14709;

QenDesign::HostWriteBack& InstalledWriteBack()
{
    static QenDesign::HostWriteBack writeBack;
    return writeBack;
}

template <typename T>
void DeleteItems(VaskoArray& array)
{
    void* item = nullptr;
    for (bool more = array.MoveFirst(&item); more; more = array.MoveNext(&item))
        delete static_cast<T*>(item);
    array.Truncate(nullptr);
}

}  // namespace

void QenDesign::SetHostWriteBack(HostWriteBack writeBack)
{
    InstalledWriteBack() = std::move(writeBack);
}

QenDesign::QenDesign()
{
    partitions.SetDesign(this);
    GEN_CHECK(selectTool == nullptr);
    GEN_CHECK(layerMgr == nullptr);
    GEN_CHECK(netMgr == nullptr);
    GEN_CHECK(ecoMgr == nullptr);
    GEN_CHECK(rulesMgr == nullptr);
    GEN_CHECK(roomMgr == nullptr);
}

QenDesign::~QenDesign()
{
    DesignManagerView::DesignClosing(this);
    // Constraint editor pane: it lets go of the design that goes.
    if (auto* frame = dynamic_cast<QenMainFrame*>(AMainFrame::Get()))
        if (ConstraintPrecedenceView* editor = frame->GetConstraintEditorView();
            editor && editor->GetDesign() == static_cast<Design*>(this))
            editor->Reset();
    // The keepouts belong to their layers' indexes, which the layer manager deletes.
    keepouts.Truncate(nullptr);
    DeleteItems<VaskoPoly>(freePadOutlines);

    // The select tool lets go of the selection before the objects go.
    delete selectTool;
    selectTool = nullptr;
    // The placed objects leave their nets first: a net deleted with members still
    // linked would leave them pointing into its freed chain.
    if (netMgr) {
        for (SetObj* member = netMgr->GetFirst(); member != nullptr; member = netMgr->GetNext()) {
            auto* net = static_cast<Net*>(member);
            while (DrawObj* node = net->GetFirstNode())
                net->RemoveNode(node, 0, 0);
            while (DrawObj* connection = net->GetFirstConnection())
                net->RemoveConnection(connection, 0);
        }
    }
    delete netMgr;
    netMgr = nullptr;
    delete layerMgr;
    layerMgr = nullptr;
    delete ecoMgr;
    ecoMgr = nullptr;
    delete rulesMgr;
    rulesMgr = nullptr;
    delete roomMgr;
    roomMgr = nullptr;

    GEN_CHECK(AMainFrame::Get() != nullptr);
    hostlink::CloseHostDesign();
}

const char* QenDesign::GetHostKind() const
{
    return ::GetHostKind();
}

bool QenDesign::OnNewDocument()
{
    if (!Design::OnNewDocument())
        return false;
    // The set-up's own answer is not the document's: a design that could not make all
    // of its managers is still a document the load can refuse.
    InitDesign(qencmd::kSelectTool);
    return true;
}

LayerMgr* QenDesign::MakeLayerMgr()
{
    return new QenLayerMgr();
}

NetMgr* QenDesign::MakeNetMgr()
{
    return new QenNetMgr(std::make_unique<UndoMgr>());
}

EcoMgr* QenDesign::MakeEcoMgr()
{
    return new QenEcoMgr();
}

RulesMgr* QenDesign::MakeRulesMgr()
{
    return new QenRulesMgr(*this);
}

RoomMgr* QenDesign::MakeRoomMgr()
{
    return new QenRoomMgr();
}

bool QenDesign::InitDesign(int commandId)
{
    GEN_CHECK(selectTool == nullptr);
    // The model reaches the selection through the active design's select tool.
    tools::InstallSelectToolLinks();
    // Text entry: a text's properties open the modify-text dialog.
    docs::ModifyTextEditing::Install();
    selectTool = new QenSelectTool();
    SetCurrentTool(selectTool, commandId);
    if (!CreateDefaultContents(0))
        return false;

    GEN_CHECK(layerMgr == nullptr);
    layerMgr = MakeLayerMgr();
    if (!layerMgr)
        return false;
    if (auto* layers = dynamic_cast<QenLayerMgr*>(layerMgr); layers && !layers->CreateDefaultLayers(*this))
        return false;

    GEN_CHECK(netMgr == nullptr);
    // The placement net manager makes its name table (1009 buckets) as it is made.
    netMgr = MakeNetMgr();
    if (!netMgr)
        return false;
    netMgr->SetDesign(this);
    GEN_CHECK(netMgr->GetFreeId() >= 1);

    GEN_CHECK(ecoMgr == nullptr);
    ecoMgr = MakeEcoMgr();
    if (!ecoMgr || !ecoMgr->InitKeywords())
        return false;

    GEN_CHECK(rulesMgr == nullptr);
    rulesMgr = MakeRulesMgr();
    if (!rulesMgr)
        return false;

    if (!static_cast<GridMngr*>(GetGridLinks())->CreateDefaultGrids(true))
        return false;

    GEN_CHECK(roomMgr == nullptr);
    roomMgr = MakeRoomMgr();
    if (!roomMgr)
        return false;

    // The partition manager made its tables as it was made.
    padStyles.Init(1, true);
    patterns.Init(kNameBuckets, false);
    components.Init(kNameBuckets, false);
    padShapes.Init(kNameBuckets, false);

    LoadUndoDepth();
    return true;
}

bool QenDesign::WriteToHost(int mode)
{
    (void)mode;
    if (!GEN_CHECK(netMgr != nullptr))
        return false;
    const HostWriteBack& writeBack = InstalledWriteBack();
    if (!GEN_CHECK(static_cast<bool>(writeBack)))
        return false;
    // An edit that came while the write ran (its progress box lets window messages
    // through) may not be in what went: the design stays marked.
    const std::uint64_t editsBefore = ModificationCount();
    if (writeBack(*this) != 0)
        return false;
    if (ModificationCount() != editsBefore)
        return true;
    SetModifiedFlag(false);
    SetChanged(false);
    return true;
}

void QenDesign::LoadUndoDepth()
{
    if (!GEN_CHECK(netMgr != nullptr))
        return;
    if (model::UndoRecorder* undo = netMgr->GetUndoRecorder())
        undo->LoadDepthSetting();
}

void QenDesign::SaveUndoDepth()
{
    if (!GEN_CHECK(netMgr != nullptr))
        return;
    if (model::UndoRecorder* undo = netMgr->GetUndoRecorder())
        undo->SaveDepthSetting();
}

std::int32_t QenDesign::GetDesignRule14709()
{
    auto* rules = dynamic_cast<QenRulesMgr*>(rulesMgr);
    int value = 0;
    if (!rules || !rules->GetDesignRule(kRule14709, value, GetDisplayUnit()))
        return 0;
    return value;
}

bool QenDesign::OnSaveDocument(const char* path)
{
    (void)path;
    return WriteToHost(0);
}

bool QenDesign::DoSave(const char* path)
{
    return OnSaveDocument(path);
}

bool QenDesign::SaveQuestion()
{
    // A value still being typed in the constraint grid is an edit the close would lose.
    if (auto* frame = dynamic_cast<QenMainFrame*>(AMainFrame::Get()))
        frame->EndConstraintGridEdit();
    if (!IsModified())
        return true;
    const std::string name = GetTitle().empty() ? std::string("Untitled") : GetTitle();
    switch (InfoBox(kButtonsYesNoCancel, kAskToSave, nullptr, name.c_str())) {
    case kAnswerOkYes: return DoSave(GetPathName().c_str());
    case kAnswerNo: return true;
    default: return false;
    }
}

void QenDesign::OnChangedViewList()
{
    if (AMainFrame* frame = AMainFrame::Get())
        frame->SetTabbedWorkbook(GetViews().size() > 1);
    Design::OnChangedViewList();
}

namespace {
// What the status line says of the last write, while it says it.
std::string g_writtenStatus;
}  // namespace

void QenDesign::ShowWrittenStatus(const std::string& text)
{
    StatusLine* line = StatusLine::Get();
    if (!line)
        return;
    line->ShowText(text);
    g_writtenStatus = text;
}

void QenDesign::OnModifiedFlagChanged()
{
    QenMainFrame::ShowDesignCaptions(*this);
    if (!IsModified() || g_writtenStatus.empty())
        return;
    // An edit after the write: what the write said no longer holds, unless the status line
    // says something else by now.
    if (StatusLine* line = StatusLine::Get()) {
        std::string shown;
        line->GetText(&shown);
        if (shown == g_writtenStatus)
            line->ClearText();
    }
    g_writtenStatus.clear();
}

void QenDesign::OnCloseDocument()
{
    // Taking the windows down below leaves the view list empty, which asks to close again.
    if (closing)
        return;
    closing = true;
    DesignManagerView::DesignClosing(this);
    // A tool in the middle of an operation ends it as a right click would.
    if (AMainFrame::IsToolBusy()) {
        GenPoint location;
        ACursor::GetCursorLocation(&location);
        ACursor::JumpCursorTo(&location);
        if (AView* view = AView::GetActive())
            view->RightClickAtMouse();
    }
    // Any other tool than the select tool is the design's while it is current (the frame
    // deletes it when it puts another in its place): it is cancelled and deleted while
    // the views it draws in still stand, and the select tool is current again.
    if (Tool* tool = GetCurrentTool(); tool != nullptr && selectTool != nullptr && tool != selectTool) {
        tool->Cancel();
        SetCurrentTool(selectTool, qencmd::kSelectTool);
        delete tool;
    }
    GEN_CHECK(AMainFrame::Get() != nullptr);
    if (auto* frame = dynamic_cast<QenMainFrame*>(AMainFrame::Get()))
        frame->ResetConstraintModel();
    if (Design* active = Design::GetActiveDesign())
        active->SetTitle("Untitled");

    // The windows go first, while the design they show is still there.
    const bool autoDelete = IsAutoDelete();
    SetAutoDelete(false);
    const std::vector<platform::DocumentView*> views = GetViews();
    for (platform::DocumentView* documentView : views) {
        auto* view = dynamic_cast<AView*>(documentView);
        if (view && ContextMgr::GetActiveView() == view)
            ContextMgr::SetActiveView(nullptr);
        ContextMgr::ForgetView(view);
        if (QenChildFrame* frame = QenChildFrame::FindFrameOf(view))
            delete frame;
        else
            RemoveView(documentView);
    }
    SetAutoDelete(autoDelete);
    Design::OnCloseDocument();
    // The main window's title named the design (a schematic one names it there itself).
    if (auto* frame = dynamic_cast<QenMainFrame*>(AMainFrame::Get()))
        frame->ShowProgramTitle();
}

void QenDesign::OnCompInstanceChanged(CompInstance& instance, const GenPoint* pivot)
{
    (void)pivot;
    ::OnCompInstanceChanged(&instance);
}

void QenDesign::UpdateAllViews(int hint)
{
    auto* sender = dynamic_cast<QenView*>(AView::GetActive());
    for (platform::DocumentView* view : GetViewSite().GetViews()) {
        if (auto* placementView = dynamic_cast<QenView*>(view); placementView && placementView != sender)
            placementView->OnUpdate(sender, hint);
    }
}

void QenDesign::InvalidateBoardArea()
{
    ::InvalidateBoardArea(*this);
}

void QenDesign::PostComponentRowUpdate(CompInstance& instance)
{
    if (auto* frame = dynamic_cast<QenMainFrame*>(AMainFrame::Get()))
        frame->PostComponentRowUpdate(&instance);
}

std::vector<std::string> QenDesign::RulesInError()
{
    // The main frame's engine evaluates the active design's rules; another design's, such
    // as one the save question writes while it is not active, are evaluated on their own.
    auto* frame = dynamic_cast<QenMainFrame*>(AMainFrame::Get());
    if (frame != nullptr && Design::GetActiveDesign() == this)
        return frame->RulesInError();
    return RulesInErrorOf(*this);
}

bool QenDesign::IsDisplayedRuleConstraint(const Constraint& constraint)
{
    return ::IsDisplayedRuleConstraint(constraint);
}

int AddViewRotationToAngle(int angle, bool flipped)
{
    int rotation = 0;
    if (auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign())) {
        rotation = design->GetViewRotation();
        if (!GEN_CHECK(rotation >= 0 && rotation <= 3))
            rotation = 0;
    }
    int turned = angle + rotation * 900;
    if (flipped && (rotation == 1 || rotation == 3))
        turned += 1800;
    turned %= 3600;
    return turned < 0 ? turned + 3600 : turned;
}
