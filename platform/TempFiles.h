#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Creates a new file of a unique name in `folder`, the name starting with `prefix`,
// made by this call alone (never an existing file or a link) and readable by its owner
// only; open for writing in binary mode. Null when it cannot be made; `path` then empty.
std::FILE* CreateUniqueFile(const std::string& folder, const std::string& prefix, std::string* path);

}  // namespace platform
