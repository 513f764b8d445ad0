/*
 * Implements how a straight line is drawn, placed, moved, turned, mirrored, edited through the
 * properties dialog or a macro, and offered in a menu. What the line is made of sits in its own
 * fields, while the shown handles, the grabbed end, the orthogonal mode and the default line are
 * shared state reached through the active context. The dragging flag ties the parts together: it
 * is set before the first drawing of a gesture and cleared after the last erase, so that both run
 * in XOR. A move looks up the grabbed end in BeginMove, applies offsets in TrackMove and forgets
 * the end in EndMove.
 */
#include "cmn/model/objects/Line.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/EditState.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/ObjectMenus.h"
#include "gen/GenAssert.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <memory>
#include <vector>

namespace {


// The line-properties macro command: its keyword, the two argument names that say
// whom it applies to, the style argument and the style words.
constexpr int kMacroKeyword = 7190;
constexpr int kMacroSelection = 7191;
constexpr int kMacroDefaults = 7192;
constexpr int kMacroStyle = 7193;
// Indexed by line style, so the order must follow the style constants 0 to 3. Recording uses all
// four words; playback searches the first three and thus rejects the word for the mixed style.
constexpr int kStyleWords[] = {7020, 7021, 7022, 7024};
constexpr int kMacroTextSize = 128;
// Inclusive upper limit for a width read from a macro.
constexpr int kMaxMacroWidth = 100000000;  // 1 m

using model::MenuItem;
using model::MenuTarget;

constexpr MenuItem kSplitItem = {17871, MenuTarget::kCommandHandler};
constexpr MenuItem kJoinItem = {17872, MenuTarget::kCommandHandler};

// The orthogonal modes the cycle steps through, forward and backward.
constexpr int kNextMode[] = {1, 3, 3, 5, 5, 7, 7, 0};
// Both cycle tables visit only 0, 1, 3, 5 and 7. An even mode is left for a neighbouring odd one,
// or for 0: from 4, forward gives 5 and backward gives 1.
constexpr int kPreviousMode[] = {7, 0, 0, 1, 1, 3, 3, 5};
// Swaps the partners 1 and 2, 3 and 4, 5 and 6; modes 0 and 7 have no partner and map to
// themselves.
constexpr int kToggledMode[] = {0, 2, 1, 4, 3, 6, 5, 7};
constexpr int kModeCount = 8;

// Guards the static casts to Line below. It goes by the kind field, so a from-to line, which has
// another kind, does not pass, and null gives false.
bool IsLine(const DrawObj* obj)
{
    return obj && obj->kind == VaskoObj::kLine;
}

// Gives -1, 0 or 1: for -7 the comparisons yield 0 - 1 = -1.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Changes the point alone; callers that shift an end must recompute the box afterwards.
void Shift(GenPoint& p, const GenPoint& offset)
{
    p.x += offset.x;
    p.y += offset.y;
}

// An empty string stands for a failed load, which is what callers test before they use the text.
std::string ResourceText(int id)
{
    char buffer[kMacroTextSize] = {};
    if (!LoadResourceString(id, buffer, sizeof buffer))
        return {};
    return buffer;
}

// Hides the active view's drawing cursor for the life of the scope.
class CursorHidden {
public:
    CursorHidden() : view(model::Active().view)
    {
        // The previous state is kept and handed back by the destructor, so a nested scope leaves
        // the cursor hidden until the outer one ends. Without a view both ends do nothing.
        if (GEN_CHECK(view))
            wasShown = view->ShowSoftwareCursor(false);
    }
    ~CursorHidden()
    {
        if (view)
            view->ShowSoftwareCursor(wasShown);
    }
    CursorHidden(const CursorHidden&) = delete;
    CursorHidden& operator=(const CursorHidden&) = delete;

private:
    model::ViewLinks* view;
    bool wasShown = false;
};

}  // namespace

// Drawing.

