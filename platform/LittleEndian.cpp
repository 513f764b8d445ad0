/*
 * Appends a field by encoding it into a local array and copying that to the vector's end, so
 * 0x1234 adds 0x34, then 0x12.
 */
#include "platform/LittleEndian.h"

namespace platform {

void AppendLE16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    std::uint8_t field[2];
    WriteLE16(field, value);
    out.insert(out.end(), field, field + 2);
}

void AppendLE32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t field[4];
    WriteLE32(field, value);
    out.insert(out.end(), field, field + 4);
}

}  // namespace platform
