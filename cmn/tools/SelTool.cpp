#include "cmn/tools/SelTool.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/rules/SelectionEvents.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/LocIter.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

#include <cstdlib>

namespace {

constexpr int kStatusTextSize = 256;
constexpr int kNetNameSize = 201;
// The pick's sub-command words of the select tool's macro command.
constexpr int kPickWordId = 7117;
constexpr int kTogglePickWordId = 7118;
// The configuration integer holding the pick aperture.
constexpr int kPickApertureIndex = 1;

// The program-wide memory of the pick that cycles through the objects stacked under one
// spot. It keeps no search running between clicks (a running search would make the
// layer's index refuse every change): it remembers where the search stands as the
// layer it runs on, its area and pass, and how many matches it has handed out; the
// next click searches again and goes on after those.
struct PickCycle {
    enum Phase { kStart = 0, kCurrentLayer = 1, kLayerZero = 2 };

    int phase = kStart;
    bool secondPass = false;
    DrawObj* lastOwner = nullptr;
    int partCounter = 1;
    int layerId = 0;
    // The running search: its layer, its area and the matches handed out.
    bool searching = false;
    int searchLayerId = 0;
    GenRect searchArea;
    int delivered = 0;
    // The design the memory belongs to; compared, never used.
    const DesignContext* design = nullptr;

    void EndSearch()
    {
        searching = false;
        delivered = 0;
    }
    void Forget()
    {
        EndSearch();
        phase = kStart;
        secondPass = false;
        lastOwner = nullptr;
        partCounter = 1;
    }
};

PickCycle& Cycle()
{
    static PickCycle cycle;
    return cycle;
}

const int kSecondPassKinds[] = {SelectTool::kLastPickedKind, 0};

LayerMgr* ActiveLayers()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetLayerMgr() : nullptr;
}

Locator* LocatorOfLayer(int layerId)
{
    LayerMgr* layers = ActiveLayers();
    Layer* layer = layers ? layers->GetLayerById(layerId) : nullptr;
    return layer ? layer->locator.get() : nullptr;
}

// Starts the search of the cycle over the layer and answers its first match.
DrawObj* StartSearch(PickCycle& cycle, int layerId, const GenRect& area)
{
    cycle.searching = true;
    cycle.searchLayerId = layerId;
    cycle.searchArea = area;
    cycle.delivered = 0;
    Locator* locator = LocatorOfLayer(layerId);
    if (!locator)
        return nullptr;
    LocIter iter(locator);
    DrawObj* found = iter.FirstHit(area, cycle.secondPass ? kSecondPassKinds : nullptr);
    if (found)
        ++cycle.delivered;
    return found;
}

// The match after those the cycle's search has handed out; null when it has none left.
DrawObj* ResumeSearch(PickCycle& cycle)
{
    if (!cycle.searching)
        return nullptr;
    Locator* locator = LocatorOfLayer(cycle.searchLayerId);
    if (!locator)
        return nullptr;
    LocIter iter(locator);
    DrawObj* found = iter.FirstHit(cycle.searchArea, cycle.secondPass ? kSecondPassKinds : nullptr);
    for (int skipped = 0; found && skipped < cycle.delivered; ++skipped)
        found = iter.Next();
    if (found)
        ++cycle.delivered;
    return found;
}

ObserverMgr* ActiveObservers()
{
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    return design ? design->GetObserverMgr() : nullptr;
}

void PostAndFlush(DesignChangeEvent* event)
{
    ObserverMgr* observers = ActiveObservers();
    if (!observers) {
        delete event;
        return;
    }
    observers->PostEvent(event);
    observers->FlushEvents();
}

bool LoadText(int id, char* buffer, int size)
{
    return GEN_CHECK(platform::LoadString(id, buffer, size));
}

