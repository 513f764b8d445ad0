#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The file-system calls of the general library. Paths are passed through as they are.
// Nothing here follows a symbolic link unless it says so: a link is an entry of its own.
namespace platform {

// The process's current directory; false when it cannot be read.
bool GetCurrentDirectory(std::string& path);
bool ChangeDirectory(const char* path);
// Selects drive `drive` (1 = A). There are no drive letters here, so it always fails.
bool ChangeDrive(int drive);

// The size of the file (following links), or -1 when its status cannot be read.
std::int64_t FileSize(const char* path);
std::FILE* OpenFile(const char* path, const char* mode);

// True for a directory itself, not for a link to one.
bool IsDirectory(const char* path);

struct DirectoryEntry {
    std::string name;
    bool isDirectory;  // a real directory; a link to one is not
    bool readOnly;     // the owner may not write it
};

// The entries of a directory other than "." and "..", sorted by name.
bool ListDirectory(const char* path, std::vector<DirectoryEntry>& entries);

// Removes a file or a link (never what the link points to).
bool RemoveFile(const char* path);
// Removes an empty directory.
bool RemoveDirectory(const char* path);

}  // namespace platform
