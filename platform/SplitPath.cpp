/*
 * Cuts a path into drive, directory, name and extension, and joins such parts again. The drive is
 * taken off first, then the last separator ends the directory, and the last dot behind it starts
 * the extension. Both scans run forward from a character boundary, because a trail byte cannot be
 * told from a plain character when reading backwards.
 */
#include "platform/SplitPath.h"

#include "platform/ShiftJis.h"

namespace platform {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The position of the last `.` at or after `from`, or npos; trail bytes are skipped.
std::size_t LastDot(std::string_view path, std::size_t from)
{
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = from; i < path.size(); ++i) {
        if (IsShiftJisLeadByte(path[i]))
            ++i;
        else if (path[i] == '.')
            dot = i;
    }
    return dot;
}

}  // namespace

std::size_t FinalComponentStart(std::string_view path)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsShiftJisLeadByte(path[i]))
            ++i;
        else if (IsSeparator(path[i]))
            start = i + 1;
    }
    return start;
}

PathParts SplitPath(std::string_view path)
{
    PathParts parts;
    if (path.size() >= 2 && path[1] == ':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    const std::size_t nameStart = FinalComponentStart(path);
    parts.directory = path.substr(0, nameStart);
    const std::size_t dot = LastDot(path, nameStart);
    // "a.tar.gz" gives the name "a.tar" and the extension ".gz"; ".cfg" gives an empty name and
    // the extension ".cfg". A dot in the directory does not count, as the search starts at the
    // name.
    const std::size_t nameEnd = dot == std::string_view::npos ? path.size() : dot;
    parts.name = path.substr(nameStart, nameEnd - nameStart);
    parts.extension = path.substr(nameEnd);
    return parts;
}

std::string MakePath(const PathParts& parts)
{
    std::string path;
    if (!parts.drive.empty()) {
        // Only the first character is used, so "C" and "C:" both give "C:".
        path += parts.drive[0];
        path += ':';
    }
    if (!parts.directory.empty()) {
        path += parts.directory;
        if (!IsSeparator(path.back()))
            path += '\\';
    }
    path += parts.name;
    if (!parts.extension.empty()) {
        if (parts.extension[0] != '.')
            path += '.';
        path += parts.extension;
    }
    return path;
}

}  // namespace platform
