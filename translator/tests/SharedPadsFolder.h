#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// The folder of public PADS files in the shared test data: env TIRVO_SHARED_DIR when set,
// else the project root's sibling "shared" (one level further up for a worktree).
// Empty when none is found, so callers can skip.
inline std::string SharedPadsFolder()
{
    if (const char* env = std::getenv("TIRVO_SHARED_DIR"))
        return std::string(env) + "/testdata/pads";
    for (const char* up : {"/../shared", "/../../shared"}) {
        const std::string dir = std::string(SUITE_SOURCE_DIR) + up + "/testdata/pads";
        if (std::filesystem::is_directory(dir))
            return dir;
    }
    return {};
}

}  // namespace testsupport
