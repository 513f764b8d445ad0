/*
 * Publishes an owned font finder and stroke-font manager through the shared font services and
 * withdraws them on destruction.
 */
#include "cmn/docs/EnvironmentFonts.h"

#include "cmn/docs/FontFndr.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/TTFont.h"
#include "cmn/docs/V3FntMgr.h"

namespace docs {

EnvironmentFonts::EnvironmentFonts() = default;

EnvironmentFonts::~EnvironmentFonts()
{
    // The services hold plain pointers, so they are cleared before the members are freed; the
    // comparison leaves another owner's registration in place.
    FontServices& fonts = GetFontServices();
    if (finder && fonts.finder == finder.get())
        fonts.finder = nullptr;
    if (manager && fonts.manager == manager.get())
        fonts.manager = nullptr;
}

bool EnvironmentFonts::Load(const char* startDirectory)
{
    finder = std::make_unique<FontFndr>(nullptr);
    GetFontServices().finder = finder.get();
    if (!finder->CheckRequiredFonts(startDirectory))
        return false;
    manager = std::make_unique<V3FntMgr>();
    GetFontServices().manager = manager.get();
    return true;
}

void InstallEnvironmentFonts()
{
    // This stores makers only; the finder itself is created in Load.
    SetStrokeFontsMaker([]() -> std::unique_ptr<StrokeFonts> { return std::make_unique<EnvironmentFonts>(); });
    // A text style of a template or design file may name a TrueType font.
    GetFontServices().makeTrueTypeFont = TTFont::Make;
}

}  // namespace docs
