/*
 * Patches its own copy of the embedded table and installs that by address; a repeated id keeps its
 * last text.
 */
#include "testsupport/ReplacedStrings.h"

namespace testsupport {

ReplacedStrings::ReplacedStrings(const std::vector<std::pair<int, std::string>>& texts)
    : table(platform::EmbeddedStringTable())
{
    for (const auto& [id, text] : texts)
        table[id] = text;
    platform::InstallStringTable(&table);
}

ReplacedStrings::~ReplacedStrings()
{
    platform::InstallStringTable(nullptr);
}

}  // namespace testsupport
