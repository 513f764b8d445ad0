/*
 * Turns press-drag-release gestures into a chain of line segments and hands that chain to the
 * design on a right click. The state goes from 0 to kDragging on a press, to kChainPending on the
 * release, and back to 0 on commit or failure. During a drag one or two rubber bands follow the
 * pointer; the release moves them into pending, merging those that double back. Pending segments
 * belong to the tool until CommitChain offers them to the net manager. The committed chain is also
 * recorded as macro commands, which ReplaySegment plays back through the same mouse handlers.
 */
#include "cmn/tools/PlaceLineTool.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/Units.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditState.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/StringTable.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kStatusPartSize = 60;
constexpr int kMacroWordSize = 80;
constexpr int kFormatSize = 256;

// The tool draws only through a bracket that opened: a port that cannot draw is reported.
bool Opened(const model::DrawingBracket& drawing)
{
    return GEN_CHECK(drawing.Port() != nullptr) && GEN_CHECK(drawing.IsOpen());
}

// Null without an active design; the callers then treat every point and box as outside, so nothing
// can be drawn.
const GenRect* Workspace()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetWorkspaceExtent() : nullptr;
}

bool InsideWorkspace(const GenRect& box)
{
    // The workspace's edges count as inside, so a box that just touches them is accepted.
    const GenRect* workspace = Workspace();
    return workspace && box.x1 >= workspace->x1 && box.y1 >= workspace->y1 && box.x2 <= workspace->x2 &&
           box.y2 <= workspace->y2;
}

int DisplayUnit()
{
    const ConfigMgr* config = GetConfigMgr();
    return config ? config->displayUnit : kUnitMil;
}

