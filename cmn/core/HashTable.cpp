#include "cmn/core/HashTable.h"

#include <cstdint>

unsigned HashTableBucket(const char* name, unsigned buckets)
{
    if (!GEN_CHECK(name != nullptr && buckets != 0) || name[0] == '\0')
        return 0;
    const auto signedByte = [](char c) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    };
    std::uint32_t h = signedByte(name[0]);
    for (const char* p = name + 1; *p; ++p)
        h ^= signedByte(*p) + h * 256u;
    // |h| in two's complement: the most negative value stays as it is.
    const std::uint32_t magnitude = (h & 0x80000000u) ? 0u - h : h;
    return magnitude % buckets;
}
