/*
 * Draws the grid as dots or lines, switches between the primary and alternate grids, and runs the
 * pick that sets the alternate grid's origin. The grid code reaches the port, prompt, cursor and
 * repaint through a replaceable site, which by default forwards to the active view. Grid changes
 * only raise a flag, and RedrawIfChanged turns it into a repaint request. A pick begins in
 * BeginOriginPick and ends in either OriginPickPress or OriginPickRelease, which share the saved
 * cursor state.
 */
#include "cmn/framework/GridDisplay.h"

#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/Macro.h"
#include "cmn/framework/Prompt.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace framework {

namespace {

ActiveGridDisplay g_activeSite;
// Null selects the default site above. The pointer is not owned, so a replacement has to be unset
// before it is destroyed.
GridDisplaySite* g_site = nullptr;

}  // namespace

model::DrawPort* ActiveGridDisplay::GetPort()
{
    return ContextMgr::GetActivePort();
}

const GenRect* ActiveGridDisplay::GetWorkspaceExtent()
{
    ViewDesign* design = ContextMgr::GetActiveDesign();
    return design ? design->GetWorkspaceExtent() : nullptr;
}

void ActiveGridDisplay::RepaintActiveView()
{
    if (ViewMgr* views = ViewMgr::Get())
        views->RequestRedraw();
}

void ActiveGridDisplay::SetPromptId(int stringId)
{
    if (Prompt* prompt = Prompt::Get())
        prompt->SetPromptId(stringId, 0);
}

void ActiveGridDisplay::ClearPrompt()
{
    if (Prompt* prompt = Prompt::Get())
        prompt->ClearPrompt();
}

bool ActiveGridDisplay::IsViewCursorEnabled() { return ACursor::IsViewCursorEnabled(); }
bool ActiveGridDisplay::EnableViewCursor(bool on) { return ACursor::EnableViewCursor(on); }
int ActiveGridDisplay::GetCursorStyle() { return ACursor::GetCursorStyle(); }
void ActiveGridDisplay::SetCursorStyle(int style) { ACursor::SetCursorStyle(style, ContextMgr::GetActiveView()); }
bool ActiveGridDisplay::PollInterrupt() { return PollRedrawInterrupt(); }

GridDisplaySite& GetGridDisplaySite()
{
    return g_site ? *g_site : g_activeSite;
}

void SetGridDisplaySite(GridDisplaySite* site)
{
    g_site = site;
}

}  // namespace framework

namespace {

constexpr int kThinning = 10;
constexpr int kSolidPen = 0;

std::int64_t FloorMod(std::int64_t v, std::int64_t m)
{
    // The remainder takes the sign of v, so a negative one is lifted into 0 to m - 1: v = -3 with
    // m = 10 gives -3, then 7. m must be positive.
    const std::int64_t r = v % m;
    return r < 0 ? r + m : r;
}

}  // namespace

void GridMngr::MovePositions(GenPoint* point, int axis, int count, int index)
{
    // Walks position by position, because a grid with several steps has no single distance to
    // multiply by count.
    for (int i = 0; i < count; ++i)
        MoveOneStep(point, axis == 0 ? kPlus : kNone, axis == 0 ? kNone : kPlus, index);
}

