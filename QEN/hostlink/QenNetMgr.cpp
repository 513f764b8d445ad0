/*
 * Keeps a placement design's objects entered consistently in their layer's locator, the table of
 * placed objects and the nets. AddObject and RemoveObject do this for edits and can record undo;
 * ReinsertObject and WithdrawObject move objects in and out without recording, and leave a
 * component's pad membership alone. Names of withdrawn on-board components wait in a pending list
 * until RefreshPendingComponents works out their board flags again. For a drag, BeginComponentDrag
 * swaps pads and marks nets in dragNets, ShowDragStart starts those nets, the step methods forward
 * to them, and CommitDrag or CancelDrag ends the transaction and drops the marks.
 */
#include "QEN/hostlink/QenNetMgr.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "cmn/core/AString.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/Locator.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/CString.h"

#include <algorithm>
#include <cstring>

namespace {

using hostlink::IsFromTo;

constexpr std::int32_t kAdded = 0;
constexpr std::int32_t kDeleted = 1;

CompInstance* AsInstance(DrawObj* obj)
{
    return obj && obj->kind == VaskoObj::kCompInstance ? static_cast<CompInstance*>(obj) : nullptr;
}

void RefreshBoardFlag(CompInstance* instance)
{
    instance->onBoard = instance->OverlapsBoardOutline() ? 1 : 0;
}

// The design-manager pane's row of an instance that entered the design is refreshed.
void TellRowChanged(CompInstance* instance)
{
    if (hostlink::PlacementDesign* design = instance->GetDesign())
        design->PostComponentRowUpdate(*instance);
}

// Brings an angle into 0 to 3599, where 3600 is a full turn. The remainder of a negative number is
// negative in C++, hence the second step: -900 stays -900, becomes 2700 after the addition, and
// 2700 is the answer. The 64-bit parameter lets callers add angles without overflow.
int NormalizedAngle(std::int64_t angle)
{
    return static_cast<int>(((angle % 3600) + 3600) % 3600);
}

// Each pad of the placed component that names a net, with that net (a pad naming a net
// the manager lacks is skipped) and the id it named.
template <typename Visit>
void ForEachNamedPadNet(const QenNetMgr& nets, CompInstance* instance, Visit visit)
{
    for (QenPad* pad : instance->GetPads()) {
        if (!pad || pad->netId == 0)
            continue;
        // Copied before the visit because EnterPadsIntoNets zeroes the pad's own id and still
        // needs the id it named for the undo record.
        const int netId = pad->netId;
        QenNet* net = nets.GetQenNet(netId);
        if (!GEN_CHECK(net != nullptr))
            continue;
        visit(pad, net, netId);
    }
}

}  // namespace

QenNetMgr::QenNetMgr(std::unique_ptr<model::UndoRecorder> undo) : NetMgr(std::move(undo))
{
    GEN_CHECK(Init(kNetBuckets, false));
}

QenNetMgr::~QenNetMgr()
{
    // A name still waiting here means a withdrawal was not followed by RefreshPendingComponents.
    // The list holds untyped pointers, so each is cast back to CString before it is deleted.
    GEN_CHECK(pendingComponents.GetCount() == 0);
    while (void* name = pendingComponents.Pop())
        delete static_cast<CString*>(name);
}

QenNet* QenNetMgr::GetQenNet(int netId) const
{
    // The range is tested before the cast to short, which would otherwise turn an id such as 65537
    // into 1 and answer with the wrong net. Null also comes back when the net found is not a
    // QenNet.
    if (netId <= 0 || netId > SHRT_MAX)
        return nullptr;
    return dynamic_cast<QenNet*>(GetNetById(static_cast<short>(netId)));
}

// Answers a layer only when it has a locator, so callers may use layer->locator without testing it
// again.
Layer* QenNetMgr::LayerOf(const DrawObj* obj)
{
    DesignContext* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!GEN_CHECK(layers != nullptr))
        return nullptr;
    Layer* layer = layers->GetLayerById(obj->layerId);
    if (!GEN_CHECK(layer != nullptr) || !GEN_CHECK(layer->locator != nullptr))
        return nullptr;
    return layer;
}

