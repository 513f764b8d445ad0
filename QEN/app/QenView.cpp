#include "QEN/app/QenView.h"

#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenDragComponents.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/Macro.h"
#include "cmn/framework/Prompt.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/framework/ViewMgrViewSite.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LocatorWalk.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/SelToolDialogs.h"
#include "cmn/tools/Tool.h"
#include "gen/GenAssert.h"

#include <algorithm>

namespace {

constexpr int kConnectionLayer = 0;
constexpr int kTopLayer = 1;
constexpr int kBottomLayer = 2;
constexpr int kRoomLayer = 3;

// The tool states in which the zoom window cannot start.
bool RefusesZoomWindow(int state)
{
    if (!GEN_CHECK(state <= Tool::kMaxState))
        return true;
    return (state >= 1 && state <= 7) || state == 12 || state == 15 || state == 18;
}

Layer* LayerOf(LayerMgr* layers, int id)
{
    return layers ? layers->GetLayerById(id) : nullptr;
}

// Display bits: the two visibility bits of the object's display byte.
bool Shown(const DrawObj& obj)
{
    return obj.GetVisibility() != 0;
}

AString NetName(int netId)
{
    Design* design = Design::GetActiveDesign();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    Net* net = nets && netId > 0 ? nets->GetNetById(static_cast<short>(netId)) : nullptr;
    AString name;
    if (net)
        net->GetNameString(&name);
    return name;
}

AString OwnerRefDes(const QenPad& pad)
{
    auto* owner = dynamic_cast<CompInstance*>(pad.owner);
    return owner ? owner->GetRefDes() : AString();
}

}  // namespace

QenView::QenView() = default;

QenView::~QenView() = default;

void QenView::OnInitialUpdate()
{
    const bool cursorWasOn = ACursor::IsViewCursorEnabled();
    AView::OnInitialUpdate();
    Design* design = Design::GetActiveDesign();
    auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get());
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(ContextMgr::GetActivePort() != nullptr) ||
        !GEN_CHECK(ContextMgr::GetActiveView() != nullptr) || !GEN_CHECK(display != nullptr))
        return;
    ViewMgr* views = ViewMgr::Get();
    if (GEN_CHECK(views != nullptr))
        views->InitialZoom();
    const int saved = design->GetSavedCursorStyle();
    if (GEN_CHECK(saved == 0 || saved == 1 || saved == 6 || saved == 7))
        design->SetCursorStyle(saved);
    SetViewCursor(0);
    ACursor::EnableViewCursor(cursorWasOn);
    SetBackgroundColour(display->GetBackgroundColor());
    ShowScrollBarKind(1, display->showScrollBars);
    ShowScrollBarKind(2, display->showScrollBars);
}

QenDesign* QenView::ActiveDesign()
{
    return dynamic_cast<QenDesign*>(Design::GetActiveDesign());
}

void QenView::SaveDisplayState()
{
    framework::ViewDesign* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!GEN_CHECK(layers != nullptr))
        return;
    savedLayer = layers->GetCurrentLayerId();
    savedSides[0] = layers->GetLayerType(kTopLayer);
    savedSides[1] = layers->GetLayerType(kBottomLayer);
    if (QenViewOverlay* overlay = QenViewOverlay::Get()) {
        overlay->GetPainterSwitches(&savedPainters[0], &savedPainters[1], &savedPainters[2]);
        bool aux[QenViewOverlay::kAuxCount] = {};
        overlay->GetAuxSwitches(aux);
        std::copy(aux + 1, aux + 7, savedAux + 1);
    }
}

void QenView::RestoreDisplayState()
{
    framework::ViewDesign* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    Layer* top = LayerOf(layers, kTopLayer);
    Layer* bottom = LayerOf(layers, kBottomLayer);
    if (!GEN_CHECK(top != nullptr) || !GEN_CHECK(bottom != nullptr))
        return;
    top->type = savedSides[0];
    bottom->type = savedSides[1];
    layers->SetCurrentLayer(savedLayer, 0);
    if (QenViewOverlay* overlay = QenViewOverlay::Get()) {
        overlay->SetPainterSwitches(savedPainters[0], savedPainters[1], savedPainters[2]);
        bool aux[QenViewOverlay::kAuxCount] = {};
        overlay->GetAuxSwitches(aux);
        std::copy(savedAux + 1, savedAux + 7, aux + 1);
        overlay->SetAuxSwitches(aux);
    }
}

