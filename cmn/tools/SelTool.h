#pragma once

#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/tools/SelectRefPoint.h"
#include "cmn/tools/SelectionList.h"
#include "cmn/tools/Tool.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <memory>
#include <vector>

class DragRect;

// The tool that is current whenever no placing or drawing tool is: it picks objects with
// the mouse, keeps the selection, drags it, and is the entry point of every operation on
// the selection. The design owns exactly one; other tools come and go, it stays. The
// model reaches it through the selection links it implements.
//
// The selection holds every object whose selected bit is set, in the order they were
// selected (fixed objects held back during a move keep their bit). Every operation that
// changes the selection ends with UpdateSelectionState.
class SelectTool : public Tool, public model::SelectionLinks {
public:
    // States.
    enum State {
        kIdle = 0,
        kMovingSelection = 3,
        kDraggingHandle = 4,
        kCopyDragging = 5,
        kRubberBand = 6,
        kMovingRefPoint = 7,
        kPressing = 8,
        kPastePending = 10,
        kRefPointPending = 11,
        kPasteDragging = 12,
        kApplicationState = 13,
        kRepeatPastePending = 14,
        kRepeatPasteDragging = 15,
        kTextDialogElsewhere = 16,
        kTextDialogUnder = 17,
        kPlacingListed = 18,
        kListedWaiting = 19,
    };

    // Picking: objects of this kind come only after every other object under the point.
    static constexpr int kLastPickedKind = 35;
    // Kinds that make a selection immovable; dimensions only while attached.
    static constexpr int kDimensionKind = 55;
    static constexpr int kDimensionOtherKind = 56;
    static constexpr int kTableKind = 58;
    static constexpr int kMetaFileKind = 59;
    static constexpr int kDiagramKind = 66;
    static constexpr int kDetailKind = 67;
    // The pick square's side and the default pick aperture, in device units.
    static constexpr int kPickSquareSide = 2;
    static constexpr int kDefaultPickAperture = 3;
    // From this many selected objects on, deselecting repaints the outline once.
    static constexpr int kBulkRepaintCount = 200;
    // The outline's pen: white, dotted.
    static constexpr std::uint32_t kOutlineColour = 16777215;
    static constexpr int kOutlineStyle = 2;
    // The rubber band's cursor style.
    static constexpr int kBandCursorStyle = 14;

    // String ids.
    static constexpr int kIdlePromptId = 3030;
    static constexpr int kMixedMarkId = 2001;
    static constexpr int kSeveralSelectedId = 2002;
    static constexpr int kOneSelectedId = 2033;
    static constexpr int kOnNetSelectedId = 2035;
    // The select tool's macro keyword.
    static constexpr int kMacroKeywordId = 7115;

    SelectTool();
    ~SelectTool() override;

    // Tool protocol.
    // Becoming current again shows the idle prompt; being replaced ends the action.
    void Reset() override { ShowIdlePrompt(); }
    void StopBeingCurrent() override { AbortAction(); }

    // Picking and the selection summary.
    // The pick at pickPoint (the point argument is not used): see SelTool.cpp. Toggle
    // deselects a selected object under the pick instead of everything; pickPart picks
    // a part of an owner; reset only forgets the pick cycle.
    virtual void SelectAt(const GenPoint* point, bool toggle, bool pickPart, bool reset);
    // Forgets the pick cycle; the selection is unchanged.
    void ResetPickCycle();
    // Recomputes mixedKinds, movable, the outline and refPoint, then the status text.
    void UpdateSelectionState();
    // The status text of the selection; only while this is the design's select tool.
    virtual void ShowSelectionStatus();
    // The selection's reference point: the shown marker's position (not snapped), else
    // one object's snap point or the outline's centre, snapped to the grid; null when
    // there is nothing to point at.
    std::unique_ptr<GenPoint> ComputeRefPoint();
    // The union of the selected objects' boxes and the shown marker's; false when the
    // selection is empty.
    bool GetSelectionExtent(GenRect* out);
    // The pick square, kPickSquareSide device units wide, centred on the point.
    void MakePickRect(const GenPoint* point, GenRect* out);
    // Sets the fixed selected objects aside in heldBackList, and puts them back.
    void HoldBackFixed();
    void RestoreHeldBack();

