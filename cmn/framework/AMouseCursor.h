#pragma once

#include <string_view>

class AView;
namespace resources {
struct CursorTemplate;
}

// The mouse cursor that goes with a drawing-cursor style of the views: a cursor of the
// system or one of the program's own cursor resources.
class AMouseCursor {
public:
    enum class SystemCursor { kNone, kArrow, kCross, kSizeAll, kIBeam, kUpArrow, kWait };

    // The system arrow, style 0.
    AMouseCursor();
    // A cursor resource of the program, style 0; a missing resource is reported.
    explicit AMouseCursor(std::string_view resourceName);

    // Stores the style and loads its cursor; styles without one of their own get the
    // arrow. A cursor resource that cannot be found is reported.
    void Load(int style);

    int GetStyle() const { return style; }
    // kNone for a cursor resource of the program.
    SystemCursor GetSystemCursor() const { return system; }
    // Null for a system cursor, and for a resource that could not be loaded.
    const resources::CursorTemplate* GetResource() const { return resource; }

private:
    void LoadResource(std::string_view name);

    int style = 0;
    SystemCursor system = SystemCursor::kArrow;
    const resources::CursorTemplate* resource = nullptr;
};

// The mouse position in a view's client coordinates. The views keep the pointer
// themselves (a virtual pointer that mouse events set and cursor jumps move), so
// without a view of its own the position is the active view's.
class AMousePosition {
public:
    explicit AMousePosition(AView* window = nullptr) : window(window) {}

    void GetPosition(int* x, int* y) const;
    // Moves the pointer to (x, y); false when there is no view to hold it.
    bool SetPosition(int x, int y);

private:
    AView* window;
};
