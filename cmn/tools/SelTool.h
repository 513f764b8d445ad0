#pragma once

#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/tools/SelectRefPoint.h"
#include "cmn/tools/SelectionList.h"
#include "cmn/tools/Tool.h"
#include "cmn/model/objects/WorkProgress.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DragRect;
class Layer;
class Net;
class VaskoSList;

// The tool that is current whenever no placing or drawing tool is: it picks objects with
// the mouse, keeps the selection, drags it, and is the entry point of every operation on
// the selection. The design owns exactly one; other tools come and go, it stays. The
// model reaches it through the selection links it implements.
//
// The selection holds every object whose selected bit is set, in the order they were
// selected (fixed objects held back during a move keep their bit). Every operation that
// changes the selection ends with UpdateSelectionState.
class SelectTool : public Tool, public model::SelectionLinks, public framework::ContextMenuTarget {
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
    // Sets the fixed selected objects aside in heldBackList, answering them in the
    // selection's order, and puts them back.
    std::vector<DrawObj*> HoldBackFixed();
    void RestoreHeldBack();
    // Takes the selected objects that the nets make themselves (connection lines) out of
    // the selection before the selection is moved, turned, flipped, arranged or deleted:
    // such a line follows its pads and is never changed on its own. True when one was
    // taken out.
    bool LeaveOutNetMade();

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

    // Input, dragging, the rubber band and the drop of pasted objects.
    // A press becomes a drag once the pointer moved this many device units on an axis.
    static constexpr int kDragThreshold = 4;
    static constexpr int kPromptMovable = 3031;
    static constexpr int kPromptBand = 3032;
    static constexpr int kPromptRepeatPaste = 3034;
    static constexpr int kPromptNotMovable = 3036;
    static constexpr int kMessageOffset = 2049;
    static constexpr int kMessageOutsideWorkspace = 5142;
    // Macro words: a band, a move, a copy, x and y.
    static constexpr int kMacroBand = 7119;
    static constexpr int kMacroMove = 7120;
    static constexpr int kMacroCopy = 7127;
    static constexpr int kMacroX = 7003;
    static constexpr int kMacroY = 7004;

    // The view's input (world points). Every handler but the left release answers false
    // and does nothing when the point is not inside the workspace.
    bool OnMouseMove(const GenPoint& point, bool buttonDown, bool track) override;
    bool OnLButtonDown(const GenPoint& point, bool inside) override;
    bool OnLButtonUp(const GenPoint& point, bool inside) override;
    bool OnRButtonDown(const GenPoint& point, bool inside) override;
    bool OnRButtonUp(const GenPoint& point, bool inside) override;
    // The select tool takes no synthetic clicks.
    bool Click(const GenPoint&, int) override { return false; }
    // Idle: whether the view shows its software cursor; drags and drops: true; the band,
    // the press and the marker: false.
    bool SnapsToGrid() const override;
    bool OnKeyDown(const KeyEvent& event) override;
    // The outline, the dragged copies and the marker come off for a repaint and are drawn
    // again after it.
    void BeginRedraw() override;
    void EndRedraw() override;
    // The attached text dialog takes every selected text and refreshes, or lets them go.
    void RefreshDialog() override;
    void ReleaseDialogObjects() override;
    // Pressing: once the pointer moved far enough, starts a drag (inside the outline or on
    // the handle of the one selected object) or a rubber band.
    void DecideDrag(const GenPoint& point);
    // The drag's point for a point of the pointer.
    GenPoint DragPointOf(const GenPoint& pointer) const;

