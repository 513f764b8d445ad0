#pragma once

#include "QEN/app/QenOverlay.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenPoint.h"

#include <vector>

class CompInstance;

// The select tool of a QEN design: the editing select tool with what a placement
// manager adds. A click can arrange the selected component instances in rows ordered by
// one of six keys; a dropped selection can be hung on the cursor; every change of the
// selection is announced, and a single selected component shows its reference
// designator in the status line.
class QenSelectTool : public SelectTool, public PlacementDragSource {
public:
    // The state in which the next left click arranges the selection.
    static constexpr int kArrangePending = kApplicationState;
    // Orderings of the arrangement.
    enum ArrangeMode {
        kByRefDes = 0,
        kByComponentName = 1,
        kByArea = 2,
        kByComponentCount = 3,
        kByLengthAttribute = 4,
        kByValueGroup = 5,
    };
    static constexpr int kPromptArrange = 3508;
    static constexpr int kMessageSingleInstance = 2034;
    // Attribute names and values the orderings read.
    static constexpr int kLengthAttributeName = 14533;
    static constexpr int kValueGroupAttributeName = 14710;
    static constexpr int kFirstValueGroup = 7157;
    static constexpr int kSecondValueGroup = 7158;
    // Select All and Align: their progress boxes' titles and texts, and what a stop says.
    static constexpr int kSelectAllTitle = 21331;
    static constexpr int kSelectAllProgress = 21332;
    static constexpr int kSelectAllStopped = 21333;
    static constexpr int kAlignTitle = 21334;
    static constexpr int kAlignProgress = 21335;
    static constexpr int kAlignStopped = 21336;

    QenSelectTool() = default;

    // In the arrange state a click on a selection arranges it; on an empty selection the
    // tool returns to idle and takes the click as usual.
    bool OnLButtonDown(const GenPoint& point, bool inside) override;
    // A click picks on the side worked on only: one that picked nothing over a component
    // of the other side says so in the prompt bar.
    bool OnLButtonUp(const GenPoint& point, bool inside) override;
    static constexpr int kPromptOnBottomSide = 3509;
    static constexpr int kPromptOnTopSide = 3510;
    // The drag remembers whether it started; steps of a drag that did not start do
    // nothing. A moving selection frees the pointer (the next click drops it).
    bool BeginDrag(GenPoint pt, bool move) override;
    void TrackDrag(GenPoint pt, bool move) override;
    // The last step, the commit, then the summary of the new selection.
    bool CommitDrag(GenPoint pt, bool move, bool newRefPoint) override;
    bool CancelDrag(GenPoint pt, bool move) override;
    // The pick and the band announce a changed selection and show a single instance.
    void SelectAt(const GenPoint* point, bool toggle, bool pickPart, bool reset) override;
    void EndRubberBand(GenPoint pt) override;

    // The next click arranges the selection in the ordering of `mode`.
    void StartArrange(int mode);
    // Picks the selection up at point, its instances arranged in rows from there; false
    // when nothing could be picked up.
    bool ArrangeAt(const GenPoint& point);
    // The component instances of the moving list, in the ordering of the arrange mode.
    std::vector<CompInstance*> SortForArrange() const;
    // Moves the objects into rows from start (their top-left corners on the running
    // position), rows to the right and stacked downwards, `spacing` apart, no row
    // reaching past rightEdge; narrower rows are tried while the arrangement is less than
    // half as high as wide.
    static void PackInRows(const std::vector<DrawObj*>& objects, const GenPoint& start, int spacing,
                           int rightEdge);
    // Hangs the selection on the cursor from point: the next click drops it.
    bool StartDragAt(const GenPoint& point);
    // Every selected component instance overlaps the board outline.
    bool AllSelectedOnBoard();
    // The one component instance being dragged or selected; null otherwise.
    CompInstance* GetDraggedInstance() override;
    // With one component instance selected: its reference designator in the status line.
    void ShowSingleInstanceStatus();

    // Select-tool commands: only selections of component instances align; cut, copy and
    // delete do nothing; a turn announces the changed selection; select-all leaves layer
    // 3 out; the context menu lights or puts out the nets on the selected instances' pads.
    // A long alignment or select-all counts its objects in a progress box and stops at
    // its Cancel, keeping what it had done (the alignment as one undo step) and saying so.
    static constexpr int kUnselectableLayer = 3;
    bool CanAlignSelection() override;
    bool AlignSelection() override;
    bool CutSelection() override { return false; }
    bool CopySelection() override { return false; }
    bool DeleteSelection() override { return false; }
    bool RotateOrFlipSelection(int type) override;
    void SelectAll() override;
    bool SelectAllTakes(const Layer& layer) const override;
    bool RunApplicationCommand(int commandId) override;
    // Highlights (on) or unhighlights every net on the pads of the selected instances;
    // beeps and answers false for an empty or mixed selection.
    bool SetSelectionNetsHighlight(bool on);
    // The marker placed by the user snaps to the nearest pad, under the point, of a
    // selected instance on the current layer.
    bool SnapRefPointToObject(GenPoint* point) override { return SnapToPad(point); }
    bool SnapToPad(GenPoint* point);

    int GetArrangeMode() const { return arrangeMode; }
    bool IsMoveStarted() const { return moveStarted; }

private:
    // The design's views hear that the selection changed when its members or their order
    // did.
    void NotifyIfChanged(const std::vector<DrawObj*>& before);
    // The component instance of the other placement side under the point, when that side
    // may be worked on; null otherwise.
    CompInstance* InstanceOfOtherSideAt(const GenPoint& point);

    int arrangeMode = kByRefDes;
    bool moveStarted = false;
};