bool QenView::GetPlacementAreaRects(std::vector<VaskoPoly*>* out) const
{
    if (!GEN_CHECK(out != nullptr) || placementRects.empty())
        return false;
    for (const std::unique_ptr<VaskoPoly>& rect : placementRects)
        out->push_back(rect.get());
    return true;
}

void QenView::SetPlacementAreaRects(std::vector<std::unique_ptr<VaskoPoly>> rects)
{
    placementRects = std::move(rects);
}

void QenView::OnUpdate(QenView* sender, int hint)
{
    if (hint != kHintRestoreDisplay) {
        InvalidateView(nullptr, false);
        return;
    }
    RestoreDisplayState();
    if (QenDesign* design = ActiveDesign())
        design->InvalidateBoardArea();
    InvalidateView(nullptr, false);
    if (sender)
        sender->RestoreDisplayState();
}

// --- commands ---

void QenView::PromptCommand(int commandId)
{
    if (Prompt* prompt = Prompt::Get())
        prompt->SetPromptId(commandId, 0);
}

bool QenView::OnCommand(int commandId)
{
    ViewMgr* views = ViewMgr::Get();
    GenPoint cursor;
    switch (commandId) {
    case kRedraw:
    case kZoomAll:
    case kZoomPrevious:
    case kZoomExtent:
    case kCenterMode:
    case kZoomInMode:
    case kZoomOutMode:
        PromptCommand(commandId);
        if (!GEN_CHECK(views != nullptr))
            return true;
        switch (commandId) {
        case kRedraw: views->RequestRedraw(); break;
        case kZoomAll: views->ZoomAll(); break;
        case kZoomPrevious: views->ZoomPrevious(); break;
        case kZoomExtent: views->ZoomToExtent(); break;
        case kCenterMode: views->BeginCenterMode(); break;
        case kZoomInMode: views->BeginZoomIn(); break;
        default: views->BeginZoomOut(); break;
        }
        return true;
    case kZoomWindowMode: {
        PromptCommand(commandId);
        Design* design = Design::GetActiveDesign();
        Tool* tool = design ? design->GetCurrentTool() : nullptr;
        if (tool && RefusesZoomWindow(tool->GetState()))
            SoundBeep();
        else if (GEN_CHECK(views != nullptr))
            views->BeginZoomWindowMode();
        return true;
    }
    case kJumpToLocation: {
        AMainFrame* frame = AMainFrame::Get();
        JumpLocationDlg dialog(frame ? frame->GetFrameHandle() : nullptr);
        dialog.RunModal();
        return true;
    }
    case kToggleCursor: {
        PromptCommand(commandId);
        const bool on = !ACursor::IsViewCursorEnabled();
        ACursor::EnableViewCursor(on);
        if (MacroBeginCommand(AString(kCursorMacroCommand).GetString())) {
            MacroWriteArgument(AString(kCursorMacroArgument).GetString(),
                               AString(on ? kCursorOnText : kCursorOffText).GetString());
            MacroEndCommand();
        }
        return true;
    }
    case kZoomInAtCursor:
    case kZoomOutAtCursor:
    case kCenterAtCursor:
        ACursor::GetCursorLocation(&cursor);
        if (!GEN_CHECK(views != nullptr))
            return true;
        if (commandId == kZoomInAtCursor)
            views->ZoomInAt(cursor, ViewMgr::kMove);
        else if (commandId == kZoomOutAtCursor)
            views->ZoomOutAt(cursor, ViewMgr::kMove);
        else {
            views->CenterAt(cursor, ViewMgr::kMove);
            if (AView* active = AView::GetActive())
                ViewMgrViewSite(active).SetFocus();
        }
        return true;
    case kClickAtMouse: ClickAtMouse(); return true;
    case kRightClickAtMouse: RightClickAtMouse(); return true;
    case kCycleCursor: CycleCursorCommand(); return true;
    case kToggleDisplayFlag:
        if (auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get()))
            display->SetDisplayFlag(!display->GetDisplayFlagValue());
        if (views)
            views->RequestRedraw();
        return true;
    default: break;
    }
    switch (commandId - kStepFirst) {
    case 0: StepCursorUp(); return true;
    case 1: StepCursorUpTen(); return true;
    case 2: StepCursorDown(); return true;
    case 3: StepCursorDownTen(); return true;
    case 4: StepCursorLeft(); return true;
    case 5: StepCursorLeftTen(); return true;
    case 6: StepCursorRight(); return true;
    case 7: StepCursorRightTen(); return true;
    default: break;
    }
    switch (commandId - kScrollFirst) {
    case 0: ScrollLineUp(); return true;
    case 1: ScrollLineDown(); return true;
    case 2: ScrollLineLeft(); return true;
    case 3: ScrollLineRight(); return true;
    default: break;
    }
    if (OnSideCommand(commandId) || OnOverlayCommand(commandId))
        return true;
    return AView::OnCommand(commandId);
}