void RecordPick(bool toggle)
{
    char keyword[64] = {};
    char word[64] = {};
    if (!LoadText(SelectTool::kMacroKeywordId, keyword, sizeof keyword) ||
        !LoadText(toggle ? kTogglePickWordId : kPickWordId, word, sizeof word))
        return;
    if (!MacroBeginCommand(keyword))
        return;
    MacroWriteArgument(word, "");
    MacroEndCommand();
}

int PickAperture()
{
    const ConfigMgr* config = GetConfigMgr();
    if (config && static_cast<int>(config->integers.size()) > kPickApertureIndex)
        return config->integers[kPickApertureIndex];
    return SelectTool::kDefaultPickAperture;
}

int WorldLength(model::DrawPort* port, int deviceUnits)
{
    return port ? port->ScaleLengthToWorld(deviceUnits) : deviceUnits;
}

void InvalidateDevice(model::DrawPort* port, const GenRect& world)
{
    model::ViewLinks* view = model::Active().view;
    GenRect device;
    if (!port || !view || !port->WorldToDevice(world, &device))
        return;
    device.Normalize();
    view->Invalidate(device, true);
}

bool IsMovableKind(const DrawObj* obj)
{
    switch (obj->kind) {
    case SelectTool::kMetaFileKind:
    case SelectTool::kDiagramKind:
    case SelectTool::kDetailKind:
        return false;
    case SelectTool::kDimensionKind:
    case SelectTool::kDimensionOtherKind:
        return tools::AttachmentIndexOf(obj) == -1;
    default:
        return true;
    }
}

}  // namespace

SelectTool::SelectTool() : Tool(kSelectTool), selection(1), movingList(1), heldBackList(1)
{
    refMarker.SetShown(false);
}

SelectTool::~SelectTool() = default;

// Picking.

void SelectTool::ResetPickCycle()
{
    SelectAt(nullptr, false, false, true);
}

void SelectTool::MakePickRect(const GenPoint* point, GenRect* out)
{
    if (!GEN_CHECK(point != nullptr && out != nullptr))
        return;
    const int half = WorldLength(GetPort(), kPickSquareSide) >> 1;
    *out = GenRect(point->x - half, point->y - half, point->x + half, point->y + half);
}

void SelectTool::SelectAt(const GenPoint*, bool toggle, bool pickPart, bool reset)
{
    PickCycle& cycle = Cycle();
    if (reset) {
        cycle.Forget();
        cycle.layerId = 0;
        return;
    }

    DrawObj* removed = nullptr;
    const bool deselected = Deselect(toggle, false, &removed);
    const int tolerance = WorldLength(GetPort(), PickAperture());
    const DesignContext* design = DesignContext::GetActive();
    if (toggle && selection.GetEntryCount() > 0) {
        Deselect(false, true, nullptr);
    } else if (deselected && design == cycle.design && std::abs(prevPickPoint.x - pickPoint.x) <= tolerance &&
               std::abs(prevPickPoint.y - pickPoint.y) <= tolerance) {
        if (pickPart) {
            ++cycle.partCounter;
        } else {
            cycle.partCounter = 1;
            cycle.lastOwner = nullptr;
        }
    } else {
        cycle.Forget();
    }
    cycle.design = design;

    LayerMgr* layers = ActiveLayers();
    const int currentLayerId = layers ? layers->GetCurrentLayerId() : 0;
    if (currentLayerId != cycle.layerId) {
        cycle.EndSearch();
        cycle.phase = PickCycle::kStart;
        cycle.secondPass = false;
        cycle.layerId = currentLayerId;
    }

    model::DrawPort* port = GetPort();
    model::DrawingBracket drawing(port);
    GenRect pick;
    MakePickRect(&pickPoint, &pick);
    for (;;) {
        DrawObj* candidate = nullptr;
        if (pickPart && cycle.lastOwner) {
            candidate = cycle.lastOwner;
        } else {
            cycle.partCounter = 1;
            switch (cycle.phase) {
            case PickCycle::kStart:
                candidate = StartSearch(cycle, currentLayerId, pick);
                cycle.phase = PickCycle::kCurrentLayer;
                break;
            case PickCycle::kCurrentLayer:
                candidate = ResumeSearch(cycle);
                if (!candidate) {
                    cycle.EndSearch();
                    if (layers && layers->GetLayerType(0) != 0)
                        candidate = StartSearch(cycle, 0, pick);
                    cycle.phase = PickCycle::kLayerZero;
                }
                break;
            default:
                candidate = ResumeSearch(cycle);
                break;
            }
        }

        if (!candidate || candidate->IsSelected()) {
            if (cycle.phase == PickCycle::kLayerZero) {
                cycle.EndSearch();
                cycle.phase = PickCycle::kStart;
                if (!cycle.secondPass) {
                    cycle.secondPass = true;
                    continue;
                }
                cycle.secondPass = false;
                break;
            }
            if (candidate)
                break;
            continue;
        }

        if (pickPart) {
            DrawObj* part = candidate->PartAt(pickPoint, currentLayerId, cycle.partCounter);
            if (!part) {
                cycle.lastOwner = nullptr;
                continue;
            }
            part->SetSelected(true);
            DrawWithCursorHidden(part);
            selection.Add(part, candidate);
            cycle.lastOwner = candidate;
            break;
        }

        if (candidate->IsVisible() && candidate->IntersectsRect(&pick) && candidate != removed &&
            (cycle.secondPass || candidate->kind != kLastPickedKind)) {
            candidate->SetSelected(true);
            DrawWithCursorHidden(candidate);
            selection.Add(candidate, nullptr);
            break;
        }
    }

    UpdateSelectionState();
    RecordPick(toggle);
}

