#pragma once

#include "platform/Window.h"

#include <string>

// The window system as the core services' utilities need it: the event loop while a
// long operation runs, the cursor, the screen, window frames and font metrics of the
// dialog units. Programs without an application object get the answers stated below.
namespace platform {

// Whether the program has an application object that runs an event loop.
bool HasEventLoop();
// Handles every waiting event; false when the program is quitting. True, doing
// nothing, without an application object.
bool ProcessPendingEvents();
// Handles every waiting event while dropping keyboard and mouse input (the wheel
// excepted); false as soon as Escape was pressed or the program is quitting. True,
// doing nothing, without an application object.
bool ProcessEventsDroppingInput();
// Whether the cursor is over exactly this window; false for null.
bool IsCursorOverWindow(WindowHandle window);
// The style's title-bar height; 0 without an application object.
int TitleBarHeight();
// The width a top-level window needs for the window manager to show the whole of `title`
// in its title bar: the title in the bold application font, with room for the window's
// icon and its buttons; 0 without an application object.
int WindowWidthForTitle(const std::string& title);
// A message number of the event system, new for every call.
unsigned NewMessageNumber();
// The primary screen's rectangle; 640 by 480 without one.
WindowRect ScreenRect();
// The window's frame on the screen.
WindowRect WindowFrame(WindowHandle window);
void MoveWindow(WindowHandle window, int left, int top, bool repaint);
// The average character width and line height of the face at the point size on the
// primary screen; false (untouched) without a window system, a face or a usable font.
bool FontCellSize(const char* faceName, int pointSize, int* width, int* height);

}  // namespace platform
