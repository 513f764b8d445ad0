#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The data of a components drag: the reference designators, written as a serialized
// string array (a count, then each string with its length in front). Counts and lengths
// take the short form when they fit: a count as 16 bits, or 0xFFFF and 32 bits; a length
// as one byte, or 0xFF and 16 bits, or 0xFF, 0xFFFF and 32 bits; all little-endian.
namespace qen {

// The most names one drag may carry; a drag of more is refused.
constexpr std::size_t kMaxDraggedNames = 100000;

// Reads the names; false, with `names` emptied, for data that is cut short, carries bytes
// beyond the array, has a wide-character string or holds too many names.
bool ReadDraggedComponents(std::string_view bytes, std::vector<std::string>* names);
// The data of a drag of these names.
std::string WriteDraggedComponents(const std::vector<std::string>& names);

}  // namespace qen