// The selection summary.

void SelectTool::UpdateSelectionState()
{
    if (selection.IsEmpty()) {
        DeleteOutline();
        if (refMarker.IsVisible()) {
            refMarker.Erase(GetPort());
            refMarker.SetShown(false);
        }
        return;
    }

    mixedKinds = false;
    movable = true;
    DrawObj* first = selection.GetFirst();
    GenRect extent = first->box;
    if (selection.GetCount() == 1) {
        model::ViewLinks* view = model::Active().view;
        const bool cursorShown = view && view->ShowSoftwareCursor(false);
        first->EraseHandles(GetPort());
        first->ShowHandles(false);
        first->ShowHandles(true);
        first->DrawHandles(GetPort());
        if (view)
            view->ShowSoftwareCursor(cursorShown);
    }
    for (DrawObj* obj : selection.GetMembers()) {
        if (!IsMovableKind(obj))
            movable = false;
        if (obj != first)
            extent.Union(obj->box);
    }
    RecomputeMixedKinds();
    if (refMarker.IsVisible())
        extent.Union(refMarker.box);
    RestoreBandCursor();
    ReplaceOutline(extent);

    refPoint = ComputeRefPoint();
    if (!refPoint)
        return;
    // A listed object waiting to be picked up shows the placing status instead.
    if (state == kListedWaiting)
        return;
    ShowSelectionStatus();
}

std::unique_ptr<GenPoint> SelectTool::ComputeRefPoint()
{
    if (refMarker.IsVisible())
        return std::make_unique<GenPoint>(refMarker.GetPosition());
    if (selection.IsEmpty() || !dragRect)
        return nullptr;
    GenPoint point;
    bool found = false;
    if (selection.GetCount() == 1)
        found = selection.GetFirst()->GetSnapPoint(&point);
    if (!found) {
        GenRect bounds;
        bounds = dragRect->GetBox();
        point = GenPoint((bounds.x1 + bounds.x2) >> 1, (bounds.y1 + bounds.y2) >> 1);
    }
    DesignContext* design = DesignContext::GetActive();
    if (model::GridLinks* grid = design ? design->GetGridLinks() : nullptr)
        grid->SnapToGrid(&point, -1);
    return std::make_unique<GenPoint>(point);
}

