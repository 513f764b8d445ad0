#pragma once

#include "platform/Window.h"

namespace framework {

// Paints what is invalid in the window and its children now, before a long piece of
// work keeps the message loop from doing it. Nothing for a null window.
void UpdateWindowNow(platform::WindowHandle window);

}  // namespace framework
