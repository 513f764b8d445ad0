#pragma once

// The lead-byte test of the Shift-JIS code page: a lead byte and the byte after it
// form one double-byte character.
namespace platform {

constexpr bool IsShiftJisLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace platform
