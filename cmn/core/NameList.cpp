/*
 * Finds and removes many names from a list in two steps: FirstPlacesNoCase pairs names with
 * positions, and RemovePlaces drops those positions in one pass. The list must not change in
 * between, or the positions would point at other entries.
 */
#include "cmn/core/NameList.h"

#include "platform/AsciiCase.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

std::vector<std::ptrdiff_t> FirstPlacesNoCase(const std::vector<AString>& list, const std::vector<AString>& names)
{
    // The places of the entries under each folded name, first first.
    std::unordered_map<std::string, std::deque<std::ptrdiff_t>> places;
    for (std::size_t i = 0; i < list.size(); ++i)
        places[platform::AsciiLower(list[i].GetString())].push_back(static_cast<std::ptrdiff_t>(i));
    std::vector<std::ptrdiff_t> taken;
    taken.reserve(names.size());
    for (const AString& name : names) {
        const auto found = places.find(platform::AsciiLower(name.GetString()));
        if (found == places.end() || found->second.empty()) {
            taken.push_back(kNoPlace);
            continue;
        }
        taken.push_back(found->second.front());
        // A taken place is used up, so a repeated name gets the next one: for list A, b, a and
        // names a, A, a the result is 0, 2, kNoPlace.
        found->second.pop_front();
    }
    return taken;
}

void RemovePlaces(std::vector<AString>& list, const std::vector<std::ptrdiff_t>& places)
{
    std::vector<bool> gone(list.size(), false);
    for (const std::ptrdiff_t place : places)
        if (place != kNoPlace)
            gone[static_cast<std::size_t>(place)] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (gone[i])
            continue;
        // Until the first gap both indexes are equal, and the test avoids moving an entry onto
        // itself.
        if (kept != i)
            list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}
