/*
 * Extends the general select tool for component placement: it arranges the selected components in
 * rows, points out a component on the other board side, highlights nets, snaps to pads and
 * repaints the board area as the selection changes. Arranging takes two steps. StartArrange stores
 * the ordering and waits; the next press begins a move, sorts the moving components, packs them
 * from the pressed point and leaves them in an ordinary drag. The state field steers all of this
 * and must be set before BeginDrag, which reads it.
 */
#include "QEN/app/QenSelectTool.h"

#include "QEN/app/CommandProgress.h"
#include "QEN/app/CommandTable.h"
#include "QEN/app/QenCrossProbeTopic.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/model/objects/DrawPort.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/core/AString.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/geometry/GeomEntry.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/LocatorWalk.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/LocIter.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr int kApplicationUnitsPerMil = 2540;

std::string AttributeValue(const CompInstance& instance, const std::string& name)
{
    // A missing attribute and one with an empty value look the same to the callers.
    const Attr* attr = instance.FindAttribute(name.c_str());
    if (!attr)
        return {};
    AString value;
    attr->GetValueString(&value);
    return value.str();
}

// What an ordering compares of one instance, read once.
struct ArrangeKey {
    // The defaults matter: ReadKeysOfMode fills only what its mode needs, and a component that
    // lacks the property keeps the default, which sorts it last.
    CompInstance* instance = nullptr;
    std::string refDes;
    std::string componentName;
    std::int64_t area = 0;
    std::int32_t hostCount = 0;
    bool hasLength = false;
    int length = 0;
    // 0 and 1 stand for the two named groups, 2 for any other value or none.
    int valueGroup = 2;
};

ArrangeKey KeyOf(CompInstance* instance)
{
    ArrangeKey key;
    key.instance = instance;
    // Read for every mode, because each ordering falls back on it when its own property ties.
    key.refDes = instance->GetRefDes().str();
    return key;
}

int CompareRefDes(const ArrangeKey& a, const ArrangeKey& b)
{
    return GenStrNaturalCompareNoCase(a.refDes.c_str(), b.refDes.c_str());
}

// True when a goes before b in the mode's ordering.
bool Precedes(int mode, const ArrangeKey& a, const ArrangeKey& b)
{
    // Equal keys must give false both ways, as the sort demands a strict order. Each case
    // therefore compares for inequality first and only then falls back on the reference
    // designator.
    switch (mode) {
    case QenSelectTool::kByComponentName: {
        const int names = GenStrNaturalCompareNoCase(a.componentName.c_str(), b.componentName.c_str());
        return names != 0 ? names < 0 : CompareRefDes(a, b) < 0;
    }
    case QenSelectTool::kByArea:
        // Larger areas go first, as do larger counts and lengths below; names and value groups
        // ascend.
        return a.area != b.area ? a.area > b.area : CompareRefDes(a, b) < 0;
    case QenSelectTool::kByComponentCount:
        return a.hostCount != b.hostCount ? a.hostCount > b.hostCount : CompareRefDes(a, b) < 0;
    case QenSelectTool::kByLengthAttribute:
        // A component with a length precedes one without. After this test both have one or neither
        // does, so the lengths are compared only when they were really read.
        if (a.hasLength != b.hasLength)
            return a.hasLength;
        if (a.hasLength && a.length != b.length)
            return a.length > b.length;
        return CompareRefDes(a, b) < 0;
    case QenSelectTool::kByValueGroup:
        return a.valueGroup != b.valueGroup ? a.valueGroup < b.valueGroup : CompareRefDes(a, b) < 0;
    default:
        return CompareRefDes(a, b) < 0;
    }
}

