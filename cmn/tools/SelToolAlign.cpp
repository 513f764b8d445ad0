// The select tool's alignment of the selection and its selection of everything.

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/rules/SelectionEvents.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/SelToolDialogs.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kWordSize = 64;

// An object's position for the alignment: its snap point, else the centre of its box.
GenPoint PositionOf(DrawObj* obj)
{
    GenPoint point;
    if (obj->GetSnapPoint(&point))
        return point;
    return GenPoint((obj->box.x1 + obj->box.x2) / 2, (obj->box.y1 + obj->box.y2) / 2);
}

void RecordAlign(bool alongX, bool alongY, bool equalPitch, int pitch, bool toGrid)
{
    char keyword[kWordSize];
    if (!GEN_CHECK(LoadResourceString(SelectTool::kMacroKeywordId, keyword, sizeof keyword)) ||
        !MacroBeginCommand(keyword))
        return;
    char word[kWordSize];
    if (GEN_CHECK(LoadResourceString(SelectTool::kMacroAlign, word, sizeof word)))
        MacroWriteArgument(word, "");
    const int flags[] = {alongX, alongY, equalPitch, 0, toGrid};
    for (int i = 0; i < 5; ++i) {
        char name[kWordSize];
        char value[kWordSize];
        if (i == 3)
            FormatUnitValue(pitch, value, sizeof value, 0, true, 4, true);
        else
            std::snprintf(value, sizeof value, "%d", flags[i]);
        if (GEN_CHECK(LoadResourceString(SelectTool::kMacroAlign + 1 + i, name, sizeof name)))
            MacroWriteArgument(name, value);
    }
    MacroEndCommand();
}

}  // namespace

