#pragma once

#include <cstdint>

// The one codec of little-endian fields in records and wire formats: every field is
// read and written byte-wise at its offset, never by casting a struct over the bytes.
namespace platform {

inline std::uint32_t ReadLE32(const void* at)
{
    const auto* b = static_cast<const unsigned char*>(at);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

inline std::int32_t ReadLE32Signed(const void* at)
{
    return static_cast<std::int32_t>(ReadLE32(at));
}

inline std::uint16_t ReadLE16(const void* at)
{
    const auto* b = static_cast<const unsigned char*>(at);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline std::uint64_t ReadLE64(const void* at)
{
    const auto* b = static_cast<const unsigned char*>(at);
    return static_cast<std::uint64_t>(ReadLE32(b)) | static_cast<std::uint64_t>(ReadLE32(b + 4)) << 32;
}

inline void WriteLE32(void* at, std::uint32_t value)
{
    auto* b = static_cast<unsigned char*>(at);
    b[0] = static_cast<unsigned char>(value);
    b[1] = static_cast<unsigned char>(value >> 8);
    b[2] = static_cast<unsigned char>(value >> 16);
    b[3] = static_cast<unsigned char>(value >> 24);
}

inline void WriteLE16(void* at, std::uint16_t value)
{
    auto* b = static_cast<unsigned char*>(at);
    b[0] = static_cast<unsigned char>(value);
    b[1] = static_cast<unsigned char>(value >> 8);
}

inline void WriteLE64(void* at, std::uint64_t value)
{
    auto* b = static_cast<unsigned char*>(at);
    WriteLE32(b, static_cast<std::uint32_t>(value));
    WriteLE32(b + 4, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace platform