bool QenView::OnSideCommand(int commandId)
{
    // current layer, then the visibility of layers 1 and 2.
    struct SideCommand {
        int id;
        int current;
        std::uint8_t top;
        std::uint8_t bottom;
    };
    static constexpr SideCommand kSides[] = {{kTopCurrent, kTopLayer, 1, 1},
                                             {kBottomCurrent, kBottomLayer, 1, 1},
                                             {kTopOnly, kTopLayer, 1, 0},
                                             {kBottomOnly, kBottomLayer, 0, 1}};
    const auto* side = std::find_if(std::begin(kSides), std::end(kSides),
                                    [commandId](const SideCommand& s) { return s.id == commandId; });
    if (side == std::end(kSides))
        return false;
    framework::ViewDesign* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    Layer* top = LayerOf(layers, kTopLayer);
    Layer* bottom = LayerOf(layers, kBottomLayer);
    if (!GEN_CHECK(top != nullptr) || !GEN_CHECK(bottom != nullptr))
        return true;
    layers->SetCurrentLayer(side->current, 0);
    top->type = side->top;
    bottom->type = side->bottom;
    if (ViewMgr* views = ViewMgr::Get())
        views->RequestRedraw();
    return true;
}

bool QenView::OnOverlayCommand(int commandId)
{
    int aux = -1;
    if (commandId == kAux0 || commandId == kAux0Too)
        aux = 0;
    else if (commandId > kAux0 && commandId <= kAux7)
        aux = commandId - kAux0;
    else if (commandId >= kAux2Too && commandId <= kAux5Too)
        aux = commandId - kAux2Too + 2;
    const bool painter = commandId >= kClearanceOverlay && commandId <= kRoomOverlay;
    if (aux < 0 && !painter)
        return false;
    QenViewOverlay* overlay = QenViewOverlay::Get();
    if (!overlay)
        return true;
    if (painter) {
        overlay->TogglePainter(static_cast<QenViewOverlay::Painter>(commandId - kClearanceOverlay));
        return true;
    }
    const bool on = overlay->ToggleAux(aux);
    if (aux == 0)
        savedAux[0] = on;
    return true;
}

bool QenView::OnUpdateCommand(int commandId, bool* enabled, bool* checked)
{
    if (commandId >= kQuietUpdateFirst && commandId <= kQuietUpdateLast)
        return true;
    const bool isAux = commandId >= kAux0 && commandId <= kAux7;
    const bool isPainter = commandId >= kClearanceOverlay && commandId <= kRoomOverlay;
    const bool isSide =
        commandId == kTopCurrent || commandId == kBottomCurrent || commandId == kTopOnly || commandId == kBottomOnly;
    if (!isAux && !isPainter && !isSide)
        return false;
    if (ContextMgr::GetActiveView() != this || !checked)
        return true;
    (void)enabled;
    QenViewOverlay* overlay = QenViewOverlay::Get();
    if (isAux) {
        if (overlay)
            *checked = overlay->IsAuxOn(commandId - kAux0);
        return true;
    }
    if (isPainter) {
        if (overlay)
            *checked = overlay->IsPainterOn(static_cast<QenViewOverlay::Painter>(commandId - kClearanceOverlay));
        return true;
    }
    framework::ViewDesign* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!layers)
        return true;
    const bool topShown = layers->GetLayerType(kTopLayer) != 0;
    const bool bottomShown = layers->GetLayerType(kBottomLayer) != 0;
    const int current = layers->GetCurrentLayerId();
    switch (commandId) {
    case kTopCurrent: *checked = bottomShown && current == kTopLayer; break;
    case kBottomCurrent: *checked = topShown && current == kBottomLayer; break;
    case kTopOnly: *checked = !bottomShown && current == kTopLayer; break;
    default: *checked = !topShown && current == kBottomLayer; break;
    }
    return true;
}

// --- tool tip ---

