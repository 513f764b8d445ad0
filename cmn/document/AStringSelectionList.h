#pragma once

#include "cmn/core/AString.h"

#include <cstdint>
#include <vector>

// Name strings with a selection flag each, kept side by side.
struct AStringSelectionList {
    std::vector<AString> names;
    std::vector<std::uint8_t> selected;
};
