#pragma once

#include "cmn/core/StrokeFonts.h"

#include <memory>

class FontFndr;
class V3FntMgr;

namespace docs {

// The environment's stroke fonts: the font finder, checked against the start
// directory, and the stroke-font manager. Each is the font services' own while it
// lives (FontServices.h).
class EnvironmentFonts : public StrokeFonts {
public:
    EnvironmentFonts();
    ~EnvironmentFonts() override;
    EnvironmentFonts(const EnvironmentFonts&) = delete;
    EnvironmentFonts& operator=(const EnvironmentFonts&) = delete;

    // The finder is kept even when a required font is missing; the manager is made only
    // when every required font is there.
    bool Load(const char* startDirectory) override;
    FontFndr* GetFinder() const { return finder.get(); }
    V3FntMgr* GetManager() const { return manager.get(); }

private:
    std::unique_ptr<FontFndr> finder;
    std::unique_ptr<V3FntMgr> manager;
};

// Makes the environment load these fonts (start-up calls it before the environment
// loads its stroke fonts), and text styles make their TrueType fonts as TTFont.
void InstallEnvironmentFonts();

}  // namespace docs
