#pragma once

#include <string>
#include <string_view>

// The runtime's path splitter and builder for Windows-form paths: an optional drive
// letter and colon, directories separated by '\' or '/', a name, and an extension
// from the last '.' of the final component. Pure text: the file system is never asked.
// A Shift-JIS lead byte and its trail byte count as one character, so a trail byte
// that happens to be '\' never splits a name.
namespace platform {

struct PathParts {
    std::string drive;      // "C:" or empty
    std::string directory;  // with its trailing separator, e.g. "\dir\"
    std::string name;
    std::string extension;  // with its dot, e.g. ".pcb"
};

PathParts SplitPath(std::string_view path);

// Joins the parts: the drive's letter and a colon, the directory followed by '\'
// unless it already ends with a separator, the name, and the extension (a dot is
// put in front of it when it has none).
std::string MakePath(const PathParts& parts);

// The position just behind the last '\' or '/' of `path` (0 when there is none).
std::size_t FinalComponentStart(std::string_view path);

}  // namespace platform
