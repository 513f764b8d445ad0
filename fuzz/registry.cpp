// Reads the input as the per-user registry file: the keys the suite looks up.
#include "fuzz/FuzzSupport.h"
#include "platform/Registry.h"

#include <cstdlib>
#include <string>

// Each input replaces the scratch file "registry", then three roots times four keys are probed
// with three calls each, 36 lookups in all. Their results are dropped, so only a crash or a
// sanitizer report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    // The static initialiser runs setenv once per process, ahead of the first lookup.
    static const bool placed = (setenv("TIRVO_CONFIG_DIR", fuzz::ScratchFolder().c_str(), 1), true);
    static_cast<void>(placed);
    fuzz::ScratchFile("registry", data, size);
    const char* const keys[] = {"VarnelDesignFile\\Shell\\Open\\Command", "VarnelDesignFile", ".pcb", ""};
    for (const auto root : {platform::RegistryRoot::ClassesRoot, platform::RegistryRoot::CurrentUser,
                            platform::RegistryRoot::LocalMachine}) {
        for (const char* key : keys) {
            platform::RegKeyExists(root, key);
            std::string value;
            platform::RegQueryString(root, key, "", &value, 260);
            platform::RegQueryString(root, key, "Path", &value, 8);
        }
    }
    return 0;
}
