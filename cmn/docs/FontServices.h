#pragma once

class FontFndr;
class V3FntMgr;

namespace docs {

// What the fonts use of the program's environment and display settings. The
// environment sets the stroke-font finder and manager it creates at start-up and
// clears them when it deletes them at shutdown.
struct FontServices {
    FontFndr* finder = nullptr;
    V3FntMgr* manager = nullptr;
    // The display option that draws stroke text as outlines of wide segments.
    bool wideOutlines = false;
};

FontServices& GetFontServices();

}  // namespace docs
