#pragma once

class FontFndr;
class V3FntMgr;
class VaskoFont;

namespace docs {

// What the fonts use of the program's environment and display settings. The
// environment's stroke fonts (EnvironmentFonts) set the finder and manager they make
// at start-up and clear them when the environment deletes them at shutdown.
struct FontServices {
    FontFndr* finder = nullptr;
    V3FntMgr* manager = nullptr;
    // The display option that draws stroke text as outlines of wide segments.
    bool wideOutlines = false;
    // Makes an undefined TrueType font; installed at start-up (InstallEnvironmentFonts).
    VaskoFont* (*makeTrueTypeFont)() = nullptr;
};

FontServices& GetFontServices();

// The design's default stroke font: "QUALITY", 100 mil high, 10 mil strokes, upright,
// of normal weight. Null without an active design or when the face cannot be loaded.
VaskoFont* CreateDefaultFont();

}  // namespace docs
