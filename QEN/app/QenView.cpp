/*
 * Runs one view of a design: it carries out commands, switches the sides and overlays shown, and
 * builds the tool tip for what lies under the mouse. Commands go through one table, whose rows
 * name the handler and the rule by which OnUpdateCommand sets a check mark. A mouse move first
 * refreshes the tip, then may take over a selection drag from another view, and reaches the base
 * class last. RestoreDisplayState writes back the layer, side and overlay switches that
 * SaveDisplayState kept, so saving has to come first.
 */
#include "QEN/app/QenView.h"

#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenDragComponents.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenLayerMgr.h"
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
constexpr int kRoomLayer = 3;

// The tool states in which the zoom window cannot start.
bool RefusesZoomWindow(int state)
{
    // A state above the known range fails the check and is refused as well. Within the range,
    // state 0 is accepted, 7 is refused and 8 is accepted again.
    if (!GEN_CHECK(state <= Tool::kMaxState))
        return true;
    return (state >= 1 && state <= 7) || state == 12 || state == 15 || state == 18;
}

Layer* LayerOf(LayerMgr* layers, int id)
{
    // A null manager gives a null layer, so callers can look up several layers and test only the
    // results.
    return layers ? layers->GetLayerById(id) : nullptr;
}

// Display bits: the two visibility bits of the object's display byte.
bool Shown(const DrawObj& obj)
{
    return obj.GetVisibility() != 0;
}

// Ids of zero or less, and ids for which no net is found, give an empty name. GetTipText takes an
// empty name on a pad to mean that it is unconnected.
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
    // A pad whose owner is not a component instance, or is null, yields an empty designator
    // instead of failing.
    auto* owner = dynamic_cast<CompInstance*>(pad.owner);
    return owner ? owner->GetRefDes() : AString();
}

}  // namespace

QenView::QenView() = default;

QenView::~QenView() = default;

void QenView::OnInitialUpdate()
{
    // Read before the set-up starts and put back after SetViewCursor, so the cursor switch ends as
    // it began whatever the steps between do to it.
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
    // Only the four styles listed are taken over. With another saved value the check fails and the
    // design's current style stays.
    if (GEN_CHECK(saved == 0 || saved == 1 || saved == 6 || saved == 7))
        design->SetCursorStyle(saved);
    SetViewCursor(0);
    ACursor::EnableViewCursor(cursorWasOn);
    SetBackgroundColour(display->GetBackgroundColor());
    // Both kinds of scroll bar follow the one display setting.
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
    savedSides[0] = layers->GetLayerType(QenLayerMgr::kTopLayer);
    savedSides[1] = layers->GetLayerType(QenLayerMgr::kBottomLayer);
    // Without an overlay the switches saved earlier stay in place, while the layer values above
    // have already been renewed.
    if (QenViewOverlay* overlay = QenViewOverlay::Get()) {
        overlay->GetPainterSwitches(&savedPainters[0], &savedPainters[1], &savedPainters[2]);
        bool aux[QenViewOverlay::kAuxCount] = {};
        overlay->GetAuxSwitches(aux);
        // Slots 1 to 6 are copied, as aux + 7 is the exclusive end. Slot 0 is recorded by
        // ToggleAux at the moment it is switched.
        std::copy(aux + 1, aux + 7, savedAux + 1);
    }
}

void QenView::RestoreDisplayState()
{
    framework::ViewDesign* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    Layer* top = LayerOf(layers, QenLayerMgr::kTopLayer);
    Layer* bottom = LayerOf(layers, QenLayerMgr::kBottomLayer);
    // Both side layers are looked up before anything is written, so a design lacking one of them
    // is left wholly unchanged.
    if (!GEN_CHECK(top != nullptr) || !GEN_CHECK(bottom != nullptr))
        return;
    top->type = savedSides[0];
    bottom->type = savedSides[1];
    layers->SetCurrentLayer(savedLayer, 0);
    if (QenViewOverlay* overlay = QenViewOverlay::Get()) {
        overlay->SetPainterSwitches(savedPainters[0], savedPainters[1], savedPainters[2]);
        bool aux[QenViewOverlay::kAuxCount] = {};
        // The overlay takes its switches as a whole array, so the current ones are read first.
        // Slots outside 1 to 6 thus keep their present state.
        overlay->GetAuxSwitches(aux);
        std::copy(savedAux + 1, savedAux + 7, aux + 1);
        overlay->SetAuxSwitches(aux);
    }
}

