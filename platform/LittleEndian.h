#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

// The one codec of little-endian fields in records and wire formats: every field is
// read and written at its offset, whatever its alignment, never by casting a struct
// over the bytes. Each field is one load or one store: a view another process shares
// is read once per field.
namespace platform {

namespace detail {

template <typename T>
T FromLittleEndian(T value)
{
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1)
        return value;
    else if constexpr (sizeof(T) == 2)
        return static_cast<T>(__builtin_bswap16(value));
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(__builtin_bswap32(value));
    else
        return static_cast<T>(__builtin_bswap64(value));
}

// One load or store of a whole field, at any alignment.
template <typename T>
T Load(const void* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return FromLittleEndian(value);
}

template <typename T>
void Store(void* at, T value)
{
    value = FromLittleEndian(value);
    std::memcpy(at, &value, sizeof value);
}

}  // namespace detail

inline std::uint32_t ReadLE32(const void* at)
{
    return detail::Load<std::uint32_t>(at);
}

inline std::int32_t ReadLE32Signed(const void* at)
{
    return static_cast<std::int32_t>(ReadLE32(at));
}

inline std::uint16_t ReadLE16(const void* at)
{
    return detail::Load<std::uint16_t>(at);
}

inline std::uint64_t ReadLE64(const void* at)
{
    return detail::Load<std::uint64_t>(at);
}

inline void WriteLE32(void* at, std::uint32_t value)
{
    detail::Store(at, value);
}

inline void WriteLE16(void* at, std::uint16_t value)
{
    detail::Store(at, value);
}

inline void WriteLE64(void* at, std::uint64_t value)
{
    detail::Store(at, value);
}

// Appending to a record being built: the record grows by the field's size. Out of line, so
// that the optimiser sees no record's allocation beside its growth (g++ 12 at -O3 then
// misreads the bounds of the growth and warns of overflows that cannot happen).
void AppendLE16(std::vector<std::uint8_t>& out, std::uint16_t value);
void AppendLE32(std::vector<std::uint8_t>& out, std::uint32_t value);

}  // namespace platform