    // The selection list.
    // The member was selected with an associated (owning) object.
    bool HasAssociated(DrawObj* obj);
    // mixedKinds: the selection holds more than one kind (tables of different types
    // count as different kinds).
    void RecomputeMixedKinds();

    // Selection operations.
    // Adds one object to the selection (no test whether it is selected already): skipped
    // (true) when invisible, on a hidden layer, or, with applyFilter, excluded by the
    // environment's selection filters. Posts the object's selection change.
    virtual bool SetObjectSelected(DrawObj* obj, bool applyFilter, DrawObj* owner);
    // Deselects the first selected object under the pick square (atPickPoint) or every
    // object, and with resetPick forgets the pick cycle; true when something was
    // deselected. *removed receives the object deselected at the pick point.
    virtual bool Deselect(bool atPickPoint, bool resetPick, DrawObj** removed);
    // Takes one selected object out of the selection.
    bool DeselectObject(DrawObj* obj);
    // Prompt 3030; marks the idle prompt shown.
    void ShowIdlePrompt();
    // Ends whatever the tool is doing; called when another tool becomes current.
    virtual bool AbortAction();
    GenPoint GetPickPoint() const { return pickPoint; }
    // Every selected object has a net id of at least 1 (true when none is selected).
    bool AllSelectedHaveNet();

    // Every selected object has a layer (an id of 1 or more).
    bool AllSelectedHaveLayer();
    // Erases, applies the pattern to and redraws every selected object.
    bool ApplyToSelection(const DrawObj* pattern);

    // The selection links of the model: selecting (and with selected false deselecting)
    // one object, the count, deselecting everything, the align state.
    void SetObjectSelected(DrawObj* obj, bool selected, bool notify) override;
    int GetSelectionCount() override { return selection.GetCount(); }
    void ClearSelection() override;
    bool IsAligning() override { return aligning; }

    // Fields.
    SelectionList selection;
    // Copies of the selected objects while they are dragged, moved or placed.
    SelectionList movingList;
    // Fixed objects taken out of the selection while an operation runs.
    SelectionList heldBackList;
    // The current press, and the one before (also the anchor of pasted objects).
    GenPoint pickPoint;
    GenPoint prevPickPoint;
    // The outline of the selection; null when nothing is selected.
    std::unique_ptr<DragRect> dragRect;
    // The selection's reference point; null when there is none.
    std::unique_ptr<GenPoint> refPoint;
    // The reference point the user placed, shown or hidden.
    SelectRefPoint refMarker;
    bool mixedKinds = false;
    // Rotation applied to the outline during the current drag, tenths of a degree.
    int rotationTotal = 0;
    bool idlePromptShown = false;
    // The cursor style a drag or band replaced with style 14.
    int savedCursorStyle = 0;
    // The selection may be moved, rotated and flipped.
    bool movable = false;
    // The align command is running.
    bool aligning = false;

protected:
    // The outline: built over an extent (anchored at its first corner), hidden, deleted.
    void ReplaceOutline(const GenRect& extent);
    void HideOutline();
    void DeleteOutline();
    // The cursor style 14 a band or drag left is replaced by the saved one.
    void RestoreBandCursor();
    // Draws obj (selected or not) between the view's software-cursor hide and show.
    void DrawWithCursorHidden(DrawObj* obj);
    // Erases and hides the handles of the one selected object.
    void HideSingleHandles();
};

namespace tools {

// The editing links' select tool: the active design's select tool, for the model's
// property editing and context menus.
class ActiveSelectTool : public model::SelectToolLinks {
public:
    // The active design's select tool, or null.
    static SelectTool* Get();

    // A null tool names the active design's select tool.
    std::vector<DrawObj*> GetSelection(SelectTool* tool) override;
    bool IsSelected(const DrawObj* obj) override;
    GenPoint GetAnchorPoint() override;
    bool AllSelectedHaveLayer() override;
    bool ApplyToSelection(const DrawObj* pattern) override;
};

// Makes ActiveSelectTool the editing links' select tool (the application calls it at
// start-up).
void InstallSelectToolLinks();

}  // namespace tools