void ReadKeysOfMode(int mode, ArrangeKey* key)
{
    // The mode must be the one later given to Precedes, or it would compare fields still at their
    // defaults.
    CompInstance& instance = *key->instance;
    switch (mode) {
    case QenSelectTool::kByComponentName:
        key->componentName = instance.GetComponentName().str();
        break;
    case QenSelectTool::kByArea: {
        const GenRect& box = instance.box;
        // Widening before the subtraction keeps large coordinates from overflowing. A box of
        // 254000 by 508000 units becomes 100 by 200, area 20000. The division drops fractions, so
        // a side shorter than 2540 units makes the area 0.
        const std::int64_t width = (static_cast<std::int64_t>(box.x2) - box.x1) / kApplicationUnitsPerMil;
        const std::int64_t height = (static_cast<std::int64_t>(box.y2) - box.y1) / kApplicationUnitsPerMil;
        key->area = width * height;
        break;
    }
    case QenSelectTool::kByComponentCount:
        if (QenComponent* component = instance.GetComponent())
            key->hostCount = component->hostCount;
        break;
    case QenSelectTool::kByLengthAttribute: {
        const std::string value = AttributeValue(instance, LoadedText(QenSelectTool::kLengthAttributeName));
        ConfigMgr* config = GetConfigMgr();
        int length = 0;
        // Text that does not parse as a length counts as no length at all.
        key->hasLength =
            !value.empty() && ParseLength(value.c_str(), &length, config ? config->displayUnit : 0);
        key->length = length;
        break;
    }
    case QenSelectTool::kByValueGroup: {
        const std::string value = AttributeValue(instance, LoadedText(QenSelectTool::kValueGroupAttributeName));
        if (GenStrCompareNoCase(value.c_str(), LoadedText(QenSelectTool::kFirstValueGroup).c_str()) == 0)
            key->valueGroup = 0;
        else if (GenStrCompareNoCase(value.c_str(), LoadedText(QenSelectTool::kSecondValueGroup).c_str()) == 0)
            key->valueGroup = 1;
        break;
    }
    default:
        break;
    }
}

// The board outline's area of the active view is repainted when the selection changed.
void NotifySelectionChanged()
{
    if (auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign()); design && AView::GetActive())
        design->InvalidateBoardArea();
}

}  // namespace

bool QenSelectTool::OnLButtonDown(const GenPoint& point, bool inside)
{
    // If the selection was emptied while waiting for the point, the pending arrangement is dropped
    // and the press is handled as a normal one.
    if (state == kArrangePending) {
        if (!selection.IsEmpty())
            return ArrangeAt(point);
        state = kIdle;
    }
    return SelectTool::OnLButtonDown(point, inside);
}

bool QenSelectTool::OnLButtonUp(const GenPoint& point, bool inside)
{
    // Taken before the base class handles the release, because that call can change the state.
    const bool click = state == kPressing;
    const bool handled = SelectTool::OnLButtonUp(point, inside);
    // The hint is only for a plain click that ended idle with nothing selected.
    if (!click || state != kIdle || !selection.IsEmpty())
        return handled;
    if (CompInstance* other = InstanceOfOtherSideAt(pickPoint)) {
        std::string text =
            LoadedText(other->layerId == QenLayerMgr::kBottomLayer ? kPromptOnBottomSide : kPromptOnTopSide);
        const std::size_t insert = text.find("%1");
        if (insert != std::string::npos)
            text.replace(insert, 2, other->GetRefDes().str());
        SetPrompt(CString(text.c_str()));
    }
    return handled;
}

CompInstance* QenSelectTool::InstanceOfOtherSideAt(const GenPoint& point)
{
    Design* design = Design::GetActiveDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!layers)
        return nullptr;
    const int current = layers->GetCurrentLayerId();
    // Other layers have no opposite side, so the search ends without a result.
    if (current != QenLayerMgr::kTopLayer && current != QenLayerMgr::kBottomLayer)
        return nullptr;
    const int otherId = current == QenLayerMgr::kTopLayer ? QenLayerMgr::kBottomLayer : QenLayerMgr::kTopLayer;
    Layer* other = layers->GetLayerById(otherId);
    // A hidden side (its enabled flag, the type byte, cleared) shows nothing to click on.
    if (!other || layers->GetLayerType(otherId) == 0 || !other->locator)
        return nullptr;
    GenRect pick;
    MakePickRect(&point, &pick);
    CompInstance* found = nullptr;
    model::WalkObjectsIn(*other->locator, pick, [&](DrawObj& obj) {
        // Returning true goes on with the walk and false ends it, so the first match wins. The
        // kind test also makes the cast below valid.
        if (obj.kind != VaskoObj::kCompInstance || !obj.IsVisible() || !obj.IntersectsRect(&pick))
            return true;
        found = static_cast<CompInstance*>(&obj);
        return false;
    });
    return found;
}

bool QenSelectTool::BeginDrag(GenPoint pt, bool move)
{
    // Cleared first, so that after a refused start TrackDrag does nothing.
    moveStarted = false;
    if (!SelectTool::BeginDrag(pt, move))
        return false;
    moveStarted = true;
    if (state == kMovingSelection)
        if (AView* view = AView::GetActive())
            view->ReleaseCursorClip();
    // The placement area is shaded while the selection moves, and only then.
    if (AnyPlacementOverlayOn())
        NotifySelectionChanged();
    return true;
}

void QenSelectTool::TrackDrag(GenPoint pt, bool move)
{
    if (moveStarted)
        SelectTool::TrackDrag(pt, move);
}

