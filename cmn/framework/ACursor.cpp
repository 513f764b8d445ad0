/*
 * Keeps the drawing cursor of the active view: its grid-snapped position, its style and whether
 * its image and crosshair lines show. A mouse move enters through SetCursorLocation, which snaps
 * the point, tells the view, stores it in the design and hands it to DrawCursorImage, which in
 * turn moves the crosshair lines. The shown flags and positions live in the view, the style and
 * location in the design, and three counters here cover all views. Calls that begin a wait or push
 * a hide must be balanced by their counterparts.
 */
#include "cmn/framework/ACursor.h"

#include "cmn/core/IniFile.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/GridLinks.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

namespace ACursor {

namespace {

// The image may change while this count is 0 or more. HideDrawingCursor takes 1 down to -1 and
// ShowDrawingCursor brings it back to 1, whatever the count was before, so repeated hides do not
// add up.
int g_showCount = 1;
int g_busyDepth = 0;
int g_hideDepth = 0;

framework::ViewDesign* ActiveDesign()
{
    AView* view = AView::GetActive();
    return view ? view->GetDesign() : nullptr;
}

bool IsAnyOf(int style, std::initializer_list<int> styles)
{
    for (const int s : styles)
        if (s == style)
            return true;
    return false;
}

}  // namespace

int ShowCursor(bool show)
{
    g_showCount += show ? 1 : -1;
    return g_showCount;
}

int GetCursorShowCount() { return g_showCount; }
int GetBusyDepth() { return g_busyDepth; }
int GetHideDepth() { return g_hideDepth; }

void DrawCrosshairLines(AView* view, int x, int y, bool show)
{
    // A running wait blocks new lines but still lets old ones be removed.
    if ((g_busyDepth > 0 && show) || !view || AView::GetActive() != view)
        return;
    framework::ViewDesign* design = view->GetDesign();
    // Asking for lines that already show does nothing, even at another position. To move them, a
    // caller hides them first and then shows them at the new place.
    if (!design || show == view->crosshairShown)
        return;
    if (show && (!view->IsMouseInWorkspace() || g_hideDepth > 0))
        return;
    // Lines that are shown go with the style they were drawn in.
    const int style = show ? design->GetCursorStyle() : view->crosshairStyle;
    if (!IsAnyOf(style, {7, 11, 12, 13}))
        return;
    view->crosshairStyle = style;
    view->crosshairPos = {x, y};
    view->crosshairShown = show;
    view->Repaint();
}

void DrawCursorImage(bool show, const GenPoint* world)
{
    AView* view = AView::GetActive();
    framework::ViewDesign* design = ActiveDesign();
    // A negative show count stops hiding as well as showing, so the image has to be removed before
    // the count goes down.
    if (!view || !design || !view->cursorEnabled || g_showCount < 0)
        return;
    win::POINT at = view->imagePos;
    if (show) {
        // The position is the caller's world point if given, else the raw pointer for style 8,
        // else the design's stored location converted to device units.
        GenPoint device;
        if (world) {
            device = *world;
            view->Mapping().WorldToDevice(&device);
        } else if (design->GetCursorStyle() == 8) {
            device = GenPoint(view->pointer.x, view->pointer.y);
        } else {
            device = design->GetCursorLocation();
            view->Mapping().WorldToDevice(&device);
        }
        at = {device.x, device.y};
        if (view->imageShown && view->imagePos == at)
            return;
    } else if (!view->imageShown) {
        return;
    }
    // The old lines go first, since DrawCrosshairLines would ignore the new position while they
    // show.
    DrawCrosshairLines(view, view->crosshairPos.x, view->crosshairPos.y, false);
    view->imageShown = false;
    // Under a pushed hide the image ends up hidden even when showing was asked for; the last
    // PopCursorHide brings it back.
    if (show && g_hideDepth == 0) {
        view->imagePos = at;
        view->imageShown = true;
        DrawCrosshairLines(view, at.x, at.y, true);
    }
    view->Repaint();
}

void SetCursorLocation(int devX, int devY, const GenPoint* world, bool buttonDown)
{
    AView* view = AView::GetActive();
    framework::ViewDesign* design = ActiveDesign();
    const GenRect* ws = design ? design->GetWorkspaceExtent() : nullptr;
    if (!GEN_CHECK(view != nullptr && design != nullptr && ws != nullptr) || !world)
        return;
    const win::POINT device{devX, devY};
    // An unmoved mouse normally ends the call here, but not when the image is missing and has to
    // be drawn again.
    const bool redrawImage = view->cursorEnabled && !view->imageShown && g_showCount >= 0;
    if (device == view->lastMouse && !redrawImage)
        return;
    // The raw point is tested, not the snapped one, and a point outside leaves lastMouse as it
    // was.
    if (!ws->Contains(*world))
        return;
    view->lastMouse = device;
    GenPoint snapped = *world;
    if (model::GridLinks* grid = design->GetGrid())
        grid->SnapToGrid(&snapped, model::GridLinks::kActiveGrid);
    const bool changed = !(snapped == design->GetCursorLocation());
    // The view is told before the design takes the new location, so during this call the design
    // still answers the old one.
    view->CursorMoved(*world, snapped, changed, buttonDown);
    if (changed)
        design->SetCursorLocation(snapped);
    // Style 8 follows the unsnapped mouse while the button is down; in every other case the image
    // sits on the snapped point.
    const GenPoint shown = design->GetCursorStyle() == 8 && buttonDown ? *world : snapped;
    DrawCursorImage(true, &shown);
}

void GetCursorLocation(GenPoint* out)
{
    framework::ViewDesign* design = ActiveDesign();
    if (!GEN_CHECK(design != nullptr) || !out)
        return;
    *out = design->GetCursorLocation();
}

// Answers the previous style, or 0 without a design. A style outside 0 to 14 is reported and
// changes nothing.
int SetCursorStyle(int style, AView* view)
{
    framework::ViewDesign* design = view ? view->GetDesign() : ActiveDesign();
    if (!design)
        return 0;
    if (!GEN_CHECK(style >= 0 && style <= 14))
        return design->GetCursorStyle();
    const int previous = design->GetCursorStyle();
    if (view && view == AView::GetActive()) {
        // The old image and lines are removed while the old style is still set. The second call
        // brings them back if the image was showing before, and otherwise keeps them hidden.
        const bool kept = SuspendCursorTracking(false);
        design->SetCursorStyle(style);
        // While the drawn cursor is enabled the window keeps the cursor EnableViewCursor gave it,
        // and the style goes to the image instead.
        if (view->cursorEnabled)
            view->cursorImageStyle = style;
        else
            view->SetViewCursor(style);
        SuspendCursorTracking(kept);
    } else {
        design->SetCursorStyle(style);
        if (view)
            view->SetViewCursor(style);
    }
    // What is saved is the style being left, and just for these five. Engaged styles such as 9 and
    // the wait style 5 therefore never replace the saved one here.
    if (IsAnyOf(previous, {0, 1, 6, 7, 12}))
        design->SetSavedCursorStyle(previous);
    return previous;
}

int GetCursorStyle()
{
    framework::ViewDesign* design = ActiveDesign();
    return design ? design->GetCursorStyle() : 0;
}

void CycleCursorStyle()
{
    const int style = GetCursorStyle();
    // The round is 0, 6, 7, 12 and back to 0; any other style stays.
    const int next = style == 0 ? 6 : style == 6 ? 7 : style == 7 ? 12 : style == 12 ? 0 : style;
    if (next != style)
        SetCursorStyle(next, AView::GetActive());
}

void SetCursorEngaged(bool engaged)
{
    const int style = GetCursorStyle();
    if (!GEN_CHECK(style <= 14))
        return;
    struct Pair {
        int free;
        int engaged;
    };
    constexpr Pair kPairs[] = {{0, 9}, {6, 10}, {7, 11}, {12, 13}};
    int next = style;
    // Each pair is compared with the style at entry, so one call makes at most one switch: style 7
    // engages to 11, and 11 releases to 7. A style without a pair is left alone.
    for (const Pair& pair : kPairs) {
        if (engaged && style == pair.free)
            next = pair.engaged;
        if (!engaged && style == pair.engaged)
            next = pair.free;
    }
    if (next != style)
        SetCursorStyle(next, AView::GetActive());
}

void ShowDrawingCursor()
{
    while (g_showCount <= 0)
        ShowCursor(true);
    AView* view = AView::GetActive();
    if (view && view->IsMouseInWorkspace()) {
        DrawCursorImage(true, nullptr);
        view->ShowSoftwareCursor(true);
    }
}

void HideDrawingCursor()
{
    // Must come before the loop below, because DrawCursorImage does nothing once the count is
    // negative.
    DrawCursorImage(false, nullptr);
    if (AView* view = AView::GetActive())
        view->ShowSoftwareCursor(false);
    while (g_showCount >= 0)
        ShowCursor(false);
}

// False removes the image and lines, true draws them again at the current place if the mouse is in
// the workspace. The answer is whether the image showed before the call, which SetCursorStyle
// passes back in to restore it.
bool SuspendCursorTracking(bool show)
{
    AView* view = AView::GetActive();
    if (g_showCount < 0 || !view)
        return false;
    const bool wasShown = view->imageShown;
    if (!show) {
        DrawCursorImage(false, nullptr);
        // With the drawn cursor disabled DrawCursorImage returns at once, so the lines have to be
        // handled separately.
        if (!view->cursorEnabled)
            DrawCrosshairLines(view, view->crosshairPos.x, view->crosshairPos.y, false);
        return wasShown;
    }
    if (view->IsMouseInWorkspace()) {
        DrawCursorImage(true, nullptr);
        if (!view->cursorEnabled) {
            const win::POINT mouse = view->pointer;
            if (view->crosshairShown && !(view->crosshairPos == mouse))
                DrawCrosshairLines(view, view->crosshairPos.x, view->crosshairPos.y, false);
            DrawCrosshairLines(view, mouse.x, mouse.y, true);
        }
    }
    return wasShown;
}

void PushCursorHide()
{
    SuspendCursorTracking(false);
    ++g_hideDepth;
}

void PopCursorHide()
{
    if (!GEN_CHECK(g_hideDepth > 0))
        return;
    // Hides nest: after two pushes the first pop leaves 1 and shows nothing, the second reaches 0
    // and restores the cursor.
    if (--g_hideDepth == 0)
        SuspendCursorTracking(true);
}

bool EnableViewCursor(bool on)
{
    AView* view = AView::GetActive();
    if (!view)
        return false;
    const bool previous = view->cursorEnabled;
    if (previous == on)
        return previous;
    if (!on) {
        // The image has to go before the flag is cleared, since DrawCursorImage ignores a view
        // whose cursor is disabled.
        DrawCursorImage(false, nullptr);
        view->cursorEnabled = false;
        view->cursorImageStyle = -1;
        view->SetViewCursor(GetCursorStyle());
        return previous;
    }
    view->SetViewCursor(14);
    view->cursorImageStyle = GetCursorStyle();
    // Clearing the flag makes the draw below happen even if the position is the same as last time.
    view->imageShown = false;
    view->cursorEnabled = view->savedCursorEnabled = true;
    DrawCursorImage(true, nullptr);
    return previous;
}

bool IsViewCursorEnabled()
{
    AView* view = AView::GetActive();
    if (!view)
        return false;
    // BeginWaitCursor disables the drawn cursor and sets style 5, so during a wait the answer
    // comes from the state it saved.
    return GetCursorStyle() == 5 ? view->savedCursorEnabled : view->cursorEnabled;
}

void BeginWaitCursor()
{
    if (g_busyDepth++ > 0)
        return;
    AView* view = AView::GetActive();
    framework::ViewDesign* design = ActiveDesign();
    DrawCursorImage(false, nullptr);
    if (view) {
        view->ShowSoftwareCursor(false);
        // EnableViewCursor answers the state before the call, which is what EndWaitCursor
        // restores.
        view->savedCursorEnabled = EnableViewCursor(false);
    }
    if (design) {
        const int previous = design->GetCursorStyle();
        design->SetCursorStyle(5);
        // Engaged styles are saved here, unlike in SetCursorStyle: a wait begun in style 10
        // returns to 10, while one begun in style 2 returns to the style saved earlier.
        if (!IsAnyOf(previous, {2, 3, 4, 5, 8}))
            design->SetSavedCursorStyle(previous);
    }
    if (view) {
        view->SetViewCursor(5);
        view->ShowSoftwareCursor(true);
    }
}

void EndWaitCursor()
{
    if (!GEN_CHECK(g_busyDepth > 0))
        return;
    if (--g_busyDepth > 0)
        return;
    ShowCursor(true);
    AView* view = AView::GetActive();
    framework::ViewDesign* design = ActiveDesign();
    // Enabling comes before the style is restored: it copies the current style, still 5, to the
    // image, and SetCursorStyle then replaces it. The flag also decides whether the style goes to
    // the image or the window.
    if (view)
        EnableViewCursor(view->savedCursorEnabled);
    if (design)
        SetCursorStyle(design->GetSavedCursorStyle(), view);
    DrawCursorImage(true, nullptr);
}

namespace {

// Moves a device point that left the device rectangle one pixel inside the violated edge.
bool KeepInside(AView& view, GenPoint* device)
{
    const GenRect rect = view.Mapping().GetDeviceRect();
    bool moved = false;
    if (device->x < rect.x1) {
        device->x = rect.x1 + 1;
        moved = true;
    } else if (device->x >= rect.x2) {
        // The right and bottom edges are exclusive, so the last pixel inside is x2 - 1: with x2 =
        // 200, a point at 230 moves to 198.
        device->x = rect.x2 - 2;
        moved = true;
    }
    if (device->y < rect.y1) {
        device->y = rect.y1 + 1;
        moved = true;
    } else if (device->y >= rect.y2) {
        device->y = rect.y2 - 2;
        moved = true;
    }
    return moved;
}

void Jump(const GenPoint* world, bool snapped)
{
    AView* view = AView::GetActive();
    framework::ViewDesign* design = ActiveDesign();
    if (!view || !design || !world)
        return;
    const GenRect* ws = design->GetWorkspaceExtent();
    if (!GEN_CHECK(ws != nullptr))
        return;
    GenPoint point = *world;
    model::GridLinks* grid = design->GetGrid();
    if (snapped && grid)
        grid->SnapToGrid(&point, model::GridLinks::kActiveGrid);
    if (!ws->Contains(point))
        return;
    GenPoint device = point;
    view->Mapping().WorldToDevice(&device);
    // A point off the visible area is pulled to its edge, so the world position must be worked out
    // again from the device point, and snapped again if asked.
    if (KeepInside(*view, &device)) {
        point = device;
        view->Mapping().DeviceToWorld(&point);
        if (snapped && grid)
            grid->SnapToGrid(&point, model::GridLinks::kActiveGrid);
    }
    // A plain jump leaves the mouse pointer where it is while the drawing cursor is hidden; a
    // snapped jump moves it regardless and shows the cursor.
    if (snapped || g_showCount >= 0) {
        HideDrawingCursor();
        view->SetPointer(device.x, device.y);
        ShowDrawingCursor();
    }
    if (!(point == design->GetCursorLocation())) {
        SetCursorLocation(device.x, device.y, &point, false);
        // SetCursorLocation snaps its point and can return early when the mouse position is
        // unchanged, so the exact target is stored afterwards.
        design->SetCursorLocation(point);
    }
}

struct StyleName {
    int style;
    int stringId;
};

// Engaged styles share the text of their free partner, so style 10 is written like 6 and read back
// as 6.
constexpr StyleName kStyleNames[] = {{0, 6007}, {1, 6008}, {6, 6009}, {10, 6009}, {7, 6010}, {11, 6010},
                                     {12, 6011}, {13, 6011}};
constexpr unsigned kCursorStyleKey = 6006;

int NameOfStyle(int style)
{
    for (const StyleName& name : kStyleNames)
        if (name.style == style)
            return name.stringId;
    return 0;
}

}  // namespace

void JumpCursorTo(const GenPoint* world) { Jump(world, false); }
void JumpCursorToSnapped(const GenPoint* world) { Jump(world, true); }

void WriteCursorStyleSetting(IniFile* ini)
{
    framework::ViewDesign* design = ActiveDesign();
    if (!ini || !design)
        return;
    // A style without a text, such as 5 during a wait, falls back to the saved style.
    int id = NameOfStyle(design->GetCursorStyle());
    if (id == 0)
        id = NameOfStyle(design->GetSavedCursorStyle());
    if (id == 0 || design->GetSavedCursorStyle() == 9)
        return;
    if (const std::string* text = platform::FindString(id))
        ini->WriteString(kCursorStyleKey, text->c_str());
}

void ReadCursorStyleSetting(IniFile* ini)
{
    framework::ViewDesign* design = ActiveDesign();
    if (!ini || !design)
        return;
    char value[21] = {};
    ini->GetString(kCursorStyleKey, value, sizeof value, "");
    constexpr StyleName kRead[] = {{0, 6007}, {1, 6008}, {6, 6009}, {7, 6010}, {12, 6011}};
    // The setting holds a text from the string table, matched without regard to ASCII case. An
    // unknown or absent value leaves the saved style alone, and the design then takes that.
    for (const StyleName& name : kRead) {
        const std::string* text = platform::FindString(name.stringId);
        if (text && platform::AsciiEqualNoCase(value, *text)) {
            design->SetSavedCursorStyle(name.style);
            if (AView* view = AView::GetActive())
                view->SetViewCursor(name.style);
            break;
        }
    }
    // Set on the design directly: ACursor's own SetCursorStyle could overwrite the saved style
    // just read with the one being left.
    design->SetCursorStyle(design->GetSavedCursorStyle());
}

}  // namespace ACursor