// Appends to the list without clearing it. The view keeps ownership of the rectangles, and the
// pointers hold only until SetPlacementAreaRects replaces them. With no rectangles the answer is
// false and the list is unchanged.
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
    // Other hints just repaint. The restore hint writes the saved state back before repainting, so
    // that the new picture shows it.
    if (hint != kHintRestoreDisplay) {
        InvalidateView(nullptr, false);
        return;
    }
    RestoreDisplayState();
    if (QenDesign* design = ActiveDesign())
        design->InvalidateBoardArea();
    InvalidateView(nullptr, false);
    // The sender gets back the state it saved itself. When both views show the same design, the
    // sender's layer settings are written last and stand.
    if (sender)
        sender->RestoreDisplayState();
}

// --- commands ---

void QenView::PromptCommand(int commandId)
{
    if (Prompt* prompt = Prompt::Get())
        prompt->SetPromptId(commandId, 0);
}

// A new command needs a row here: OnCommand runs the row's handler, and OnUpdateCommand goes by
// its rule. Rows with kNone get no update handling from this view.
std::span<const QenView::CommandRow> QenView::CommandTable()
{
    using namespace qencmd;
    using V = QenView;
    using enum Update;
    // These handlers serve several rows and tell them apart by the id they are given, unlike the
    // rows that ignore it.
    static constexpr auto side = [](V& v, int id) { return v.OnSideCommand(id); };
    static constexpr auto painter = [](V&, int id) { return TogglePainter(id); };
    static constexpr auto atCursor = [](V&, int id) { return AtCursorCommand(id); };
    // The ids from kAux0 on must stay consecutive and in slot order, because OnUpdateCommand finds
    // the slot by subtracting kAux0. The ids ending in Too switch the same slots but have no check
    // mark rule. Handlers that call a step or scroll method use the comma operator to answer true
    // after it.
    static constexpr CommandRow kRows[] = {
        {kRedraw, kNone, [](V&, int id) { return RunZoomCommand(id, &ViewMgr::RequestRedraw); }},
        {kZoomAll, kNone, [](V&, int id) { return RunZoomCommand(id, &ViewMgr::ZoomAll); }},
        {kZoomPrevious, kNone, [](V&, int id) { return RunZoomCommand(id, &ViewMgr::ZoomPrevious); }},
        {kZoomExtent, kNone, [](V&, int id) { return RunZoomCommand(id, &ViewMgr::ZoomToExtent); }},
        {kCenterMode, kNone, [](V&, int id) { return RunZoomCommand(id, &ViewMgr::BeginCenterMode); }},
        {kZoomInMode, kNone, [](V&, int id) { return RunZoomCommand(id, &ViewMgr::BeginZoomIn); }},
        {kZoomOutMode, kNone, [](V&, int id) { return RunZoomCommand(id, &ViewMgr::BeginZoomOut); }},
        {kZoomWindowMode, kNone, [](V&, int id) { return ZoomWindowCommand(id); }},
        {kJumpToLocation, kNone, [](V&, int) {
             AMainFrame* frame = AMainFrame::Get();
             JumpLocationDlg dialog(frame ? frame->GetFrameHandle() : nullptr);
             dialog.RunModal();
             return true;
         }},
        {kToggleViewCursor, kNone, [](V&, int id) { return ToggleCursorCommand(id); }},
        {kZoomInAtCursor, kNone, atCursor},
        {kZoomOutAtCursor, kNone, atCursor},
        {kCenterAtCursor, kNone, atCursor},
        {kClickAtMouse, kNone, [](V& v, int) { return v.ClickAtMouse(), true; }},
        {kRightClickAtMouse, kNone, [](V& v, int) { return v.RightClickAtMouse(), true; }},
        {kCycleCursor, kNone, [](V& v, int) { return v.CycleCursorCommand(), true; }},
        {kToggleDisplayFlag, kNone, [](V&, int) { return ToggleDisplayFlag(); }},
        {kCursorUp, kNone, [](V& v, int) { return v.StepCursorUp(), true; }},
        {kCursorUpTen, kNone, [](V& v, int) { return v.StepCursorUpTen(), true; }},
        {kCursorDown, kNone, [](V& v, int) { return v.StepCursorDown(), true; }},
        {kCursorDownTen, kNone, [](V& v, int) { return v.StepCursorDownTen(), true; }},
        {kCursorLeft, kNone, [](V& v, int) { return v.StepCursorLeft(), true; }},
        {kCursorLeftTen, kNone, [](V& v, int) { return v.StepCursorLeftTen(), true; }},
        {kCursorRight, kNone, [](V& v, int) { return v.StepCursorRight(), true; }},
        {kCursorRightTen, kNone, [](V& v, int) { return v.StepCursorRightTen(), true; }},
        {kScrollLineUp, kNone, [](V& v, int) { return v.ScrollLineUp(), true; }},
        {kScrollLineDown, kNone, [](V& v, int) { return v.ScrollLineDown(), true; }},
        {kScrollLineLeft, kNone, [](V& v, int) { return v.ScrollLineLeft(), true; }},
        {kScrollLineRight, kNone, [](V& v, int) { return v.ScrollLineRight(), true; }},
        {kTopCurrent, kSide, side},
        {kBottomCurrent, kSide, side},
        {kTopOnly, kSide, side},
        {kBottomOnly, kSide, side},
        {kAux0, kAux, [](V& v, int) { return v.ToggleAux(0); }},
        {kAux1, kAux, [](V& v, int) { return v.ToggleAux(1); }},
        {kAux2, kAux, [](V& v, int) { return v.ToggleAux(2); }},
        {kAux3, kAux, [](V& v, int) { return v.ToggleAux(3); }},
        {kAux4, kAux, [](V& v, int) { return v.ToggleAux(4); }},
        {kAux5, kAux, [](V& v, int) { return v.ToggleAux(5); }},
        {kAux6, kAux, [](V& v, int) { return v.ToggleAux(6); }},
        {kAux7, kAux, [](V& v, int) { return v.ToggleAux(7); }},
        {kAux0Too, kNone, [](V& v, int) { return v.ToggleAux(0); }},
        {kAux2Too, kNone, [](V& v, int) { return v.ToggleAux(2); }},
        {kAux3Too, kNone, [](V& v, int) { return v.ToggleAux(3); }},
        {kAux4Too, kNone, [](V& v, int) { return v.ToggleAux(4); }},
        {kAux5Too, kNone, [](V& v, int) { return v.ToggleAux(5); }},
        {kClearanceOverlay, kPainter, painter},
        {kNetDistanceOverlay, kPainter, painter},
        {kRoomOverlay, kPainter, painter},
        {kQuietUpdateFirst, kQuiet, nullptr},
        {kQuietUpdateFirst + 1, kQuiet, nullptr},
        {kQuietUpdateFirst + 2, kQuiet, nullptr},
        {kQuietUpdateLast, kQuiet, nullptr},
    };
    // The quiet rows spell out the range id by id. If the range changes length, the build stops
    // here until the rows match it.
    static_assert(kQuietUpdateLast == kQuietUpdateFirst + 3);
    return kRows;
}

