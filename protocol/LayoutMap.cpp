/*
 * Rebuilds a record in another layout by zeroing the target, copying the shared fields at their
 * mapped offsets, then writing the fixed words.
 */
#include "protocol/LayoutMap.h"

#include "protocol/ExchangeRecords.h"
#include "platform/LittleEndian.h"

#include <cstring>

namespace zubprotocol {

namespace {

void Move(const FieldMove& move, const unsigned char* source, unsigned char* target)
{
    // A text move clears whatever follows the first NUL, while a plain move keeps every byte.
    if (move.text)
        CopyFixedText(target, source, move.size);
    else
        std::memcpy(target, source, static_cast<std::size_t>(move.size));
}

void Fill(std::span<const WordFill> fills, unsigned char* target)
{
    for (const WordFill& fill : fills)
        platform::WriteLE32(target + fill.offset, static_cast<std::uint32_t>(fill.value));
}

}  // namespace

void ConvertToCurrentLayout(const LayoutMap& map, const unsigned char* older, unsigned char* current)
{
    std::memset(current, 0, static_cast<std::size_t>(map.currentSize));
    for (const FieldMove& move : map.moves)
        Move(move, older + move.olderOffset, current + move.currentOffset);
    // Fills come last, so a filled word wins over a moved field at the same offset.
    Fill(map.currentFills, current);
}

void ConvertToOlderLayout(const LayoutMap& map, const unsigned char* current, unsigned char* older)
{
    std::memset(older, 0, static_cast<std::size_t>(map.olderSize));
    for (const FieldMove& move : map.moves)
        Move(move, current + move.currentOffset, older + move.olderOffset);
    // The older layout has its own fills, since the offsets of the current one do not apply here.
    Fill(map.olderFills, older);
}

}  // namespace zubprotocol