bool SelectTool::GetSelectionExtent(GenRect* out)
{
    if (!GEN_CHECK(out != nullptr) || selection.IsEmpty())
        return false;
    bool first = true;
    for (DrawObj* obj : selection.GetMembers()) {
        if (first)
            *out = obj->box;
        else
            out->Union(obj->box);
        first = false;
    }
    if (refMarker.IsVisible())
        out->Union(refMarker.box);
    return true;
}

void SelectTool::ShowSelectionStatus()
{
    DesignContext* design = DesignContext::GetActive();
    if (!design || design->GetSelectTool() != this)
        return;
    SetStatusText(CString());
    const int count = selection.GetCount();
    if (count == 0)
        return;

    char mark[kStatusTextSize] = {};
    if (mixedKinds)
        LoadText(kMixedMarkId, mark, sizeof mark);
    std::string text;
    if (count == 1) {
        const DrawObj* obj = selection.GetFirst();
        model::NetLinks* nets = design->GetNetLinks();
        if (obj->netId != 0 && nets && nets->HasNet(obj->netId)) {
            char name[kNetNameSize] = {};
            nets->GetNetName(obj->netId, name, sizeof name);
            text = FormattedText(kOnNetSelectedId, name);
        } else {
            text = FormattedText(kOneSelectedId, 1, mark);
        }
    } else {
        text = FormattedText(kSeveralSelectedId, count, mark);
    }
    SetStatusText(CString(text.c_str()));
}

std::vector<DrawObj*> SelectTool::TakeOutOfSelection(const std::function<bool(DrawObj*)>& taken,
                                                     const std::function<void(DrawObj*, DrawObj*)>& setAside)
{
    std::vector<DrawObj*> out;
    for (DrawObj* obj : selection.GetMembers())
        if (taken(obj))
            out.push_back(obj);
    for (DrawObj* obj : out) {
        DrawObj* associated = selection.FindAssociated(obj);
        GEN_CHECK(selection.Remove(obj));
        setAside(obj, associated);
    }
    if (!out.empty())
        RecomputeMixedKinds();
    return out;
}

std::vector<DrawObj*> SelectTool::HoldBackFixed()
{
    const auto fixed = [](DrawObj* obj) { return obj->GetFixedState() != DrawObj::kFree; };
    return TakeOutOfSelection(fixed, [this](DrawObj* obj, DrawObj* associated) {
        heldBackList.Add(obj, associated);
        obj->displayFlags = static_cast<std::uint8_t>(obj->displayFlags & ~DrawObj::kSelected);
    });
}

bool SelectTool::LeaveOutNetMade()
{
    NetMgr* nets = ActiveNetMgr();
    if (!nets)
        return false;
    const std::vector<DrawObj*> made =
        TakeOutOfSelection([nets](DrawObj* obj) { return nets->IsMadeByNet(obj); }, [](DrawObj* obj, DrawObj*) {
            obj->ShowHandles(false);
            obj->SetSelected(false);
            obj->Invalidate(false);
        });
    if (made.empty())
        return false;
    PostAndFlush(new ObjectSelectionChangedEvent(nullptr));
    return true;
}

void SelectTool::RestoreHeldBack()
{
    const int before = selection.GetCount();
    DrawObj* single = before == 1 ? selection.GetFirst() : nullptr;
    DrawObj* obj = nullptr;
    DrawObj* associated = nullptr;
    while (heldBackList.PopFirst(&obj, &associated)) {
        if (selection.Add(obj, associated))
            obj->SetSelected(true);
    }
    if (single && selection.GetCount() > 1) {
        single->EraseHandles(GetPort());
        single->ShowHandles(false);
    }
    RecomputeMixedKinds();
}

// The selection list.

bool SelectTool::HasAssociated(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    return selection.FindAssociated(obj) != nullptr;
}