bool QenSelectTool::CommitDrag(GenPoint pt, bool move, bool newRefPoint)
{
    // Brings the objects to the final point before they are committed. It calls the base class
    // directly and so does not depend on moveStarted.
    SelectTool::TrackDrag(pt, move);
    const bool committed = SelectTool::CommitDrag(pt, move, newRefPoint);
    {
        // The inner block ends the drawing bracket before the repaint request that follows.
        model::DrawingBracket drawing(GetPort());
        UpdateSelectionState();
    }
    // The placement area shaded during the drag goes with it.
    if (AnyPlacementOverlayOn())
        NotifySelectionChanged();
    return committed;
}

bool QenSelectTool::CancelDrag(GenPoint pt, bool move)
{
    const bool cancelled = SelectTool::CancelDrag(pt, move);
    UpdateSelectionState();
    if (AnyPlacementOverlayOn())
        NotifySelectionChanged();
    return cancelled;
}

void QenSelectTool::SelectAt(const GenPoint* point, bool toggle, bool pickPart, bool reset)
{
    // A copy, since the call below changes the list it is compared with.
    const std::vector<DrawObj*> before = selection.GetMembers();
    SelectTool::SelectAt(point, toggle, pickPart, reset);
    if (state == kIdle || state == kMovingSelection || state == kCopyDragging || state == kPressing) {
        ShowSingleInstanceStatus();
        NotifyIfChanged(before);
    }
}

void QenSelectTool::EndRubberBand(GenPoint pt)
{
    const std::vector<DrawObj*> before = selection.GetMembers();
    SelectTool::EndRubberBand(pt);
    if (state == kIdle) {
        ShowSingleInstanceStatus();
        NotifyIfChanged(before);
    }
}

void QenSelectTool::NotifyIfChanged(const std::vector<DrawObj*>& before)
{
    // The lists are compared in order, so the same members in another order also count as a
    // change.
    if (before != selection.GetMembers())
        NotifySelectionChanged();
}

void QenSelectTool::StartArrange(int mode)
{
    // The mode is not checked here; SortForArrange checks its range when the point has been given.
    arrangeMode = mode;
    state = kArrangePending;
    ACursor::SetCursorEngaged(true);
    SetPromptId(kPromptArrange);
}

bool QenSelectTool::ArrangeAt(const GenPoint& point)
{
    // Set before BeginDrag, which releases the cursor clip only in this state.
    state = kMovingSelection;
    ACursor::SetCursorEngaged(false);
    pickPoint = point;
    if (dragRect)
        dragRect->Hide();
    if (!BeginDrag(point, true))
        return false;

    // Sorting has to follow BeginDrag, as it reads the moving list and not the selection.
    const std::vector<CompInstance*> arranged = SortForArrange();
    auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    // Without a design or its layers the packing is skipped, but the drag still goes on with the
    // components where they were.
    if (GEN_CHECK(design && layers))
        PackInRows(std::vector<DrawObj*>(arranged.begin(), arranged.end()), point, design->GetDesignRule14709(),
                   layers->GetWorkspaceExtent().x2);
    DisplayMgr* display = DisplayMgr::Get();
    if (!display || !display->OutlineOnly())
        for (CompInstance* instance : arranged)
            instance->Erase(GetPort());
    prevPickPoint = point;
    // The previous point was just set to this same point, so the first track starts from where the
    // rows begin.
    SelectTool::TrackDrag(point, true);
    return true;
}

std::vector<CompInstance*> QenSelectTool::SortForArrange() const
{
    GEN_CHECK(arrangeMode >= 0 && arrangeMode < qen::kArrangeModeCount);
    std::vector<ArrangeKey> keys;
    for (DrawObj* obj : movingList.GetMembers()) {
        // Other kinds of object in the moving list are left out of the arrangement.
        auto* instance = dynamic_cast<CompInstance*>(obj);
        if (!instance)
            continue;
        // The keys are gathered once per component, so the sort does not look up attributes at
        // every comparison.
        ArrangeKey key = KeyOf(instance);
        ReadKeysOfMode(arrangeMode, &key);
        keys.push_back(std::move(key));
    }
    // Those that tie keep the order of the moving list.
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const ArrangeKey& a, const ArrangeKey& b) { return Precedes(arrangeMode, a, b); });
    std::vector<CompInstance*> sorted;
    sorted.reserve(keys.size());
    for (const ArrangeKey& key : keys)
        sorted.push_back(key.instance);
    return sorted;
}