    // Moving (move) or copying the selection by dragging copies of it. BeginDrag answers
    // false when nothing could be dragged; CommitDrag answers false only when a listed
    // placement must be retried. A step or a release that would take the outline out of
    // the workspace is refused.
    virtual bool BeginDrag(GenPoint pt, bool move);
    virtual void TrackDrag(GenPoint pt, bool move);
    virtual bool CommitDrag(GenPoint pt, bool move, bool newRefPoint);
    virtual bool CancelDrag(GenPoint pt, bool move);
    // The rubber band: on release the objects the environment's block mode finds on the
    // displayed layers, and that the selection mask lets through, join the selection.
    void BeginRubberBand(GenPoint pt);
    void StretchRubberBand(GenPoint pt);
    virtual void EndRubberBand(GenPoint pt);
    void CancelRubberBand(GenPoint pt);
    // Dropping pasted objects: they are the selection, not yet in the design, and the
    // paste's undo step is open.
    bool BeginPasteDrag(GenPoint pt);
    void TrackPasteDrag(GenPoint pt);
    virtual bool CommitPaste(GenPoint pt, bool newRefPoint);
    bool CancelPaste(GenPoint pt);
    virtual void EnterRepeatPaste(GenPoint pt);
    // The repeated paste's hooks: the select tool allows no repeat (reported) and has
    // nothing to do when a paste is cancelled.
    virtual bool AllowRepeatPaste();
    virtual void OnPasteCancelled();
    // Puts the marker back as auxMarker holds it.
    void RestoreRefMarker();

    // Select-tool commands.
    // Turn types of RotateOrFlipSelection and StartKeyDrag.
    static constexpr int kTurnByStep = 0;
    static constexpr int kTurn90 = 1;
    static constexpr int kTurnFlip = 2;
    static constexpr int kQuarterTurn = 900;
    // Prompts and messages of the commands.
    static constexpr int kPromptDuplicating = 3033;
    static constexpr int kPromptRefPointPending = 3035;
    static constexpr int kMessageArrangeRefused = 5139;
    // Macro words of the commands.
    static constexpr int kMacroDuplicate = 7116;
    static constexpr int kMacroDelete = 7121;
    static constexpr int kMacroRotateStep = 7122;
    static constexpr int kMacroRotate90 = 7123;
    static constexpr int kMacroFlip = 7124;
    static constexpr int kMacroAlign = 7175;
    // The display-flag bit that marks an object arranged while ArrangeSelection runs.
    static constexpr std::uint8_t kArrangedMark = 0x80;

    // The command table of the select tool's menus: every id is handled (unknown and
    // unsupported ids are reported).
    virtual bool OnCommand(int commandId);
    // Turns the dragged outline and the copies of the moving list about refPoint; the
    // selected objects change only when the drag commits. False when nothing turned: the
    // selection is fixed, or the turn would leave the workspace (the prompt then says
    // what it would take out).
    virtual bool RotateOrFlipSelection(int type);
    // A rotate or flip key in Idle or Pressing: opens a drag and, from Idle, commits it
    // at once, so the selection turns in place as one undo step. A turn refused from Idle
    // takes the drag back, changes nothing and records nothing; at the workspace's edge it
    // says so with message 5142 and the objects it would take out.
    void StartKeyDrag(int type);
    // The dragged copies that a turn of the given type about refPoint would take out of
    // the workspace.
    std::vector<DrawObj*> ObjectsATurnTakesOut(int type);
    // Adds a netless copy of every selected object moved by offset; false when the user
    // interrupted.
    virtual bool DuplicateSelectionBy(GenPoint offset);
    // columns x rows copies of the selection, dx and dy apart, in one undo step; false
    // (nothing done) when the pattern does not fit the workspace.
    virtual bool DuplicateSelectionArray(int columns, int rows, int dx, int dy);
    // The duplicate dialog, then the array.
    virtual bool DuplicateSelectionDialog();
    // Lines the selection up on the shown marker (alongX / alongY, optionally at an
    // equal pitch) or snaps each object to the grid, in one undo step.
    virtual bool ArrangeSelection(bool alongX, bool alongY, bool equalPitch, int pitch, bool toGrid);
    // The align dialog, then ArrangeSelection; the application decides whether the
    // selection may be aligned (CanAlignSelection: the base refuses).
    virtual bool AlignSelection();
    virtual bool CanAlignSelection() { return false; }
    // Removes the selected objects from the design in one undo step. Always answers false.
    virtual bool DeleteSelection();

