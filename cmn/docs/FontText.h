#pragma once

#include <string_view>
#include <vector>

namespace docs {

// The lines of a text split at carriage returns and line feeds; empty lines vanish,
// so a run of breaks counts as one.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// Rounds half away from zero to an integer, as every device coordinate of text is rounded.
int RoundToInt(double value);

}  // namespace docs