void Line::DrawLine(model::DrawPort& port, bool useColour, std::uint32_t colour, bool thin)
{
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display))
        return;
    // The port's mode is remembered because the chosen pen may need another one; a pen mode of 0
    // leaves the port's mode as it is.
    const int remembered = port.rop;
    const Pen pen = ChoosePen(*display, useColour, colour, kStrokePen);
    if (pen.rop != 0 && port.rop != pen.rop)
        port.SetROP2(pen.rop);
    const int style = GetLineStyle();
    // Thin takes precedence and ignores the line's width. Otherwise a dragged line takes the
    // segment call even when the display does not ask for segments.
    if (thin)
        port.DrawWidePolyline(first, second, 1, pen.colour, style);
    else if (!display->DrawLinesAsSegments() && !IsDragging())
        port.DrawWidePolyline(first, second, width, pen.colour, style);
    else
        port.DrawWideSegment(first, second, width, pen.colour, style);
    // An XOR drawing in progress keeps XOR.
    if (pen.rop != 0 && remembered != model::DrawPort::kRopXorPen)
        port.SetROP2(remembered);
}

// Handles go on top of the segment, and only if this line owns them; Erase undoes the two in the
// reverse order.
void Line::Draw(model::DrawPort* port, int useColour, std::uint32_t colour)
{
    if (!GEN_CHECK(DesignContext::GetActive()) || GetVisibility() == 0 || !GEN_CHECK(port))
        return;
    DrawLine(*port, useColour != 0, colour, false);
    if (OwnsHandles())
        DrawHandles(port);
}

void Line::Render(model::DrawPort* port)
{
    if (!GEN_CHECK(port) || !GEN_CHECK(port->IsDrawing()))
        return;
    const int style = GetLineStyle();
    // Any style other than dashed or dotted, the mixed style 3 included, gets pen style 0.
    const int penStyle = style == kDashed ? 1 : (style == kDotted ? 2 : 0);
    port->SelectPen(penStyle, width, 0);
    port->MoveTo(first);
    port->LineTo(second);
}

void Line::Erase(model::DrawPort* port)
{
    // Same visibility test as in Draw: what was not drawn must not be erased.
    if (GetVisibility() == 0)
        return;
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display) || !GEN_CHECK(DesignContext::GetActive()))
        return;
    // A second XOR drawing of the same segment restores the pixels. This works only while the end
    // points, the width and the dragging flag are still those of the last drawing, so callers
    // erase before they change any of them.
    if (IsDragging()) {
        if (GEN_CHECK(port))
            DrawLine(*port, false, 0, false);
        return;
    }
    // The handles must go first: they were XORed over the segment, and painting the segment in the
    // background colour beforehand would make the second XOR leave marks.
    if (OwnsHandles())
        EraseHandles(port);
    if (GEN_CHECK(port))
        DrawLine(*port, true, display->GetBackgroundColor(), false);
}

// Edit handles.

bool Line::OwnsHandles() const
{
    // Ownership is by serial number, because one handle list serves all objects of the active
    // context.
    return ShowsEditHandlesOf(serialNumber);
}

bool Line::ShowHandles(bool show)
{
    // A line that is not free reports success without touching the list, so true does not prove
    // that handles exist.
    if (GetFixedState() != kFree)
        return true;
    return show ? CreateHandles() : DestroyHandles();
}

bool Line::CreateHandles()
{
    EditHandles* handles = ActiveEditHandles();
    // An existing list is refused, not replaced, so handles of another object must be destroyed
    // first.
    if (!GEN_CHECK(handles) || !GEN_CHECK(!handles->list))
        return false;
    handles->list = std::make_unique<std::vector<Handle>>();
    handles->list->reserve(2);
    // The order is relied on elsewhere: FindHandleEndpoint takes index 0 as the first end point
    // and index 1 as the second.
    handles->list->emplace_back(first.x, first.y);
    handles->list->emplace_back(second.x, second.y);
    GEN_CHECK(handles->owner == 0);
    handles->owner = serialNumber;
    return true;
}

bool Line::DestroyHandles()
{
    EditHandles* handles = ActiveEditHandles();
    if (!GEN_CHECK(handles) || !handles->list)
        return false;
    // List and owner are cleared together, since CreateHandles expects no list and owner 0. False
    // is returned when there was no list to remove.
    handles->list.reset();
    GEN_CHECK(handles->owner != 0);
    handles->owner = 0;
    return true;
}

void Line::DrawHandles(model::DrawPort* port)
{
    DrawEditHandlesOf(port, serialNumber);
}

