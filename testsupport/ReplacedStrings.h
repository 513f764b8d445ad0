#pragma once

#include "platform/StringTable.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The built-in string table with some texts replaced, the one source of every lookup for
// the lifetime of the object; the built-in table serves again after it.
class ReplacedStrings {
public:
    explicit ReplacedStrings(const std::vector<std::pair<int, std::string>>& texts);
    ~ReplacedStrings();
    ReplacedStrings(const ReplacedStrings&) = delete;
    ReplacedStrings& operator=(const ReplacedStrings&) = delete;

private:
    platform::StringTableMap table;
};

}  // namespace testsupport
