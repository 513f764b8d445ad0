#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string FromEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string();
}

// Creates each missing folder of `path` with `mode`; answers whether the last one exists.
bool MakeFolders(const std::string& path, mode_t mode)
{
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string ConfigFolder()
{
    std::string folder = FromEnv("TIRVO_CONFIG_DIR");
    if (folder.empty()) {
        const std::string xdg = FromEnv("XDG_CONFIG_HOME");
        folder = !xdg.empty() ? xdg + "/tirvo" : FromEnv("HOME") + "/.config/tirvo";
    }
    MakeFolders(folder, 0700);
    return folder;
}

std::string RuntimeFolder()
{
    std::string folder = FromEnv("TIRVO_RUNTIME_DIR");
    if (folder.empty()) {
        const std::string xdg = FromEnv("XDG_RUNTIME_DIR");
        folder = !xdg.empty() ? xdg + "/tirvo" : "/tmp/tirvo-" + std::to_string(getuid());
    }
    if (!MakeFolders(folder, 0700))
        return {};
    // Sockets of the exchange live here: the folder must be ours and closed to others.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return folder;
}

}  // namespace platform