void Line::EraseHandles(model::DrawPort* port)
{
    // The handles are drawn in XOR, so drawing them again removes them.
    DrawHandles(port);
}

bool Line::HitHandle(const GenPoint* pt)
{
    return HitEditHandleOf(serialNumber, pt);
}

// Only handles this line owns count: the handles of another object would otherwise
// grab one of this line's ends by their index.
bool Line::FindHandleEndpoint(const GenPoint* pt, GenPoint* out) const
{
    if (!GEN_CHECK(DesignContext::GetActive()) || !OwnsHandles())
        return false;
    const EditHandles& handles = *ActiveEditHandles();
    const std::vector<Handle>& list = *handles.list;
    // The first handle that contains the point wins, so where both handles overlap the first end
    // point is taken.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].Contains(handles.port.Get(), pt))
            continue;
        if (!GEN_CHECK(i <= 1))
            return false;
        // A null out is allowed and makes this a plain test.
        if (out)
            *out = i == 0 ? first : second;
        return true;
    }
    return false;
}

// Placement.

bool Line::BeginPlace(model::DrawPort* port, const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    // Set before drawing, so that the initial image is an XOR one which TrackPlace and EndPlace
    // can remove.
    SetDragging(true);
    first = second = *pt;
    CursorHidden cursor;
    Draw(port, false, 0);
    return true;
}

bool Line::TrackPlace(model::DrawPort* port, const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    // The old image must be removed while second still holds the value it was drawn with; moving
    // the point first would leave the old segment on screen. The box is not updated here, only in
    // EndPlace.
    Erase(port);
    second = *pt;
    Draw(port, false, 0);
    return true;
}

bool Line::EndPlace(model::DrawPort* port, const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    {
        // The inner scope brings the cursor back as soon as the last XOR image is gone. Dragging
        // is cleared only later, because Erase depends on it.
        CursorHidden cursor;
        Erase(port);
    }
    second = *pt;
    ComputeBoundingBox();
    SetDragging(false);
    return true;
}

// Moving.

bool Line::BeginMove(const GenPoint* pt, DrawObj*, const GenRect*)
{
    model::EditState& edit = model::Edit();
    // 0 means the whole line, 1 the first end and 2 the second. The value is shared and outlives
    // this call: TrackMove picks its case by it, and Rotate and Flip refuse while it is not 0.
    edit.grabbedEnd = 0;
    GenPoint end;
    // The lookup needs the handles to be still shown; they are removed between this call and the
    // first TrackMove, which checks that no list is left.
    if (pt && FindHandleEndpoint(pt, &end)) {
        // The end is recognised by its coordinates, so on a line without length the first end is
        // the one grabbed.
        if (end == first)
            edit.grabbedEnd = 1;
        else if (end == second)
            edit.grabbedEnd = 2;
    }
    GEN_CHECK(!IsDragging());
    SetDragging(true);
    return true;
}

bool Line::TrackMove(int, const GenPoint* offset, const GenRect* rect)
{
    GEN_CHECK(IsDragging());
    EditHandles* handles = ActiveEditHandles();
    GEN_CHECK(DesignContext::GetActive());
    GEN_CHECK(!handles || !handles->list);
    if (!GEN_CHECK(offset))
        return true;
    // Offsets add to the current position, so each call must pass the step since the previous one,
    // not the distance from the start: steps of 5 and 3 move an end by 8. The rectangle matters
    // only for case 0, where it limits which ends move.
    switch (model::Edit().grabbedEnd) {
    case 0:
        StretchEndpointsInRect(offset, rect);
        break;
    case 1:
        Shift(first, *offset);
        ComputeBoundingBox();
        break;
    case 2:
        Shift(second, *offset);
        ComputeBoundingBox();
        break;
    default:
        GEN_FAIL();
        break;
    }
    return true;
}

bool Line::EndMove(int a, const GenPoint* offset, const GenRect* rect)
{
    // The closing offset is applied as one more step, and the grabbed end is reset only after
    // that, as TrackMove still needs it.
    TrackMove(a, offset, rect);
    model::Edit().grabbedEnd = 0;
    SetDragging(false);
    return true;
}