void SelectTool::RecomputeMixedKinds()
{
    mixedKinds = false;
    const DrawObj* first = selection.GetFirst();
    if (!first)
        return;
    std::int32_t tableType = tools::SelectionTraits::kUnknownTableType;
    for (const DrawObj* obj : selection.GetMembers()) {
        if (obj->kind != first->kind) {
            mixedKinds = true;
            return;
        }
        if (obj->kind != kTableKind)
            continue;
        const std::int32_t type = tools::TableTypeOf(obj);
        if (tableType == tools::SelectionTraits::kUnknownTableType) {
            tableType = type;
        } else if (type != tableType) {
            mixedKinds = true;
            return;
        }
    }
}

// Selection operations.

bool SelectTool::SetObjectSelected(DrawObj* obj, bool applyFilter, DrawObj* owner)
{
    GEN_CHECK(idlePromptShown);
    if (!GEN_CHECK(obj != nullptr))
        return false;
    if (!obj->IsVisible())
        return true;
    LayerMgr* layers = ActiveLayers();
    Layer* layer = layers ? layers->GetLayerById(obj->layerId) : nullptr;
    if (!GEN_CHECK(layer != nullptr))
        return false;
    if (!layer->displayed)
        return true;
    if (applyFilter) {
        const Environment* environment = GetEnvironment();
        if (environment) {
            const SelectionMask& mask = environment->selectionMask;
            if (obj->layerId >= 0 && obj->layerId < SelectionMask::kLayerCount &&
                !mask.layerSelectable[obj->layerId])
                return true;
            const int mode = environment->GetSelectionMode(obj->kind);
            if (mode == 0)
                return true;
            if (mode == 1) {
                if (auto* pattern = dynamic_cast<DrawObj*>(environment->GetDefaultObject(obj->kind))) {
                    obj->SelectIfMatching(pattern);
                    if (!obj->IsSelected())
                        return true;
                }
            } else if (!GEN_CHECK(mode == 2)) {
                return true;
            }
        }
    }

    model::DrawPort* port = GetPort();
    if (selection.GetCount() == 1) {
        model::DrawingBracket drawing(port);
        HideSingleHandles();
    }
    if (!mixedKinds && !selection.IsEmpty() && obj->kind != selection.GetFirst()->kind)
        mixedKinds = true;
    if (!selection.Add(obj, owner))
        return false;
    obj->SetSelected(true);
    {
        model::DrawingBracket drawing(port);
        obj->Draw(port, 0, 0);
    }
    ObserverMgr* observers = ActiveObservers();
    if (observers && observers->IsEnabled())
        PostAndFlush(new ObjectSelectionChangedEvent(obj));
    return true;
}

bool SelectTool::Deselect(bool atPickPoint, bool resetPick, DrawObj** removed)
{
    model::DrawPort* port = GetPort();
    model::DrawingBracket drawing(port);
    if (dragRect) {
        RestoreBandCursor();
        HideOutline();
    }
    refPoint.reset();

    bool result = false;
    if (atPickPoint) {
        if (selection.GetCount() == 1)
            HideSingleHandles();
        GenRect pick;
        MakePickRect(&pickPoint, &pick);
        LayerMgr* layers = ActiveLayers();
        const int currentLayerId = layers ? layers->GetCurrentLayerId() : 0;
        for (DrawObj* obj : selection.GetMembers()) {
            if (!obj->IntersectsRect(&pick) || (obj->layerId != 0 && obj->layerId != currentLayerId))
                continue;
            obj->SetSelected(false);
            GEN_CHECK(selection.Remove(obj));
            obj->Draw(port, 0, 0);
            if (removed)
                *removed = obj;
            result = true;
            break;
        }
    } else {
        const int count = selection.GetCount();
        const bool wait = count != 1;
        if (wait)
            ACursor::BeginWaitCursor();
        const bool bulk = count >= kBulkRepaintCount && dragRect;
        DrawObj* obj = nullptr;
        DrawObj* associated = nullptr;
        while (selection.PopFirst(&obj, &associated)) {
            if (count == 1) {
                if (drawing.IsOpen())
                    obj->EraseHandles(GetPort());
                obj->ShowHandles(false);
            }
            obj->SetSelected(false);
            if (drawing.IsOpen() && !bulk)
                InvalidateDevice(GetPort(), obj->box);
            result = true;
        }
        if (bulk) {
            InvalidateDevice(GetPort(), dragRect->GetBox());
        }
        if (wait)
            ACursor::EndWaitCursor();
    }

    DeleteOutline();
    if (selection.IsEmpty()) {
        SetStatusText(CString());
        rotationTotal = 0;
        if (refMarker.IsVisible()) {
            refMarker.Erase(GetPort());
            refMarker.SetShown(false);
        }
    }
    if (resetPick) {
        ResetPickCycle();
        if (refMarker.IsVisible())
            refMarker.Erase(GetPort());
        refMarker.SetShown(false);
    }
    return result;
}

