/*
 * Makes a temporary file with mkstemp, which picks the name and creates the file in one step, and
 * wraps the descriptor in a stdio stream.
 */
#include "platform/TempFiles.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace platform {

std::FILE* CreateUniqueFile(const std::string& folder, const std::string& prefix, std::string* path)
{
    if (path)
        path->clear();
    if (folder.empty())
        return nullptr;
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    // mkstemp writes the chosen name over the six X's, so it needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(name.data());
        return nullptr;
    }
    if (path)
        *path = name.data();
    return file;
}

}  // namespace platform