bool SelectTool::ArrangeSelection(bool alongX, bool alongY, bool equalPitch, int pitch, bool toGrid)
{
    NetMgr* nets = ActiveNetMgr();
    DesignContext* design = ActiveDesign();
    if (!nets || !design)
        return false;
    model::DrawPort* port = GetPort();
    model::DrawingBracket drawing(port);
    ResetPickCycle();
    HoldBackFixed();
    ACursor::BeginWaitCursor();
    RestoreBandCursor();
    HideOutline();
    GEN_CHECK(movingList.IsEmpty());
    const GenPoint marker = refMarker.GetPosition();
    if (alongX || alongY)
        GEN_CHECK(MarkerShown());
    model::GridLinks* grid = design->GetGridLinks();

    nets->BeginUndoStep();

    // The objects in the order they are arranged: the last selected first, or, with an equal pitch
    // along an axis, by their place along it (those at one place as selected). Each is the
    // only one selected while it is copied; its copy goes to the moving list and its
    // original to `sources`, so that the two stay paired.
    const std::vector<DrawObj*> members = selection.GetMembers();
    std::vector<std::pair<int, DrawObj*>> order;
    order.reserve(members.size());
    for (DrawObj* obj : members) {
        const GenPoint p = PositionOf(obj);
        order.emplace_back(!equalPitch ? 0 : alongX ? p.x : alongY ? p.y : 0, obj);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Without an equal pitch the last selected goes first, as it always has: the copies
    // come back into the selection in that order.
    if (!equalPitch)
        std::reverse(order.begin(), order.end());
    std::vector<DrawObj*> sources;
    GenRect extent;
    bool any = false;
    int previous = 0;
    for (DrawObj* obj : members)
        obj->SetSelected(false);
    for (const auto& [key, chosen] : order) {
        chosen->SetSelected(true);
        DrawObj* copy = chosen->Clone();
        chosen->SetSelected(false);
        if (!GEN_CHECK(copy != nullptr))
            continue;
        if (!movingList.Add(copy, nullptr)) {
            delete copy;
            continue;
        }
        sources.push_back(chosen);
        const GenPoint position = PositionOf(copy);
        GenPoint target = position;
        if (toGrid) {
            if (grid)
                grid->SnapToGrid(&target, model::GridLinks::kActiveGrid);
        } else if (alongX) {
            target.y = marker.y;
            if (equalPitch)
                target.x = sources.size() == 1 ? target.x : previous + pitch;
            previous = target.x;
        } else if (alongY) {
            target.x = marker.x;
            if (equalPitch)
                target.y = sources.size() == 1 ? target.y : previous + pitch;
            previous = target.y;
        }
        const GenPoint step(target.x - position.x, target.y - position.y);
        copy->MoveBy(&step, nullptr);
        if (any)
            extent.Union(copy->box);
        else
            extent = copy->box;
        any = true;
    }
    for (DrawObj* obj : members)
        obj->SetSelected(true);
    if (MarkerShown() && any)
        extent.Union(refMarker.box);

    bool result = true;
    bool dimensionsFollowed = true;
    if (any && FitsWorkspace(extent)) {
        model::ChangeRecorder* changes = design->GetChangeRecorder();
        const bool changeEvents = changes && changes->AreChangeEventsEnabled();
        // The originals go first, then their copies come in one by one, each a step of the
        // work's progress: a stop puts the originals of the copies not placed back where they
        // were, selected, so that those done so far are arranged and the others are as they
        // were, all in the one undo step. The first step comes after every original has gone,
        // so that a stop is never asked for before a copy is placed.
        if (workProgress)
            workProgress->Begin(static_cast<int>(sources.size()));
        if (changes)
            changes->EnableChangeEvents(false);
        DrawObj* obj = nullptr;
        DrawObj* owner = nullptr;
        while (selection.PopFirst(&obj, &owner)) {
            obj->SetSelected(false);
            obj->Erase(GetPort());
            GEN_CHECK(nets->RemoveObject(obj, 0, 0, selection.IsEmpty() ? 1 : 0, 1));
        }
        if (changes)
            changes->EnableChangeEvents(changeEvents);
        if (LayerMgr* layers = ActiveLayerMgr())
            layers->UpdateLocatorExtents();
        GEN_CHECK(static_cast<int>(sources.size()) == movingList.GetCount());
        std::size_t pair = 0;
        bool going = true;
        for (; going && movingList.PopFirst(&obj, &owner); ++pair) {
            obj->SetSelected(true);
            if (nets->AddObject(obj, 1, 1)) {
                selection.Add(obj, nullptr);
                obj->Draw(port, 0, 0);
                if (pair < sources.size() && !FollowArrangedObject(sources[pair], obj))
                    dimensionsFollowed = false;
            } else {
                if (pair < sources.size())
                    DimensionsForgetObject(sources[pair]);
                ErrorBox(kButtonsOk, kMessageArrangeRefused, FrameHandle());
                obj->SetSelected(false);
                delete obj;
            }
            going = !workProgress || workProgress->Step();
        }
        // Stopped: the copies not placed go, and each of their originals comes back as a copy
        // where it was (the step's history owns the original it took out).
        while (movingList.PopFirst(&obj, &owner))
            delete obj;
        for (; pair < sources.size(); ++pair) {
            DrawObj* source = sources[pair];
            DrawObj* back = source->Clone();
            if (!GEN_CHECK(back != nullptr))
                continue;
            back->SetSelected(true);
            if (GEN_CHECK(nets->AddObject(back, 1, 1))) {
                selection.Add(back, nullptr);
                back->Draw(port, 0, 0);
                if (!FollowArrangedObject(source, back))
                    dimensionsFollowed = false;
            } else {
                DimensionsForgetObject(source);
                delete back;
            }
        }
        nets->UpdateNets(1, GetPort(), workProgress);
        nets->EndUndoStep(false);
        refPoint = ComputeRefPoint();
        state = kIdle;
    } else {
        nets->EndUndoStep(true, GetPort());
        DrawObj* obj = nullptr;
        DrawObj* owner = nullptr;
        while (movingList.PopFirst(&obj, &owner))
            delete obj;
        ErrorBox(kButtonsOk, kMessageOutsideWorkspace, FrameHandle());
        result = false;
    }
    RestoreHeldBack();
    UpdateSelectionState();
    ACursor::EndWaitCursor();
    SetPromptId(kIdlePromptId);
    // A dimension that could not follow takes the whole arrange back.
    if (!dimensionsFollowed) {
        TakeBackArrange();
        result = false;
    }
    return result;
}

bool SelectTool::AlignSelection()
{
    GEN_CHECK(GetPort() != nullptr);
    if (!ActiveNetMgr())
        return true;
    // Connection lines follow their pads; they are not aligned.
    if (LeaveOutNetMade()) {
        model::DrawingBracket drawing(GetPort());
        UpdateSelectionState();
    }
    if (selection.IsEmpty() || !CanAlignSelection()) {
        SoundBeep();
        moveCount = 0;
        return true;
    }
    bool alongX = false;
    bool alongY = false;
    bool equalPitch = false;
    int pitch = 0;
    bool toGrid = false;
    AlignDlg dialog(&alongX, &alongY, &equalPitch, &pitch, &toGrid);
    if (dialog.RunModal() != 1)
        return true;
    aligning = true;
    const bool arranged = ArrangeSelection(alongX, alongY, equalPitch, pitch, toGrid);
    aligning = false;
    if (!arranged)
        return false;
    RecordAlign(alongX, alongY, equalPitch, pitch, toGrid);
    moveCount = 0;
    return true;
}

bool SelectTool::SelectAllTakes(const Layer& layer) const
{
    return layer.displayed != 0;
}

void SelectTool::SelectAll()
{
    GEN_CHECK(state == kIdle);
    model::DrawPort* port = GetPort();
    model::DrawingBracket drawing(port);
    if (dragRect) {
        RestoreBandCursor();
        HideOutline();
    }
    refPoint.reset();

    ACursor::BeginWaitCursor();
    HideSingleHandles();
    DrawObj* obj = nullptr;
    DrawObj* owner = nullptr;
    while (selection.PopFirst(&obj, &owner))
        GEN_CHECK(obj->IsVisible());
    DeleteOutline();
    SetStatusText(CString());
    rotationTotal = 0;
    ResetPickCycle();

    // The visible objects of each displayed layer, layer by layer; a layer whose object the
    // selection refuses gives no more.
    std::vector<std::vector<DrawObj*>> visible;
    std::size_t total = 0;
    if (LayerMgr* layers = ActiveLayerMgr()) {
        for (Layer* layer = layers->First(); layer; layer = layers->Next()) {
            if (!SelectAllTakes(*layer) || !layer->locator)
                continue;
            std::vector<DrawObj*>& onLayer = visible.emplace_back();
            layer->locator->AnyObject([&](const DrawObj& each) {
                if (each.IsVisible())
                    onLayer.push_back(const_cast<DrawObj*>(&each));
                return false;
            });
            total += onLayer.size();
        }
    }
    if (workProgress)
        workProgress->Begin(static_cast<int>(total));
    bool going = true;
    for (const std::vector<DrawObj*>& onLayer : visible) {
        for (std::size_t i = 0; going && i < onLayer.size(); ++i) {
            DrawObj* each = onLayer[i];
            each->SetSelected(true);
            if (!selection.Add(each, nullptr)) {
                each->SetSelected(false);
                break;
            }
            going = !workProgress || workProgress->Step();
        }
    }
    UpdateSelectionState();
    if (dragRect)
        InvalidateWorld(dragRect->GetBox());
    ACursor::EndWaitCursor();
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    if (ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr) {
        observers->PostEvent(new AllObjectSelectionChangedEvent(true));
        observers->FlushEvents();
    }
}

// ---------------------------------------------------------------------------------------
// Placing the reference marker.

namespace {

// The marker's place for a pointer position, and whether it sits on an object.
GenPoint MarkerPlace(SelectTool& tool, const GenPoint& point, bool* onObject)
{
    GenPoint place = point;
    *onObject = tool.SnapRefPointToObject(&place);
    if (!*onObject) {
        DesignContext* design = DesignContext::GetActive();
        if (model::GridLinks* grid = design ? design->GetGridLinks() : nullptr)
            grid->SnapToGrid(&place, model::GridLinks::kActiveGrid);
    }
    return place;
}

}  // namespace

void SelectTool::BeginRefMarkerDrag(const GenPoint& point)
{
    GEN_CHECK(state == kMovingRefPoint);
    GEN_CHECK(!selection.IsEmpty());
    gestureDrawing.emplace(GetPort());
    ACursor::HideDrawingCursor();
    CopyMarker(refMarkerBackup, refMarker);
    refMarkerBackup.SetShown(MarkerShown());
    if (MarkerShown())
        refMarker.Erase(GetPort());
    bool onObject = false;
    const GenPoint place = MarkerPlace(*this, point, &onObject);
    refMarker.markerStyle = onObject ? 1 : 0;
    refMarker.SetShown(true);
    refMarker.SetPosition(place);
    refMarker.BeginMove(&place, 0, 0);
    refMarker.Draw(GetPort(), 0, 0);
    prevPickPoint = pickPoint = place;
    ACursor::ShowDrawingCursor();
    SetPromptId(kPromptMovable);
}

void SelectTool::TrackRefMarkerDrag(const GenPoint& point)
{
    bool onObject = false;
    const GenPoint place = MarkerPlace(*this, point, &onObject);
    if (place != prevPickPoint) {
        // The marker moves by the step since the last place.
        const GenPoint step = place - prevPickPoint;
        refMarker.Erase(GetPort());
        refMarker.TrackMove(0, &step, nullptr);
        refMarker.markerStyle = onObject ? 1 : 0;
        refMarker.Draw(GetPort(), 0, 0);
    }
    prevPickPoint = place;
    ShowOffsetStatus(place - pickPoint);
}

void SelectTool::EndRefMarkerDrag(const GenPoint& point)
{
    bool onObject = false;
    const GenPoint place = MarkerPlace(*this, point, &onObject);
    ShowSelectionStatus();
    HideOutline();
    ACursor::BeginWaitCursor();
    RestoreBandCursor();
    const GenPoint step = place - prevPickPoint;
    refMarker.Erase(GetPort());
    refMarker.EndMove(0, &step, nullptr);
    refMarker.markerStyle = onObject ? 1 : 0;
    refMarker.Draw(GetPort(), 0, 0);
    CopyMarker(refMarkerBackup, refMarker);
    refMarkerBackup.SetShown(true);
    GenRect extent;
    if (GetSelectionExtent(&extent))
        SetOutlineBox(extent);
    refPoint = ComputeRefPoint();
    GEN_CHECK(refPoint != nullptr);
    state = kIdle;
    prevPickPoint = place;
    ACursor::EndWaitCursor();
    gestureDrawing.reset();
    SetPromptId(kIdlePromptId);
}

void SelectTool::CancelRefMarkerDrag(const GenPoint& point)
{
    (void)point;
    ACursor::HideDrawingCursor();
    HideOutline();
    const GenPoint zero;
    refMarker.Erase(GetPort());
    refMarker.EndMove(0, &zero, nullptr);
    CopyMarker(refMarker, refMarkerBackup);
    refMarker.SetShown(refMarkerBackup.IsVisible());
    if (MarkerShown())
        refMarker.Draw(GetPort(), 0, 0);
    state = kIdle;
    if (dragRect)
        dragRect->Show();
    ACursor::ShowDrawingCursor();
    gestureDrawing.reset();
    SetPromptId(kIdlePromptId);
}
