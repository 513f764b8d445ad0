// Reads the input as a resource library bundle: a refused bundle says why, and an accepted
// one holds only what its members gave (no image of id 0 or below, pictures and toolbars
// that hold together).
#include "cmn/framework/ResourceLibraryFile.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    resources::ResourceModule module;
    std::string error;
    const bool read =
        resources::ReadResourceBundle(std::string_view(reinterpret_cast<const char*>(data), size), module, error);
    if (read != error.empty())
        std::abort();
    for (const auto& [id, bytes] : module.images)
        if (id <= 0 || bytes.size() > size)
            std::abort();
    const resources::Library& library = module.library;
    for (const resources::PictureTemplate& picture : library.pictures) {
        if (picture.rows.empty() || picture.Width() > resources::kMaxPictureSide ||
            picture.Height() > resources::kMaxPictureSide || picture.colours.size() > 64)
            std::abort();
        for (const std::string& row : picture.rows) {
            if (row.size() != picture.rows.front().size())
                std::abort();
            unsigned rgb = 0;
            for (const char c : row)
                if (c != '.' && !picture.ColourOf(c, rgb))
                    std::abort();
        }
    }
    for (const resources::ToolbarTemplate& toolbar : library.toolbars) {
        if (toolbar.buttonWidth < 1 || toolbar.buttonWidth > 256 || toolbar.buttonHeight < 1 || toolbar.buttonHeight > 256)
            std::abort();
        for (const int item : toolbar.items)
            if (item < 0 || item > 65535)
                std::abort();
    }
    return 0;
}