    // Clipboard and file transfers: the application's design makes them (see
    // TransferDesign.h). Prompts and messages.
    static constexpr int kPromptPastePending = 3034;
    static constexpr int kMessageTransferRefused = 5146;
    static constexpr int kMessageNothingPasted = 5147;
    static constexpr int kMessageNoKnownLayer = 5148;
    static constexpr int kMessagePictureUnreadable = 55252;
    // Copies the selection (fixed objects left out), then deletes it; true when the copy
    // was made.
    virtual bool CutSelection();
    // The design copies the selection to the clipboard, to a file or to an export target;
    // message 5146 when it refuses. Nothing in the selection changes.
    virtual bool CopySelection();
    virtual bool CopySelectionToFile(int target);
    virtual bool ExportSelection(int target);
    // The clipboard's objects become the selection, waiting for the click that places
    // them (PastePending), inside an undo step that the placement ends. With checkLayers
    // objects on layers the design does not know are dropped (documentation objects go
    // to the current layer and are kept). True, doing nothing, while a paste waits or is
    // being placed.
    bool Paste(bool checkLayers);
    // Paste without the layer check; the placed objects go to the current layer.
    virtual bool PasteFromClipboard();
    // As Paste, from a file: a ".WMF" or ".EMF" file is one placed picture on the current
    // layer, any other file is read by the design.
    virtual bool ImportFile(const char* path);
    // Selects every visible object of every displayed layer (Idle only). With a work
    // progress set, each object selected is a step, and a stop leaves those selected so far.
    virtual void SelectAll();
    // Whether Select All takes the visible objects of the layer: the displayed layers.
    virtual bool SelectAllTakes(const Layer& layer) const;
    // The progress that the tool's long work on many objects steps (Select All, the
    // alignment), set by the application's tool while it runs one; null when none is
    // shown. The work begins it and steps it; the one who set it shows how a stop ended.
    void SetWorkProgress(model::WorkProgress* progress) { workProgress = progress; }
    model::WorkProgress* GetWorkProgress() const { return workProgress; }
    // Selects the connections of the nets (the net-class dialog's command), telling the
    // observers once afterwards; true.
    bool SelectNets(const std::vector<Net*>& nets);
    // The outline's box, grown by the array's extent, lies strictly inside the workspace;
    // beeps when not. Computed in 64 bits.
    bool ArrayFitsWorkspace(int columns, int rows, int dx, int dy);
    // The single selected line becomes two lines meeting at its midpoint; the half that
    // keeps the first end stays selected.
    bool SplitLine();
    // The single selected line and the line of the same net that meets it at its end
    // under pickPoint become one line between their far ends. Without such a neighbour
    // nothing changes.
    bool MergeLines();
    // Highlights (colour 1) or unhighlights the selected rooms by name.
    bool HighlightSelectedRooms(bool on);
    // The right-button menu: a mixed selection gets the select tool's own menu, any
    // other the first selected object's; false (a beep for an empty selection) when
    // there is none. The menu's items come back through ContextMenuCommand.
    virtual bool ShowContextMenu();
    APopupMenu* BuildContextMenu();
    void ContextMenuCommand(int stringId) override { OnCommand(stringId); }
    std::unique_ptr<APopupMenu> contextMenu;
    // The application's edit of the selection (command 2042), between the outline taken
    // down and put up again.
    bool RunApplicationEdit();
    // Placing the reference marker (command 2046, then a press, moves and a release): the
    // marker snaps to an object where SnapRefPointToObject finds one, else to the grid.
    void BeginRefMarkerDrag(const GenPoint& point);
    void TrackRefMarkerDrag(const GenPoint& point);
    void EndRefMarkerDrag(const GenPoint& point);
    void CancelRefMarkerDrag(const GenPoint& point);
    // Moves the point onto a nearby object and answers true; the select tool has none.
    virtual bool SnapRefPointToObject(GenPoint* point)
    {
        (void)point;
        return false;
    }
    // The property editor of the first selected object, then every selected object
    // replaced by an edited copy (ReplaceSelectedObjects). Commands 2038 and 2163, and a
    // double click in Idle while the configuration's double-click option is on.
    virtual bool EditSelectionProperties();
    // Replaces every selected object by a copy that took the template's properties, in
    // one undo step; any failure takes the step back and empties the selection. Takes
    // the template.
    virtual bool ReplaceSelectedObjects(DrawObj* first, DrawObj* owner, DrawObj* pattern, bool keepDimensions);
    // The edit of a dialog that worked on the selection itself (the text-modify dialog):
    // every selected object is replaced by a copy that took the template's properties.
    // Nothing selected or a mixed selection: a beep, true; a part its owner keeps from
    // editing: a beep, false. Takes the template in every case.
    bool ReplaceSelectedObject(DrawObj* pattern);
    // What both edits check first. Nothing selected or a mixed selection: a beep and the
    // answer true; a part its owner keeps from editing: a beep and false. Otherwise no
    // answer, the first selected object and its owner (or null), and a fresh pick cycle.
    std::optional<bool> RefuseSelectionEdit(DrawObj*& first, DrawObj*& owner);
    bool OnLButtonDblClk(const GenPoint& point, bool inside) override;
    static constexpr int kMessageEditorFailed = 5143;
    static constexpr int kDoubleClickSwitch = 2;
    // Command 2356: the net manager's command on the first selected object, when every
    // selected object belongs to its net; a beep when they do not or the net manager
    // declines.
    bool ApplyNetCommand();
    // The application's selection hooks behind commands 2041, 2043, 2198, 2199, 2298 and
    // 2299; the select tool has none and answers false.
    virtual bool RunApplicationCommand(int commandId)
    {
        (void)commandId;
        return false;
    }