bool QenView::OnCommand(int commandId)
{
    if (qen::RunCommandRow(CommandTable(), *this, commandId))
        return true;
    return AView::OnCommand(commandId);
}

// Takes the view manager's method as a pointer, so the simple zoom commands share one body. It
// answers true even without a manager, which keeps the command from going on to the base class.
bool QenView::RunZoomCommand(int commandId, void (ViewMgr::*zoom)())
{
    PromptCommand(commandId);
    if (ViewMgr* views = ViewMgr::Get(); GEN_CHECK(views != nullptr))
        (views->*zoom)();
    return true;
}

bool QenView::ZoomWindowCommand(int commandId)
{
    PromptCommand(commandId);
    Design* design = Design::GetActiveDesign();
    Tool* tool = design ? design->GetCurrentTool() : nullptr;
    ViewMgr* views = ViewMgr::Get();
    // A tool in the middle of certain operations gets a beep instead of the zoom window. With no
    // current tool there is nothing to disturb, and the mode starts.
    if (tool && RefusesZoomWindow(tool->GetState()))
        SoundBeep();
    else if (GEN_CHECK(views != nullptr))
        views->BeginZoomWindowMode();
    return true;
}

bool QenView::ToggleCursorCommand(int commandId)
{
    PromptCommand(commandId);
    const bool on = !ACursor::IsViewCursorEnabled();
    ACursor::EnableViewCursor(on);
    // The new state is written to the macro as text. The argument and the end belong to a command
    // that was begun, so they are skipped when the begin answers false.
    if (MacroBeginCommand(AString(kCursorMacroCommand).GetString())) {
        MacroWriteArgument(AString(kCursorMacroArgument).GetString(),
                           AString(on ? kCursorOnText : kCursorOffText).GetString());
        MacroEndCommand();
    }
    return true;
}