bool QenNetMgr::IsZeroLengthLine(DrawObj* obj) const
{
    if (obj->kind != VaskoObj::kLine)
        return false;
    const auto* line = static_cast<const Line*>(obj);
    return line->GetOneEndPoint() == line->GetOtherEndPoint();
}

bool QenNetMgr::IsNameTaken(DrawObj* obj)
{
    if (!GetObjectHash().HasBuckets())
        return false;
    // Read as the table of placed objects reads names, so that a long name is not taken
    // for another that begins as it does.
    char name[kObjectNameSize] = "";
    obj->GetName(name, sizeof name, 0);
    DrawObj* holder = FindPlacedObject(name);
    // An object that finds itself under its own name is not in conflict; only a different holder
    // counts.
    return holder != nullptr && holder != obj;
}

// Each pad is handed to its net with its own id cleared, while the id it named goes into the undo
// record.
void QenNetMgr::EnterPadsIntoNets(CompInstance* instance)
{
    ForEachNamedPadNet(*this, instance, [this](QenPad* pad, QenNet* net, int netId) {
        pad->SetNetId(0);
        net->AddNode(pad);
        if (IsRecordingUndo())
            RecordUndoNode(kAdded, pad, netId);
    });
}

void QenNetMgr::TakePadsOutOfNets(CompInstance* instance, bool record)
{
    ForEachNamedPadNet(*this, instance, [this, record](QenPad* pad, QenNet* net, int netId) {
        net->RemoveNode(pad, 0, 1);
        if (IsRecordingUndo() && record)
            RecordUndoNode(kDeleted, pad, netId);
    });
}

// Refuses null, zero-length lines and components whose name another object holds, all before
// anything is changed. The nets and the undo recorder are reached only after the locator and the
// table have both accepted the object, so a refusal leaves no trace in either. A component's pad
// records precede the record of the component itself.
bool QenNetMgr::AddObject(DrawObj* obj, int, int)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    if (IsZeroLengthLine(obj))
        return false;
    CompInstance* instance = AsInstance(obj);
    if (instance && IsNameTaken(obj))
        return false;
    Layer* layer = LayerOf(obj);
    if (!layer || !layer->locator->Insert(obj))
        return false;
    if (instance) {
        if (!GetObjectHash().Add(obj)) {
            // Takes back the locator entry made just above, so that a component the table refuses
            // is not left findable on its layer.
            layer->locator->Remove(obj);
            return false;
        }
        RefreshBoardFlag(instance);
        TellRowChanged(instance);
        EnterPadsIntoNets(instance);
    }
    if (IsFromTo(obj) && obj->netId != 0) {
        QenNet* net = GetQenNet(obj->netId);
        if (GEN_CHECK(net != nullptr))
            net->AddConnection(obj);
    }
    if (IsRecordingUndo())
        RecordUndoObject(kAdded, obj);
    return true;
}

// Takes the object out of its locator, the table and its nets, but does not delete it: ownership
// stays with the caller or the undo history. A zero record argument suppresses the records of both
// the pads and the object, even while undo is recording.
bool QenNetMgr::RemoveObject(DrawObj* obj, int, int, int, int record)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    Layer* layer = LayerOf(obj);
    if (!layer || !layer->locator->Remove(obj))
        return false;
    if (CompInstance* instance = AsInstance(obj)) {
        if (!GetObjectHash().HasBuckets() || !GetObjectHash().Remove(obj))
            return false;
        TakePadsOutOfNets(instance, record != 0);
    }
    if (IsFromTo(obj) && obj->netId != 0) {
        if (QenNet* net = GetQenNet(obj->netId))
            net->RemoveConnection(obj, 0);
    }
    if (IsRecordingUndo() && record)
        RecordUndoObject(kDeleted, obj);
    return true;
}

