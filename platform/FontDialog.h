#pragma once

#include "platform/GdiFont.h"
#include "platform/Window.h"

namespace platform {

// The font dialog for TrueType faces: starts from the logical font and, when the user
// confirms, writes the chosen face, weight, slant and size (a negative height, the em
// height in screen pixels) back into it. False when cancelled; the font is then as it was.
bool ChooseFontDialog(WindowHandle owner, LogFont* font);

}  // namespace platform
