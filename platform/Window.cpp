/*
 * Keeps one handle for the whole process: null until set, then the last one stored.
 */
#include "platform/Window.h"

namespace platform {

namespace {

WindowHandle g_mainWindow = nullptr;

}  // namespace

WindowHandle GetMainWindow()
{
    return g_mainWindow;
}

void SetMainWindow(WindowHandle window)
{
    g_mainWindow = window;
}

}  // namespace platform