bool Line::MoveBy(const GenPoint* offset, const GenRect* rect)
{
    // Ignores the grabbed end and does not need the dragging flag, unlike TrackMove.
    return StretchEndpointsInRect(offset, rect);
}

bool Line::MoveEndpointBy(bool firstEnd, const GenPoint* offset)
{
    GEN_CHECK(IsDragging());
    EditHandles* handles = ActiveEditHandles();
    GEN_CHECK(DesignContext::GetActive());
    GEN_CHECK(!handles || !handles->list);
    if (!GEN_CHECK(offset))
        return true;
    // The caller names the end, so the grabbed end is not consulted. A null offset has already
    // returned true with nothing moved.
    Shift(firstEnd ? first : second, *offset);
    ComputeBoundingBox();
    return true;
}

bool Line::RotateEndpoint(bool firstEnd, int angle, const GenPoint* centre)
{
    GEN_CHECK(IsDragging());
    EditHandles* handles = ActiveEditHandles();
    GEN_CHECK(DesignContext::GetActive());
    GEN_CHECK(!handles || !handles->list);
    if (!GEN_CHECK(centre))
        return true;
    (firstEnd ? first : second).Rotate(angle, *centre);
    ComputeBoundingBox();
    return true;
}

// Rotating and mirroring.

bool Line::Rotate(int angle, const GenPoint* centre, const GenRect* rect)
{
    if (model::Edit().grabbedEnd != 0) {
        SoundBeep();
        return false;
    }
    // The work is done on a GenLine copy, which takes the optional centre and rectangle, and the
    // result is written back to both end points.
    GenLine line = AsGenLine();
    line.Rotate(angle, centre, rect);
    line.GetPoints(&first, &second);
    ComputeBoundingBox();
    return true;
}

bool Line::Rotate90(const GenPoint* centre, const GenRect* rect)
{
    // Angles are in tenths of a degree, so 900 is a quarter turn.
    return Rotate(900, centre, rect);
}

bool Line::Flip(const GenPoint* axis, int)
{
    if (!GEN_CHECK(axis))
        return false;
    if (model::Edit().grabbedEnd != 0) {
        SoundBeep();
        return false;
    }
    // Only the x of the axis point counts, as the mirror line is vertical.
    return MirrorX(axis->x);
}

bool Line::MirrorX(int axis)
{
    // The distance to the axis changes sign: with axis 100, x 130 becomes 200 - 130 = 70. The
    // grabbed end is not tested here; Flip does that before calling.
    first.x = 2 * axis - first.x;
    second.x = 2 * axis - second.x;
    ComputeBoundingBox();
    return true;
}

bool Line::MirrorY(int axis)
{
    // Mirrors about the horizontal line y = axis; the x values stay.
    first.y = 2 * axis - first.y;
    second.y = 2 * axis - second.y;
    ComputeBoundingBox();
    return true;
}

bool Line::MirrorEndpointX(bool firstEnd, const int* axis)
{
    // A null axis leaves the line unchanged and still returns true.
    if (!GEN_CHECK(axis))
        return true;
    GenPoint& end = firstEnd ? first : second;
    end.x = 2 * *axis - end.x;
    ComputeBoundingBox();
    return true;
}

// Properties.

bool Line::ApplyProperties(const DrawObj* patternObj)
{
    if (!IsLine(patternObj))
        return false;
    const Line& pattern = static_cast<const Line&>(*patternObj);
    // -1 leaves the width alone. Values are copied as they are checked, so a false return further
    // down does not undo a width, style or coordinate already taken.
    if (pattern.width != -1) {
        if (!GEN_CHECK(pattern.width >= 0))
            return false;
        SetWidth(pattern.width);
    }
    if (pattern.GetLineStyle() != kMixedStyle)
        SetLineStyle(pattern.GetLineStyle());
    bool moved = false;
    const auto take = [&moved](std::int32_t from, std::int32_t& to) {
        // -1 is the "leave it" mark, so a pattern cannot move an end to coordinate -1. Equal
        // values do not count as a move, which spares a box computation.
        if (from != -1 && from != to) {
            to = from;
            moved = true;
        }
    };
    take(pattern.first.x, first.x);
    take(pattern.first.y, first.y);
    take(pattern.second.x, second.x);
    take(pattern.second.y, second.y);
    if (pattern.GetFixedState() != kMixed)
        SetFixed(pattern.GetFixedState() != kFree ? 1 : 0);
    // Tested after all four coordinates are in, since a pattern may set just some of them and so
    // bring the ends together.
    if (first == second)
        return false;
    if (moved)
        ComputeBoundingBox();
    DesignContext* design = DesignContext::GetActive();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    // The box must be current here, hence the computation above. The line is refused only if its
    // box reaches or passes all four workspace borders; crossing one or two is accepted.
    if (workspace && box.x1 <= workspace->x1 && box.y1 <= workspace->y1 && box.x2 >= workspace->x2 &&
        box.y2 >= workspace->y2)
        return false;
    return true;
}

