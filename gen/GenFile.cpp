/*
 * Takes Windows-form paths apart, checks them and rebuilds them as text, and reaches the disk for
 * sizes, line counts and tree deletion. A getter has StartBuffer empty and check the caller's
 * buffer, splits the path, and lets ReturnPart copy one part out. The replacing routines split,
 * swap one part, join again and write over the caller's path once the joined string is known to
 * fit. GenFileDeleteTree drives DeleteEntries from a stack of directories.
 */
#include "gen/GenFile.h"

#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/FileSystem.h"
#include "platform/SplitPath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr int kMinBufferSize = 256;
// Room for a letter, a colon and the terminator.
constexpr int kMinDriveBufferSize = 3;
constexpr int kMinCurrentDirSize = 260;
constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kMaxNameLength = 255;

bool HasWildcard(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

// Checks the arguments of a routine that fills a buffer, after emptying the buffer.
bool StartBuffer(const char* path, char* buffer, int size, int minimum)
{
    // Emptied before the checks, so that a rejected call still leaves an empty string behind. The
    // path must not share this buffer, or it would be read as empty.
    if (buffer && size > 0)
        buffer[0] = '\0';
    return GEN_CHECK(path) && GEN_CHECK(buffer) && GEN_CHECK(size >= minimum);
}

// Copies `text` into the buffer cut to size - 1 characters; null for an empty or
// wildcarded text.
char* ReturnPart(std::string_view text, char* buffer, int size)
{
    if (text.empty() || HasWildcard(text))
        return nullptr;
    // The last byte is kept for the terminator; StartBuffer has already required at least 3, so
    // size - 1 is positive. With size 256 a part of 300 characters is cut to 255.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

platform::PathParts Split(const char* path)
{
    // A string_view must not be built from null, so null is split as an empty path. This is what
    // lets the GenFileHas routines accept null.
    return platform::SplitPath(path ? std::string_view(path) : std::string_view());
}

bool ContainsAnyOf(std::string_view text, std::string_view set)
{
    return text.find_first_of(set) != std::string_view::npos;
}

}  // namespace

// No size is passed, so the caller must leave one free byte beyond the terminator. An empty path
// stays empty, because a lone backslash would name the root.
char* GenFileAddBackslash(char* path)
{
    if (!GEN_CHECK(path))
        return nullptr;
    const std::size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] != '\\') {
        path[length] = '\\';
        path[length + 1] = '\0';
    }
    return path;
}

// Strips one backslash at most, and turns 'C:\' into 'C:'. Null is quietly accepted here, while
// GenFileAddBackslash reports it.
char* GenFileRemoveBackslash(char* path)
{
    if (!path)
        return nullptr;
    const std::size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '\\')
        path[length - 1] = '\0';
    return path;
}

char* GenFileGetCurrentDir(char* buffer, int size)
{
    if (!GEN_CHECK(buffer))
        return nullptr;
    // A buffer under 260 bytes is reported and handed back unwritten; null stands for a null
    // buffer or an unreadable directory.
    if (!GEN_CHECK(size >= kMinCurrentDirSize))
        return buffer;
    std::string current;
    if (!platform::GetCurrentDirectory(current))
        return nullptr;
    GenStrCopy(buffer, current.c_str(), size);
    return buffer;
}

bool GenFileChangeDir(const char* path)
{
    if (!path || !platform::ChangeDirectory(path))
        return false;
    // The letter becomes a drive number counted from 1: 'A' (65) gives 1, 'C' (67) gives 3. A
    // failure here leaves the directory change above in place.
    return platform::ChangeDrive(static_cast<unsigned char>(path[0]) - 64);
}

std::int64_t GenFileGetSize(const char* path)
{
    return platform::FileSize(path);
}