    // Dimensions. Each does nothing (and answers true) when the design keeps no
    // dimension manager.
    // Before a move: the selected attached dimensions leave the selection; the dimension
    // manager moves them after the objects they measure.
    void PrepareDimensionsForMove();
    // After a move or its cancel: the dimensions the manager moved join the selection.
    void SelectMovedDimensions();
    // Hands the selected objects that carry dimension links, and the selected attached
    // dimensions, to the manager, which collects the dimensions attached to them; with
    // ask it may ask whether those move too. False when the user refuses.
    bool CollectAttachedDimensions(bool ask);
    // A committed move replaced the sources by the copies now selected: the manager
    // re-attaches its links to the copies, then the dimensions follow: moved by offset
    // after the turns of the drag (about refPoint), or for a handle drag recomputed.
    // The dimensions moved with the selection join it again. False when a dimension
    // could not follow.
    bool FollowMovedDimensions(const std::vector<DrawObj*>& sources, const GenPoint& offset, int dragState);
    // The manager's side of one object leaving the design, or entering it, outside an
    // undo replay.
    static void DimensionsForgetObject(DrawObj* obj);
    static void DimensionsTakeObject(DrawObj* obj);
    // After the selected objects were replaced by edited copies: with keepDimensions the
    // dimensions attached to them let go, otherwise the unselected ones are recomputed
    // (message 6100 when one cannot be); after a failure the manager forgets the
    // operation. False when the dimensions refused.
    bool SettleReplacedDimensions(bool succeeded, bool keepDimensions);
    static constexpr int kMessageDimensionsRefused = 6100;
    // Arrange put copy in removed's place: its dimensions follow by the difference of
    // their positions. False when a dimension could not follow.
    bool FollowArrangedObject(DrawObj* removed, DrawObj* copy);
    // Takes back the arrange that just ended, for good (its redo is dropped).
    void TakeBackArrange();

    // The marker as it was when a drag or a marker move began; restored on cancel.
    SelectRefPoint refMarkerBackup;
    // The application's third marker; CommitDrag restores the marker from it while
    // auxMarkerRestore is set.
    SelectRefPoint auxMarker;
    bool auxMarkerRestore = false;
    // The extent of the objects just pasted, and whether a paste from the clipboard
    // made them (they then go to the current layer).
    GenRect pasteExtent;
    bool pasteDone = false;
    // The number of objects being dragged; 0 outside a drag.
    int moveCount = 0;
    // A rotate or flip key started the drag while the button was held.
    bool keyStartedDrag = false;
    // Cancelling the repeated paste keeps the objects pasted.
    bool keepPastedOnCancel = false;