void GridMngr::DrawGrids(const GenRect* area, int index)
{
    framework::GridDisplaySite& site = framework::GetGridDisplaySite();
    if (!visible || site.PollInterrupt())
        return;
    model::DrawPort* port = site.GetPort();
    const GenRect* workspace = site.GetWorkspaceExtent();
    if (!GEN_CHECK(port != nullptr) || !GEN_CHECK(workspace != nullptr))
        return;
    const GridDefinition* grid = ResolveGrid(index);
    if (!grid)
        return;

    GenRect region = port->GetWorldWindow();
    if (area) {
        // Widening by one device pixel on each side keeps positions on the very edge of the area.
        const int pixel = port->ScaleLengthToWorld(1);
        region = GenRect(area->x1 - pixel, area->y1 - pixel, area->x2 + pixel, area->y2 + pixel);
    }
    region.x2 = std::min(region.x2, workspace->x2);
    region.y2 = std::min(region.y2, workspace->y2);

    GenPoint start(region.x1, region.y1);
    SnapToGrid(&start, index);
    // The corrections build on each other: one step right, then back left and one up, then right
    // again. The neighbours to the right, above and diagonally above are thus tried in turn.
    if (!workspace->Contains(start))
        MoveOneStep(&start, kPlus, kNone, index);
    if (!workspace->Contains(start))
        MoveOneStep(&start, kMinus, kPlus, index);
    if (!workspace->Contains(start))
        MoveOneStep(&start, kPlus, kNone, index);

    const bool single = grid->steps.size() == 1;
    // The steps repeat in a cycle and there must be at least one. For steps 2 and 3, m is 2 and
    // ten is 25; for a single step of 5 they are 5 and 50.
    const std::int64_t m = *std::min_element(grid->steps.begin(), grid->steps.end());
    std::int64_t ten = 0;
    for (int i = 0; i < 10; ++i)
        ten += grid->steps[i % grid->steps.size()];

    // One axis above the threshold is enough, and an axis that the port cannot convert does not
    // count. The clamp keeps a long sum within int.
    auto exceeds = [port](std::int64_t length) {
        int x = static_cast<int>(std::min<std::int64_t>(length, INT32_MAX));
        int y = x;
        const bool hasX = port->ScaleLengthToDevice(&x);
        const bool hasY = port->ScaleHeightToDevice(&y);
        return (hasX && x > kThinning) || (hasY && y > kThinning);
    };
    // All positions are drawn if the smallest step exceeds 10 device units, else only each tenth
    // if ten steps do, else none. At one device unit per world unit, a single step of 5 fails the
    // first test, but its 50 passes the second, so the stride becomes 10.
    int stride = 1;
    std::uint32_t colour = site.GridColour();
    if (!exceeds(m)) {
        if (!exceeds(ten))
            return;
        stride = 10;
        colour = site.CoarseGridColour();
        // Counting tens from a fixed anchor instead of the area's corner selects the same coarse
        // positions whichever part is repainted. An alternate origin of -30 with ten = 50 is
        // reduced to 20.
        const GenPoint from = primaryInUse ? GenPoint(0, 0)
                                           : GenPoint(static_cast<int>(FloorMod(origin.x, ten)),
                                                      static_cast<int>(FloorMod(origin.y, ten)));
        start = from;
        SnapToGrid(&start, index);
        // Ten whole periods are ten groups of ten positions whatever the phase, so the
        // distance to the area is bridged in periods before walking the rest.
        const std::int64_t jump = single ? ten : 10LL * grid->Period();
        auto bridge = [&](int& v, int edge, int axis) {
            if (v < edge) {
                // Division rounds down, so the jump cannot pass the edge. For a single step with v
                // = 0, edge = 1234 and jump = 50, 24 groups reach 1200, and the loop below adds
                // one more ten to arrive at 1250.
                const std::int64_t groups = (static_cast<std::int64_t>(edge) - v) / jump;
                v = static_cast<int>(v + groups * jump);
            }
            while (v < edge) {
                GenPoint p = start;
                if (single)
                    (axis == 0 ? p.x : p.y) += static_cast<int>(ten);
                else
                    MovePositions(&p, axis, 10, index);
                if ((axis == 0 ? p.x : p.y) <= v)
                    break;
                // v refers to a coordinate of start, so this assignment also advances the loop
                // condition.
                start = p;
            }
        };
        bridge(start.x, region.x1, 0);
        bridge(start.y, region.y1, 1);
    }

    std::vector<int> xs;
    std::vector<int> ys;
    // Each axis is walked on its own from start, and the drawing below combines the two lists. A
    // list ends at its limit, at kMaxDrawnPositions entries, or when a step fails to increase the
    // coordinate, which would otherwise repeat the same position.
    auto collect = [&](std::vector<int>& out, int axis, int limit) {
        GenPoint p = start;
        while ((axis == 0 ? p.x : p.y) <= limit && static_cast<int>(out.size()) < kMaxDrawnPositions) {
            const int v = axis == 0 ? p.x : p.y;
            out.push_back(v);
            if (single)
                (axis == 0 ? p.x : p.y) = static_cast<int>(v + (stride == 1 ? m : ten));
            else
                MovePositions(&p, axis, stride, index);
            if ((axis == 0 ? p.x : p.y) <= v)
                break;
        }
    };
    collect(xs, 0, region.x2);
    collect(ys, 1, region.y2);

    model::DrawingBracket drawing(port);
    if (!drawing.IsOpen())
        return;
    // The previous mode is put back at the end, so a return added in between would leave the port
    // in copy mode.
    const int rop = port->SetROP2(platform::kRopCopyPen);
    if (dots) {
        for (const int y : ys)
            for (const int x : xs) {
                GenPoint device(x, y);
                if (port->WorldToDevice(&device))
                    port->SetDevicePixel(device.x, device.y, colour);
            }
    } else {
        port->SelectPen(kSolidPen, 0, colour);
        for (const int x : xs) {
            port->MoveTo(GenPoint(x, region.y1));
            port->LineTo(GenPoint(x, region.y2));
        }
        // An interrupt at this point leaves the vertical lines drawn and skips the horizontal
        // ones.
        if (!site.PollInterrupt())
            for (const int y : ys) {
                port->MoveTo(GenPoint(region.x1, y));
                port->LineTo(GenPoint(region.x2, y));
            }
    }
    port->SetROP2(rop);
}

