/*
 * Reads the whole file into memory first and splits it afterwards, so a CR LF pair is never cut by
 * a chunk boundary.
 */
#include "platform/TextLines.h"

#include "platform/FileSystem.h"

#include <cstdio>

namespace platform {

bool ReadTextLines(const std::string& path, std::vector<std::string>* lines)
{
    lines->clear();
    std::FILE* file = OpenFile(path.c_str(), "rb");
    if (!file)
        return false;
    std::string bytes;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    std::size_t start = 0;
    // A line end at the end of the file adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        lines->push_back(bytes.substr(start, end - start));
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return ok;
}

}  // namespace platform