// The counterpart of WithdrawObject. Unlike AddObject it neither enters a component's pads into
// nets nor records undo.
bool QenNetMgr::ReinsertObject(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    if (IsZeroLengthLine(obj))
        return false;
    CompInstance* instance = AsInstance(obj);
    if (instance) {
        if (IsNameTaken(obj))
            return false;
        // A component whose name is pending keeps the flag it has for now;
        // RefreshPendingComponents sets it once the list is worked off.
        if (!IsPending(instance->GetRefDes()))
            RefreshBoardFlag(instance);
        TellRowChanged(instance);
    }
    Layer* layer = LayerOf(obj);
    if (!layer || !layer->locator->Insert(obj))
        return false;
    if (IsFromTo(obj)) {
        GEN_CHECK(obj->netId != 0);
        QenNet* net = GetQenNet(obj->netId);
        if (GEN_CHECK(net != nullptr))
            net->AddConnection(obj);
    }
    if (instance && !GetObjectHash().Add(obj)) {
        layer->locator->Remove(obj);
        return false;
    }
    return true;
}

bool QenNetMgr::WithdrawObject(DrawObj* obj, int, int, int)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    Layer* layer = LayerOf(obj);
    if (!layer || !layer->locator->Remove(obj))
        return false;
    if (IsFromTo(obj)) {
        GEN_CHECK(obj->netId != 0);
        QenNet* net = GetQenNet(obj->netId);
        if (GEN_CHECK(net != nullptr))
            net->RemoveConnection(obj, 0);
    }
    if (CompInstance* instance = AsInstance(obj)) {
        // The name is kept rather than the pointer, so the component is looked up afresh when the
        // list is worked off. One that was off the board is not listed, and ReinsertObject
        // refreshes its flag at once.
        if (instance->onBoard)
            AddPending(instance->GetRefDes().GetString());
        if (!GetObjectHash().HasBuckets() || !GetObjectHash().Remove(obj))
            return false;
    }
    return true;
}

bool QenNetMgr::IsMadeByNet(const DrawObj* obj) const
{
    return IsFromTo(obj);
}

bool QenNetMgr::IsPending(const AString& refDes) const
{
    // The lower-case key only narrows the search; AString's own comparison then decides among the
    // names that share it.
    const auto [first, last] = pendingByKey.equal_range(platform::AsciiLower(refDes.GetString()));
    for (auto it = first; it != last; ++it)
        if (AString(it->second->GetString()) == refDes)
            return true;
    return false;
}

void QenNetMgr::AddPending(const char* refDes)
{
    // pendingComponents owns the name and pendingByKey merely points to it, so the two must be
    // filled and emptied together.
    auto* name = new CString(refDes);
    pendingComponents.Add(name);
    pendingByKey.emplace(platform::AsciiLower(name->GetString()), name);
}

void QenNetMgr::RefreshPendingComponents()
{
    // Every undo and redo ends here, most of them with nothing withdrawn: an empty list
    // is the usual case, not a fault.
    std::vector<CompInstance*> instances;
    // Cleared first, since its pointers would dangle once the loop below deletes the names.
    pendingByKey.clear();
    while (void* item = pendingComponents.Pop()) {
        auto* name = static_cast<CString*>(item);
        CompInstance* instance = AsInstance(FindPlacedObject(name->GetString()));
        if (GEN_CHECK(instance != nullptr))
            instances.push_back(instance);
        delete name;
    }
    for (CompInstance* instance : instances)
        RefreshBoardFlag(instance);
}

// ---------------------------------------------------------------------------------
// Drag coordination

std::vector<QenNet*> QenNetMgr::MarkedNets()
{
    // The marked nets in rising id order, or none outside a drag, which makes the step and
    // feedback methods do nothing then. Each search resumes one past the last hit: with bits 3 and
    // 7 set, it finds 3, restarts at 4, finds 7, restarts at 8 and ends.
    std::vector<QenNet*> nets;
    if (!dragNets)
        return nets;
    int index = 0;
    int start = 0;
    while (start < dragNets->GetSize() && dragNets->Find(index, true, start, false)) {
        QenNet* net = GetQenNet(index);
        if (GEN_CHECK(net != nullptr))
            nets.push_back(net);
        start = index + 1;
    }
    return nets;
}

