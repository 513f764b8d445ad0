/*
 * Builds expected byte sequences from small pieces: the field helpers return byte vectors, Cat
 * joins them in argument order, and Record puts a type and length in front of the result.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

// Hand-laid golden bytes of record stores: little-endian fields and whole records
// {type, int16 payload length, payload}.
namespace testsupport::records {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Long(std::int32_t v)
{
    // Shifting an unsigned copy gives negative values their two's-complement bytes: -2 becomes FE
    // FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
}

inline Bytes Short(std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)};
}

// The text with its NUL.
inline Bytes Str(const char* text)
{
    return Bytes(text, text + std::strlen(text) + 1);
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes Record(std::uint8_t type, const Bytes& payload)
{
    Bytes out = {type};
    // The length counts the payload alone, without the three bytes before it, and must fit int16:
    // 5 payload bytes give 05 00.
    const Bytes length = Short(static_cast<std::int16_t>(payload.size()));
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes Empty()
{
    return Record(0, {});
}

}  // namespace testsupport::records