DrawObj* Line::EditProperties(bool selectionMode, SelectTool* selection, int defaultsMode)
{
    if (!GEN_CHECK(IsLine(this)))
        return nullptr;
    model::PropertyDialogs* dialogs = model::Editing().dialogs;
    if (!GEN_CHECK(dialogs))
        return nullptr;
    if (selectionMode) {
        GEN_CHECK(defaultsMode == 0);
        model::SelectToolLinks* tool = model::Editing().selectTool;
        if (!GEN_CHECK(selection) || !GEN_CHECK(tool))
            return nullptr;
        const std::vector<DrawObj*> selected = tool->GetSelection(selection);
        if (selected.empty() || !GEN_CHECK(selected.front()) || !IsLine(selected.front()))
            return nullptr;
        const Line& head = static_cast<const Line&>(*selected.front());
        // The pattern starts as a copy of the first line and each further line turns the values
        // that differ into their mixed marks. The smart pointer frees the copy on every early
        // return.
        std::unique_ptr<Line> pattern(static_cast<Line*>(selected.front()->Clone()));
        if (!pattern)
            return nullptr;
        double total = head.GetLength();
        for (std::size_t i = 1; i < selected.size(); ++i) {
            if (!GEN_CHECK(selected[i]) || !IsLine(selected[i]))
                return nullptr;
            const Line& other = static_cast<const Line&>(*selected[i]);
            if (other.netId != pattern->netId)
                pattern->SetNetId(-1);
            // Once -1 the width stays -1, as a later line can only set the same mark again. The
            // field is written directly, without the setter's box update.
            if (other.width != pattern->width)
                pattern->width = -1;
            if (other.GetLineStyle() != pattern->GetLineStyle())
                pattern->SetLineStyle(kMixedStyle);
            for (auto [mine, theirs] : {std::pair{&pattern->first.x, other.first.x},
                                        std::pair{&pattern->first.y, other.first.y},
                                        std::pair{&pattern->second.x, other.second.x},
                                        std::pair{&pattern->second.y, other.second.y}})
                if (*mine != theirs)
                    *mine = -1;
            // A state that is already mixed is left alone; -1 is the argument that makes it mixed.
            if (pattern->GetFixedTriState() != kMixed && other.GetFixedTriState() != pattern->GetFixedTriState())
                pattern->SetFixed(-1);
            total += other.GetLength();
        }
        // Only a confirmed dialog applies: a cancelled one ends with 2.
        if (dialogs->RunLineDialog(pattern.get(), true, total) != 1)
            return nullptr;
        RecordPropertiesMacro(pattern->width, pattern->GetLineStyle(), true);
        return pattern.release();
    }
    model::DefaultObjects* defaults = model::Active().defaults;
    if (!GEN_CHECK(defaultsMode != 0) || !GEN_CHECK(defaults))
        return nullptr;
    DrawObj* prototype = defaults->GetDefaultObject(kLine);
    if (!prototype) {
        // With no default line yet, one is made with every value undetermined and is handed to the
        // defaults, so the caller must not delete what this branch returns.
        prototype = LineFromCoords(-1, -1, -1, -1, -1, kMixedStyle);
        defaults->SetDefaultObject(prototype);
    }
    if (!GEN_CHECK(IsLine(prototype)))
        return nullptr;
    Line* pattern = static_cast<Line*>(prototype);
    // The default pattern is returned even when the dialog is cancelled; only the macro recording
    // depends on confirmation.
    if (dialogs->RunLineDialog(pattern, false, 0.0) == 1)
        RecordPropertiesMacro(pattern->width, pattern->GetLineStyle(), false);
    return pattern;
}