void QenNetMgr::ForEachMarkedNet(void (QenNet::*step)(model::DrawPort*), model::DrawPort* port)
{
    for (QenNet* net : MarkedNets())
        (net->*step)(port);
}

// Called for each dragged copy before ShowDragStart. It answers true on every path, including
// those where nothing is swapped.
bool QenNetMgr::BeginComponentDrag(DrawObj* copy, DrawObj* real, const GenPoint*)
{
    model::SelectionLinks* selectTool = GetDesign() ? GetDesign()->GetSelectTool() : nullptr;
    if (selectTool && selectTool->IsAligning())
        return true;
    // Made by the first call of a drag and shared by the later ones, so the marks of several
    // components add up. Bits are indexed by net id.
    if (!dragNets) {
        dragNets = std::make_unique<BitArray>(GetSlotCount() + 1);
        GEN_CHECK(dragNets->Allocate());
    }
    CompInstance* copyInstance = AsInstance(copy);
    if (!copyInstance)
        return true;
    CompInstance* realInstance = AsInstance(real);
    if (!GEN_CHECK(realInstance != nullptr))
        return true;
    const std::vector<QenPad*> copyPads = copyInstance->GetPads();
    const std::vector<QenPad*> realPads = realInstance->GetPads();
    GEN_CHECK(copyPads.size() == realPads.size());
    const std::size_t pairs = std::min(copyPads.size(), realPads.size());
    // Pairs pads from the back of both lists. Were there 5 copies and 4 real pads, copy 4 would
    // meet real 3, down to copy 1 and real 0, leaving copy 0 out. A pair that differs in pad
    // number or net is skipped.
    for (std::size_t k = 1; k <= pairs; ++k) {
        QenPad* copyPad = copyPads[copyPads.size() - k];
        QenPad* realPad = realPads[realPads.size() - k];
        if (!GEN_CHECK(copyPad && realPad) || !GEN_CHECK(copyPad->padNumber == realPad->padNumber) ||
            !GEN_CHECK(copyPad->netId == realPad->netId))
            continue;
        if (realPad->netId == 0)
            continue;
        QenNet* net = GetQenNet(realPad->netId);
        if (!GEN_CHECK(net != nullptr))
            continue;
        net->SwapPad(copyPad, realPad, 0);
        // Setting the bit again for another pad of the same net changes nothing, so a net runs
        // each drag step once however many of its pads are dragged.
        dragNets->Set(realPad->netId);
    }
    return true;
}

void QenNetMgr::ShowDragStart(model::DrawPort* port)
{
    if (!dragNets)
        return;
    // Every marked net begins its drag before any feedback is drawn.
    const std::vector<QenNet*> nets = MarkedNets();
    for (QenNet* net : nets)
        net->BeginDrag(port);
    for (QenNet* net : nets)
        net->DrawDragFeedback(false, port);
    // The drag runs in the active view, which shows it at once when it is a view of this
    // design.
    AView* view = ContextMgr::GetActiveView();
    if (view && GetDesign() == DesignContext::GetActive())
        view->FlushPaints();
}

// The point is not used: the nets receive only the port. That is why turning and flipping can pass
// a dummy point and share this step.
void QenNetMgr::DragStep(const GenPoint&, model::DrawPort* port)
{
    ForEachMarkedNet(&QenNet::DragStep, port);
}

void QenNetMgr::DragRotateStep(int, int, model::DrawPort* port)
{
    DragStep(GenPoint(0, 0), port);
}

void QenNetMgr::DragRotate90(int, model::DrawPort* port)
{
    DragStep(GenPoint(0, 0), port);
}

void QenNetMgr::DragFlip(int, model::DrawPort* port)
{
    DragStep(GenPoint(0, 0), port);
}

