#pragma once

#include <string>
#include <vector>

namespace platform {

// The lines of a text file (Windows-form path) without their ends; a line may end in
// CR LF, LF or CR. False when the file cannot be read.
bool ReadTextLines(const std::string& path, std::vector<std::string>* lines);

}  // namespace platform