bool SelectTool::DeselectObject(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    GEN_CHECK(obj->IsSelected());
    if (!GEN_CHECK(selection.Remove(obj)))
        return false;
    obj->ShowHandles(false);
    obj->SetSelected(false);
    return true;
}

void SelectTool::ShowIdlePrompt()
{
    SetPromptId(kIdlePromptId);
    idlePromptShown = true;
}

bool SelectTool::AbortAction()
{
    switch (state) {
    case kIdle:
    case kMovingRefPoint:
    case kPressing:
    case kPasteDragging:
    case kApplicationState:
    case kListedWaiting:
        break;
    case kMovingSelection:
    case kDraggingHandle:
    case kPlacingListed:
    case kCopyDragging: {
        GenPoint cursor;
        ACursor::GetCursorLocation(&cursor);
        CancelDrag(cursor, state != kCopyDragging);
        break;
    }
    case kPastePending: {
        ACursor::SetCursorEngaged(false);
        DrawObj* obj = nullptr;
        DrawObj* owner = nullptr;
        while (selection.PopFirst(&obj, &owner)) {
            obj->SetSelected(false);
            delete obj;
        }
        DeleteOutline();
        refPoint.reset();
        state = kIdle;
        ShowIdlePrompt();
        EndPasteStep();
        break;
    }
    case kRepeatPastePending:
    case kRepeatPasteDragging: {
        // Another copy waits without a step of its own (see DropPasted).
        NetMgr* nets = ActiveNetMgr();
        if (state == kRepeatPasteDragging || (nets && nets->IsRecordingUndo()))
            EndPasteStep();
        OnPasteCancelled();
        keepPastedOnCancel = false;
        state = kIdle;
        break;
    }
    case kRubberBand:
        gestureDrawing.reset();
        state = kIdle;
        ShowIdlePrompt();
        break;
    case kRefPointPending:
        ACursor::SetCursorEngaged(false);
        state = kIdle;
        ShowIdlePrompt();
        break;
    case kTextDialogElsewhere:
    case kTextDialogUnder:
        Deselect(false, true, nullptr);
        Cancel();
        state = kIdle;
        idlePromptShown = true;
        break;
    default:
        GEN_FAIL();
        Deselect(false, true, nullptr);
        idlePromptShown = true;
        break;
    }
    return true;
}

void SelectTool::EndPasteStep()
{
    NetMgr* nets = ActiveNetMgr();
    if (!GEN_CHECK(nets != nullptr))
        return;
    GEN_CHECK(nets->IsRecordingUndo());
    nets->EndUndoStep(true, GetPort());
}

bool SelectTool::AllSelectedHaveNet()
{
    for (const DrawObj* obj : selection.GetMembers())
        if (obj->netId < 1)
            return false;
    return true;
}

