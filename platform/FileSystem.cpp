#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool GetCurrentDirectory(std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> current(getcwd(nullptr, 0), &std::free);
    if (!current)
        return false;
    path = current.get();
    return true;
}

bool ChangeDirectory(const char* path)
{
    return path && chdir(path) == 0;
}

bool ChangeDrive(int)
{
    return false;
}

std::int64_t FileSize(const char* path)
{
    struct stat status {};
    if (!path || stat(path, &status) != 0)
        return -1;
    return status.st_size;
}

std::FILE* OpenFile(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    return std::fopen(path, mode);
}

bool IsDirectory(const char* path)
{
    struct stat status {};
    return path && lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool ListDirectory(const char* path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    struct CloseDirectory {
        void operator()(DIR* directory) const { closedir(directory); }
    };
    std::unique_ptr<DIR, CloseDirectory> directory(path ? opendir(path) : nullptr);
    if (!directory)
        return false;
    const int directoryFd = dirfd(directory.get());
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory.get());
        if (!entry) {
            if (errno != 0)
                return false;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status {};
        if (fstatat(directoryFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        entries.push_back({name, S_ISDIR(status.st_mode), (status.st_mode & S_IWUSR) == 0});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return true;
}

bool RemoveFile(const char* path)
{
    return path && unlink(path) == 0;
}

bool RemoveDirectory(const char* path)
{
    return path && rmdir(path) == 0;
}

}  // namespace platform
