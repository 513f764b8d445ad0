#pragma once

#include <cstdint>
#include <span>

namespace zubprotocol {

// How one record moves between the current layout and an older one: the fields both
// layouts share, and the words that only one side's layout sets. Converting writes every
// byte of the target: it is zeroed first, so bytes that come from neither layout never
// carry what the target held before.
struct FieldMove {
    int currentOffset;
    int olderOffset;
    int size;
    // A fixed text, copied as strncpy of `size` does.
    bool text;
};

struct WordFill {
    int offset;
    std::int32_t value;
};

struct LayoutMap {
    int currentSize;
    int olderSize;
    std::span<const FieldMove> moves;
    // Words set in the current layout when converting to it, and in the older layout when
    // converting back.
    std::span<const WordFill> currentFills;
    std::span<const WordFill> olderFills;
};

// `older` holds map.olderSize bytes, `current` map.currentSize bytes; the source is left
// unchanged.
void ConvertToCurrentLayout(const LayoutMap& map, const unsigned char* older, unsigned char* current);
void ConvertToOlderLayout(const LayoutMap& map, const unsigned char* current, unsigned char* older);

// The 14000 layouts of the six records that a 14000 client's requests convert.
extern const LayoutMap kDiagramV14000;
extern const LayoutMap kDesignInfoV14000;
extern const LayoutMap kPadShapeV14000;
extern const LayoutMap kPadV14000;
extern const LayoutMap kPinV14000;
extern const LayoutMap kPointV14000;

}  // namespace zubprotocol
