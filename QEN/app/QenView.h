#pragma once

#include "QEN/app/CommandTable.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDragLinks.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/app/QenViewOverlay.h"
#include "cmn/core/AString.h"
#include "cmn/framework/AView.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class DrawObj;
class QenDesign;
class ViewMgr;
class VaskoPoly;

// The placement view: the design loaded from the PCB editor, drawn by QEN's view manager.
// Each view keeps its own current side, side visibility and overlay switches, saved when
// another view becomes active and given back when it is active again; a tool tip names
// the pad, connection, component or room under the mouse; and the view carries the zoom,
// pan, cursor, side and overlay commands.
class QenView : public AView {
public:
    // What the update pass shows of a view command while this is the active view: the
    // check marks of the overlay's switches and painters and of the sides; kQuiet answers
    // without a change, kNone leaves the command to the frame alone.
    enum class Update { kNone, kQuiet, kAux, kPainter, kSide };
    using CommandRow = qen::CommandRow<QenView, Update>;
    // The view's commands: the zoom, pan, cursor, side and overlay commands.
    static std::span<const CommandRow> CommandTable();

    // Tool tips: how near a connection or a room edge must be, and the side texts.
    static constexpr int kFromToReach = 25400;      // 10 mil
    static constexpr int kRoomEdgeReach = 254000;   // 100 mil
    static constexpr int kSideTextFirst = 21140;

    // The clipboard format of a components drag, and the message that hands the dragged
    // names to the main frame (posted; the main frame deletes the name list).
    static constexpr const char* kComponentsFormat = "QEN Components";
    static constexpr unsigned kDragComponentsMessage = qen::QM_DRAG_COMPONENTS;
    using DraggedComponents = qen::NameList;

    // Hints of OnUpdate.
    static constexpr int kHintRestoreDisplay = 2;

    // The cursor-command macro texts.
    static constexpr int kCursorMacroCommand = 7036;
    static constexpr int kCursorMacroArgument = 7013;
    static constexpr int kCursorOnText = 7011;
    static constexpr int kCursorOffText = 7012;

    QenView();
    ~QenView() override;

    // The first mapping and zoom, the design's cursor style, the background colour and the
    // scroll bars the display settings ask for.
    void OnInitialUpdate();

    // What another view's save hands over when it becomes active, and what the next
    // activation gives back.
    void OnContextDeactivate() override { SaveDisplayState(); }
    void OnContextActivate() override { RestoreDisplayState(); }
    virtual void SaveDisplayState();
    virtual void RestoreDisplayState();

    // The rectangles of the placement-area overlay: false when the view holds none, else
    // their pointers (the view keeps them).
    bool GetPlacementAreaRects(std::vector<VaskoPoly*>* out) const;
    // Deletes the rectangles the view holds and takes over the given ones.
    void SetPlacementAreaRects(std::vector<std::unique_ptr<VaskoPoly>> rects);

    // The document's update: hint 2 gives this view's display state back and repaints the
    // board area and the view (the sending view restores its own state afterwards); any
    // other hint repaints the whole view.
    void OnUpdate(QenView* sender, int hint);

    // The view's commands; false for a command the view does not carry.
    bool OnCommand(int commandId) override;
    // The check marks of the side and overlay commands, while this is the active view;
    // false for a command without an update handler here.
    bool OnUpdateCommand(int commandId, bool* enabled, bool* checked) override;

    // The pad, connection, component or room at a world point; null when none.
    DrawObj* FindObjectAt(const GenPoint& world);
    // The tip text of an object found by FindObjectAt.
    static AString GetTipText(DrawObj& obj);

    // Components dragged in from the design-manager pane: the view becomes the active one,
    // the drawing cursor moves to the drag point and the names go to the main frame, which
    // takes the drag over. The view itself never takes a drop; data that is not a sound
    // list of names is ignored.
    bool OnDragEnter(const framework::DragData& data, int x, int y) override;

    // The view becomes the active one. While the select tool drags a selection, its drag
    // feedback leaves the view that was active and is drawn again in this one.
    void OnActivateView(bool activate);

    // A mouse move updates the tool tip first; a key hides it. A drag of the selection
    // that reaches this view makes it the active one.
    void OnMouseMove(int x, int y) override;
    bool OnKeyDown(int virtualKey, int repeatCount, int flags) override;

    // The tool tip: a mouse move over the view decides whether a tip shows and for which
    // object; the tip asks for its text at the mouse position.
    void UpdateToolTip(int x, int y);
    // Fills the tip text for the object at the client point; false outside the workspace.
    bool OnNeedText(int x, int y);
    // A key hides the tip.
    void HideToolTip();
    bool IsTipActive() const { return tipActive; }
    DrawObj* GetTipObject() const { return tipObject; }
    const AString& GetTip() const { return tipText; }

    // The state the view keeps while another view is active.
    int GetSavedLayer() const { return savedLayer; }
    std::uint8_t GetSavedSideVisibility(int side) const { return savedSides[side == 2 ? 1 : 0]; }
    bool GetSavedPainter(int index) const { return savedPainters[index]; }
    bool GetSavedAux(int index) const { return savedAux[index]; }

private:
    bool OnSideCommand(int commandId);
    // Switches the overlay's auxiliary switch `aux` (0 to 7), or the painter of the command.
    bool ToggleAux(int aux);
    static bool TogglePainter(int commandId);
    // Runs the view manager's zoom command after showing the command's text as the prompt.
    static bool RunZoomCommand(int commandId, void (ViewMgr::*zoom)());
    static bool ZoomWindowCommand(int commandId);
    static bool ToggleCursorCommand(int commandId);
    // Zooms in or out at, or centres on, the drawing cursor.
    static bool AtCursorCommand(int commandId);
    static bool ToggleDisplayFlag();
    // Shows the command's own text as the prompt.
    static void PromptCommand(int commandId);
    static QenDesign* ActiveDesign();

    int savedLayer = 1;
    std::uint8_t savedSides[2] = {1, 1};
    DrawObj* tipObject = nullptr;
    bool tipActive = false;
    AString tipText;
    bool savedPainters[QenViewOverlay::kPainterCount] = {false, false, false};
    bool savedAux[7] = {false, true, true, true, true, true, true};
    std::uint8_t reserve = 0;
    std::vector<std::unique_ptr<VaskoPoly>> placementRects;
};