bool SelectTool::AllSelectedHaveLayer()
{
    for (const DrawObj* obj : selection.GetMembers())
        if (obj->layerId < 1)
            return false;
    return true;
}

bool SelectTool::ApplyToSelection(const DrawObj* pattern)
{
    if (!GEN_CHECK(pattern != nullptr))
        return false;
    model::DrawPort* port = GetPort();
    model::DrawingBracket drawing(port);
    for (DrawObj* obj : selection.GetMembers()) {
        obj->Erase(GetPort());
        obj->ApplyProperties(pattern);
        obj->Draw(port, 0, 0);
    }
    return true;
}

void SelectTool::SetObjectSelected(DrawObj* obj, bool selected, bool notify)
{
    if (!GEN_CHECK(obj != nullptr))
        return;
    if (!selected) {
        if (obj->IsSelected())
            DeselectObject(obj);
        return;
    }
    if (obj->IsSelected())
        return;
    ObserverMgr* observers = ActiveObservers();
    const bool wasEnabled = observers && observers->IsEnabled();
    if (observers && !notify)
        observers->Enable(false);
    SetObjectSelected(obj, false, static_cast<DrawObj*>(nullptr));
    if (observers && !notify)
        observers->Enable(wasEnabled);
}

void SelectTool::ClearSelection()
{
    Deselect(false, true, nullptr);
}

// Drawing helpers.

void SelectTool::ReplaceOutline(const GenRect& extent)
{
    DeleteOutline();
    dragRect = std::make_unique<DragRect>(GetPort(), extent.x1, extent.y1, kOutlineColour, kOutlineStyle);
    dragRect->StretchTo(extent.x2, extent.y2);
}

void SelectTool::HideOutline()
{
    if (dragRect)
        dragRect->Hide();
}

void SelectTool::DeleteOutline()
{
    dragRect.reset();
}

void SelectTool::RestoreBandCursor()
{
    if (ACursor::GetCursorStyle() == kBandCursorStyle)
        ACursor::SetCursorStyle(savedCursorStyle, AView::GetActive());
}

void SelectTool::DrawWithCursorHidden(DrawObj* obj)
{
    model::ViewLinks* view = model::Active().view;
    const bool shown = view && view->ShowSoftwareCursor(false);
    obj->Draw(GetPort(), 0, 0);
    if (view)
        view->ShowSoftwareCursor(shown);
}

void SelectTool::HideSingleHandles()
{
    if (DrawObj* single = selection.GetCount() == 1 ? selection.GetFirst() : nullptr) {
        single->EraseHandles(GetPort());
        single->ShowHandles(false);
    }
}

// The editing links.

namespace tools {

SelectTool* ActiveSelectTool::Get()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? dynamic_cast<SelectTool*>(design->GetSelectTool()) : nullptr;
}

std::vector<DrawObj*> ActiveSelectTool::GetSelection(SelectTool* tool)
{
    SelectTool* selectTool = tool ? tool : Get();
    return selectTool ? selectTool->selection.GetMembers() : std::vector<DrawObj*>();
}

bool ActiveSelectTool::IsSelected(const DrawObj* obj)
{
    SelectTool* tool = Get();
    return tool && obj && tool->selection.Contains(obj);
}

GenPoint ActiveSelectTool::GetAnchorPoint()
{
    SelectTool* tool = Get();
    return tool ? tool->GetPickPoint() : GenPoint();
}

bool ActiveSelectTool::AllSelectedHaveLayer()
{
    SelectTool* tool = Get();
    return tool && tool->AllSelectedHaveLayer();
}

bool ActiveSelectTool::ApplyToSelection(const DrawObj* pattern)
{
    SelectTool* tool = Get();
    return GEN_CHECK(tool != nullptr) && tool->ApplyToSelection(pattern);
}

void InstallSelectToolLinks()
{
    static ActiveSelectTool links;
    model::Editing().selectTool = &links;
}

}  // namespace tools