    // Fields.
    SelectionList selection;
    // Copies of the selected objects while they are dragged, moved or placed.
    SelectionList movingList;
    // Fixed objects taken out of the selection while an operation runs.
    SelectionList heldBackList;
    // The current press, and the one before (also the anchor of pasted objects).
    GenPoint pickPoint;
    GenPoint prevPickPoint;
    // What a drag the pointer took hold of adds to the pointer's (snapped) point: the
    // drag's snap point where the pointer was when it pressed. The selection then moves
    // by the pointer's own movement wherever its snap point lies; zero in other drags.
    GenPoint pointerShift;
    // Set while the pointer's press begins a drag: the drawing cursor stays with the
    // pointer instead of jumping onto the snap point.
    bool pointerHolds = false;
    // The outline of the selection; null when nothing is selected.
    std::unique_ptr<DragRect> dragRect;
    // The selection's reference point; null when there is none.
    std::unique_ptr<GenPoint> refPoint;
    // The reference point the user placed, shown or hidden.
    SelectRefPoint refMarker;
    bool mixedKinds = false;
    // Rotation applied to the outline during the current drag, tenths of a degree.
    int rotationTotal = 0;
    // The current drag turned or flipped what it carries at least once.
    bool turnedInDrag = false;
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
    // Takes back the paste's open undo step (asserted open).
    void EndPasteStep();

    // Input, dragging, the rubber band and the drop of pasted objects.
    static DesignContext* ActiveDesign();
    static NetMgr* ActiveNetMgr();
    static LayerMgr* ActiveLayerMgr();
    static model::DimensionLinks* ActiveDimensions();
    // The press confines the pointer to the view and becomes the pick point (the paste's
    // anchor in prevPickPoint stays); a release that succeeded frees the pointer.
    void CapturePress(const GenPoint& point);
    void ReleasePress();
    // The box lies strictly inside the workspace.
    static bool FitsWorkspace(const GenRect& box);
    // Repaints a world box of the active view.
    void InvalidateWorld(const GenRect& world);
    // The main frame's window, the parent of the tool's dialogs and messages; null without one.
    static platform::WindowHandle FrameHandle();
    // Variants: command 25147 runs the variant component dialog over the selected
    // components when the design holds variants.
    void EditVariantsOfSelection();
    // The upper-cased names of the selected components and named placement objects.
    void CollectSelectedNames(std::vector<std::string>* out);
    // Status text 2049 with the x and y of the offset.
    void ShowOffsetStatus(const GenPoint& offset);
    // Writes a band, move or copy with its offset to the macro recorder.
    static void RecordMacro(int word, const GenPoint& offset);
    // The marker's base fields, position and snapped byte.
    static void CopyMarker(SelectRefPoint& to, const SelectRefPoint& from);
    bool MarkerShown() const;
    // The outline spans the box (made when there is none) and is shown.
    void SetOutlineBox(const GenRect& box);
    void CheckDragCounts() const;
    // The steps of CommitDrag: the sources leave the design, the copies enter it (false
    // when the design refused one), a refused move is taken back, the outline and the
    // marker follow.
    void RemoveSources(bool move);
    bool AddMovedCopies(bool move, int dragState);
    void RefuseCommit(const GenPoint& step, int dragState);
    void FinishSelectionAfterDrop(const GenPoint& step, bool newRefPoint, int dragState);
    // Takes every dragged copy off the moving list, ends its move and deletes it.
    void DropMovingList(bool outlineOnly, bool move);
    // Takes the pasted objects (the selection) off and deletes them; the paste is
    // taken back unless they are kept.
    void DropPasted(bool keep);
    // Transfers: the selection may go to the clipboard or a file; the start and the end
    // of a paste or an import, and the objects it brought joining the selection.
    enum class LayerCheck { kNone, kSpareDocumentObjects, kAll };
    bool MayCopySelection();
    bool CopyOut(int destination, int target);
    bool PasteIsPending() const;
    void BeginTransferIn();
    bool EndTransferIn(bool placed);
    bool SelectTransferred(VaskoSList* objects, const GenPoint& anchor, const GenRect& extent, LayerCheck check);
    bool SelectPicture(DrawObj* picture);
    // Ctrl+X, Ctrl+C and, while the clipboard holds design data, Ctrl+V in Idle; false
    // for any other key.
    bool OnTransferKey(const KeyEvent& event);

