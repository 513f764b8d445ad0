#pragma once

#include "cmn/model/objects/StyleObj.h"

#include <cstdint>

// The design's copy of one host pad style: the size every layer of the pad is drawn with,
// the shape on each side and the sides the pad exists on. Nothing writes it back to the
// host or stores it in a file.
class QenPadStyle : public StyleObj {
public:
    // Where the pad exists.
    static constexpr int kBothSides = 0;
    static constexpr int kTopOnly = 1;
    static constexpr int kBottomOnly = 2;
    // The size a style gets when the host's values are not used: 60 mils.
    static constexpr int kDefaultSizeMils = 60;

    explicit QenPadStyle(short id);
    ~QenPadStyle() override;

    bool IsEquivalent(const StyleObj*) const override { return true; }
    bool IsInUse() const override { return false; }
    bool IsUsableByAll() const override { return false; }
    void ReplaceUses(StyleObj*) override {}

    // Sets name and description; when they are refused nothing else changes. With
    // useDefault only the host's value is set, to 60 mils; otherwise every value.
    bool SetValues(const char* name, const char* description, int value, int width, int height, int sideMode,
                   int bottomShapeId, int topShapeId, int shapeId, bool useDefault);

    // The host's value copied from its style record; nothing reads it.
    std::int32_t hostValue = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Ids in the design's pad-shape set; -1 for a side without a shape.
    std::int32_t bottomShapeId = 0;
    std::int32_t topShapeId = 0;
    std::int32_t shapeId = 0;
    std::int32_t sideMode = kBothSides;
};
