/*
 * Turns a drawing-cursor style into a system cursor or a cursor resource through a fixed table,
 * and reads or moves the pointer kept by a view.
 */
#include "cmn/framework/AMouseCursor.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/ResourceLibrary.h"
#include "gen/GenAssert.h"

#include <array>

namespace {

using System = AMouseCursor::SystemCursor;

// An entry with a resource name has kNone as its system cursor; Load tests the name first.
struct StyleCursor {
    System system;
    const char* resource;
};

// Styles 0 to 14; 9 to 11 and 13 are the engaged variants of 0, 6, 7 and 12.
constexpr std::array<StyleCursor, 15> kCursors{{
    {System::kArrow, nullptr},
    {System::kCross, nullptr},
    {System::kSizeAll, nullptr},
    {System::kIBeam, nullptr},
    {System::kUpArrow, nullptr},
    {System::kWait, nullptr},
    {System::kNone, "vaskocross"},
    {System::kNone, "largecross"},
    {System::kNone, "zoom"},
    {System::kNone, "morepts"},
    {System::kNone, "morepts"},
    {System::kNone, "morepts"},
    {System::kNone, "largediagcross"},
    {System::kArrow, nullptr},
    {System::kNone, "nil"},
}};

}  // namespace

AMouseCursor::AMouseCursor() = default;

AMouseCursor::AMouseCursor(std::string_view resourceName)
{
    LoadResource(resourceName);
}

void AMouseCursor::Load(int newStyle)
{
    style = newStyle;
    // Styles index the table directly, so 15 or -1 falls back to entry 0, the arrow, while
    // GetStyle still returns the number passed in.
    const bool known = newStyle >= 0 && newStyle < static_cast<int>(kCursors.size());
    const StyleCursor& cursor = known ? kCursors[static_cast<std::size_t>(newStyle)] : kCursors[0];
    if (cursor.resource) {
        LoadResource(cursor.resource);
        return;
    }
    system = cursor.system;
    // Drops the resource of an earlier style, which would otherwise stay beside the system cursor.
    resource = nullptr;
}

void AMouseCursor::LoadResource(std::string_view name)
{
    // Cleared before the lookup, so a missing resource leaves kNone and null, not the previous
    // system cursor.
    system = System::kNone;
    resource = resources::FindCursor(name);
    GEN_CHECK(resource);
}

void AMousePosition::GetPosition(int* x, int* y) const
{
    if (!GEN_CHECK(x && y))
        return;
    // Looked up on each call, so an object without its own window follows the active view.
    AView* view = window ? window : AView::GetActive();
    const win::POINT pointer = view ? view->GetPointer() : win::POINT{0, 0};
    *x = pointer.x;
    *y = pointer.y;
}

bool AMousePosition::SetPosition(int x, int y)
{
    AView* view = window ? window : AView::GetActive();
    if (!view)
        return false;
    view->SetPointer(x, y);
    return true;
}
