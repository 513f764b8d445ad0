#pragma once

#include <array>
#include <cstdint>
#include <string>

// 16-byte class ids and GUIDs in their stored byte order: Data1 to Data3 little-endian,
// then the eight bytes of Data4.
namespace platform {

using Guid = std::array<std::uint8_t, 16>;

// A new random GUID.
Guid CreateGuid();
// The registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string GuidToString(const Guid& guid);
// Reads the registry form (either case, braces required); false for anything else.
bool GuidFromString(const std::string& text, Guid* guid);

}  // namespace platform