long GenFileCountLines(const char* path)
{
    // The deleter closes the file on each way out and is not run for a null handle. Binary mode
    // keeps line ends untranslated.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(platform::OpenFile(path, "rb"), &std::fclose);
    if (!file)
        return -1;
    long lines = 0;
    char chunk[4096];
    std::size_t read = 0;
    // Counts LF bytes, so a last line without one is not included: 'a', LF, 'b' gives 1. A read
    // error ends the loop just as the end of the file does.
    while ((read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        lines += static_cast<long>(std::count(chunk, chunk + read, '\n'));
    return lines;
}

bool GenFileIsAscii(const char* text)
{
    if (!text)
        return false;
    for (const char* p = text; *p; ++p) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the comparison
        // without the cast.
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

bool GenFileIsValidName(const char* text)
{
    if (!GEN_CHECK(text))
        return false;
    const std::string_view name(text);
    // An empty name passes, which lets GenFileReplaceName clear the name part. Dots pass as well,
    // so 'a.b' is a valid name.
    return name.size() <= kMaxNameLength && !ContainsAnyOf(name, "\"*/:<>?\\|");
}

bool GenFileIsValidExt(const char* text)
{
    if (!GEN_CHECK(text))
        return false;
    const std::string_view extension(text);
    if (extension.empty() || extension.size() > kMaxNameLength || extension[0] != '.')
        return false;
    // The leading dot is skipped because the set contains '.': '.pcb' passes, '.tar.gz' fails on
    // its second dot, and a lone '.' passes.
    return !ContainsAnyOf(extension.substr(1), "\"*./:<>?\\|");
}

bool GenFileIsValidFileName(const char* text)
{
    if (!GEN_CHECK(text))
        return false;
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > kMaxNameLength)
        return false;
    const platform::PathParts parts = platform::SplitPath(text);
    return GenFileIsValidName(parts.name.c_str()) && GenFileIsValidExt(parts.extension.c_str());
}

char* GenFileGetName(const char* path, char* buffer, int size)
{
    if (!StartBuffer(path, buffer, size, kMinBufferSize))
        return nullptr;
    return ReturnPart(Split(path).name, buffer, size);
}

char* GenFileGetDir(const char* path, char* buffer, int size)
{
    if (!StartBuffer(path, buffer, size, kMinBufferSize))
        return nullptr;
    std::string directory = Split(path).directory;
    // A single character is the root's own separator and must stay, or the result would look like
    // a missing directory. '\dir\' becomes '\dir'.
    if (directory.size() > 1) {
        // A '/' closing a folder written with '\\' is a slip worth reporting; in a path
        // written with '/' throughout it is the ordinary separator.
        if (directory.back() == '/')
            GEN_CHECK(directory.find('\\') == std::string::npos);
        directory.pop_back();
    }
    return ReturnPart(directory, buffer, size);
}

char* GenFileGetDrive(const char* path, char* buffer, int size)
{
    if (!StartBuffer(path, buffer, size, kMinDriveBufferSize))
        return nullptr;
    return ReturnPart(Split(path).drive, buffer, size);
}

char* GenFileGetExt(const char* path, char* buffer, int size)
{
    if (!StartBuffer(path, buffer, size, kMinBufferSize))
        return nullptr;
    return ReturnPart(Split(path).extension, buffer, size);
}

char* GenFileGetNameExt(const char* path, char* buffer, int size)
{
    if (!StartBuffer(path, buffer, size, kMinBufferSize))
        return nullptr;
    const platform::PathParts parts = Split(path);
    if (parts.name.empty())
        return nullptr;
    // The joined string is a temporary that lives until ReturnPart is done, so the view of it
    // stays valid while it is copied.
    return ReturnPart(parts.name + parts.extension, buffer, size);
}

char* GenFileGetSuffix(const char* path, const char* marker, char* buffer, int size)
{
    if (!StartBuffer(path, buffer, size, kMinBufferSize))
        return nullptr;
    const std::string_view whole(path);
    // Searching just the final component keeps dots in folder names from matching:
    // 'C:\v1.0\board.top.pcb' without a marker gives '.top.pcb'.
    const std::string_view component = whole.substr(platform::FinalComponentStart(whole));
    std::string_view suffix;
    if (marker && *marker) {
        const std::size_t at = component.find(marker);
        if (at == std::string_view::npos)
            return nullptr;
        // The marker itself is left out: '-' in 'board-top.pcb' gives 'top.pcb'.
        suffix = component.substr(at + std::strlen(marker));
    } else {
        const std::size_t dot = component.find('.');
        if (dot == std::string_view::npos)
            return nullptr;
        suffix = component.substr(dot);
    }
    // Refused here, since ReturnPart would cut it; a non-null result is therefore the complete
    // suffix.
    if (suffix.size() + 1 > static_cast<std::size_t>(size))
        return nullptr;
    return ReturnPart(suffix, buffer, size);
}

bool GenFileHasDrive(const char* path)
{
    return !Split(path).drive.empty();
}

bool GenFileHasDir(const char* path)
{
    return !Split(path).directory.empty();
}

bool GenFileHasName(const char* path)
{
    return !Split(path).name.empty();
}

bool GenFileHasExt(const char* path)
{
    return !Split(path).extension.empty();
}

bool GenFileHasAllParts(const char* path)
{
    const platform::PathParts parts = Split(path);
    return !parts.drive.empty() && !parts.directory.empty() && !parts.name.empty() && !parts.extension.empty();
}

bool GenFileStartsPlain(const char* text)
{
    return text && *text && *text != '?' && *text != '*';
}

namespace {

// Puts `path` into the caller's buffer when it fits with one spare byte; reported otherwise.
void StoreReplaced(char* buffer, int size, const std::string& path)
{
    // With size 256 a path of 254 characters is stored (255 < 256) and one of 255 is refused.
    if (!GEN_CHECK(path.size() + 1 < static_cast<std::size_t>(size)))
        return;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
}

}  // namespace

char* GenFileReplaceName(char* path, int size, const char* name)
{
    if (!GEN_CHECK(path) || !GEN_CHECK(size >= kMinBufferSize) || !GEN_CHECK(name && GenFileIsValidName(name)))
        return path;
    platform::PathParts parts = platform::SplitPath(path);
    parts.name = name;
    StoreReplaced(path, size, platform::MakePath(parts));
    return path;
}

// A result too long for the buffer leaves the path as it was: a path cut short names
// another file.
char* GenFileReplaceExt(char* path, int size, const char* extension)
{
    // An empty extension is valid and removes the present one; a non-empty one must bring its dot.
    // Any positive buffer size will do, unlike for the name routines.
    if (!GEN_CHECK(path) || !GEN_CHECK(size > 0) || !GEN_CHECK(extension && (!*extension || *extension == '.')))
        return path;
    platform::PathParts parts = platform::SplitPath(path);
    parts.extension = extension;
    const std::string replaced = platform::MakePath(parts);
    // An exact fit passes here: 255 characters and the terminator in 256 bytes.
    if (!GEN_CHECK(replaced.size() + 1 <= static_cast<std::size_t>(size)))
        return path;
    std::memcpy(path, replaced.c_str(), replaced.size() + 1);
    return path;
}

char* GenFileReplaceNameExt(char* path, int size, const char* nameWithExtension)
{
    if (!GEN_CHECK(path) || !GEN_CHECK(size >= kMinBufferSize) ||
        !GEN_CHECK(nameWithExtension && GenFileIsValidFileName(nameWithExtension)))
        return path;
    // A directory in the argument is dropped, as just its name and extension are used.
    const platform::PathParts parts = platform::SplitPath(nameWithExtension);
    GenFileReplaceName(path, size, parts.name.c_str());
    return GenFileReplaceExt(path, size, parts.extension.c_str());
}

// ---------------------------------------------------------------------------
// Deleting a tree

namespace {

// kDescend means that sub-directories were queued and the directory must be listed again later;
// kDone means that each listed entry was deleted and the directory itself can go.
enum class ListResult { kDone, kDescend, kFailed };

// One pass over a directory: deletes its files and links, queues its sub-directories.
ListResult DeleteEntries(const std::string& directory, std::vector<std::string>& work, std::string& failedPath)
{
    std::vector<platform::DirectoryEntry> entries;
    if (!GEN_CHECK(platform::ListDirectory(directory.c_str(), entries))) {
        failedPath = directory;
        return ListResult::kFailed;
    }
    bool descended = false;
    for (const platform::DirectoryEntry& entry : entries) {
        const std::string entryPath = directory + "/" + entry.name;
        // Tested before the directory case, so a read-only sub-directory ends the pass too.
        // Entries already deleted stay deleted.
        if (entry.readOnly) {
            failedPath = entryPath;
            return ListResult::kFailed;
        }
        if (entry.isDirectory) {
            work.push_back(entryPath);
            descended = true;
            continue;
        }
        if (entryPath.size() > kMaxPath || !platform::RemoveFile(entryPath.c_str())) {
            failedPath = entryPath;
            return ListResult::kFailed;
        }
    }
    return descended ? ListResult::kDescend : ListResult::kDone;
}

}  // namespace

bool GenFileDeleteTree(std::vector<std::string> directories, std::string& failedPath)
{
    failedPath.clear();
    while (!directories.empty()) {
        // A copy, because DeleteEntries pushes onto the same vector and a reallocation would leave
        // a reference into it dangling.
        std::string directory = directories.back();
        if (!directory.empty() && (directory.back() == '\\' || directory.back() == '/'))
            directory.pop_back();
        // The listing pattern is the directory followed by "\*".
        if (directory.size() + 2 > kMaxPath) {
            // Reached from 259 characters on: 258 + 2 is exactly 260 and still passes.
            failedPath = directory;
            return false;
        }
        if (!GEN_CHECK(platform::IsDirectory(directory.c_str()))) {
            failedPath = directory;
            return false;
        }
        const ListResult result = DeleteEntries(directory, directories, failedPath);
        if (result == ListResult::kFailed)
            return false;
        // The directory stays on the stack below its children. If 'a' holds 'b', the stack runs a,
        // then a b, then a, and 'a' is removed after its second listing.
        if (result == ListResult::kDescend)
            continue;
        // Nothing was pushed in this pass, so the last element is still this directory.
        directories.pop_back();
        if (!platform::RemoveDirectory(directory.c_str())) {
            failedPath = directory;
            return false;
        }
    }
    return true;
}