std::string ResourceText(int id, int size)
{
    std::string text(static_cast<std::size_t>(size), '\0');
    // The string is loaded into the text's own buffer, then cut at its terminator, so that no
    // padding zeros reach comparisons or macro output. A failed load gives an empty text, which
    // RecordChain takes as nothing to write.
    if (!GEN_CHECK(LoadResourceString(id, text.data(), size)))
        return std::string();
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The format of a string id with one or two texts inserted, cut to twice a format's size.
template <typename... Texts>
std::string Formatted(int id, Texts... texts)
{
    return FormattedText(id, texts...).substr(0, kFormatSize * 2 - 1);
}

GenPoint StartOf(const Line& line)
{
    return line.GetOneEndPoint();
}

GenPoint EndOf(const Line& line)
{
    return line.GetOtherEndPoint();
}

// The rules of a segment p (ps to pe) followed by one that ends at ne, along one axis.
int ClassifyAlong(int ps, int pe, int ne)
{
    // Only a turn back is a merge: with p from 0 to 10, ne = 15 or 10 is independent, 4 gives
    // kOldSurvives and -5 gives kNewSurvives. With p from 10 to 0, 4 gives kNewSurvives and 15
    // kOldSurvives. In JoinSegment both merges run from p's start to n's end; the code only picks
    // which Line object is kept.
    if (ps < pe) {
        if (ne < ps)
            return PlaceLineTool::kNewSurvives;
        if (ps <= ne && ne < pe)
            return PlaceLineTool::kOldSurvives;
        return PlaceLineTool::kIndependent;
    }
    if (ps > pe) {
        if (ne > ps)
            return PlaceLineTool::kOldSurvives;
        if (pe < ne && ne <= ps)
            return PlaceLineTool::kNewSurvives;
    }
    // Reached when p has no extent along this axis, or when n ends at pe or goes on past it in p's
    // direction.
    return PlaceLineTool::kIndependent;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction and the protocol.

PlaceLineTool::PlaceLineTool() : PlacePolyTool(kLineTool)
{
    // The mode is kept in the shared edit state, not in the tool. It is moved on from kLastMode
    // before ShowModeStatus, so that the status line shows the mode the tool will use.
    if (model::Edit().orthoMode == kLastMode)
        Line::CycleOrthoMode(false, true, false);
    SetPromptId(kPromptNoChain);
    ShowModeStatus();
}

PlaceLineTool::~PlaceLineTool()
{
    // Set first, because it keeps OnRButtonUp from setting prompts while the tool goes away.
    destroying = true;
    // Acts as one right click: a chain in kChainPending is committed, while a drag is only dropped
    // and the segments before it are then erased by EraseFeedback.
    PlaceLineTool::OnRButtonUp(GenPoint(0, 0), true);
    EraseFeedback();
    // Comes last, since EraseFeedback writes the mode text to the status line.
    SetStatusText(CString());
}

// Tests a square of the line's width around the point, so that the stroke and not just its centre
// stays in the workspace. With a width of 10 and a left edge at 0, x = 4 gives a box starting at
// -1 and is refused; x = 5 is accepted.
bool PlaceLineTool::FitsAround(const GenPoint& point) const
{
    const Environment* environment = GetEnvironment();
    const int half = environment ? environment->lineWidth / 2 : 0;
    return InsideWorkspace(GenRect(point.x - half, point.y - half, point.x + half, point.y + half));
}

bool PlaceLineTool::OnLButtonDown(const GenPoint& point, bool inside)
{
    // A refused press leaves the state and the chain as they were.
    if (!inside || !FitsAround(point))
        return false;
    switch (state) {
    case 0:
        if (BeginChain(point)) {
            // Must follow BeginChain, which sets chainStart: the offset is measured from there and
            // so starts at zero.
            ShowPointStatus(point);
            SetPromptId(kPromptDragging);
            state = kDragging;
        } else {
            EraseFeedback();
            SetPromptId(kPromptNoChain);
        }
        break;
    case kChainPending:
        ShowPointStatus(point);
        if (ContinueChain(point)) {
            SetPromptId(kPromptDragging);
            state = kDragging;
        } else {
            // EraseFeedback drops the whole chain, not just the new segment, and sets the state
            // back to 0.
            EraseFeedback();
            SetPromptId(kPromptNoChain);
        }
        break;
    default:
        break;
    }
    return true;
}

bool PlaceLineTool::OnMouseMove(const GenPoint& point, bool buttonDown, bool track)
{
    if (!buttonDown || !track)
        return false;
    if (state != kDragging)
        return true;
    // Outside the workspace the band stays where it was last tracked.
    if (!FitsAround(point))
        return false;
    ShowPointStatus(point);
    if (!GEN_CHECK(firstBand != nullptr))
        return true;
    // PlanRubberBand begins the second band anew whenever there is a corner, so a band already
    // begun has to be ended first. OnKeyDown keeps the same order.
    if (twoSegments && secondBand)
        secondBand->EndPlace(GetPort(), &point);
    PlanRubberBand(StartOf(*firstBand), point);
    return true;
}

bool PlaceLineTool::OnLButtonUp(const GenPoint& point, bool)
{
    if (state != kDragging)
        return true;
    // The release point is not tested by FitsAround here; FinishSegment checks the boxes of the
    // finished bands instead. When it refuses, the whole chain is discarded.
    if (FinishSegment(point)) {
        ShowLengthStatus();
        SetPromptId(kPromptChainPending);
        state = kChainPending;
    } else {
        EraseFeedback();
        SetPromptId(kPromptNoChain);
    }
    return true;
}

// Ending a chain during a drag takes two right clicks: the first drops only the segment being
// dragged, the second commits the segments before it.
bool PlaceLineTool::OnRButtonUp(const GenPoint& point, bool inside)
{
    if (!inside)
        return false;
    if (state == kDragging) {
        DropSegment(point);
        if (!destroying)
            SetPromptId(kPromptChainPending);
        state = kChainPending;
    } else if (state == kChainPending) {
        CommitChain();
        PlacePolyTool::OnRButtonUp(point, inside);
        if (!destroying)
            SetPromptId(kPromptNoChain);
        // CommitChain normally gets here with the state already reset by EraseFeedback, but not
        // when it returns early for lack of a net manager.
        state = 0;
    }
    return true;
}

bool PlaceLineTool::OnKeyDown(const KeyEvent& event)
{
    if (event.virtualKey == kKeyBackspace)
        return PlacePolyTool::OnKeyDown(event);
    const bool flip = event.virtualKey == kKeyF;
    if (event.virtualKey != kKeyO && !flip)
        return false;
    if (state == kDragging) {
        if (!GEN_CHECK(firstBand != nullptr))
            return true;
        // Read before the bands are touched: the band is planned again between the same start and
        // end, so the new mode changes only the route between them.
        const GenPoint end = RubberBandEnd();
        if (twoSegments && secondBand)
            secondBand->EndPlace(GetPort(), &end);
        Line::CycleOrthoMode(flip, !event.HasModifier(KeyEvent::kShift), true);
        const int code = PlanRubberBand(StartOf(*firstBand), end);
        GEN_CHECK(code == 0 || code == 1);
        ShowPointStatus(end);
        return true;
    }
    // F acts only during a drag; in the other states the key is left unhandled, while O still
    // changes the mode for the next segment.
    if (flip)
        return false;
    Line::CycleOrthoMode(false, true, true);
    if (state == kChainPending)
        ShowLengthStatus();
    else
        ShowModeStatus();
    return true;
}

// ---------------------------------------------------------------------------------------
// The repaint bracket.

void PlaceLineTool::BeginRedraw()
{
    // Guards against a second erase when calls are nested; the matching EndRedraw draws everything
    // once.
    if (redrawing)
        return;
    if (model::DrawingBracket drawing(GetPort()); Opened(drawing)) {
        for (const auto& segment : pending)
            segment->Erase(GetPort());
        if (state == kDragging) {
            if (GEN_CHECK(firstBand != nullptr))
                firstBand->Erase(GetPort());
            if (twoSegments && GEN_CHECK(secondBand != nullptr))
                secondBand->Erase(GetPort());
        } else {
            // Between drags no bands exist: FinishSegment, DropSegment and EraseFeedback all
            // release both.
            GEN_CHECK(firstBand == nullptr && secondBand == nullptr);
        }
    }
    // Set even if the port could not be drawn on, so that EndRedraw still runs and clears the
    // flag.
    redrawing = true;
}

void PlaceLineTool::EndRedraw()
{
    if (!redrawing)
        return;
    if (model::DrawingBracket drawing(GetPort()); Opened(drawing)) {
        for (const auto& segment : pending)
            segment->Draw(GetPort(), 0, 0);
        if (state == kDragging) {
            if (firstBand)
                firstBand->Draw(GetPort(), 0, 0);
            if (twoSegments && secondBand)
                secondBand->Draw(GetPort(), 0, 0);
        }
    }
    redrawing = false;
}

// ---------------------------------------------------------------------------------------
// The status line.

GenPoint PlaceLineTool::GetLastPoint() const
{
    return pending.empty() ? chainStart : EndOf(*pending.back());
}

void PlaceLineTool::GetModeText(CString* out)
{
    if (GEN_CHECK(out != nullptr))
        *out = ModeText(model::Edit().orthoMode, true);
}

std::string PlaceLineTool::OffsetText(const GenPoint& offset) const
{
    char x[kStatusPartSize] = "";
    char y[kStatusPartSize] = "";
    const int unit = DisplayUnit();
    FormatLength(offset.x, x, sizeof x, unit, false);
    FormatLength(offset.y, y, sizeof y, unit, false);
    return Formatted(kStatusOffset, x, y);
}

// Shows the mode and the offset from the chain's last point: with that point at (100, 200) and the
// pointer at (150, 180), the offset is 50 and -20.
bool PlaceLineTool::ShowPointStatus(const GenPoint& point)
{
    CString mode;
    GetModeText(&mode);
    const GenPoint last = GetLastPoint();
    const std::string offset = OffsetText(GenPoint(point.x - last.x, point.y - last.y));
    SetStatusText(CString((std::string(mode.GetString()) + offset).c_str()));
    return true;
}

// Adds up the pending segments only, without the rubber band. (0,0) to (30,40) to (30,100) gives
// 50 + 60 = 110. The conversion to double comes before the subtraction, so that far-apart
// coordinates cannot overflow an int.
double PlaceLineTool::ChainLength() const
{
    double total = 0;
    for (const auto& segment : pending) {
        const double dx = static_cast<double>(EndOf(*segment).x) - StartOf(*segment).x;
        const double dy = static_cast<double>(EndOf(*segment).y) - StartOf(*segment).y;
        total += std::sqrt(dx * dx + dy * dy);
    }
    return total;
}

void PlaceLineTool::ShowLengthStatus()
{
    CString mode;
    GetModeText(&mode);
    char length[kStatusPartSize] = "";
    FormatUnitValue(ChainLength(), length, sizeof length, DisplayUnit(), false, 0, false);
    SetStatusText(CString((std::string(mode.GetString()) + Formatted(kStatusLength, length)).c_str()));
}

// ---------------------------------------------------------------------------------------
// The rubber band.

Line* PlaceLineTool::CreateSegment()
{
    const Environment* environment = GetEnvironment();
    GEN_CHECK(placedObject == nullptr);
    if (!GEN_CHECK(environment != nullptr))
        return nullptr;
    auto* segment = new Line(environment->lineWidth, Line::kContinuous);
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (GEN_CHECK(layers != nullptr) && GEN_CHECK(layers->GetCurrentLayerId() != 0))
        segment->SetLayerId(static_cast<std::int16_t>(layers->GetCurrentLayerId()));
    return segment;
}

// Makes both bands or neither. The second is made up front because any later move may call for a
// corner; until twoSegments is set it is not on screen.
bool PlaceLineTool::CreateRubberBands()
{
    firstBand.reset(CreateSegment());
    if (!firstBand)
        return false;
    secondBand.reset(CreateSegment());
    if (!secondBand) {
        firstBand.reset();
        return false;
    }
    return true;
}

bool PlaceLineTool::BeginChain(const GenPoint& point)
{
    if (!GEN_CHECK(OpenGestureDrawing(GetPort())))
        return false;
    chainStart = point;
    if (!CreateRubberBands()) {
        gestureDrawing.reset();
        return false;
    }
    if (DesignContext* design = DesignContext::GetActive())
        design->RecordRelativeCoordinates(&point);
    PlacePolyTool::OnLButtonDown(point, true);
    firstBand->BeginPlace(GetPort(), &point);
    firstBand->TrackPlace(GetPort(), &point);
    twoSegments = false;
    return true;
}

// The segment starts at the chain's last point, not at the press, so a press elsewhere at once
// stretches the band from the old end to the pointer.
bool PlaceLineTool::ContinueChain(const GenPoint& point)
{
    if (!CreateRubberBands())
        return false;
    const GenPoint start = GetLastPoint();
    if (!GEN_CHECK(OpenGestureDrawing(GetPort()))) {
        firstBand.reset();
        secondBand.reset();
        return false;
    }
    PlacePolyTool::OnLButtonDown(start, true);
    firstBand->BeginPlace(GetPort(), &start);
    twoSegments = false;
    PlanRubberBand(start, point);
    return true;
}

// Routes the bands from start to end and answers the corner code. Codes 1 to 5 bring a corner: the
// first band ends there and the second runs on to the end. Otherwise the first band goes straight
// to the end. Both bands must exist, and a second band in use must have been ended by the caller.
int PlaceLineTool::PlanRubberBand(const GenPoint& start, const GenPoint& end)
{
    ACursor::HideDrawingCursor();
    GenPoint corner;
    const int code = Line::ComputeOrthoCorner(&start, &end, &corner);
    if (code >= 1 && code <= 5) {
        firstBand->TrackPlace(GetPort(), &corner);
        secondBand->BeginPlace(GetPort(), &corner);
        secondBand->TrackPlace(GetPort(), &end);
        // This flag tells the other methods whether the second band is drawn and has to be ended
        // or erased.
        twoSegments = true;
    } else {
        GEN_CHECK(code <= 8);
        firstBand->TrackPlace(GetPort(), &end);
        twoSegments = false;
    }
    ACursor::ShowDrawingCursor();
    return code;
}

GenPoint PlaceLineTool::RubberBandEnd() const
{
    return twoSegments && secondBand ? EndOf(*secondBand) : EndOf(*firstBand);
}

// ---------------------------------------------------------------------------------------
// Releasing a segment.

int PlaceLineTool::ClassifyReversal(const Line& p, const Line& n)
{
    const GenPoint ps = StartOf(p);
    const GenPoint pe = EndOf(p);
    const GenPoint ns = StartOf(n);
    const GenPoint ne = EndOf(n);
    if (pe != ns)
        return kIndependent;
    // Has to come before the axis tests: ClassifyAlong would answer a merge for ne equal to ps,
    // and the merged segment would have no length.
    if (ne == ps)
        return kCancels;
    if (ps.y == pe.y && pe.y == ne.y)
        return ClassifyAlong(ps.x, pe.x, ne.x);
    if (ps.x == pe.x && pe.x == ne.x)
        return ClassifyAlong(ps.y, pe.y, ne.y);
    // Computed in 64 bits because the products below can exceed 32 bits.
    const std::int64_t dx1 = static_cast<std::int64_t>(pe.x) - ps.x;
    const std::int64_t dy1 = static_cast<std::int64_t>(pe.y) - ps.y;
    const std::int64_t dx2 = static_cast<std::int64_t>(ne.x) - ns.x;
    const std::int64_t dy2 = static_cast<std::int64_t>(ne.y) - ns.y;
    const bool opposite = (dy1 > 0 && dy2 < 0) || (dy1 < 0 && dy2 > 0);
    // Slanted segments merge only if they point opposite ways on one line, which equal cross
    // products show. For p from (0,0) to (10,10) and n ending at (4,4), both products are -60, and
    // ClassifyAlong(0, 10, 4) gives kOldSurvives.
    if (!opposite || dx1 == 0 || dx2 == 0 || dx1 * dy2 != dx2 * dy1)
        return kIndependent;
    return dy1 > 0 ? ClassifyAlong(ps.x, pe.x, ne.x) : ClassifyAlong(ps.y, pe.y, ne.y);
}

// Adds the segment to pending after folding it into the segments it doubles back over. On true
// pending has taken it and the caller's pointer is null; on false the caller still owns it. With
// lastOnly the folding stops after one merge; otherwise the merged segment is compared with the
// one before it, and so on.
bool PlaceLineTool::JoinSegment(std::unique_ptr<Line>* segment, bool lastOnly)
{
    Line* current = segment->get();
    // Read before the loop, which may move the segment's ends or replace the object.
    const GenPoint start = StartOf(*current);
    const GenPoint end = EndOf(*current);
    bool dropped = false;
    while (!pending.empty()) {
        Line* previous = pending.back().get();
        const int code = ClassifyReversal(*previous, *segment->get());
        if (code == kIndependent)
            break;
        if (code == kCancels) {
            EraseInOwnBracket(previous);
            pending.pop_back();
            // The two segments undo each other, so the new one must not be added either; the chain
            // now ends where the removed one began.
            dropped = true;
            continue;
        }
        if (code == kNewSurvives) {
            Line* n = segment->get();
            const GenPoint from = StartOf(*previous);
            const GenPoint to = EndOf(*n);
            n->SetEndpoints(&from, &to, previous->GetWidth());
            n->ComputeBoundingBox();
            EraseInOwnBracket(previous);
            pending.pop_back();
            if (lastOnly)
                break;
            continue;
        }
        if (code == kOldSurvives) {
            EraseInOwnBracket(previous);
            const GenPoint from = StartOf(*previous);
            const GenPoint to = EndOf(*segment->get());
            previous->SetEndpoints(&from, &to, previous->GetWidth());
            previous->ComputeBoundingBox();
            previous->Invalidate(true);
            // The older object takes the place of the new one, which the assignment deletes. Its
            // dragging flag is cleared because it is set again when the segment goes back into
            // pending.
            std::unique_ptr<Line> kept = std::move(pending.back());
            pending.pop_back();
            kept->SetDragging(false);
            *segment = std::move(kept);
            if (lastOnly)
                break;
            continue;
        }
        GEN_FAIL();
        break;
    }
    // A click without movement gives a segment of no length, which is not kept.
    if (dropped || start == end)
        return false;
    Line* joined = segment->get();
    ACursor::HideDrawingCursor();
    GEN_CHECK(!joined->IsDragging());
    // Every segment in pending carries this flag; CommitChain checks it and clears it before the
    // design gets the segment.
    joined->SetDragging(true);
    joined->Draw(GetPort(), 0, 0);
    ACursor::ShowDrawingCursor();
    pending.push_back(std::move(*segment));
    return true;
}

bool PlaceLineTool::FinishSegment(const GenPoint& point)
{
    if (!GEN_CHECK(firstBand != nullptr) || !GEN_CHECK(secondBand != nullptr))
        return false;
    // With two bands this is the corner, so the first band ends there and only the second takes
    // the release point.
    const GenPoint b = EndOf(*firstBand);
    firstBand->EndPlace(GetPort(), &b);
    if (twoSegments)
        secondBand->EndPlace(GetPort(), &point);
    PlacePolyTool::OnLButtonUp(point, true);
    if (DesignContext* design = DesignContext::GetActive())
        design->SetRelativeOrigin(&point);

    // Tested before joining, since JoinSegment can leave either pointer null. One leg outside the
    // workspace refuses both.
    const bool inside = InsideWorkspace(firstBand->box) && (!twoSegments || InsideWorkspace(secondBand->box));
    if (inside) {
        JoinSegment(&firstBand, false);
        // If the corner falls on the release point, the second leg has no length and is skipped.
        if (twoSegments && b != point)
            JoinSegment(&secondBand, true);
    }
    // What was neither joined nor kept as a merged segment goes.
    firstBand.reset();
    secondBand.reset();
    twoSegments = false;
    // Kept open until now because JoinSegment draws the joined segment without opening a bracket
    // of its own.
    gestureDrawing.reset();
    return inside;
}

// Ends the gesture with the same steps as FinishSegment but joins nothing, so the segments already
// pending stay as they are.
void PlaceLineTool::DropSegment(const GenPoint& point)
{
    if (firstBand) {
        const GenPoint end = EndOf(*firstBand);
        firstBand->EndPlace(GetPort(), &end);
    }
    if (twoSegments && secondBand)
        secondBand->EndPlace(GetPort(), &point);
    PlacePolyTool::OnLButtonUp(point, true);
    if (DesignContext* design = DesignContext::GetActive())
        design->SetRelativeOrigin(&point);
    firstBand.reset();
    secondBand.reset();
    twoSegments = false;
    gestureDrawing.reset();
}

// Takes back one pending segment, which need not match one drag: a drag with a corner may have
// added two, and a merge may have left one for several. With nothing to remove, or during a drag,
// it only beeps; false means there is no chain.
bool PlaceLineTool::RemoveLastPoint()
{
    switch (state) {
    case 0:
        return false;
    case kChainPending:
        if (pending.empty()) {
            SoundBeep();
            return true;
        }
        EraseInOwnBracket(pending.back().get());
        pending.pop_back();
        ShowLengthStatus();
        return true;
    default:
        SoundBeep();
        return true;
    }
}

// ---------------------------------------------------------------------------------------
// Committing and resetting.

void PlaceLineTool::CommitChain()
{
    GEN_CHECK(placedObject == nullptr);
    model::DrawingBracket drawing(GetPort());
    Opened(drawing);
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (!GEN_CHECK(nets != nullptr))
        return;
    // The chain as drawn, for the macro: the design may refuse some of its segments.
    steps.clear();
    for (const auto& segment : pending)
        if (segment)
            steps.emplace_back(EndOf(*segment).x - StartOf(*segment).x, EndOf(*segment).y - StartOf(*segment).y);
    // The whole chain goes into one undo step, and the nets are updated once, after the last
    // segment and before the step is closed.
    nets->BeginUndoStep();
    bool lastAccepted = true;
    for (auto& segment : pending) {
        if (!GEN_CHECK(segment != nullptr))
            continue;
        GEN_CHECK(segment->IsDragging());
        segment->Erase(GetPort());
        segment->SetDragging(false);
        // Kept aside because release() empties the unique_ptr while the line is still needed for
        // Invalidate.
        Line* line = segment.get();
        lastAccepted = nets->AddObject(line, 1, 1);
        if (lastAccepted) {
            // The design owns it now.
            segment.release();
            line->Invalidate(false);
        }
    }
    nets->UpdateNets(1, GetPort());
    nets->EndUndoStep(false);
    // The last segment alone decides: if it was accepted, the full chain is recorded, even if an
    // earlier segment was refused.
    if (lastAccepted)
        RecordChain();
    // The refused segments are deleted with the entries that still own them.
    pending.clear();
    // Runs after pending is emptied, so that refused segments, already erased in the loop, are not
    // erased again.
    EraseFeedback();
}

// Writes one command per segment, holding its offset and not its position. (0,0) to (50,0) to
// (50,30) is recorded as 50, 0 and 0, 30. The lengths are written in kUnitApp, the unit
// ReplaySegment reads, so a change of display unit does not affect a macro.
void PlaceLineTool::RecordChain()
{
    const std::string keyword = ResourceText(kMacroLine, kMacroWordSize);
    const std::string xName = ResourceText(kMacroX, kMacroWordSize);
    const std::string yName = ResourceText(kMacroY, kMacroWordSize);
    for (const GenPoint& step : steps) {
        if (keyword.empty() || !MacroBeginCommand(keyword.c_str()))
            break;
        char x[kMacroWordSize] = "";
        char y[kMacroWordSize] = "";
        FormatLength(step.x, x, sizeof x, kUnitApp, true);
        FormatLength(step.y, y, sizeof y, kUnitApp, true);
        MacroWriteArgument(xName.c_str(), x);
        MacroWriteArgument(yName.c_str(), y);
        MacroEndCommand();
    }
    steps.clear();
}

void PlaceLineTool::EraseFeedback()
{
    ACursor::HideDrawingCursor();
    while (!pending.empty()) {
        if (pending.back())
            EraseInOwnBracket(pending.back().get());
        pending.pop_back();
    }
    if (firstBand)
        EraseInOwnBracket(firstBand.get());
    // The second band is on screen only while twoSegments is set, so the flag is cleared after
    // this test.
    if (secondBand && twoSegments)
        EraseInOwnBracket(secondBand.get());
    firstBand.reset();
    secondBand.reset();
    ACursor::ShowDrawingCursor();
    state = 0;
    twoSegments = false;
    ShowModeStatus();
}

// Plays one recorded offset from the cursor's location. With the cursor at (100,100), the commands
// 50, 0 and 0, 30 draw to (150,100) and then to (150,130). The arguments must come as x, then y;
// names are compared without regard to case.
bool PlaceLineTool::ReplaySegment(const char* keyword, int count, const char* const* names,
                                  const char* const* values)
{
    const std::string lineWord = ResourceText(kMacroLine, kMacroWordSize);
    const std::string xName = ResourceText(kMacroX, kMacroWordSize);
    const std::string yName = ResourceText(kMacroY, kMacroWordSize);
    const auto same = [](const char* a, const std::string& b) { return a && GenStrCompareNoCase(a, b.c_str()) == 0; };
    if (!same(keyword, lineWord) || count < 2 || !names || !values || !same(names[0], xName) ||
        !same(names[1], yName)) {
        MacroReportError(keyword ? keyword : "");
        return false;
    }
    int dx = 0;
    int dy = 0;
    // A missing or unreadable length counts as 0, so the segment does not move along that axis.
    if (!values[0] || !ParseLength(values[0], &dx, kUnitApp))
        dx = 0;
    if (!values[1] || !ParseLength(values[1], &dy, kUnitApp))
        dy = 0;
    GenPoint start;
    ACursor::GetCursorLocation(&start);
    const GenPoint end(start.x + dx, start.y + dy);
    const GenRect* workspace = Workspace();
    const auto inside = [workspace](const GenPoint& p) {
        return workspace && p.x >= workspace->x1 && p.x <= workspace->x2 && p.y >= workspace->y1 &&
               p.y <= workspace->y2;
    };
    if (!inside(start) || !inside(end)) {
        SoundBeep();
        return false;
    }
    // A recorded segment is drawn in the view the macro plays into.
    PlaceLineTool tool;
    // The port has to be set before the press, which opens the gesture's drawing on it.
    tool.SetPort(ContextMgr::GetActivePort());
    tool.OnLButtonDown(start, true);
    // The move is needed: without a corner, FinishSegment ends the band where it was last tracked,
    // not at the release point.
    tool.OnMouseMove(end, true, true);
    tool.OnLButtonUp(end, true);
    // Commits at once, so each replayed command is a chain and an undo step of its own.
    tool.OnRButtonUp(end, true);
    // The next command starts from the cursor, so this is what joins the replayed segments end to
    // end.
    ACursor::JumpCursorTo(&end);
    return true;
}
