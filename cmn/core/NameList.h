#pragma once

#include "cmn/core/AString.h"

#include <cstddef>
#include <vector>

// Many names taken out of a list of names at once, as taking each out in turn would,
// in time linear in the two lists.

// For each of `names` in turn, the place in `list` of the first entry equal to it but for
// ASCII case that no earlier name took; kNoPlace when there is none.
inline constexpr std::ptrdiff_t kNoPlace = -1;
std::vector<std::ptrdiff_t> FirstPlacesNoCase(const std::vector<AString>& list, const std::vector<AString>& names);

// Removes the entries at `places` (kNoPlace entries are passed over) and keeps the order of
// the others.
void RemovePlaces(std::vector<AString>& list, const std::vector<std::ptrdiff_t>& places);