bool QenView::AtCursorCommand(int commandId)
{
    GenPoint cursor;
    // The place comes from the cursor's stored location, not from the command, so the handler
    // works the same for a key or a menu.
    ACursor::GetCursorLocation(&cursor);
    ViewMgr* views = ViewMgr::Get();
    if (!GEN_CHECK(views != nullptr))
        return true;
    if (commandId == qencmd::kZoomInAtCursor) {
        views->ZoomInAt(cursor, ViewMgr::kMove);
    } else if (commandId == qencmd::kZoomOutAtCursor) {
        views->ZoomOutAt(cursor, ViewMgr::kMove);
    } else {
        // The table sends three ids here, so what is left after the two zooms is centring. That
        // one also hands the focus back to the active view.
        views->CenterAt(cursor, ViewMgr::kMove);
        if (AView* active = AView::GetActive())
            ViewMgrViewSite(active).SetFocus();
    }
    return true;
}

bool QenView::ToggleDisplayFlag()
{
    if (auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get()))
        display->SetDisplayFlag(!display->GetDisplayFlagValue());
    if (ViewMgr* views = ViewMgr::Get())
        views->RequestRedraw();
    return true;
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
    // Each row gives the complete state, so the result does not depend on what was shown before.
    // For example, kTopOnly makes the top layer current with types 1 and 0, while kTopCurrent
    // gives 1 and 1.
    static constexpr SideCommand kSides[] = {{qencmd::kTopCurrent, QenLayerMgr::kTopLayer, 1, 1},
                                             {qencmd::kBottomCurrent, QenLayerMgr::kBottomLayer, 1, 1},
                                             {qencmd::kTopOnly, QenLayerMgr::kTopLayer, 1, 0},
                                             {qencmd::kBottomOnly, QenLayerMgr::kBottomLayer, 0, 1}};
    const auto* side = std::find_if(std::begin(kSides), std::end(kSides),
                                    [commandId](const SideCommand& s) { return s.id == commandId; });
    if (side == std::end(kSides))
        return false;
    framework::ViewDesign* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    Layer* top = LayerOf(layers, QenLayerMgr::kTopLayer);
    Layer* bottom = LayerOf(layers, QenLayerMgr::kBottomLayer);
    // The check comes before the first change, so current layer and visibility are switched
    // together or not at all. The answer is still true, as the command was recognised.
    if (!GEN_CHECK(top != nullptr) || !GEN_CHECK(bottom != nullptr))
        return true;
    layers->SetCurrentLayer(side->current, 0);
    top->type = side->top;
    bottom->type = side->bottom;
    if (ViewMgr* views = ViewMgr::Get())
        views->RequestRedraw();
    return true;
}

