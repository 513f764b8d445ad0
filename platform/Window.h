#pragma once

// Windows as the layers above the platform name them: an opaque handle. Only the platform
// and the application framework turn a handle into the widget behind it (QtWindow.h);
// the model, core and documentation objects pass handles along and never look inside.
namespace platform {

struct WindowObject;
using WindowHandle = WindowObject*;

// A rectangle of screen pixels.
struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowRect&) const = default;
};

// The program's main window: the owner of boxes that have no other. The application
// sets it; null in programs and tests without one.
WindowHandle GetMainWindow();
void SetMainWindow(WindowHandle window);

}  // namespace platform