void Line::RecordPropertiesMacro(int lineWidth, int style, bool selectionMode)
{
    model::MacroLinks* macros = model::Editing().macros;
    if (!macros)
        return;
    const std::string keyword = ResourceText(kMacroKeyword);
    // Nothing is recorded without a keyword or when the recorder declines the command. Past this
    // point EndCommand must be reached, so a failing argument is skipped instead of returning.
    if (!GEN_CHECK(!keyword.empty()) || !macros->BeginCommand(keyword.c_str()))
        return;
    const std::string target = ResourceText(selectionMode ? kMacroSelection : kMacroDefaults);
    char value[kMacroTextSize] = {};
    // The argument's name says whom the command applies to and its value is the width.
    if (GEN_CHECK(!target.empty()) && FormatLength(lineWidth, value, sizeof value, kUnitApp, true))
        macros->WriteArgument(target.c_str(), value);
    // Keeps the index into the style words within 0 to 3.
    if (!GEN_CHECK(style >= kContinuous && style <= kMixedStyle))
        style = kMixedStyle;
    const std::string styleName = ResourceText(kMacroStyle);
    const std::string styleWord = ResourceText(kStyleWords[style]);
    if (GEN_CHECK(!styleName.empty()) && GEN_CHECK(!styleWord.empty()))
        macros->WriteArgument(styleName.c_str(), styleWord.c_str());
    macros->EndCommand();
}

bool Line::PlayPropertiesMacro(const char* command, int argc, const char* const* names, const char* const* values)
{
    model::MacroLinks* macros = model::Editing().macros;
    model::SelectToolLinks* tool = model::Editing().selectTool;
    model::DefaultObjects* defaults = model::Active().defaults;
    if (!GEN_CHECK(GetConfigMgr()) || !GEN_CHECK(command) || !GEN_CHECK(tool) || !GEN_CHECK(defaults))
        return false;
    // False tells the caller that the command belongs to someone else; after this test every
    // outcome is true, because the command was recognised even if its arguments are bad.
    if (CompareResStringNoCase(kMacroKeyword, command) != 0)
        return false;
    const auto fail = [&] {
        if (GEN_CHECK(macros))
            macros->ReportError(command);
        return true;
    };
    if (argc <= 0 || !names || !values || !names[0] || !values[0])
        return fail();
    bool selectionMode;
    if (CompareResStringNoCase(kMacroSelection, names[0]) == 0)
        selectionMode = true;
    else if (CompareResStringNoCase(kMacroDefaults, names[0]) == 0)
        selectionMode = false;
    else
        return fail();
    int lineWidth = 0;
    // Zero and the maximum are both accepted. A negative width is refused, so a played command
    // never carries the -1 mark.
    if (!ParseLength(values[0], &lineWidth, GetDisplayUnit()) || lineWidth < 0 || lineWidth > kMaxMacroWidth)
        return fail();
    int style = kContinuous;
    // With a single argument the style is continuous. Arguments after the second are not looked
    // at.
    if (argc != 1) {
        if (!names[1] || !values[1] || CompareResStringNoCase(kMacroStyle, names[1]) != 0)
            return fail();
        // -1 marks "no word matched" and is turned into an error after the search.
        style = -1;
        for (int s = kContinuous; s <= kDotted; ++s)
            if (CompareResStringNoCase(kStyleWords[s], values[1]) == 0)
                style = s;
        if (style < 0)
            return fail();
    }
    // The command sets width and style only; the fixed state of the lines stays.
    std::unique_ptr<Line> pattern(LineFromCoords(-1, -1, -1, -1, lineWidth, style));
    pattern->SetFixed(-1);
    if (selectionMode) {
        // The pattern is only lent here and freed on return, whereas the defaults branch gives it
        // up with release.
        if (!tool->ApplyToSelection(pattern.get()))
            return fail();
        return true;
    }
    defaults->SetDefaultObject(pattern.release());
    return true;
}

// Context menu.

