#include "platform/Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

// The runtime folder the environment names.
std::string NamedRuntimeFolder()
{
    std::string folder = FromEnv("TIRVO_RUNTIME_DIR");
    if (folder.empty()) {
        const std::string xdg = FromEnv("XDG_RUNTIME_DIR");
        static const uid_t uid = getuid();
        folder = !xdg.empty() ? xdg + "/tirvo" : "/tmp/tirvo-" + std::to_string(uid);
    }
    return folder;
}

// Creates `folder`; answers what makes it unusable, or nothing. Another local user can
// create the folder first (under /tmp anyone can), so a folder is only taken when it is
// a real folder, ours, and closed to others.
std::string CheckRuntimeFolder(const std::string& folder)
{
    const std::string named = "the runtime folder \"" + folder + "\" ";
    const bool made = MakeFolders(folder, 0700);
    const int makeError = errno;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return named + "cannot be created: " + std::strerror(made ? errno : makeError);
    if (!S_ISDIR(info.st_mode))
        return named + "is not a folder (a link or a file stands in its place)";
    if (info.st_uid != getuid())
        return named + "belongs to another user (uid " + std::to_string(info.st_uid) +
               "); remove it or set TIRVO_RUNTIME_DIR to a folder of your own";
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return named + "is open to other users (mode " + mode + "); it must be mode 0700";
    }
    return {};
}

// Finds the runtime folder into *folder and answers what makes it unusable, or nothing.
// Every socket path asks for the folder, several times a connection: a folder found
// good is taken again without a look while the environment names it; a refused one is
// looked at again each time, so a folder put right is taken at once.
std::string CheckedRuntimeFolder(std::string* folder)
{
    // Plain storage, usable to the end of the process and gone with an unloaded
    // library; a longer path is checked every time.
    static std::mutex mutex;
    static char accepted[1024];
    *folder = NamedRuntimeFolder();
    const std::lock_guard<std::mutex> lock(mutex);
    if (accepted[0] != '\0' && *folder == accepted)
        return {};
    std::string problem = CheckRuntimeFolder(*folder);
    const bool keep = problem.empty() && folder->size() < sizeof accepted;
    std::memcpy(accepted, keep ? folder->c_str() : "", keep ? folder->size() + 1 : 1);
    return problem;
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
    std::string folder;
    return CheckedRuntimeFolder(&folder).empty() ? folder : std::string();
}

std::string RuntimeFolderProblem()
{
    std::string folder;
    return CheckedRuntimeFolder(&folder);
}

}  // namespace platform
