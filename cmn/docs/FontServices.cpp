/*
 * Holds the one shared FontServices instance and builds the default stroke font from its fixed
 * face and sizes.
 */
#include "cmn/docs/FontServices.h"

#include "cmn/core/Units.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/model/objects/DesignContext.h"

#include <memory>
#include <new>

namespace docs {

FontServices& GetFontServices()
{
    static FontServices services;
    return services;
}

VaskoFont* CreateDefaultFont()
{
    if (!DesignContext::GetActive())
        return nullptr;
    std::unique_ptr<Vasko3Font> font(new (std::nothrow) Vasko3Font);
    if (!font || !font->Define(Vasko3Font::kDefaultFace, VaskoFont::kFamilySwiss, MilsToAppUnits(100),
                               MilsToAppUnits(10), VaskoFont::kNormalWeight, 0))
        return nullptr;
    // The caller owns the font from here; on the failed paths above the unique_ptr frees it.
    return font.release();
}

}  // namespace docs