void QenSelectTool::PackInRows(const std::vector<DrawObj*>& objects, const GenPoint& start, int spacing,
                               int rightEdge)
{
    constexpr int kTries = 9;
    // The first pass may use the full width up to the right edge. Later passes retry with a
    // narrower limit until the block is more than half as high as it is wide, or the tries run
    // out.
    double limit = static_cast<double>(rightEdge) - start.x - 1;
    int tries = kTries;
    bool firstPass = true;
    double widest = 0.0;
    double base = 0.0;
    for (;;) {
        GenPoint position = start;
        double rowWidth = 0.0;
        int rowHeight = 0;
        double height = 0.0;
        for (DrawObj* obj : objects) {
            const int width = obj->box.x2 - obj->box.x1;
            // rowWidth already includes the spacing after the last object. An object wider than
            // the limit at the start of a pass breaks a row of height 0, so no empty row appears
            // above it.
            if (width + rowWidth > limit) {
                widest = std::max(widest, rowWidth);
                // Rows grow downward, toward smaller y, and rowHeight includes the spacing.
                position = GenPoint(start.x, position.y - rowHeight);
                rowHeight = 0;
            }
            // Puts the object's top left corner on the position. The offset is taken from its
            // present box, so a new pass can start from wherever the last one left it.
            const GenPoint offset(position.x - obj->box.x1, position.y - obj->box.y2);
            obj->MoveBy(&offset, nullptr);
            const int h = obj->box.y2 - obj->box.y1 + spacing;
            if (h > rowHeight) {
                rowHeight = h;
                // Total height down to the bottom of the row's tallest object so far, without the
                // spacing below it.
                height = static_cast<double>(start.y) - obj->box.y1;
            }
            position.x = obj->box.x2 + spacing;
            rowWidth = static_cast<double>(position.x) - start.x;
        }
        double ratio = 0.0;
        if (firstPass) {
            // widest is updated only at a row break; without one, the single row gives the width.
            // With no objects the width is 0, and the return below avoids dividing by it.
            base = widest != 0.0 ? widest : rowWidth;
            firstPass = false;
            if (base <= 0.0)
                return;
            ratio = height / base;
        } else {
            // A pass without a row break has nothing narrower to try.
            if (widest == 0.0)
                return;
            ratio = height / widest;
        }
        // Four 100 by 100 objects with spacing 10 and ample room first make one row: 100 / 440 is
        // 0.23, so the limit becomes 396. The fourth now needs 430 and breaks; the height is 210,
        // the widest row 330, and 0.64 ends the search with three above one.
        if (ratio > 0.5)
            return;
        // The limits run from 0.9 of the first width down to 0.2. The value for 0.1 is computed,
        // but tries has then reached 0 and no pass uses it. With the first pass that makes at most
        // nine.
        limit = tries * base * 0.1;
        --tries;
        widest = 0.0;
        if (tries == 0)
            return;
    }
}

bool QenSelectTool::StartDragAt(const GenPoint& point)
{
    prevPickPoint = pickPoint;
    pickPoint = point;
    pressed = true;
    GenPoint saved;
    // Saved before the drag begins and restored after it, so the cursor ends where the user had
    // it.
    ACursor::GetCursorLocation(&saved);
    state = kMovingSelection;
    if (!BeginDrag(point, true))
        return false;
    ACursor::JumpCursorTo(&saved);
    return true;
}

bool QenSelectTool::AllSelectedOnBoard()
{
    for (DrawObj* obj : selection.GetMembers()) {
        auto* instance = dynamic_cast<CompInstance*>(obj);
        // Objects that are not components are ignored, so a selection without any component, or an
        // empty one, gives true.
        if (instance && !instance->OverlapsBoardOutline())
            return false;
    }
    return true;
}

CompInstance* QenSelectTool::GetDraggedInstance()
{
    // A component that stays selected after its drag is no longer moving.
    if (selection.GetCount() != 1 || (state != kMovingSelection && state != kCopyDragging))
        return nullptr;
    // The moving list is preferred when it holds exactly one object; otherwise the selected object
    // is used. The result is null when that is not a component.
    DrawObj* obj = movingList.GetCount() == 1 ? movingList.GetFirst() : selection.GetFirst();
    return dynamic_cast<CompInstance*>(obj);
}

void QenSelectTool::ShowSingleInstanceStatus()
{
    if (selection.GetCount() != 1)
        return;
    auto* instance = dynamic_cast<CompInstance*>(selection.GetFirst());
    if (!instance)
        return;
    std::string text = LoadedText(kMessageSingleInstance);
    const std::size_t insert = text.find("%1");
    if (insert != std::string::npos)
        text.replace(insert, 2, instance->GetRefDes().str());
    SetStatusText(CString(text.c_str()));
}

// Select-tool commands.

