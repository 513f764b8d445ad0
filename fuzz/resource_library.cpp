// Reads the input as a resource library bundle: a refused bundle says why, and an accepted
// one holds only what its members gave (no image of id 0 or below, pictures and toolbars
// that hold together).
#include "cmn/framework/ResourceLibraryFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ResourceChecks.h"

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
    fuzz::CheckPicturesAndToolbars(module.library);
    return 0;
}