    // Parts of composite objects, listed placement and information points.
public:
    static constexpr int kMacroExplode = 7125;
    static constexpr int kPromptListed = 3208;
    static constexpr int kStatusListed = 55791;
    static constexpr int kInfoPointKind = 40;
    // Replaces every selected composite object by its parts, in one undo step; objects
    // without parts, and those whose parts would leave the workspace, stay whole.
    bool ExplodeSelection();
    // Commands 2150 and 2151: every selected information point is replaced by a copy of
    // the given type, in one undo step; the copies stay selected.
    void SetInfoPointsType(int type);
    // Command 55259: the design regenerates the selected documentation objects.
    void RegenerateSelectedDocumentObjects();
    // Placing listed objects one after another (states 18 and 19): the user picks names
    // in the string selection dialog; each named object in turn follows the cursor
    // until a click drops it. False when the user cancels the dialog.
    bool ChooseObjectsToPlace();
    // The upper-cased names of the named objects that are not fixed.
    virtual void CollectPlaceableNames(std::vector<std::string>* out);
    // Makes the named object the one to place; a name the design does not know changes nothing.
    void AttachNextListedObject(const std::string& name);
    // Status 55791 with the current name.
    void ShowPlacingStatus();
    // Puts the listed object at the cursor; the application's tool supplies it (the
    // select tool reports it).
    virtual void PlaceListedAtCursor(const GenPoint& cursor, DrawObj* obj);
    // The names to place (upper case) and the index of the current one.
    std::vector<std::string> placeNames;
    int placeIndex = 0;

protected:
    // Delete of a part: its owner, when it allows it, is replaced by a copy without the part.
    void DeleteOwnedPart(DrawObj* part, DrawObj* owner);
    // The copy a drag carries of a selected object: a move clones it, a copy clones it
    // without its net; a part asks its owner first. Null when the object is not dragged:
    // a part of a move that its owner keeps in place is held back, and one whose owner
    // moves anyway (selected itself, or through another part) leaves the selection.
    // *copyOwner receives the owner that takes a moved part's copy in (null otherwise);
    // *movedOwners gathers the owners of the parts a move drags.
    DrawObj* TakeForDrag(DrawObj* source, bool move, std::vector<DrawObj*>* movedOwners, DrawObj** copyOwner);
    // A selected object a move leaves in place waits with the held-back objects.
    void HoldBackUndragged(DrawObj* obj, DrawObj* owner);
    // Takes the selected objects that `taken` picks out of the selection, in its order,
    // handing each with its associated object (or null) to `setAside` once it is out;
    // answers them.
    std::vector<DrawObj*> TakeOutOfSelection(const std::function<bool(DrawObj*)>& taken,
                                             const std::function<void(DrawObj*, DrawObj* associated)>& setAside);
    // The edited attribute of a component keeps the value the pattern gives it: the
    // component is not told of the edit.
    static bool KeepsComponentValue(const DrawObj* owner, const DrawObj* part, const DrawObj* pattern);
    // Runs the string selection dialog over the two lists; false when cancelled.
    virtual bool RunPlaceDialog(const std::vector<std::string>& placeable, const std::vector<std::string>& selected,
                                std::vector<std::string>* chosen);
    // The listed placement's press, release and right release, and the N and B keys.
    bool PressListed(const GenPoint& point);
    bool ReleaseListed(const GenPoint& point);
    bool RightReleaseListed(const GenPoint& point);
    bool StepListed(bool forward);

private:
    model::WorkProgress* workProgress = nullptr;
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
