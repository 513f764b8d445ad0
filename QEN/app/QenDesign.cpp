#include "QEN/app/QenDesign.h"

#include "QEN/app/DesignManagerView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenEcoMgr.h"
#include "QEN/constraints/Constraint.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenRoomMgr.h"
#include "QEN/hostlink/QenRulesMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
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

bool g_placementOverlayShown = false;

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

void QenDesign::SetPlacementOverlayShown(bool shown)
{
    g_placementOverlayShown = shown;
}

QenDesign::QenDesign()
{
    GEN_CHECK(selectTool == nullptr);
    GEN_CHECK(layerMgr == nullptr);
    GEN_CHECK(netMgr == nullptr);
    GEN_CHECK(ecoMgr == nullptr);
    GEN_CHECK(rulesMgr == nullptr);
    GEN_CHECK(roomMgr == nullptr);
    hostlink::PlacementDesign::SetCurrent(this);
    framework::SetFrameDesign(&viewSite);
}

QenDesign::~QenDesign()
{
    DesignManagerView::DesignClosing(this);
    // The keepouts belong to their layers' indexes, which the layer manager deletes.
    keepouts.Truncate(nullptr);
    DeleteItems<VaskoPoly>(freePadOutlines);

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
    if (hostlink::PlacementDesign::Current() == this)
        hostlink::PlacementDesign::SetCurrent(nullptr);
    if (framework::GetFrameDesign() == &viewSite)
        framework::SetFrameDesign(nullptr);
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
    InitDesign(kSelectCommand);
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
    (void)commandId;
    if (!CreateDefaultContents(0))
        return false;

    GEN_CHECK(layerMgr == nullptr);
    layerMgr = MakeLayerMgr();
    if (!layerMgr)
        return false;
    if (auto* layers = dynamic_cast<QenLayerMgr*>(layerMgr); layers && !layers->CreateDefaultLayers())
        return false;

    GEN_CHECK(netMgr == nullptr);
    // The placement net manager makes its name table (1009 buckets) as it is made.
    netMgr = MakeNetMgr();
    if (!netMgr)
        return false;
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
    if (writeBack(*netMgr) != 0)
        return false;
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
    GEN_CHECK(AMainFrame::Get() != nullptr);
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
        if (view && AView::GetActive() == view)
            AView::SetActive(nullptr);
        if (QenChildFrame* frame = QenChildFrame::FindFrameOf(view))
            delete frame;
        else
            RemoveView(documentView);
    }
    SetAutoDelete(autoDelete);
    Design::OnCloseDocument();
}

void QenDesign::OnCompInstanceChanged(CompInstance& instance, const GenPoint* pivot)
{
    (void)instance;
    (void)pivot;
    if (g_placementOverlayShown)
        InvalidateBoardArea();
}

void QenDesign::InvalidateBoardArea()
{
    AView* view = AView::GetActive();
    if (!GEN_CHECK(view != nullptr))
        return;
    const GenRect& box = boardOutline.GetBox();
    GenPoint a(box.x1, box.y1);
    GenPoint b(box.x2, box.y2);
    if (!GEN_CHECK(view->Mapping().WorldToDevice(&a) && view->Mapping().WorldToDevice(&b)))
        return;
    win::RECT device;
    device.left = std::min(a.x, b.x) - 1;
    device.right = std::max(a.x, b.x) + 1;
    device.top = std::min(a.y, b.y) - 1;
    device.bottom = std::max(a.y, b.y) + 1;
    view->InvalidateView(&device, false);
}

namespace {

enum DomainBits : unsigned {
    kDesignDomain = 1u << 0,
    kLayerDomain = 1u << 1,
    kRoomDomain = 1u << 2,
    kComponentDomain = 1u << 3,
    kNetClassDomain = 1u << 4,
    kNetDomain = 1u << 5,
    kClassToClassDomain = 1u << 6,
};

struct DisplayedRule {
    int nameId;
    unsigned domains;
};

// The rules the board overlay shows, by the domains it shows them for; the first entry
// whose name matches and whose domains hold the constraint's decides.
constexpr DisplayedRule kDisplayedRules[] = {
    {14708, kDesignDomain},
    {14554, kDesignDomain | kLayerDomain | kNetClassDomain | kNetDomain | kClassToClassDomain},
    {14550, kDesignDomain | kLayerDomain | kNetClassDomain | kNetDomain | kClassToClassDomain},
    {14709, kDesignDomain | kLayerDomain | kComponentDomain},
    {14712, kDesignDomain | kLayerDomain | kRoomDomain},
    {14533, kDesignDomain | kLayerDomain | kRoomDomain},
    {14576, kDesignDomain | kNetClassDomain | kNetDomain},
    {14540, kNetDomain},
    {14577, 0},
    {14710, 0},
    {14533, kComponentDomain},
};

unsigned DomainOf(const Constraint& constraint)
{
    if (constraint.IsDomain21088())
        return kDesignDomain;
    if (constraint.IsDomain21089())
        return kLayerDomain;
    if (constraint.IsDomain21090())
        return kRoomDomain;
    if (constraint.IsDomain21091())
        return kComponentDomain;
    if (constraint.IsDomain21092())
        return kNetClassDomain;
    if (constraint.IsDomain21093())
        return kNetDomain;
    if (constraint.IsDomain21094())
        return kClassToClassDomain;
    return 0;
}

}  // namespace

bool QenDesign::IsDisplayedRuleConstraint(const Constraint& constraint)
{
    const std::string name = constraint.GetAttrName();
    const unsigned domain = DomainOf(constraint);
    for (const DisplayedRule& rule : kDisplayedRules) {
        const std::string* text = platform::FindString(rule.nameId);
        if (text && *text == name && (rule.domains & domain) != 0)
            return true;
    }
    return false;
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