bool QenSelectTool::CanAlignSelection()
{
    // One object of another kind is enough to refuse; an empty selection passes.
    for (DrawObj* obj : selection.GetMembers())
        if (obj->kind != VaskoObj::kCompInstance)
            return false;
    return true;
}

bool QenSelectTool::AlignSelection()
{
    CommandProgress progress(kAlignTitle, kAlignProgress, selection.GetCount());
    // The progress object is local, so it must be unregistered before this method returns.
    SetWorkProgress(&progress);
    const bool aligned = SelectTool::AlignSelection();
    SetWorkProgress(nullptr);
    if (progress.CutShort())
        InfoBox(kButtonsOk, kAlignStopped, FrameHandle(), progress.Done(), progress.Total());
    return aligned;
}

bool QenSelectTool::RotateOrFlipSelection(int type)
{
    const bool turned = SelectTool::RotateOrFlipSelection(type);
    // Sent whatever the result.
    NotifySelectionChanged();
    return turned;
}

void QenSelectTool::SelectAll()
{
    // A long one counts the objects in a box and stops at its Cancel, keeping those it
    // had selected.
    CommandProgress progress(kSelectAllTitle, kSelectAllProgress, 0);
    SetWorkProgress(&progress);
    SelectTool::SelectAll();
    // Unregistered before the message box, as in AlignSelection, so no pointer to the local object
    // stays behind.
    SetWorkProgress(nullptr);
    if (progress.CutShort())
        InfoBox(kButtonsOk, kSelectAllStopped, FrameHandle(), progress.Done(), progress.Total());
}

bool QenSelectTool::SelectAllTakes(const Layer& layer) const
{
    // Layer 3 stays shown while its objects are left out, also while the box lets the
    // view repaint.
    return layer.id != kUnselectableLayer && SelectTool::SelectAllTakes(layer);
}

bool QenSelectTool::RunApplicationCommand(int commandId)
{
    switch (commandId) {
    case 2298:
        return SetSelectionNetsHighlight(true);
    case 2299:
        return SetSelectionNetsHighlight(false);
    default:
        return SelectTool::RunApplicationCommand(commandId);
    }
}

bool QenSelectTool::SetSelectionNetsHighlight(bool on)
{
    // Nothing selected or a mixture of kinds is refused with a beep, before the pick cycle is
    // reset.
    if (selection.IsEmpty() || mixedKinds) {
        SoundBeep();
        return false;
    }
    ResetPickCycle();
    QenHighLightTool highlighter(GetPort());
    for (DrawObj* obj : selection.GetMembers()) {
        // A selection of one kind need not be components, so each object is still tested and
        // skipped if it is not one.
        if (!GEN_CHECK(obj->kind == VaskoObj::kCompInstance))
            continue;
        if (on)
            highlighter.HighlightComponentNets(obj);
        else
            highlighter.UnhighlightComponentNets(obj);
    }
    if (auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign()))
        design->UpdateAllViews(0);
    return true;
}

bool QenSelectTool::SnapToPad(GenPoint* point)
{
    GEN_CHECK(state == kMovingRefPoint);
    if (!GEN_CHECK(point != nullptr))
        return false;
    QenDesign* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    Layer* layer = layers ? layers->GetLayerById(layers->GetCurrentLayerId()) : nullptr;
    if (!GEN_CHECK(layer != nullptr && layer->locator))
        return false;
    static const int kInstances[] = {VaskoObj::kCompInstance, 0};
    // The largest int, so the first pad found beats it.
    int best = 2147483647;
    GenPoint kept;
    bool found = false;
    LocIter iter(layer->locator.get());
    // A rectangle without extent: only objects lying under the point itself are considered.
    const GenRect spot(point->x, point->y, point->x, point->y);
    for (DrawObj* obj = iter.FirstOverlapping(spot, kInstances); obj; obj = iter.Next()) {
        // Only pads of selected components are candidates. The cast below relies on the kind
        // filter given to the iterator.
        if (!obj->IsSelected())
            continue;
        for (QenPad* pad : static_cast<CompInstance*>(obj)->GetPads()) {
            if (!pad || !pad->box.Contains(*point))
                continue;
            GenPoint snap = *point;
            if (!pad->GetSnapPoint(&snap))
                continue;
            // Measured from the original point, which stays untouched until the loops end. On
            // equal distances the pad found first is kept.
            const int distance = PointDistance(snap, *point);
            if (distance < best) {
                best = distance;
                kept = snap;
                found = true;
            }
        }
    }
    iter.Reset();
    // Without a snap point the caller's point is left unchanged and the result is false.
    if (found)
        *point = kept;
    return found;
}
