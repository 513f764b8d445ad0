#pragma once

#include "cmn/tools/PlacePolyTool.h"
#include "gen/GenPoint.h"

#include <memory>
#include <string>
#include <vector>

class Line;

// Draws a chain of straight line segments on the current layer in the shared orthogonal
// drawing mode. The user presses at a point, drags the rubber band to the next point and
// releases; the released segment joins the pending chain (drawn in XOR); the next press
// continues from the chain's last point; Backspace takes back the last pending segment;
// a right release ends the chain and puts every pending segment into the design as one
// undo step. A segment drawn back along the previous one shortens or cancels it.
//
// States: 0 no chain, 1 a segment is dragged (button held), 8 a chain is pending.
class PlaceLineTool : public PlacePolyTool {
public:
    static constexpr int kDragging = 1;
    static constexpr int kChainPending = 8;
    // Prompts.
    static constexpr int kPromptNoChain = 3010;
    static constexpr int kPromptDragging = 3011;
    static constexpr int kPromptChainPending = 3012;
    // Status formats: the offset to the cursor and the chain's length.
    static constexpr int kStatusOffset = 2049;
    static constexpr int kStatusLength = 2050;
    // The macro command of one segment and its argument names.
    static constexpr int kMacroLine = 7136;
    static constexpr int kMacroX = 7003;
    static constexpr int kMacroY = 7004;
    static constexpr int kKeyO = 'O';
    static constexpr int kKeyF = 'F';

    // How a new segment relates to the pending segment before it.
    enum Reversal {
        kIndependent = 0,  // the chain goes on
        kCancels = 1,      // the new segment runs exactly back: both go
        kNewSurvives = 2,  // one segment from the previous start to the new end, the new object kept
        kOldSurvives = 3,  // the same segment, the previous object kept
    };

    PlaceLineTool();
    // A pending chain is committed; a segment being dragged is dropped with the chain.
    ~PlaceLineTool() override;

    bool OnMouseMove(const GenPoint& point, bool buttonDown, bool track) override;
    bool OnLButtonDown(const GenPoint& point, bool inside) override;
    bool OnLButtonUp(const GenPoint& point, bool inside) override;
    // Dragging: the segment is dropped and the chain stays. Pending: the chain is
    // committed.
    bool OnRButtonUp(const GenPoint& point, bool inside) override;
    // Backspace; 'O' steps the drawing mode (Shift backwards while dragging), 'F' flips
    // the corner while dragging.
    bool OnKeyDown(const KeyEvent& event) override;
    void BeginRedraw() override;
    void EndRedraw() override;

    bool RemoveLastPoint() override;
    // The mode text, then the offset from the chain's last point to point.
    bool ShowPointStatus(const GenPoint& point) override;
    // The mode text, then the chain's total length.
    void ShowLengthStatus() override;
    void GetModeText(CString* out) override;

    // Puts the pending segments into the design in one undo step.
    virtual void CommitChain();
    // A new segment of the environment's line width on the current layer; null without
    // an environment.
    virtual Line* CreateSegment();
    // Writes the pending segments into the macro being recorded.
    virtual void RecordChain();

    // The end of the last pending segment, or the chain's start.
    GenPoint GetLastPoint() const;
    int GetPendingCount() const { return static_cast<int>(pending.size()); }
    const Line* GetPending(int index) const { return pending[static_cast<std::size_t>(index)].get(); }

    // Whether n runs back along p. Collinearity is tested exactly, so two segments that
    // merely turn by a small angle are never merged.
    static int ClassifyReversal(const Line& p, const Line& n);
    // Replays one recorded segment from the cursor location (a macro command handler).
    static bool ReplaySegment(const char* keyword, int count, const char* const* names, const char* const* values);

private:
    bool BeginChain(const GenPoint& point);
    bool ContinueChain(const GenPoint& point);
    bool CreateRubberBands();
    // Lays the rubber band from start to end in the current mode; the code of the corner.
    int PlanRubberBand(const GenPoint& start, const GenPoint& end);
    // Where the rubber band ends now.
    GenPoint RubberBandEnd() const;
    bool FinishSegment(const GenPoint& point);
    // Joins a released segment to the chain, merging it with the segments it runs back
    // along; false when it was dropped. lastOnly ends the merging after one collapse.
    bool JoinSegment(std::unique_ptr<Line>* segment, bool lastOnly);
    void DropSegment(const GenPoint& point);
    void EraseFeedback();
    // The square of half the line width around point lies in the workspace.
    bool FitsAround(const GenPoint& point) const;
    double ChainLength() const;
    std::string OffsetText(const GenPoint& offset) const;

    std::vector<std::unique_ptr<Line>> pending;
    std::unique_ptr<Line> firstBand;
    std::unique_ptr<Line> secondBand;
    bool twoSegments = false;
    GenPoint chainStart;
    // The vectors of the chain being committed, for RecordChain.
    std::vector<GenPoint> steps;
    bool destroying = false;
};