bool Line::IsJoinableAt(const GenPoint& point) const
{
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    Layer* layer = layers ? layers->GetLayerById(layerId) : nullptr;
    if (!GEN_CHECK(layer) || !GEN_CHECK(layer->locator))
        return false;
    Locator& locator = *layer->locator;
    int ending = 0;
    locator.BeginSearch();
    locator.AnyObject([&](const DrawObj& obj) {
        if (obj.kind != kLine || !obj.box.Contains(point))
            return false;
        const Line& other = static_cast<const Line&>(obj);
        GEN_CHECK(other.layerId == layerId);
        // Skips this line, lines lying on the same two end points and lines of other nets, so that
        // a duplicate does not count as a continuation.
        if (&other == this || HasSameEndpoints(&other) || other.netId != netId)
            return false;
        if (other.first == point || other.second == point)
            ++ending;
        // Each object gets the answer false, even a match, because the search is used to count and
        // must not stop at the first hit.
        return false;
    });
    locator.EndSearch();
    // Exactly one: with none there is nothing to join, and with two or more the partner would be
    // ambiguous.
    return ending == 1;
}

APopupMenu* Line::CreateContextMenu()
{
    model::SelectToolLinks* tool = model::Editing().selectTool;
    model::PopupMenuBuilder* menus = model::Active().menus;
    if (!GEN_CHECK(DesignContext::GetActive()) || !GEN_CHECK(tool) || !menus)
        return nullptr;
    const bool single = tool->GetSelection(nullptr).size() == 1;
    const bool selected = tool->IsSelected(this);
    bool joinable = false;
    const GenPoint anchor = tool->GetAnchorPoint();
    GenPoint end;
    // The join test runs only for a line that is not selected and when the anchor point is close
    // enough to snap to one of its ends.
    if (!selected && SnapToEndpoint(&anchor, &end))
        joinable = IsJoinableAt(end);
    namespace entries = model::menus;
    std::vector<MenuItem> items(std::begin(entries::kHead), std::end(entries::kHead));
    if (tool->AllSelectedHaveLayer())
        items.insert(items.end(), std::begin(entries::kLayerItems), std::end(entries::kLayerItems));
    items.insert(items.end(), std::begin(entries::kRouteItems), std::end(entries::kRouteItems));
    // Splitting and joining need exactly one object in the selection; the properties entry is
    // added last so that it closes the menu.
    if (single) {
        if (!selected)
            items.push_back(kSplitItem);
        if (joinable)
            items.push_back(kJoinItem);
    }
    items.push_back(entries::kProperties);
    return menus->Build(items);
}

// Orthogonal drawing.

int Line::CycleOrthoMode(bool toggle, bool forward, bool skipLastModes)
{
    ConfigMgr* config = GetConfigMgr();
    // A reference to the shared mode, so the assignments below take effect for ComputeOrthoCorner
    // at once.
    int& mode = model::Edit().orthoMode;
    if (!GEN_CHECK(config))
        return mode;
    // Mode 0 is the fallback of the cycle, so its switch is expected to be on.
    GEN_CHECK(config->GetSwitch(0));
    if (toggle) {
        if (!GEN_CHECK(mode >= 0 && mode < kModeCount))
            return mode;
        mode = kToggledMode[mode];
        return mode;
    }
    if (!GEN_CHECK(mode >= 0 && mode < kModeCount))
        mode = 0;
    // With skipLastModes, going forward from 3 tries 5 and 7, refuses both and arrives at 0 if its
    // switch is on.
    const auto refused = [&](int m) { return !config->GetSwitch(m) || (skipLastModes && m >= 5); };
    // One turn through the modes at most: when no mode is allowed the cycle stops on
    // the direct segment instead of searching for ever.
    for (int step = 0; step < kModeCount; ++step) {
        mode = forward ? kNextMode[mode] : kPreviousMode[mode];
        if (!refused(mode))
            return mode;
    }
    mode = 0;
    return mode;
}

