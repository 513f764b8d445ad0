#pragma once

#include "cmn/framework/WinMessages.h"

class AView;

namespace framework {

// A screen rectangle in the client (device) coordinates of the view's window; false,
// with the rectangle unchanged, when the view has no window.
bool ScreenToViewClient(AView* view, win::RECT* rect);

}  // namespace framework
