/*
 * Lays out the open record as three 4-byte words followed by all 260 bytes of the target text.
 */
#include "protocol/OpenRecord.h"

#include "platform/LittleEndian.h"

#include <cstring>

void OpenRecord::Encode(unsigned char* out) const
{
    static_assert(12 + kTargetSize == kSize);
    platform::WriteLE32(out, word0);
    platform::WriteLE32(out + 4, protocolVersion);
    platform::WriteLE32(out + 8, word2);
    std::memcpy(out + 12, target, kTargetSize);
}
