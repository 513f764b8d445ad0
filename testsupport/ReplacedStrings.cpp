#include "testsupport/ReplacedStrings.h"

#include <string_view>

namespace testsupport {

ReplacedStrings::ReplacedStrings(const std::vector<std::pair<int, std::string>>& texts)
{
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < platform::kStringTableSourceCount; ++i) {
        const platform::StringTableSource& source = platform::kStringTableSources[i];
        platform::ParseStringTableFile(
            source.name, std::string_view(reinterpret_cast<const char*>(source.bytes), source.size), table, problems);
    }
    for (const auto& [id, text] : texts)
        table[id] = text;
    platform::InstallStringTable(&table);
}

ReplacedStrings::~ReplacedStrings()
{
    platform::InstallStringTable(nullptr);
}

}  // namespace testsupport
