/*
 * Maps Windows-form paths onto POSIX ones and back, and runs file, folder and disk calls on the
 * result. DriveRoot reads a letter's folder from the environment at each call, and ToPosixPath and
 * ToWindowsPath build on it. Calls such as OpenFile, FindFiles and CreateDir pass through
 * ToPosixPath before they reach the system; an unmapped drive turns into an empty path there,
 * which they report as failure. The state they share is the process's current directory:
 * ChangeDrive and ChangeDirectory move it, and relative and drive-relative paths are resolved
 * against it.
 */
#include "platform/FileSystem.h"

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace platform {
namespace {

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]);
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string WithSlashes(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

// A lone "/" survives, since the root folder has no shorter name.
std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string PosixCurrentDir()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Whether `path` is `root` or lies below it.
bool IsUnder(const std::string& path, const std::string& root)
{
    // The general test below would look for a second slash after the root's own and refuse "/tmp",
    // so "/" is handled apart.
    if (root == "/")
        return !path.empty() && path[0] == '/';
    // The character after the prefix must end a component: "/srv/boards/x" lies under
    // "/srv/boards", "/srv/boards2" does not. The root must be non-empty and carry no trailing
    // slash, which DriveRoot sees to for mapped letters.
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

std::string DriveRoot(char letter)
{
    if (!IsDriveLetter(letter))
        return {};
    const char upper = AsciiToUpper(letter);
    const std::string variable = std::string("TIRVO_DRIVE_") + upper;
    // A variable that is set but empty counts as unset. Trailing slashes go because callers append
    // "/..." to the root and compare prefixes with it.
    if (const char* value = std::getenv(variable.c_str()); value && *value)
        return StripTrailingSlashes(value);
    return upper == 'C' ? "/" : std::string();
}

DriveType GetDriveType(char letter)
{
    const std::string root = DriveRoot(letter);
    struct stat info {};
    if (root.empty() || stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return DriveType::NoRootDir;
    return DriveType::Fixed;
}

std::string ToPosixPath(const std::string& windowsPath)
{
    if (!HasDrive(windowsPath))
        return ToUtf8(WithSlashes(windowsPath));
    const std::string root = DriveRoot(windowsPath[0]);
    if (root.empty())
        return {};
    const std::string rest = ToUtf8(WithSlashes(windowsPath.substr(2)));
    // The root "/" becomes an empty base so that joining gives "/tmp/x" for 'C:\tmp\x' and not
    // "//tmp/x". With D: at /srv/boards, 'D:\a\b' becomes "/srv/boards/a/b".
    const std::string base = (root == "/") ? std::string() : root;
    if (!rest.empty() && rest[0] == '/')
        return base + rest;
    // A drive-relative path ('C:file') follows the current directory when it lies on that drive.
    const std::string cwd = PosixCurrentDir();
    // With the current directory /tmp, 'C:file' gives "/tmp/file" when C: is "/". If D: is
    // /srv/boards, 'D:file' starts at that folder instead, because /tmp is not under it.
    const std::string start = (!cwd.empty() && IsUnder(cwd, root)) ? cwd : (base.empty() ? "/" : base);
    if (rest.empty())
        return start;
    return (start == "/" ? std::string() : start) + "/" + rest;
}

std::string ShownPath(const std::string& path)
{
    if (path.empty())
        return path;
    const std::string local = ToPosixPath(path);
    return local.empty() ? path : FromUtf8(local);
}

bool IsWritableFolder(const std::string& posixPath)
{
    struct stat info {};
    return !posixPath.empty() && stat(posixPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(posixPath.c_str(), W_OK | X_OK) == 0;
}

std::string WritableWorkFolder()
{
    // This stays empty when the current directory cannot be read, and IsWritableFolder refuses an
    // empty path, so the search moves on to the home folder.
    std::string current;
    if (GetCurrentDirectory(current))
        current = ToUtf8(current);
    // A program started by the desktop runs in the root folder, which is nobody's place
    // for files even where it may be written (as root).
    if (current != "/" && IsWritableFolder(current))
        return current;
    const char* home = std::getenv("HOME");
    const std::string folder = home != nullptr ? home : "";
    if (IsWritableFolder(folder))
        return folder;
    // Only the root folder can still pass here, as any other writable current folder was returned
    // above.
    return IsWritableFolder(current) ? current : std::string();
}

std::string ToWindowsPath(const std::string& posixPath)
{
    if (posixPath.empty() || posixPath[0] != '/')
        return FromUtf8(posixPath);
    char bestLetter = 0;
    std::string bestRoot;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = DriveRoot(letter);
        if (root.empty() || !IsUnder(posixPath, root))
            continue;
        // The longest root wins, and on equal length the earlier letter stays. With C: at "/" and
        // D: at /srv/boards, "/srv/boards/x.txt" first matches C:, then D: with its longer root,
        // and comes out as 'D:\x.txt'.
        if (bestLetter == 0 || root.size() > bestRoot.size()) {
            bestLetter = letter;
            bestRoot = root;
        }
    }
    std::string rest = posixPath;
    if (bestLetter != 0)
        rest = bestRoot == "/" ? posixPath : posixPath.substr(bestRoot.size());
    // The slashes are turned while the text is still UTF-8, where this byte cannot be part of a
    // longer character.
    for (char& c : rest)
        if (c == '/')
            c = '\\';
    rest = FromUtf8(rest);
    if (bestLetter == 0)
        return rest;
    // The path was the drive's folder itself; without the separator 'D:' would read as a
    // drive-relative path.
    if (rest.empty())
        rest = "\\";
    return std::string(1, bestLetter) + ":" + rest;
}

bool GetFileStatus(const std::string& path, FileStatus* status)
{
    const std::string posix = ToPosixPath(path);
    struct stat info {};
    if (posix.empty() || stat(posix.c_str(), &info) != 0)
        return false;
    status->isRegular = S_ISREG(info.st_mode);
    status->isDirectory = S_ISDIR(info.st_mode);
    // These are the owner's mode bits, not a test of what this process may do; IsReadOnly relies
    // on that too.
    status->ownerRead = (info.st_mode & S_IRUSR) != 0;
    status->ownerWrite = (info.st_mode & S_IWUSR) != 0;
    status->ownerExecute = (info.st_mode & S_IXUSR) != 0;
    status->size = static_cast<std::int64_t>(info.st_size);
    return true;
}

bool IsReadOnly(const std::string& path)
{
    FileStatus status;
    return GetFileStatus(path, &status) && !status.ownerWrite;
}

bool ChangeDrive(int drive)
{
    if (drive < 1 || drive > 26)
        return false;
    const std::string root = DriveRoot(static_cast<char>('A' + drive - 1));
    if (root.empty())
        return false;
    if (IsUnder(PosixCurrentDir(), root))
        return true;
    return chdir(root.c_str()) == 0;
}

std::string FullPath(const std::string& path)
{
    std::string posix = ToPosixPath(path);
    if (posix.empty())
        return {};
    if (posix[0] != '/') {
        const std::string cwd = PosixCurrentDir();
        if (cwd.empty())
            return {};
        posix = cwd + "/" + posix;
    }
    // Resolve '.' and '..' textually, as the runtime's full-path routine does: the file need not exist.
    std::vector<std::string> parts;
    // The path is absolute by now, so the scan begins after its first slash. 'C:\a\..\b\' is read
    // as "/a/../b/": "a" is pushed and popped, "b" stays, and the result is 'C:\b\' if C: is "/"
    // and no closer drive holds it.
    std::size_t start = 1;
    while (start <= posix.size()) {
        std::size_t end = posix.find('/', start);
        if (end == std::string::npos)
            end = posix.size();
        const std::string part = posix.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is dropped.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    // A trailing separator in the input is kept, and a path with no components left becomes the
    // root.
    if (result.empty() || IsSeparator(path.back()))
        result += "/";
    return ToWindowsPath(result);
}

std::string ModuleFileName()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return ToWindowsPath(std::string(buffer, static_cast<std::size_t>(length)));
}

std::string ModuleDirectory()
{
    const std::string program = ModuleFileName();
    const std::size_t slash = program.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool FindFiles(const std::string& pattern, std::vector<std::string>* names)
{
    const std::string posix = ToPosixPath(pattern);
    const std::size_t slash = posix.rfind('/');
    if (posix.empty() || slash == std::string::npos)
        return false;
    const std::string folder = slash == 0 ? "/" : posix.substr(0, slash);
    const std::string wildcard = posix.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    // The caller's list is cleared only once the folder is open, so a false result leaves it
    // untouched.
    names->clear();
    while (const dirent* entry = readdir(dir)) {
        if (fnmatch(wildcard.c_str(), entry->d_name, FNM_CASEFOLD | FNM_NOESCAPE) == 0)
            names->push_back(FromUtf8(entry->d_name));
    }
    closedir(dir);
    return true;
}

CreateDirResult CreateDir(const std::string& path)
{
    const std::string posix = ToPosixPath(path);
    if (posix.empty())
        return CreateDirResult::PathNotFound;
    // The process's umask narrows these permissions.
    if (mkdir(posix.c_str(), 0777) == 0)
        return CreateDirResult::Created;
    switch (errno) {
    case EEXIST:
        return CreateDirResult::AlreadyExists;
    case ENOENT:
        return CreateDirResult::PathNotFound;
    default:
        return CreateDirResult::Failed;
    }
}

char CurrentDrive()
{
    const std::string current = ToWindowsPath(PosixCurrentDir());
    return HasDrive(current) ? current[0] : '\0';
}

bool GetCurrentDirectory(std::string& path)
{
    // With a null buffer getcwd allocates one large enough, which must be given back with free; no
    // fixed path limit applies.
    std::unique_ptr<char, decltype(&std::free)> current(getcwd(nullptr, 0), &std::free);
    if (!current)
        return false;
    path = FromUtf8(current.get());
    return true;
}

bool ChangeDirectory(const char* path)
{
    const std::string posix = path ? ToPosixPath(path) : std::string();
    return !posix.empty() && chdir(posix.c_str()) == 0;
}

std::int64_t FileSize(const char* path)
{
    struct stat status {};
    if (!path || stat(ToPosixPath(path).c_str(), &status) != 0)
        return -1;
    return status.st_size;
}

std::FILE* OpenFile(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    const std::string posix = ToPosixPath(path);
    if (posix.empty()) {
        // No system call has run for an unmapped drive, so errno is set here for callers that read
        // it after a null result, as they would after fopen.
        errno = ENOENT;
        return nullptr;
    }
    std::string posixMode;
    for (const char* c = mode; *c; ++c)
        if (*c != 't')
            posixMode += *c;
    return std::fopen(posix.c_str(), posixMode.c_str());
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool IsDirectory(const char* path)
{
    struct stat status {};
    return path && lstat(ToPosixPath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool ListDirectory(const char* path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    struct CloseDirectory {
        void operator()(DIR* directory) const { closedir(directory); }
    };
    std::unique_ptr<DIR, CloseDirectory> directory(path ? opendir(ToPosixPath(path).c_str()) : nullptr);
    if (!directory)
        return false;
    const int directoryFd = dirfd(directory.get());
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it must be cleared before each call.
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
        // The entry is examined relative to the open directory, so the listing needs no joined
        // path and does not depend on the current directory. Links are not followed, so a link to
        // a folder is listed as no directory. One entry that cannot be examined fails the whole
        // listing.
        if (fstatat(directoryFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        entries.push_back({FromUtf8(name), S_ISDIR(status.st_mode), (status.st_mode & S_IWUSR) == 0});
    }
    // The order is by byte value, so capital ASCII letters come before small ones.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return true;
}

bool RemoveFile(const char* path)
{
    return path && unlink(ToPosixPath(path).c_str()) == 0;
}

bool RemoveDirectory(const char* path)
{
    return path && rmdir(ToPosixPath(path).c_str()) == 0;
}

std::uint64_t DiskSize()
{
    struct statvfs info {};
    if (statvfs(".", &info) != 0)
        return 0;
    // Block counts are in units of f_frsize, and widening before the product keeps large disks
    // from overflowing a narrower type.
    return static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
}

std::uint64_t DiskFreeBytes()
{
    struct statvfs info {};
    if (statvfs(".", &info) != 0)
        return 0;
    // f_bavail counts the blocks open to unprivileged processes, which leaves out space reserved
    // for root.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::uint64_t AvailablePageFile()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    // Both counts are in units of mem_unit bytes, so the sum is scaled once, after widening.
    return (static_cast<std::uint64_t>(info.freeram) + info.freeswap) * info.mem_unit;
}

}  // namespace platform