DrawObj* QenView::FindObjectAt(const GenPoint& world)
{
    framework::ViewDesign* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!layers)
        return nullptr;
    DrawObj* found = nullptr;
    const GenRect at(world.x, world.y, world.x, world.y);
    if (Layer* current = layers->GetCurrentLayer(); current && current->locator) {
        model::WalkObjectsIn(*current->locator, at, [&](DrawObj& obj) {
            if (obj.kind != VaskoObj::kCompInstance)
                return true;
            auto& instance = static_cast<CompInstance&>(obj);
            found = &instance;
            GenPoint probe = world;
            for (QenPad* pad : instance.GetPads())
                if (pad && pad->HitTest(&probe)) {
                    found = pad;
                    break;
                }
            return false;
        });
    }
    if (!found || found->kind == VaskoObj::kCompInstance) {
        Layer* connections = LayerOf(layers, kConnectionLayer);
        const GenRect near(world.x - kFromToReach, world.y - kFromToReach, world.x + kFromToReach,
                           world.y + kFromToReach);
        if (connections && connections->locator)
            model::WalkObjectsIn(*connections->locator, near, [&](DrawObj& obj) {
                if (obj.kind != VaskoObj::kQenFromTo || !Shown(obj))
                    return true;
                found = &obj;
                return false;
            });
    }
    if (!found) {
        Layer* rooms = LayerOf(layers, kRoomLayer);
        if (rooms && rooms->locator)
            model::WalkObjectsIn(*rooms->locator, at, [&](DrawObj& obj) {
                if (obj.kind != VaskoObj::kQenRoom || !Shown(obj))
                    return true;
                AppPoly outline;
                GenPoint a;
                GenPoint b;
                if (!static_cast<Room&>(obj).CopyPolygonTo(&outline) ||
                    !outline.FindEdgeNear(&a, &b, true, &world, kRoomEdgeReach))
                    return true;
                found = &obj;
                return false;
            });
    }
    return found;
}

AString QenView::GetTipText(DrawObj& obj)
{
    AString text;
    switch (obj.kind) {
    case VaskoObj::kQenPad: {
        auto& pad = static_cast<QenPad&>(obj);
        const AString net = NetName(pad.netId);
        if (net.IsEmpty())
            text.Format("%s-%s, Unconnected", OwnerRefDes(pad).GetString(), pad.GetPinName().GetString());
        else
            text.Format("%s-%s, Net = %s", OwnerRefDes(pad).GetString(), pad.GetPinName().GetString(),
                        net.GetString());
        break;
    }
    case VaskoObj::kQenFromTo: {
        Design* design = Design::GetActiveDesign();
        NetMgr* nets = design ? design->GetNetMgr() : nullptr;
        auto* net = nets ? dynamic_cast<QenNet*>(nets->GetNetById(static_cast<short>(obj.netId))) : nullptr;
        QenPad* first = nullptr;
        QenPad* second = nullptr;
        if (net)
            net->GetConnectionEnds(static_cast<QenFromTo*>(&obj), &first, &second);
        const auto refDes = [](QenPad* pad) { return pad ? OwnerRefDes(*pad) : AString(); };
        const auto pin = [](QenPad* pad) { return pad ? pad->GetPinName() : AString(); };
        text.Format("Net = %s, %s-%s to %s-%s", NetName(obj.netId).GetString(), refDes(first).GetString(),
                    pin(first).GetString(), refDes(second).GetString(), pin(second).GetString());
        break;
    }
    case VaskoObj::kCompInstance: {
        auto& instance = static_cast<CompInstance&>(obj);
        if (instance.compValue.IsEmpty())
            text.Format("%s, Type = %s", instance.GetRefDes().GetString(), instance.GetComponentName().GetString());
        else
            text.Format("%s, Type = %s, Value = %s", instance.GetRefDes().GetString(),
                        instance.GetComponentName().GetString(), instance.compValue.GetString());
        break;
    }
    case VaskoObj::kQenRoom: {
        auto& room = static_cast<Room&>(obj);
        const int side = room.GetPlacementSide();
        const AString sideText = side >= 1 && side <= 3 ? AString(kSideTextFirst + side - 1) : AString();
        text.Format("Room = %s, PlacementSide = %s", room.GetName().GetString(), sideText.GetString());
        break;
    }
    default: break;
    }
    return text;
}