void QenNetMgr::CommitDrag(model::DrawPort* port)
{
    if (!dragNets)
        return;
    ForEachMarkedNet(&QenNet::CommitDrag, port);
    // Dropped only after the nets have run, because ForEachMarkedNet reads the marks. The next
    // drag then starts with a fresh set.
    dragNets.reset();
}

void QenNetMgr::CancelDrag(model::DrawPort* port)
{
    if (!dragNets)
        return;
    ForEachMarkedNet(&QenNet::CancelDrag, port);
    dragNets.reset();
}

void QenNetMgr::BeginFeedbackEraseAll(DrawObj* obj, model::DrawPort* port)
{
    for (QenNet* net : MarkedNets())
        net->BeginFeedbackErase(obj, port);
}

void QenNetMgr::EndFeedbackEraseAll(DrawObj* obj, model::DrawPort* port)
{
    for (QenNet* net : MarkedNets())
        net->EndFeedbackErase(obj, port);
}

// Must run while the component still has its old rotation and graphics, since both are read here
// as the starting state. Nets trade the current graphics' pads for those of the next graphics,
// matched by pad number.
void QenNetMgr::ChangeComponentGraphics(DrawObj* obj, int angle, bool flip, model::DrawPort* port)
{
    CompInstance* instance = AsInstance(obj);
    if (!instance || !instance->HasNetOnAnyPad() || !instance->WouldChangeGraphics(angle, flip))
        return;
    QenPatternGraphics* current = instance->CurrentGraphics();
    QenPatternGraphics* next = instance->GraphicsAfter(angle, flip);
    if (!GEN_CHECK(current != nullptr) || !GEN_CHECK(next != nullptr))
        return;
    // Pads by number; numbers the host gave outside the graphics' range are left out
    // (null) and so never index anything here.
    std::vector<QenPad*> oldPads;
    std::vector<QenPad*> newPads;
    std::vector<QenPad*> placedPads;
    current->GetPadsByNumber(oldPads);
    next->GetPadsByNumber(newPads);
    // A copy is moved to the component's place to learn where the new pads will lie; the pads of
    // next, which enter the nets, are not moved by this. The copy is freed on return.
    std::unique_ptr<QenPatternGraphics> placed(QenPatternGraphics::Clone(*next));
    if (!GEN_CHECK(placed != nullptr))
        return;
    const int side = instance->GetSide();
    // On the other side the turn counts in the opposite sense. With rotation 900 and angle 900,
    // side 0 gives 1800, while another side gives 900 + 2700 = 3600, which becomes 0.
    const int rotation = NormalizedAngle(static_cast<std::int64_t>(instance->rotation) +
                                         (side != 0 ? 3600 - angle : angle));
    placed->ToPlaced(side != 0, rotation, instance->location);
    placed->GetPadsByNumber(placedPads);

    const std::size_t offsetCount = std::min(oldPads.size(), placedPads.size());
    std::vector<GenPoint> offsets(offsetCount);
    // The offset leads from the old pad's place to the new one: from (100, 200) to (130, 190) it
    // is (30, -10), which ReplacePad applies to line ends lying on the old pad. Index 0 is passed
    // over here and in the replacement loop.
    for (std::size_t i = 1; i < offsetCount; ++i)
        if (oldPads[i] && placedPads[i])
            offsets[i] = GenPoint(placedPads[i]->location.x - oldPads[i]->location.x,
                                  placedPads[i]->location.y - oldPads[i]->location.y);
    const std::size_t replaceCount = std::min(oldPads.size(), newPads.size());
    for (std::size_t i = 1; i < replaceCount; ++i) {
        QenPad* oldPad = oldPads[i];
        QenPad* newPad = newPads[i];
        // A number missing from either graphics, or an old pad without a net, has nothing to
        // replace.
        if (!oldPad || !newPad || oldPad->netId == 0)
            continue;
        QenNet* net = GetQenNet(oldPad->netId);
        if (!GEN_CHECK(net != nullptr))
            continue;
        net->ReplacePad(oldPad, newPad, i < offsetCount ? offsets[i] : GenPoint(0, 0), port);
    }
}