int Line::ComputeOrthoCorner(const GenPoint* from, const GenPoint* to, GenPoint* corner)
{
    if (!GEN_CHECK(from && to && corner))
        return 0;
    const int mode = model::Edit().orthoMode;
    if (!GEN_CHECK(mode >= 0 && mode < kModeCount))
        return 0;
    const int dx = to->x - from->x;
    const int dy = to->y - from->y;
    const int adx = std::abs(dx);
    const int ady = std::abs(dy);
    // Handled before the test for straight paths, so mode 7 gives code 8 even when both points are
    // equal.
    if (mode == 7) {
        *corner = *from;
        return 8;
    }
    // A path that is already horizontal or vertical needs no corner. The caller's corner is left
    // untouched, so it must look at the code first.
    if (dx == 0 || dy == 0 || mode == 0)
        return 0;
    switch (mode) {
    // The longer leg comes first: from (0,0) to (10,4) the corner is (10,0). Mode 2 takes the
    // shorter leg first and gives (0,4).
    case 1:
        *corner = adx >= ady ? GenPoint(to->x, from->y) : GenPoint(from->x, to->y);
        return 1;
    case 2:
        *corner = adx < ady ? GenPoint(to->x, from->y) : GenPoint(from->x, to->y);
        return 1;
    case 3:
    case 5:
        // At exactly 45 degrees a single segment is enough. Mode 3 says so with 0, while mode 5
        // has its own code 7 and a corner of (0,0) that is no point of the path.
        if (adx == ady) {
            if (mode == 3)
                return 0;
            *corner = GenPoint(0, 0);
            return 7;
        }
        // The diagonal leg comes first and is as long as the shorter distance: from (0,0) to
        // (10,4) the corner is (4,4) and the rest is horizontal. Mode 5 has the same corner, but
        // its codes 4 and 5 tell a horizontal from a vertical rest.
        if (ady < adx) {
            *corner = GenPoint(from->x + ady * Sign(dx), to->y);
            return mode == 3 ? 1 : 4;
        }
        *corner = GenPoint(to->x, from->y + adx * Sign(dy));
        return mode == 3 ? 1 : 5;
    default:  // 4 and 6
        if (adx == ady) {
            if (mode == 4)
                return 0;
            *corner = GenPoint(0, 0);
            return 6;
        }
        // The straight leg comes first and the diagonal ends at the target: from (0,0) to (10,4)
        // the corner is (6,0). Mode 6 reports 2 or 3 for a horizontal or vertical start.
        if (ady < adx) {
            *corner = GenPoint(to->x - ady * Sign(dx), from->y);
            return mode == 4 ? 1 : 2;
        }
        *corner = GenPoint(from->x, to->y - adx * Sign(dy));
        return mode == 4 ? 1 : 3;
    }
}

bool Line::CanMergeWith(const Line* other, bool allowDiagonal) const
{
    if (!GEN_CHECK(other))
        return false;
    GenPoint shared;
    GenPoint far;
    GenPoint otherFar;
    // Any pairing of ends may be the common one, since lines have no fixed direction; without a
    // common end there is no merge.
    if (first == other->first || first == other->second) {
        shared = first;
        far = second;
    } else if (second == other->first || second == other->second) {
        shared = second;
        far = first;
    } else {
        return false;
    }
    otherFar = other->first == shared ? other->second : other->first;
    // A line without length merges in any direction, but only after the shared end was found.
    if (first == second)
        return true;
    // Straight pairs pass on their common direction alone, whichever side of the shared point the
    // far ends lie on.
    if (IsHorizontal() && other->IsHorizontal() && first.y == other->first.y)
        return true;
    if (IsVertical() && other->IsVertical() && first.x == other->first.x)
        return true;
    if (!allowDiagonal)
        return false;
    GenPoint f = far;
    GenPoint g = otherFar;
    // Puts the far end with the larger x into f, so that the path is walked from f through the
    // shared point to g.
    if (f.x < g.x)
        std::swap(f, g);
    const int ax = shared.x - f.x;
    const int ay = shared.y - f.y;
    const int bx = g.x - shared.x;
    const int by = g.y - shared.y;
    // Both steps must be at 45 degrees and agree in sign on both axes. With the shared point
    // (0,0), ends (5,5) and (-3,-3) give steps (-5,-5) and (-3,-3) and pass; (-3,3) turns a corner
    // and fails, as does a step of length 0.
    return std::abs(ax) == std::abs(ay) && std::abs(bx) == std::abs(by) && Sign(ax) != 0 && Sign(ax) == Sign(bx) &&
           Sign(ay) != 0 && Sign(ay) == Sign(by);
}