bool QenView::OnDragEnter(const framework::DragData& data, int x, int y)
{
    std::string bytes;
    if (!data.GetFormat(kComponentsFormat, &bytes))
        return false;
    if (ContextMgr::GetActiveView() != this) {
        MakeActive();
        RedrawNow();
    }
    std::vector<std::string> read;
    if (!qen::ReadDraggedComponents(bytes, &read))
        return false;
    auto names = std::make_unique<DraggedComponents>(read.begin(), read.end());
    if (QenViewFrameLinks* frame = QenViewFrameLinks::Get())
        frame->SetDragArrived();
    GenPoint world(x, y);
    if (Mapping().DeviceToWorld(&world))
        ACursor::SetCursorLocation(x, y, &world, false);
    AMainFrame* main = AMainFrame::Get();
    if (GEN_CHECK(main != nullptr) &&
        main->PostMessage(kDragComponentsMessage, 0, reinterpret_cast<win::LPARAM>(names.get()),
                          [](win::LPARAM names) { delete reinterpret_cast<DraggedComponents*>(names); }))
        names.release();
    return false;
}

namespace {

// The design's select tool while it drags a selection; null otherwise.
SelectTool* DraggingSelectTool()
{
    Design* design = Design::GetActiveDesign();
    Tool* tool = design ? design->GetCurrentTool() : nullptr;
    auto* select = design ? dynamic_cast<SelectTool*>(design->GetSelectTool()) : nullptr;
    if (!select || tool != select || select->GetState() != SelectTool::kMovingSelection)
        return nullptr;
    return select;
}

}  // namespace

void QenView::OnActivateView(bool activate)
{
    if (!GetPort())
        return;
    AView* previous = AView::GetActive();
    SelectTool* dragging = activate && previous != this ? DraggingSelectTool() : nullptr;
    if (dragging) {
        // The drag goes on where the pointer now is: its feedback comes off the view that
        // was active, and the drawing bracket the drag holds open until it ends is closed
        // there. The software cursor goes on as it was.
        if (previous)
            TakeCursorSwitchesOf(*previous);
        dragging->BeginRedraw();
        if (model::DrawPort* port = ContextMgr::GetActivePort(); port && port->IsDrawing())
            port->EndDraw();
    }
    AView::OnActivateView(activate);
    if (!dragging)
        return;
    // The bracket moves to this view's port with the drag, which ends it when it ends.
    if (model::DrawPort* port = ContextMgr::GetActivePort(); port && !port->IsDrawing())
        port->BeginDraw();
    dragging->EndRedraw();
    RedrawNow();
}

void QenView::OnMouseMove(int x, int y)
{
    UpdateToolTip(x, y);
    // A selection dragged over from another view makes this view the active one.
    if (ContextMgr::GetActiveView() != this && DraggingSelectTool()) {
        if (QenChildFrame* frame = QenChildFrame::FindFrameOf(this))
            frame->ActivateFrame(-1);
        OnActivateView(true);
    }
    AView::OnMouseMove(x, y);
}

bool QenView::OnKeyDown(int virtualKey, int repeatCount, int flags)
{
    HideToolTip();
    return AView::OnKeyDown(virtualKey, repeatCount, flags);
}

void QenView::HideToolTip()
{
    tipActive = false;
    tipObject = nullptr;
    ShowTipText(nullptr);
}

void QenView::UpdateToolTip(int x, int y)
{
    auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get());
    if (!display || !display->showToolTips) {
        HideToolTip();
        return;
    }
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(design != nullptr))
        return;
    // A design whose tools are not set up yet counts as idle.
    Tool* tool = design->GetCurrentTool();
    if (tool && tool->GetState() >= 1 && tool->GetState() <= Tool::kMaxState) {
        HideToolTip();
        return;
    }
    GenPoint world(x, y);
    DrawObj* found = Mapping().DeviceToWorld(&world) ? FindObjectAt(world) : nullptr;
    if (!found || found != tipObject) {
        tipActive = false;
        ShowTipText(nullptr);
    }
    tipObject = found;
    if (!found)
        return;
    // The tip asks for its text where the mouse is.
    tipActive = true;
    if (OnNeedText(x, y) && tipObject)
        ShowTipText(tipText.GetString());
}

bool QenView::OnNeedText(int x, int y)
{
    const win::SIZE client = GetClientSize();
    if (x < 0 || y < 0 || x > client.cx || y > client.cy)
        return false;
    GenPoint world(x, y);
    framework::ViewDesign* design = GetDesign();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    if (!workspace || !Mapping().DeviceToWorld(&world) || !workspace->Contains(world))
        return false;
    tipObject = FindObjectAt(world);
    tipText = tipObject ? GetTipText(*tipObject) : AString();
    return true;
}
