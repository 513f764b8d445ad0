#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The element tree a compound file's own directory holds, read straight from the file's
// bytes: the header, the directory's sector chain through the FAT, and the entries
// reachable from the root through the sibling trees of every storage. It tells whether
// a reader of the file has seen every element.
namespace platform {

struct CompoundDirectoryEntry {
    std::string name;  // UTF-8
    bool isStorage = false;
    std::uint64_t size = 0;  // of a stream
    std::vector<CompoundDirectoryEntry> children;
};

// The root storage's tree; false when the bytes hold no directory that can be walked:
// a bad header, a sector or entry index out of range, a sector chain or sibling tree that
// loops, an element of an unknown kind or with an invalid name.
bool ReadCompoundDirectory(std::vector<std::uint8_t> bytes, CompoundDirectoryEntry* root);

}  // namespace platform