void GridMngr::RedrawIfChanged()
{
    // With origin picking enabled, the alternate grid is repainted even when no change is flagged.
    if (!changed && !(pickOrigin && !primaryInUse))
        return;
    framework::GetGridDisplaySite().RepaintActiveView();
    changed = false;
}

void GridMngr::TogglePrimaryGrid()
{
    changed = true;
    if (primaryInUse) {
        primaryInUse = false;
        if (pickOrigin && !originPickActive) {
            // BeginOriginPick sets primaryInUse back to true, so the primary grid stays in use
            // during the pick. The changed flag remains set, and the repaint waits until a point
            // is taken.
            BeginOriginPick();
            return;
        }
    } else {
        primaryInUse = true;
    }
    RedrawIfChanged();
}

void GridMngr::NextGrid()
{
    if (!GEN_CHECK(initialised) || GetCount() == 0)
        return;
    // The reference selects the index of the grid in use and leaves the other grid's choice alone.
    // With three grids, index 2 wraps to 0; with one, nothing changes. The repaint is left to
    // RedrawIfChanged.
    std::int32_t& active = primaryInUse ? primaryIndex : alternateIndex;
    const int next = active + 1 >= GetCount() ? 0 : active + 1;
    if (next != active) {
        active = next;
        changed = true;
    }
}

void GridMngr::PreviousGrid()
{
    if (!GEN_CHECK(initialised) || GetCount() == 0)
        return;
    std::int32_t& active = primaryInUse ? primaryIndex : alternateIndex;
    // With three grids, an index of 0 or below wraps to 2.
    const int previous = active <= 0 ? GetCount() - 1 : active - 1;
    if (previous != active) {
        active = previous;
        changed = true;
    }
}

// Cursor state is read before it is overwritten. Starting again during a pick would save the
// pick's own cursor as the one to restore, which is why TogglePrimaryGrid checks originPickActive
// first.
void GridMngr::BeginOriginPick()
{
    framework::GridDisplaySite& site = framework::GetGridDisplaySite();
    originPickActive = true;
    primaryInUse = true;
    site.SetPromptId(kOriginPickPrompt);
    savedCursorEnabled = site.IsViewCursorEnabled();
    site.EnableViewCursor(true);
    savedCursorStyle = site.GetCursorStyle();
    site.SetCursorStyle(kOriginPickCursorStyle);
}

// Ends the pick without a point: the origin is unchanged and the primary grid stays in use.
void GridMngr::EndOriginPick()
{
    framework::GridDisplaySite& site = framework::GetGridDisplaySite();
    site.ClearPrompt();
    site.EnableViewCursor(savedCursorEnabled);
    site.SetCursorStyle(savedCursorStyle);
    originPickActive = false;
}

bool GridMngr::OriginPickPress(const GenPoint& point)
{
    if (!originPickActive)
        return false;
    framework::GridDisplaySite& site = framework::GetGridDisplaySite();
    GenPoint picked = point;
    // A pick with the software cursor off takes the point as it is.
    if (GEN_CHECK(site.IsViewCursorEnabled()))
        SnapToGrid(&picked, -1);
    origin = picked;
    // Completes the switch to the alternate grid that TogglePrimaryGrid began, and must precede
    // RedrawIfChanged so that the repaint sees the new grid and origin.
    primaryInUse = false;
    changed = true;
    site.ClearPrompt();
    char keyword[80];
    // The command is closed only if it was opened. A missing keyword skips the macro entry but not
    // the new origin.
    if (GEN_CHECK(platform::LoadString(kOriginKeyword, keyword, sizeof keyword)) && MacroBeginCommand(keyword))
        MacroEndCommand();
    RedrawIfChanged();
    site.EnableViewCursor(savedCursorEnabled);
    site.SetCursorStyle(savedCursorStyle);
    // With the flag cleared, the release after this press returns false and does not restore the
    // cursor a second time.
    originPickActive = false;
    return true;
}

bool GridMngr::OriginPickRelease()
{
    if (!originPickActive)
        return false;
    EndOriginPick();
    return true;
}