bool QenView::ToggleAux(int aux)
{
    QenViewOverlay* overlay = QenViewOverlay::Get();
    if (!overlay)
        return true;
    const bool on = overlay->ToggleAux(aux);
    // Slot 0 is saved at once because SaveDisplayState passes over it.
    if (aux == 0)
        savedAux[0] = on;
    return true;
}

bool QenView::TogglePainter(int commandId)
{
    if (QenViewOverlay* overlay = QenViewOverlay::Get())
        overlay->TogglePainter(static_cast<QenViewOverlay::Painter>(commandId - qencmd::kClearanceOverlay));
    return true;
}

bool QenView::OnUpdateCommand(int commandId, bool* enabled, bool* checked)
{
    const CommandRow* row = qen::FindCommandRow(CommandTable(), commandId);
    // False means this view has no say in the command's state. The remaining paths answer true,
    // even where they leave the check mark as it was.
    if (!row || row->rule == Update::kNone)
        return false;
    if (row->rule == Update::kQuiet)
        return true;
    // Only the active view sets check marks, since several views may be asked about the same
    // command.
    if (ContextMgr::GetActiveView() != this || !checked)
        return true;
    (void)enabled;
    QenViewOverlay* overlay = QenViewOverlay::Get();
    if (row->rule == Update::kAux) {
        if (overlay)
            *checked = overlay->IsAuxOn(commandId - qencmd::kAux0);
        return true;
    }
    if (row->rule == Update::kPainter) {
        const auto painter = static_cast<QenViewOverlay::Painter>(commandId - qencmd::kClearanceOverlay);
        if (overlay)
            *checked = overlay->IsPainterOn(painter);
        return true;
    }
    framework::ViewDesign* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!layers)
        return true;
    const bool topShown = layers->GetLayerType(QenLayerMgr::kTopLayer) != 0;
    const bool bottomShown = layers->GetLayerType(QenLayerMgr::kBottomLayer) != 0;
    const int current = layers->GetCurrentLayerId();
    // The visibility of the opposite side decides between the pair. With the top layer current,
    // kTopCurrent is checked while the bottom is shown and kTopOnly once it is hidden, so no two
    // of the four are checked together.
    switch (commandId) {
    case qencmd::kTopCurrent: *checked = bottomShown && current == QenLayerMgr::kTopLayer; break;
    case qencmd::kBottomCurrent: *checked = topShown && current == QenLayerMgr::kBottomLayer; break;
    case qencmd::kTopOnly: *checked = !bottomShown && current == QenLayerMgr::kTopLayer; break;
    default: *checked = !topShown && current == QenLayerMgr::kBottomLayer; break;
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
    // The order of the searches sets the precedence: a pad wins over everything, a connection wins
    // over a bare component instance, and a room is tried only when nothing else was found.
    DrawObj* found = nullptr;
    const GenRect at(world.x, world.y, world.x, world.y);
    if (Layer* current = layers->GetCurrentLayer(); current && current->locator) {
        // The visitor answers true to go on and false to stop. The first component instance ends
        // the walk, and a pad of it under the point replaces it as the result.
        model::WalkObjectsIn(*current->locator, at, [&](DrawObj& obj) {
            if (obj.kind != VaskoObj::kCompInstance)
                return true;
            auto& instance = static_cast<CompInstance&>(obj);
            found = &instance;
            // HitTest takes a pointer to a changeable point, so it gets a copy and the searches
            // below still use the original position.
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
        // The point is widened by kFromToReach in each direction, so that a thin connection can be
        // found without hitting it exactly. The first shown one in the walk is taken, not the
        // nearest.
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
                // A room counts only near its outline, so a point deep inside a large room gives
                // no tip. The edge ends returned in a and b are not needed.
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
    // The kind decides which static cast is valid, so a case must match the class it casts to.
    // Kinds without a case give an empty text.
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
        // The pads stay null when the net is not found, and these helpers turn a null pad into
        // empty strings. Without net and ends the text still forms, as "Net = , - to -".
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
        // Sides 1 to 3 map to consecutive string ids, so side 2 reads kSideTextFirst + 1. Other
        // values leave the side blank.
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
    // The view becomes active before the cursor location is set and the message posted, so that
    // what follows applies to the view under the pointer.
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
    // The cursor is moved only if the device point maps to a world point; the drag goes on either
    // way.
    if (Mapping().DeviceToWorld(&world))
        ACursor::SetCursorLocation(x, y, &world, false);
    AMainFrame* main = AMainFrame::Get();
    // The list travels as a raw pointer in the message. A successful post takes over ownership,
    // hence the release below; if posting fails, names still owns the list and frees it on return.
    // The lambda lets the message free a list it carries.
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
    // The select tool must be the design's current tool as well as in its moving state; either one
    // alone does not count as a drag.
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
    // Moving a drag concerns only the activation of a view other than the active one.
    // Deactivation, or activating the same view again, takes the plain path.
    SelectTool* dragging = activate && previous != this ? DraggingSelectTool() : nullptr;
    if (dragging) {
        // The drag goes on where the pointer now is: its feedback comes off the view that
        // was active, and the drawing bracket the drag holds open until it ends is closed
        // there. The software cursor goes on as it was.
        if (previous)
            TakeCursorSwitchesOf(*previous);
        dragging->BeginRedraw();
        dragging->MoveGestureDrawing(nullptr);
    }
    AView::OnActivateView(activate);
    if (!dragging)
        return;
    // The bracket moves to this view's port with the drag, which ends it when it ends.
    dragging->MoveGestureDrawing(ContextMgr::GetActivePort());
    // Closes the redraw begun above. It has to follow the base class call and the move of the
    // bracket, so that the feedback returns on this view's port.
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
        // If activating the frame has already made this view the active one, OnActivateView finds
        // itself as the previous view and does not move the drag a second time.
        OnActivateView(true);
    }
    // The base class comes last, so it handles the move with this view already active and the drag
    // on its port.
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
    // Forgetting the object makes the next move over it count as new, so the tip can come up
    // again.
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
    // States from 1 up to the maximum mean that a tool is at work, and a tip would be in the way.
    // State 0 lets the tip through.
    if (tool && tool->GetState() >= 1 && tool->GetState() <= Tool::kMaxState) {
        HideToolTip();
        return;
    }
    GenPoint world(x, y);
    DrawObj* found = Mapping().DeviceToWorld(&world) ? FindObjectAt(world) : nullptr;
    // The old text comes down when the mouse reaches nothing or another object. Over the same
    // object it stays up and is refreshed below.
    if (!found || found != tipObject) {
        tipActive = false;
        ShowTipText(nullptr);
    }
    tipObject = found;
    if (!found)
        return;
    // The tip asks for its text where the mouse is.
    tipActive = true;
    // OnNeedText searches again and sets tipObject itself, so the pointer is tested once more
    // after the call.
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
    // A point that cannot be mapped or lies outside the workspace answers false, and tipObject and
    // tipText keep their former values.
    if (!workspace || !Mapping().DeviceToWorld(&world) || !workspace->Contains(world))
        return false;
    tipObject = FindObjectAt(world);
    // The text is kept in a member, so the string pointer passed to ShowTipText outlives this
    // call. True can come with an empty text when no object is found.
    tipText = tipObject ? GetTipText(*tipObject) : AString();
    return true;
}
